#pragma once

#include <vector>

#include "engine/scene/CharacterObject.h"
#include "tests/support/RecordingSceneGame.h"

// The client game as the characters see it: the players' characters in seat
// order, answering findCharacterToFollow as the client game does, and
// recording who asked.
class CharacterTestGame : public RecordingSceneGame {
public:
    CharacterObject* findCharacterToFollow(const CharacterObject* chaser) override;

    std::vector<CharacterObject*> characters;  // seat order; not owned
    std::vector<const CharacterObject*> followAskedBy;
};
