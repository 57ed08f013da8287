#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/scene/SceneGame.h"
#include "engine/scene/SceneTutorial.h"
#include "platform/gfx/RenderDevice.h"

// A tutorial that counts what the scene objects tell it.
class RecordingSceneTutorial : public SceneTutorial {
public:
    void onBonusBallExpired() override { ++ballsExpired; }
    void onBonusBallClicked() override { ++ballsClicked; }

    int ballsExpired = 0;
    int ballsClicked = 0;
};

// A client game for scene objects under test: it answers with the values a
// test sets and records every call, the 3D texts with the world transform and
// material the device had at that moment (when `device` is set).
//
// Frog path: step s at level l is (10·s, 15·l, 0); the frogs resting on each
// step are counted in `frogsAt`, and a landing goes one level above them.
class RecordingSceneGame : public SceneGame {
public:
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
};
