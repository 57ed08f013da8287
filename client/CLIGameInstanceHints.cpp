// Hints and the undo prompt, the client's view of the shot clock, seats and
// the lobby seat states, quitting, the tutorial switch and card placement.
#include <cmath>
#include <utility>

#include "ai/AISolverManager.h"
#include "client/CLIApplication.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/SoundManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/ParticleManager.h"
#include "net/CLIServerSession.h"
#include "net/CMNGameStateRecord.h"

namespace {

// Seconds, counted from requestHint, that state 2 keeps searching before it reports that there is
// no hint.
constexpr double kHintSearchLimit = 10.0;
// Seconds between charging for a hint and showing its result.
constexpr double kHintChargeWait = 1.0;

}  // namespace

void CLIGameInstance::requestHint() {
    if (localPlayer == nullptr) {
        return;
    }
    finishAnimatedMoves(false, false, false);
    // The saved position already pays for the hint: taking it back keeps the
    // cost and the count.
    writeGameState(hintSavedState);
    if (!hintSavedState.players.empty()) {
        // assignSeats puts the local player at index 0, so the first saved player record is the
        // local player's.
        hintSavedState.players.front().points -= getHelpCost();
    }
    hintSavedState.hintCount = hintsUsed + 1;
    hintSavedBonus = commonStackBonus;
    pauseClock();
    hintMode = true;
    updateActionButtons();
    // State 1 waits; stepHint ignores it, and the search runs only once the state becomes 2.
    hintState = 1;
    const int32_t index = localPlayer->getPlayerIndex();
    // The solver takes a byte-sized index, so player indices outside 0–255 make no request.
    if (gAISolverManager != nullptr && index >= 0 && index <= 255) {
        gAISolverManager->clearMoves(static_cast<uint8_t>(index));
        gAISolverManager->requestMoves(true);
    }
    localPlayer->setHintFlag(true);
    hintTime = gAppTime.load();
}

void CLIGameInstance::stepHint() {
    if (!hintMode || localPlayer == nullptr) {
        return;
    }
    if (getState() != GameState::Playing) {
        // The hint's own move ended the game. Its results are made: there is
        // nothing left to charge, and a take-back would bring the finished
        // game back. The hint ends with the move kept.
        hintState = 0;
        endHint();
        if (app != nullptr) {
            app->enableGameMenuButton();
        }
        return;
    }
    const double now = gAppTime.load();
    // Progress: 2 searches, then goes to 3 or 5 for the move's flight. 4 goes back to 2. 7 charges
    // and goes to 6, which waits kHintChargeWait before 8 shows success and returns to 0.
    switch (hintState) {
        case 2: {
            bool wasStockClick = false;
            bool moved = false;
            bool noMove = false;
            moved = localPlayer->buildMovesList(wasStockClick, noMove);
            if (moved) {
                resetUndoRing();
                if (app != nullptr) {
                    app->hideThinkingBox();
                }
                hintState = wasStockClick ? 3 : 5;
            } else if (noMove || now - hintTime > kHintSearchLimit) {
                hintState = 0;
                if (app != nullptr) {
                    app->showHintResult(false);
                }
            }
            break;
        }
        case 4:
            hintState = 2;
            break;
        case 7:
            hintState = 6;
            hintChargeTime = now;
            // The live points take the same cost the saved state already carries, so both agree
            // whether or not the move is taken back.
            localPlayer->setPoints(localPlayer->getPoints() - getHelpCost());
            countHint();
            break;
        case 6:
            if (now - hintChargeTime > kHintChargeWait) {
                hintState = 8;
            }
            break;
        case 8:
            if (app != nullptr) {
                app->showHintResult(true);
            }
            hintState = 0;
            break;
        default:
            break;  // 0, 1, and the flights of 3 and 5, which their landing ends
    }
}

void CLIGameInstance::endHint() {
    resumeClock();
    hintMode = false;
    if (localPlayer != nullptr) {
        localPlayer->setHintFlag(false);
    }
    updateActionButtons();
}

void CLIGameInstance::takeBackHintMove() {
    // The saved state and the common-stack bonus are restored together, and the game reloads from
    // them.
    readGameState(hintSavedState);
    commonStackBonus = hintSavedBonus;
    requestGameLoad();
    reloadAfterUndo = true;
    if (localPlayer != nullptr) {
        localPlayer->setPlayerState(ePlayerStateActive);
    }
    endHint();
    updateActionButtons();
}

void CLIGameInstance::beginUndoPrompt() {
    undoPrompt = true;
    pauseClock();
    updateActionButtons();
}

void CLIGameInstance::endUndoPrompt(bool undone) {
    undoPrompt = false;
    if (undone) {
        // The music changes only when the level differs from the snapshot's. On an undo the clock
        // stays paused while the reload runs; a declined undo resumes it.
        if (snapshotMusicLevel != musicLevel) {
            setMusicLevel(snapshotMusicLevel);
            if (gSoundManager) {
                gSoundManager->playSound(snapshotMusic, -1, eMusicTransitionCut);
            }
        }
        undoReloadActive = true;
    } else {
        resumeClock();
    }
    updateActionButtons();
}

void CLIGameInstance::setUndoAvailable(bool available) {
    if (app != nullptr) {
        // Undo stays disabled when no undos are left, whatever the caller passes.
        app->setUndoEnabled(available && getUndosLeft() > 0);
    }
}

void CLIGameInstance::getTimeLeft(int32_t& seconds) {
    // Only a local game in play with a frozen clock reports the frozen seconds.
    if (getState() == GameState::Playing && isLocalGame() && isClockFrozen()) {
        seconds = frozenSeconds;
        return;
    }
    CMNGameInstance::getTimeLeft(seconds);
}

int32_t CLIGameInstance::getTimeLeft() {
    int32_t seconds = 0;
    getTimeLeft(seconds);
    return seconds;
}

void CLIGameInstance::updateShotClock() {
    CMNGameInstance::updateShotClock();
    if (isClockFrozen()) {
        // The base version is called directly so the frozen branch above cannot answer with its
        // own stale value.
        CMNGameInstance::getTimeLeft(frozenSeconds);
    }
}

int32_t CLIGameInstance::getStallCount() {
    // Remote games report the count kept in remoteStallCount.
    return isLocalGame() ? CMNGameInstance::getStallCount() : remoteStallCount;
}

bool CLIGameInstance::isShotClockShortened() {
    return isLocalGame() && CMNGameInstance::isShotClockShortened();
}

void CLIGameInstance::setShotClockShortened(bool value) {
    // Outside local games the shortened flag is never changed and always reads false.
    if (isLocalGame()) {
        CMNGameInstance::setShotClockShortened(value);
    }
}

void CLIGameInstance::assignSeats() {
    CMNGameInstance::assignSeats();
    for (size_t i = 0; i < players.size(); ++i) {
        players[i]->setSeat(static_cast<uint8_t>(i));
    }
    localPlayer = nullptr;
    size_t localIndex = 0;
    // In an Internet game the session's player must be seated. If not, localPlayer stays null and
    // the seats keep list order.
    if (isInternetGame()) {
        bool found = false;
        for (size_t i = 0; session != nullptr && i < players.size(); ++i) {
            if (players[i]->getID() == session->localPlayerId) {
                localIndex = i;
                found = true;
                break;
            }
        }
        if (!found) {
            gLog.logMessage(eLogLevelInfo,
                            u"CLIGameInstance::assignSeats--> the server's player is not seated");
            return;
        }
    }
    if (players.empty()) {
        return;
    }
    // Example: the local player at index 2 swaps with index 0, and the two players take each
    // other's index and seat. In other games the local player is player 0.
    if (localIndex > 0) {
        std::swap(players[0], players[localIndex]);
        players[0]->setPlayerIndex(0);
        players[0]->setSeat(0);
        players[localIndex]->setPlayerIndex(static_cast<int32_t>(localIndex));
        players[localIndex]->setSeat(static_cast<uint8_t>(localIndex));
    }
    // localPlayer stays null when the first player is not a CLIPlayer.
    localPlayer = dynamic_cast<CLIPlayer*>(players[0].get());
}

void CLIGameInstance::onPlayerStateChanged(int32_t playerId, int32_t playerState) {
    const int32_t gameState = static_cast<int32_t>(getState());
    // While the state's numeric value is 1 or 2, only the lobby record changes. Otherwise the
    // player gets a sound and, if they have a character, fire at its position.
    if (gameState == 1 || gameState == 2) {
        if (CMNLobbyPlayer* entry = lobbyGame.findPlayer(playerId)) {
            entry->playerState = playerState;
        }
        return;
    }
    auto* player = dynamic_cast<CLIPlayer*>(findPlayer(playerId));
    if (player == nullptr) {
        return;
    }
    if (gSoundManager) {
        gSoundManager->playEffect(eSoundExplosion3);
    }
    if (CharacterObject* character = player->getCharacterObject();
        character != nullptr && particleManager != nullptr) {
        const gfx::Vec3& at = character->getPosition();
        particleManager->addFire(at.x, at.y, at.z);
    }
}

void CLIGameInstance::setPlayerFlagA(int32_t playerId) {
    // Unknown IDs are ignored; the flag is only ever set to 1 here.
    if (CMNLobbyPlayer* entry = lobbyGame.findPlayer(playerId)) {
        entry->flagA = 1;
    }
}

void CLIGameInstance::setPlayerFlagB(int32_t playerId) {
    if (CMNLobbyPlayer* entry = lobbyGame.findPlayer(playerId)) {
        entry->flagB = 1;
    }
}

void CLIGameInstance::setPlayerFlagC(int32_t playerId) {
    if (CMNLobbyPlayer* entry = lobbyGame.findPlayer(playerId)) {
        entry->flagC = 1;
    }
}

void CLIGameInstance::clearNetworkGame() {
    lobbyGame.clearPlayers();
}

void CLIGameInstance::quitGame() {
    // Nothing happens outside play or while paused. A local game ends at once; a network game with
    // no session does nothing.
    if (getState() != GameState::Playing || pausedMark) {
        return;
    }
    if (isLocalGame()) {
        endGame(EndReason::WinnerCheated);
    } else if (session != nullptr) {
        session->sendEndGameRequest();
    }
}

void CLIGameInstance::enterTutorialMode() {
    // The clock stops at the seconds the player saw: once the tutorial flag is
    // set, the time left is the tutorial's to answer, and before a lesson runs
    // it answers with the seconds frozen at some earlier pause.
    pauseClock();
    tutorialMode = true;
    updateActionButtons();
}

void CLIGameInstance::leaveTutorialMode() {
    tutorialMode = false;
    resumeClock();
}

void CLIGameInstance::setCardAt(int32_t rank, Suit suit, PileKind pileKind, uint8_t pileIndex,
                                int32_t position, uint8_t playerIndex) {
    CMNCard* found = findCard(rank, suit, playerIndex);
    CMNCard* placed = getCardAt(pileKind, pileIndex, position, playerIndex);
    // Nothing changes unless both cards exist, and a card already in place needs no swap.
    if (found == nullptr || placed == nullptr) {
        gLog.logMessage(eLogLevelInfo,
                        u"CLIGameInstance::setCardAt--> no card [%d/%d] or no card at [%d:%d:%d]",
                        rank, static_cast<int32_t>(suit), static_cast<int32_t>(pileKind),
                        static_cast<int32_t>(pileIndex), position);
        return;
    }
    if (found == placed) {
        return;
    }
    // The two cards trade identities. Example: asking for 7♥ where K♠ lies makes the old 7♥ card a
    // K♠ and the placed card the 7♥, and both faces are rebuilt.
    found->setRank(placed->getRank());
    found->setSuit(placed->getSuit());
    placed->setRank(rank);
    placed->setSuit(suit);
    for (CMNCard* card : {found, placed}) {
        if (auto* visible = dynamic_cast<CLICard*>(card)) {
            visible->buildFaceTextureName();
            visible->restoreDeviceObjects();
        }
    }
}

void CLIGameInstance::refreshHover() {
    if (app == nullptr) {
        return;
    }
    ScenePointer pointer;
    // Hover is recomputed from the current pick ray as if the pointer had moved; without an
    // application nothing runs.
    app->getPickRay(pointer);
    onMouseMove(pointer);
}
