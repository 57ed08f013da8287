/*
 * Records each dialog-host request as one space-separated line in calls so tests compare whole
 * strings; setting the card back and toggling fullscreen also change the state the getters answer
 * with.
 */
#include "tests/support/RecordingDialogHost.h"

void RecordingDialogHost::setupGame(int players, int gameType, int& difficulty, int& duration,
                                    bool continueSeries) {
    // The reference arguments are only read and come back unchanged; the flag prints as 1 or 0, so
    // 3 players, type 0, difficulty 1, duration 2 and no series give "setupGame 3 0 1 2 0".
    calls.push_back("setupGame " + std::to_string(players) + " " + std::to_string(gameType) + " " +
                    std::to_string(difficulty) + " " + std::to_string(duration) + " " +
                    std::to_string(continueSeries ? 1 : 0));
}

void RecordingDialogHost::switchToGameScreen(bool rememberWayBack) {
    calls.push_back(std::string("switchToGameScreen ") + (rememberWayBack ? "1" : "0"));
}

void RecordingDialogHost::setCardBackTexture(const TString& fileName) {
    cardBack = fileName;
    calls.push_back("setCardBackTexture " + fileName.toUtf8());
}

void RecordingDialogHost::setModeSwitching(bool switching) {
    calls.push_back(std::string("setModeSwitching ") + (switching ? "1" : "0"));
}

void RecordingDialogHost::toggleFullscreen() {
    // Flipped before recording, so isWindowed already reports the new mode.
    windowed = !windowed;
    calls.push_back("toggleFullscreen");
}
