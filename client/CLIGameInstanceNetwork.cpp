#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "engine/SoundManager.h"
#include "net/CMNNetMessage.h"

// The end of a game and the clean-up of the network bookkeeping. The
// handling of the server's messages is still to come.

void CLIGameInstance::endGame(EndReason endReason) {
    continuePromptShown = false;
    endStamp = gAppTime.load();
    returnHeldHand(true);
    rollBackAnimatedMoves(false, true);
    if (isLocalGame() && gAISolverManager != nullptr) {
        gAISolverManager->stopGame();
    }
    if (gSoundManager) {
        gSoundManager->setMasterTempo(1.0f);
    }
    if (tutorialMode && !getClientTutorial().allowGameEnd(static_cast<int32_t>(endReason))) {
        return;
    }
    CMNGameInstance::endGame(endReason);
    announceResults();
}

void CLIGameInstance::clearSentMoves() {
    sentMoves.clear();
}

void CLIGameInstance::clearRevertedMoves() {
    revertedMoves.clear();
}

void CLIGameInstance::clearDeferredMessages() {
    deferredMessages.clear();
}

// TODO(network): retry the server's moves that did not apply yet.
void CLIGameInstance::flushDeferredMessages(bool) {}

// TODO(network): the end of an Internet round.
void CLIGameInstance::finishRound() {}

// TODO(network): drop the record of an own move the server answered.
void CLIGameInstance::removeSentMove(int32_t) {}

void CLIGameInstance::popStockClickCount() {
    if (!stockClickCounts.empty()) {
        stockClickCounts.pop_front();
    }
}

// TODO(network): the taken-back text.
TString CLIGameInstance::getBeatenByText(int32_t) {
    return TString();
}

void CLIGameInstance::requestEndGame(int32_t endReason) {
    endGame(static_cast<EndReason>(endReason));
}
