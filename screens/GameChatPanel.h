#pragma once

// The in-game chat input is a dialog; the game screen keeps naming it here.
#include "dialogs/GameChatPanel.h"
