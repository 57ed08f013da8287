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
