#include "tests/support/RecordingSceneGame.h"

int32_t RecordingSceneGame::getTimeLeft() {
    ++timeLeftCalls;
    return timeLeft;
}

void RecordingSceneGame::drawText3D(const TString& text, int32_t style) {
    Text3D entry;
    entry.text = text;
    entry.style = style;
    if (device) {
        entry.world = device->transform(gfx::TransformKind::World);
        entry.material = device->material();
    }
    texts.push_back(std::move(entry));
}

CharacterObject* RecordingSceneGame::findCharacterToFollow(const CharacterObject* chaser) {
    (void)chaser;
    return nullptr;
}

gfx::Vec3 RecordingSceneGame::getFrogStackPoint(int32_t step) {
    return getFrogPathPoint(step, 0);
}

gfx::Vec3 RecordingSceneGame::getFrogPathPoint(int32_t step, int32_t level) {
    return {10.0f * static_cast<float>(step), 15.0f * static_cast<float>(level), 0.0f};
}

int32_t RecordingSceneGame::countFrogsAt(int32_t step) {
    const auto found = frogsAt.find(step);
    return found == frogsAt.end() ? 0 : found->second;
}

void RecordingSceneGame::findFrogLandingPoint(int32_t step, gfx::Vec3& target, int32_t& level,
                                              const CMNPlayer* owner) {
    landingAskedBy.push_back(owner);
    level = countFrogsAt(step);
    target = getFrogPathPoint(step, level);
}

void RecordingSceneGame::lowerFrogsAbove(int32_t step, int32_t level) {
    lowered.push_back({step, level});
}

bool RecordingSceneGame::getTableBox(gfx::Vec3& boxMin, gfx::Vec3& boxMax) {
    boxMin = tableMin;
    boxMax = tableMax;
    return hasTable;
}

void RecordingSceneGame::showFloatingPoints(int32_t points, const gfx::Vec3& at,
                                            const TString& suffix) {
    floatingPoints.push_back({points, at, suffix});
}
