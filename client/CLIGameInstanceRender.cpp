#include "client/CLIGameInstance.h"

// TODO(client2): rendering.

void CLIGameInstance::renderBoard() {}
void CLIGameInstance::render() {}
void CLIGameInstance::renderPlayerStats(CMNPlayer*) {}
void CLIGameInstance::renderSpeedFrogTimers() {}
void CLIGameInstance::renderGameOver() {}
void CLIGameInstance::renderCountdown() {}
void CLIGameInstance::renderHud() {}

TString CLIGameInstance::getEndReasonText() {
    return TString();
}

void CLIGameInstance::renderHighScores() {}
void CLIGameInstance::renderSeriesStats() {}
void CLIGameInstance::layoutResultPanels() {}
void CLIGameInstance::announceResults() {}
void CLIGameInstance::layOutLeftoverCards(CMNPlayer*) {}

CharacterObject* CLIGameInstance::findCharacterToFollow(const CharacterObject*) {
    return nullptr;
}
