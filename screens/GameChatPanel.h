#pragma once

// The game screen's chat slot is the in-game chat box's surface and lives
// with the dialogs; this name stays for the code that already includes it.
#include "dialogs/GameChatPanel.h"
