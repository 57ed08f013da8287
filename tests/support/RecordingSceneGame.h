#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/SceneGame.h"
#include "engine/scene/SceneTutorial.h"
#include "platform/gfx/RenderDevice.h"
#include "rules/CMNGameInstance.h"

// A tutorial that counts what the scene objects tell it.
class RecordingSceneTutorial : public SceneTutorial {
public:
    void onBonusBallExpired() override { ++ballsExpired; }
    void onBonusBallClicked() override { ++ballsClicked; }
    bool checkStockClick(CMNPlayer*) override { return allowStockClick; }

    int ballsExpired = 0;
    int ballsClicked = 0;
    bool allowStockClick = true;
};

// A client game for scene objects under test: it answers with the values a
// test sets and records every call, the 3D texts with the world transform and
// material the device had at that moment (when `device` is set). It is the
// rules' game too, with a card factory of CLICards and a stack factory of
// CLIStacks; stock and Spider deals reach moveCards, which records and moves
// nothing.
//
// Frog path: step s at level l is (10·s, 15·l, 0); the frogs resting on each
// step are counted in `frogsAt`, and a landing goes one level above them.
class RecordingSceneGame : public CMNGameInstance, public SceneGame {
public:
    RecordingSceneGame() = default;
    ~RecordingSceneGame() override;

    // A game of the type with players 100, 101, ... and their piles.
    static std::unique_ptr<RecordingSceneGame> make(GameType gameType, int32_t numPlayers);

    // --- Rules ------------------------------------------------------------------------
    void update(double) override {}
    std::unique_ptr<CMNCard> makeCard() override;
    void onPlayerStateChanged(int32_t, int32_t) override {}
    std::unique_ptr<CMNCardStack> createStack() override;
    CMNMoveResult moveCards(const CMNMoveRequest& move, int32_t count) override;

    // --- Scene ------------------------------------------------------------------------
    struct Text3D {
        TString text;
        int32_t style = 0;
        gfx::Matrix world;
        gfx::Material material;
    };
    struct FloatingPoints {
        int32_t points = 0;
        gfx::Vec3 at;
        TString suffix;
    };
    struct LoweredFrogs {
        int32_t step = 0;
        int32_t level = 0;
    };

    using CMNGameInstance::getTimeLeft;
    int32_t getTimeLeft() override;
    void drawText3D(const TString& text, int32_t style) override;
    CharacterObject* findCharacterToFollow(const CharacterObject* chaser) override;

    gfx::Vec3 getFrogStackPoint(int32_t step) override;
    gfx::Vec3 getFrogPathPoint(int32_t step, int32_t level) override;
    int32_t countFrogsAt(int32_t step) override;
    void findFrogLandingPoint(int32_t step, gfx::Vec3& target, int32_t& level,
                              const CMNPlayer* owner) override;
    void lowerFrogsAbove(int32_t step, int32_t level) override;

    bool getTableBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) override;
    CMNPlayer* getLocalPlayer() override { return localPlayer; }
    void showFloatingPoints(int32_t points, const gfx::Vec3& at, const TString& suffix) override;
    void onSuitCaught(bool small) override { suitsCaught.push_back(small); }
    void onSuitRendered(bool small) override { suitsRendered.push_back(small); }
    void requestEndGame(int32_t endReason) override { endReasons.push_back(endReason); }

    bool runsTutorial() override { return tutorialRunning; }
    SceneTutorial& getTutorial() override { return tutorial; }

    int32_t timeLeft = 0;
    gfx::RenderDevice* device = nullptr;  // not owned
    std::vector<Text3D> texts;
    int timeLeftCalls = 0;

    std::map<int32_t, int32_t> frogsAt;  // step -> frogs resting there
    std::vector<const CMNPlayer*> landingAskedBy;
    std::vector<LoweredFrogs> lowered;

    bool hasTable = true;
    gfx::Vec3 tableMin{-300, 0, -300}, tableMax{300, 12, 300};
    CMNPlayer* localPlayer = nullptr;  // not owned
    std::vector<FloatingPoints> floatingPoints;
    std::vector<bool> suitsCaught;
    std::vector<bool> suitsRendered;
    std::vector<int32_t> endReasons;

    bool tutorialRunning = false;
    RecordingSceneTutorial tutorial;

    // --- Scene: cards and piles -----------------------------------------------------------
    TString getCardBackTexture() override { return u"cardBack01.png"; }
    void addSceneObject(std::unique_ptr<SceneObject> object) override;
    void pickUpHand(CLIStack* hand, const gfx::Vec3& hitPoint, const ScenePointer&) override;
    bool isHeldHand(const CLIStack* stack) override {
        return stack != nullptr && stack == heldHand;
    }
    CLIStack* findDropStack(CLIStack& hand, bool& recentlyChanged) override;
    CLIStack* findCommonStackFor(CLIStack&) override { return commonTarget; }
    void animateMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                     const SceneHandMove& how) override;
    void pushAnimatedMove(CLIStack* source, CLIStack* dest, CLIStack* hand,
                          const SceneHandMove& how) override;
    void playTopCardToWaste(CMNPlayer* player, CLIStack* stack) override;

    // --- Test helpers -------------------------------------------------------------------
    // A pile of the kind at the position, kept by the game.
    CLIStack* makePile(PileKind kind, const gfx::Vec3& at);
    // A new card of the pile put on top of it.
    CLICard* deal(CLIStack& pile, int32_t rank, Suit suit, bool faceUp);
    size_t liveCards() const { return getCardDeck().liveCount(); }

    struct HandMove {
        CLIStack* source;
        CLIStack* dest;
        CLIStack* hand;
        SceneHandMove how;
        bool pushed;  // pushAnimatedMove rather than animateMove
    };
    struct CardsMove {
        CMNCardStack* source;
        CMNCardStack* dest;
        int32_t count;
    };

    CLIStack* dropTarget = nullptr;
    bool dropRecentlyChanged = false;
    CLIStack* commonTarget = nullptr;
    CLIStack* heldHand = nullptr;
    gfx::Vec3 lastHitPoint;
    std::vector<std::unique_ptr<SceneObject>> scene;
    std::vector<HandMove> handMoves;
    std::vector<CardsMove> cardsMoves;
    std::vector<CLIStack*> golfPlays;
    int dropQueries = 0;

private:
    std::vector<std::unique_ptr<CMNCardStack>> piles;
};
