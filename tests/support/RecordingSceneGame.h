#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/SceneGame.h"
#include "platform/gfx/RenderDevice.h"
#include "rules/CMNGameInstance.h"

// A client game for scene objects under test: the rules' game with a card
// factory of CLICards and a stack factory of CLIStacks, and the scene's
// questions answered from fields the test sets, every call into it recorded.
// Stock and Spider deals reach moveCards, which records and moves nothing.
// Each 3D text is kept with the world transform and material the device had
// at that moment (when `device` is set).
class RecordingSceneGame : public CMNGameInstance, public SceneGame {
public:
    RecordingSceneGame() = default;
    ~RecordingSceneGame() override;

    // A game of the type with players 100, 101, ... and their piles.
    static std::unique_ptr<RecordingSceneGame> make(int32_t gameType, int32_t numPlayers);

    // --- Rules ------------------------------------------------------------------------
    void update(double) override {}
    CMNCard* createCard() override;
    void releaseCard(CMNCard*& card) override;
    void onPlayerStateChanged(int32_t, int32_t) override {}
    std::unique_ptr<CMNCardStack> createStack() override;
    bool moveCards(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest, int32_t count,
                   double duration, int32_t& points, uint32_t& factor, TString& text, bool turnOver,
                   bool immediate) override;

    // --- Scene: table scenery ----------------------------------------------------------
    struct Text3D {
        TString text;
        int32_t style = 0;
        gfx::Matrix world;
        gfx::Material material;
    };
    using CMNGameInstance::getTimeLeft;
    int32_t getTimeLeft() override;
    void drawText3D(const TString& text, int32_t style) override;

    int32_t timeLeft = 0;
    gfx::RenderDevice* device = nullptr;  // not owned
    std::vector<Text3D> texts;
    int timeLeftCalls = 0;

    // --- Scene: cards and piles -----------------------------------------------------------
    TString getCardBackTexture() override { return u"cardBack01.png"; }
    CMNPlayer* getLocalPlayer() override { return localPlayer; }
    bool checkStockClick(CMNPlayer*) override { return allowStockClick; }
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
    CLIStack* makePile(int32_t kind, const gfx::Vec3& at);
    // A new card of the pile put on top of it.
    CLICard* deal(CLIStack& pile, int32_t rank, int32_t suit, bool faceUp);
    size_t liveCards() const { return cards.size(); }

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

    CMNPlayer* localPlayer = nullptr;
    bool allowStockClick = true;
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
    std::unordered_map<CMNCard*, std::unique_ptr<CMNCard>> cards;
    std::vector<std::unique_ptr<CMNCardStack>> piles;
};
