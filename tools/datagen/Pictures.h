#pragma once

// The interface's pictures, each at the size its screen or widget draws it:
// cursors, the loading animation, buttons, arrows, check boxes, icons, the
// screen backgrounds and clouds, the head-up display and score panels, the
// player-box highlights, the game-choice and quick-start pictures and the
// particle sprites.

#include <string>

#include "tools/datagen/Cards.h"

namespace datagen {

bool writeControlPictures(const std::string& outDir);
bool writeLoadingPictures(const std::string& outDir, const Deck& deck);
bool writeScreenPictures(const std::string& outDir, const Deck& deck);
bool writeGamePictures(const std::string& outDir, const Deck& deck);

}  // namespace datagen
