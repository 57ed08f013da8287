#include "tests/support/RecordingSceneGame.h"

#include "engine/scene/CharacterObject.h"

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
    followAskedBy.push_back(chaser);
    for (CharacterObject* c : characters) {
        if (c && c != chaser && c->getState() != eCharacterFall) {
            return c;
        }
    }
    return nullptr;
}
