#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"

void CLIGameInstance::resetUndoRing() {}

void CLIGameInstance::freeUndoRing() {
    undoRing.reset();
    undoRingOldest = -1;
    undoRingCurrent = 0;
    undoRingNewest = -1;
}

void CLIGameInstance::saveUndoSnapshot() {}
void CLIGameInstance::advanceUndoRing() {}
void CLIGameInstance::stepUndoRingBack() {}
void CLIGameInstance::undoMove() {}

void CLIGameInstance::writeGameState(CMNGameStateRecord& out) {
    CMNGameInstance::writeGameState(out);
}

void CLIGameInstance::readGameState(const CMNGameStateRecord& record) {
    CMNGameInstance::readGameState(record);
}

bool CLIGameInstance::canUndo() {
    return false;
}

bool CLIGameInstance::canHint() {
    return false;
}

bool CLIGameInstance::canOpenTutorial() {
    return false;
}

bool CLIGameInstance::canChat() {
    return false;
}

void CLIGameInstance::updateActionButtons() {}
void CLIGameInstance::pauseClock() {}
void CLIGameInstance::resumeClock() {}
void CLIGameInstance::pauseStackClocks() {}
void CLIGameInstance::resumeStackClocks(double) {}
void CLIGameInstance::onPause() {}
void CLIGameInstance::onResume() {}

bool CLIGameInstance::isViewFrozen() {
    return !isLoaded();
}

bool CLIGameInstance::isClockFrozen() {
    return !isLoaded();
}

bool CLIGameInstance::isPaused() {
    return !isLoaded() || CMNGameInstance::isPaused();
}

void CLIGameInstance::resetPauseState() {}

void CLIGameInstance::resetGame() {
    cancelPendingLoads();
    discardAnimatedMoves();
    CMNGameInstance::resetGame();
    invalidateSceneObjects();
    clearSceneObjects();
    clearRevertedMoves();
    clearSentMoves();
    clearDeferredMessages();
    localPlayer = nullptr;
    heldHand = nullptr;
    frogPath.clear();
}

void CLIGameInstance::startPlaying() {
    setState(GameState::Playing);
}

void CLIGameInstance::startNewRound(bool) {}
void CLIGameInstance::syncLobbyPlayers() {}
void CLIGameInstance::resetRoundView() {}
void CLIGameInstance::fillCommonStacks() {}

int32_t CLIGameInstance::getHelpAllowance() const {
    switch (settings.difficulty) {
        case 1:
            return 4;
        case 2:
            return 2;
        default:
            return 0;
    }
}
