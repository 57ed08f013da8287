#include "client/CLIGameInstance.h"

// TODO(client2): hints, undo prompt, shot clock and seats.

void CLIGameInstance::requestHint() {}
void CLIGameInstance::endHint() {}
void CLIGameInstance::takeBackHintMove() {}
void CLIGameInstance::beginUndoPrompt() {}
void CLIGameInstance::endUndoPrompt(bool) {}
void CLIGameInstance::setUndoAvailable(bool) {}
void CLIGameInstance::stepHint() {}

void CLIGameInstance::getTimeLeft(int32_t& seconds) {
    CMNGameInstance::getTimeLeft(seconds);
}

int32_t CLIGameInstance::getTimeLeft() {
    int32_t seconds = 0;
    getTimeLeft(seconds);
    return seconds;
}

void CLIGameInstance::updateShotClock() {
    CMNGameInstance::updateShotClock();
}

int32_t CLIGameInstance::getStallCount() {
    return CMNGameInstance::getStallCount();
}

bool CLIGameInstance::isShotClockShortened() {
    return CMNGameInstance::isShotClockShortened();
}

void CLIGameInstance::setShotClockShortened(bool value) {
    CMNGameInstance::setShotClockShortened(value);
}

void CLIGameInstance::assignSeats() {
    CMNGameInstance::assignSeats();
}

void CLIGameInstance::onPlayerStateChanged(int32_t, int32_t) {}
void CLIGameInstance::setPlayerFlagA(int32_t) {}
void CLIGameInstance::setPlayerFlagB(int32_t) {}
void CLIGameInstance::setPlayerFlagC(int32_t) {}
void CLIGameInstance::clearNetworkGame() {}
void CLIGameInstance::quitGame() {}
void CLIGameInstance::enterTutorialMode() {}
void CLIGameInstance::leaveTutorialMode() {}
void CLIGameInstance::setCardAt(int32_t, Suit, PileKind, uint8_t, int32_t, uint8_t) {}
void CLIGameInstance::refreshHover() {}
