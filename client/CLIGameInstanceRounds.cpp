/*
 * Runs a client game's rounds around the shared rules: it keeps a ring of game-state snapshots for
 * undo, writes and reads state records that account for card moves still animating, decides which
 * action buttons are enabled, pauses and resumes every clock, and resets the table between rounds.
 * The ring methods share undoRingOldest, undoRingCurrent and undoRingNewest, and each expects them
 * in the ranges that freeUndoRing and saveUndoSnapshot set. Pause state lives in pausedMark,
 * paused, viewPaused and clockFrozen, and most changes end in updateActionButtons so the screen
 * follows them.
 */
#include <algorithm>
#include <map>

#include "ai/AISolverManager.h"
#include "client/CLIApplication.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/SoundManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "net/CLIServerSession.h"
#include "net/CMNCardRecord.h"

// ---------------------------------------------------------------------------
// The undo ring

void CLIGameInstance::resetUndoRing() {
    // Freeing first also puts the indices back to empty (oldest -1, current 0), so the new ring
    // starts with nothing to go back to.
    freeUndoRing();
    undoRing = std::make_unique<std::array<CMNGameStateRecord, kUndoRingSize>>();
    setUndoAvailable(false);
}

void CLIGameInstance::freeUndoRing() {
    undoRing.reset();
    // A negative oldest means no snapshot exists yet; undoMove and canUndo both refuse while it is
    // negative.
    undoRingOldest = -1;
    undoRingCurrent = 0;
    undoRingNewest = -1;
}

void CLIGameInstance::saveUndoSnapshot() {
    if (!undoRing) {
        // Snapshots start with the countdown; one taken before that still
        // needs somewhere to go.
        undoRing = std::make_unique<std::array<CMNGameStateRecord, kUndoRingSize>>();
    }
    // The first snapshot starts the ring at slot 0, where current already points after
    // freeUndoRing.
    if (undoRingOldest == -1) {
        undoRingOldest = 0;
    }
    setUndoAvailable(true);
    snapshotMusic = gSoundManager ? gSoundManager->getCurrentMusic() : 0;
    snapshotMusicLevel = musicLevel;
    // The snapshot goes in the slot current points at, then current moves on, so current names the
    // next free slot. Example: from empty, the first save fills slot 0 and leaves current and
    // newest at 1, with oldest at 0.
    writeUndoEntry();
    advanceUndoRing();
    undoRingNewest = undoRingCurrent;
}

void CLIGameInstance::writeUndoEntry() {
    // The common stack bonus is kept in a parallel array at the same index as the state record.
    const auto entry = static_cast<size_t>(undoRingCurrent);
    writeGameState((*undoRing)[entry]);
    undoRingBonus[entry] = commonStackBonus;
}

void CLIGameInstance::advanceUndoRing() {
    // A current of -1 restarts at the oldest slot instead of stepping past it.
    if (undoRingCurrent == -1) {
        undoRingCurrent = undoRingOldest;
        return;
    }
    // When current catches up with oldest the ring is full, and the oldest snapshot is dropped by
    // moving oldest on. With a ring of N slots, at most N-1 earlier states stay reachable.
    undoRingCurrent = (undoRingCurrent + 1) % kUndoRingSize;
    if (undoRingCurrent == undoRingOldest) {
        undoRingOldest = (undoRingOldest + 1) % kUndoRingSize;
    }
}

void CLIGameInstance::stepUndoRingBack() {
    // Never steps past the oldest snapshot: at oldest the call does nothing, and from slot 0 it
    // wraps to the last slot.
    if (undoRingCurrent == undoRingOldest) {
        return;
    }
    undoRingCurrent = undoRingCurrent - 1 < 0 ? kUndoRingSize - 1 : undoRingCurrent - 1;
}

void CLIGameInstance::undoMove() {
    if (!undoRing || undoRingOldest < 0 || undoRingCurrent < 0) {
        gLog.logMessage(eLogLevelInfo, u"CLIGameInstance::undoMove--> no snapshot to go back to");
        return;
    }
    // The live state is written into the current slot first so it is not lost, then current steps
    // back one and that earlier snapshot is loaded. Example: after one save (oldest 0, current 1),
    // slot 1 takes the live state and slot 0 is read, which leaves current equal to oldest, so
    // canUndo turns false.
    writeUndoEntry();
    stepUndoRingBack();
    readGameState((*undoRing)[static_cast<size_t>(undoRingCurrent)]);
    commonStackBonus = undoRingBonus[static_cast<size_t>(undoRingCurrent)];
    // The restored state is only in the records so far; the table is loaded again so the scene
    // follows them, and reloadAfterUndo is set with the request.
    requestGameLoad();
    reloadAfterUndo = true;
    countUndo();
    if (localPlayer != nullptr) {
        // Each undo costs kHelpCost points and makes the local player active again.
        localPlayer->setPoints(localPlayer->getPoints() - kHelpCost);
        localPlayer->setPlayerState(ePlayerStateActive);
    }
    // Checked again because the step back and the undo count both feed canUndo.
    setUndoAvailable(canUndo());
}

// ---------------------------------------------------------------------------
// Game state records

namespace {

// Copies the record of each card in the held hand, in hand order, into a temporary record, passes
// that through reverseCards(true) when turnOver is set, and hands all of it to the target with
// takeAllCards.
void appendHandCards(CMNStackRecord& to, const CLIStack& hand, bool turnOver) {
    CMNStackRecord cards;
    for (int32_t i = 0; i < hand.getNumCards(); ++i) {
        cards.cards.emplace_back();
        hand.getCard(i)->getRecord(cards.cards.back());
    }
    if (turnOver) {
        cards.reverseCards(true);
    }
    to.takeAllCards(cards);
}

// Moves the top card of one record onto the other, turned over on request.
void moveTopCard(CMNStackRecord& from, CMNStackRecord& to, bool turnOver) {
    // An empty source leaves both records unchanged, so a count larger than the pile stops moving
    // cards once the pile runs out.
    if (from.cards.empty()) {
        return;
    }
    CMNCardRecord card = from.cards.back();
    from.cards.pop_back();
    if (turnOver) {
        // Turning over maps 0 to 1 and every other value to 0.
        card.faceUp = card.faceUp == 0 ? 1 : 0;
    }
    to.cards.push_back(card);
}

}  // namespace

void CLIGameInstance::writeGameState(CMNGameStateRecord& out) {
    // The base class fills the record from the piles as they stand; the adjustments below change
    // only the record, never the piles.
    CMNGameInstance::writeGameState(out);
    out.hintCount = hintsUsed;
    out.undoCount = undosUsed;

    // The piles show the moves in flight half made: a snapshot shows each
    // such move not made, and each reversal or put-back in flight finished.
    auto recordOf = [&out](const CLIStack* pile) -> CMNStackRecord* {
        // A null pile, or one with no stack in the record, gives null, and that side of the move
        // is skipped.
        return pile ? out.findStack(pile->getID()) : nullptr;
    };
    // Counts the checked moves heading to each destination pile, so the second pass can tell which
    // is the earliest.
    std::map<const CLIStack*, int32_t> checkedMovesTo;
    for (const std::unique_ptr<AnimatedMove>& move : animatedMoves) {
        // First pass: each unchecked move is finished in the record. Its hand lands on the
        // destination, turned over when the move turns cards and is not already reversed, and
        // followersAtOnce cards from the source's top follow it.
        if (!move->noCheck) {
            ++checkedMovesTo[move->dest];
            continue;
        }
        CMNStackRecord* source = recordOf(move->source);
        CMNStackRecord* dest = recordOf(move->dest);
        if (dest == nullptr || move->hand == nullptr) {
            continue;
        }
        appendHandCards(*dest, *move->hand, move->turnOver && !move->reversed);
        if (source != nullptr) {
            for (int32_t i = 0; i < move->followersAtOnce; ++i) {
                moveTopCard(*source, *dest, move->turnOver);
            }
        }
    }
    // Second pass, newest move first: each checked move is undone by putting its hand back on the
    // source, turned over when turnMove is set.
    for (auto it = animatedMoves.rbegin(); it != animatedMoves.rend(); ++it) {
        const AnimatedMove& move = **it;
        if (move.noCheck) {
            continue;
        }
        // Because the list is walked backwards, the count for a pile reaches 0 at the earliest
        // move to that pile in list order.
        const int32_t left = --checkedMovesTo[move.dest];
        CMNStackRecord* source = recordOf(move.source);
        CMNStackRecord* dest = recordOf(move.dest);
        if (source == nullptr || move.hand == nullptr) {
            continue;
        }
        appendHandCards(*source, *move.hand, move.turnMove);
        // The earliest move to that pile takes back the cascade's cards that
        // have landed already.
        if (left == 0 && dest != nullptr && move.cardCount > move.cascadeTotal + 1) {
            for (int32_t i = 0; i < move.cardCount - move.cascadeTotal - 1; ++i) {
                moveTopCard(*dest, *source, move.turnOver);
            }
        }
    }
}

void CLIGameInstance::readGameState(const CMNGameStateRecord& record) {
    CMNGameInstance::readGameState(record);
    hintsUsed = record.hintCount;
    undosUsed = record.undoCount;
    // A record read with no local player yet makes the first seat the local player in a local
    // game.
    if (localPlayer == nullptr && isLocalGame() && !players.empty()) {
        localPlayer = dynamic_cast<CLIPlayer*>(players.front().get());
    }
    if (isLocalGame()) {
        // In a local game the clocks count as not yet rebased after a state is read.
        clocksRebased = false;
    }
    updateActionButtons();
}

// ---------------------------------------------------------------------------
// Help allowances and the game screen's actions

int32_t CLIGameInstance::getHelpAllowance() const {
    // Easy allows 4, normal 2, and every other difficulty none.
    switch (settings.difficulty) {
        case eDifficultyEasy:
            return 4;
        case eDifficultyNormal:
            return 2;
        default:
            return 0;
    }
}

bool CLIGameInstance::canUndo() {
    // Undo needs a local game in play with at least one step back (current not at oldest), no
    // tutorial, hint, undo prompt or pause, a loaded table and undos left.
    return isLocalGame() && state == GameState::Playing && undoRingOldest >= 0 &&
           undoRingCurrent != undoRingOldest && !tutorialMode && !hintMode && !undoPrompt &&
           !pausedMark && isLoaded() && getUndosLeft() > 0;
}

bool CLIGameInstance::canHint() {
    return isLocalGame() && state == GameState::Playing && !tutorialMode && !hintMode &&
           !undoPrompt && !pausedMark && getHintsLeft() > 0 && isLoaded();
}

bool CLIGameInstance::canOpenTutorial() {
    return isLocalGame() && !tutorialMode && !hintMode && !undoPrompt && !pausedMark && isLoaded();
}

bool CLIGameInstance::canChat() {
    // Chat is for internet games only, from the countdown until the game is over, and not while
    // the game menu is open.
    return isInternetGame() &&
           (state == GameState::Countdown || state == GameState::Playing ||
            state == GameState::Over) &&
           !pausedMark;
}

void CLIGameInstance::updateActionButtons() {
    if (app) {
        app->setHintEnabled(canHint());
    }
    setUndoAvailable(canUndo());
    if (app) {
        app->setTutorialEnabled(canOpenTutorial());
        app->setChatEnabled(canChat());
        app->setGameMenuOpen(pausedMark);
        // The hint and undo buttons appear only in local games below hard difficulty.
        const bool helpOffered = settings.difficulty != eDifficultyHard && isLocalGame();
        app->setHintButtonVisible(helpOffered);
        app->setUndoButtonVisible(helpOffered);
    }
    refreshHover();
}

// ---------------------------------------------------------------------------
// Pausing

void CLIGameInstance::pauseClock() {
    // The held hand is returned and the camera put back on slot 0 before the clock is read.
    returnHeldHand(true);
    if (camera != nullptr && camera->currentSlot != 0) {
        camera->currentSlot = 0;
        camera->update();
    }
    int32_t secondsLeft = 0;
    // Only whole seconds are kept, and resumeClock rebuilds the shot clock from this number.
    getTimeLeft(secondsLeft);
    frozenSeconds = secondsLeft;
    pauseStartTime = static_cast<float>(gAppTime.load());
    if (isLocalGame()) {
        // Only local games stop the change clocks of the Speed Frog common piles.
        pauseStackClocks();
    }
    setPaused(true);
    setClockFrozen(true);
    updateActionButtons();
}

void CLIGameInstance::resumeClock() {
    // The length of the pause; each local deadline below is pushed later by it, so no game time
    // passes while paused. Example: paused at 100.0 and resumed at 112.5, gameEndTime moves 12.5
    // seconds later.
    const float pausedSeconds = static_cast<float>(gAppTime.load()) - pauseStartTime;
    if (isLocalGame()) {
        const double now = gAppTime.load();
        gameEndTime += pausedSeconds;
        // Rebuilt from the whole seconds shown at the pause, not shifted:
        // the fraction of a second left then is not given back.
        shotClockDeadline = now + static_cast<double>(frozenSeconds);
        if (hintMode) {
            hintTime += pausedSeconds;
        }
        if (state == GameState::Countdown) {
            countdownStart += pausedSeconds;
            countdownEnd += pausedSeconds;
        }
        // The stack change clocks are shifted by the same pause length.
        resumeStackClocks(pausedSeconds);
    }
    setPaused(false);
    setClockFrozen(false);
    updateActionButtons();
}

void CLIGameInstance::pauseStackClocks() {
    for (const std::unique_ptr<CMNCardStack>& stack : speedFrogCommonStacks) {
        if (CLIStack* pile = dynamic_cast<CLIStack*>(stack.get())) {
            pile->pauseChangeClock();
        }
    }
}

void CLIGameInstance::resumeStackClocks(double pausedSeconds) {
    for (const std::unique_ptr<CMNCardStack>& stack : speedFrogCommonStacks) {
        if (CLIStack* pile = dynamic_cast<CLIStack*>(stack.get())) {
            pile->resumeChangeClock(pausedSeconds);
        }
    }
}

void CLIGameInstance::restoreStackClocks() {
    for (const std::unique_ptr<CMNCardStack>& stack : speedFrogCommonStacks) {
        if (CLIStack* pile = dynamic_cast<CLIStack*>(stack.get())) {
            pile->restoreChangeClock();
        }
    }
}

void CLIGameInstance::onPause() {
    // A second pause while already paused does nothing.
    if (pausedMark) {
        return;
    }
    if (isLocalGame()) {
        if (highScoreEntryShown && app) {
            app->hideHighScoreEntry();
        }
        pauseClock();
        for (const std::unique_ptr<AnimatedMove>& move : animatedMoves) {
            move->pause();
        }
        viewPaused = true;
        // Before the table is loaded, the frog pause is left in frogStepAfterBuild to run after
        // the build instead of being applied now.
        if (settings.gameType == GameType::SpeedFrog) {
            if (isLoaded()) {
                pauseFrogs();
            } else {
                frogStepAfterBuild = FrogStep::Pause;
            }
        }
    }
    // In an internet game only the mark is set; clocks, moves and frogs go on.
    pausedMark = true;
    updateActionButtons();
}

void CLIGameInstance::onResume() {
    // Measured before the check, but only used when the game was paused.
    const float pausedSeconds = static_cast<float>(gAppTime.load()) - pauseStartTime;
    if (!pausedMark) {
        return;
    }
    if (isLocalGame()) {
        if (highScoreEntryShown && app) {
            app->showHighScoreEntry();
        }
        resumeClock();
        lastUpdateTime += pausedSeconds;
        for (const std::unique_ptr<AnimatedMove>& move : animatedMoves) {
            move->resume(pausedSeconds);
        }
        if (settings.gameType == GameType::SpeedFrog) {
            if (isLoaded()) {
                resumeFrogs(pausedSeconds);
            } else if (frogStepAfterBuild == FrogStep::Pause) {
                frogStepAfterBuild = FrogStep::None;
            } else {
                frogStepAfterBuild = FrogStep::Resume;
                frogResumeSeconds = pausedSeconds;
            }
        }
        viewPaused = false;
    }
    pausedMark = false;
    updateActionButtons();
}

void CLIGameInstance::pauseFrogs() {
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        if (CLIPlayer* seat = dynamic_cast<CLIPlayer*>(player.get())) {
            seat->pauseFrog();
        }
    }
}

void CLIGameInstance::resumeFrogs(double pausedSeconds) {
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        if (CLIPlayer* seat = dynamic_cast<CLIPlayer*>(player.get())) {
            seat->resumeFrog(pausedSeconds);
        }
    }
}

bool CLIGameInstance::isViewFrozen() {
    // An unloaded table counts as frozen and paused in all three queries, and in the tutorial the
    // tutorial decides.
    if (!isLoaded()) {
        return true;
    }
    if (tutorialMode) {
        return getClientTutorial().isViewLocked();
    }
    return viewPaused && isLocalGame();
}

bool CLIGameInstance::isClockFrozen() {
    if (!isLoaded()) {
        return true;
    }
    if (tutorialMode) {
        return getClientTutorial().isClockStopped();
    }
    return clockFrozen && isLocalGame();
}

bool CLIGameInstance::isPaused() {
    if (!isLoaded()) {
        return true;
    }
    if (tutorialMode) {
        return getClientTutorial().isGamePaused();
    }
    return paused;
}

void CLIGameInstance::resetPauseState() {
    // resettingPause is true only while these calls run.
    resettingPause = true;
    setPaused(false);
    viewPaused = false;
    setClockFrozen(false);
    pausedMark = false;
    updateActionButtons();
    resettingPause = false;
}

// ---------------------------------------------------------------------------
// Reset and rounds

void CLIGameInstance::resetGame() {
    // The window thread may not meet a build on the table it is clearing.
    cancelPendingLoads();

    lastTimeLeft = 0;
    // During an undo prompt, sound and music are left as they are; otherwise all sound stops and
    // the music level goes back to 1.
    if (!undoPrompt) {
        if (gSoundManager) {
            gSoundManager->stopAll();
            gSoundManager->clearCurrentMusic();
        }
        setMusicLevel(1);
    }
    if (particleManager != nullptr) {
        particleManager->clear();
    }
    bonusCardPending = false;
    bonusCard = nullptr;
    middleStreak = 0;
    remoteStallCount = 0;
    hintsUsed = 0;
    undosUsed = 0;
    goingOutMoveId = -1;
    goingOutMoveIsOwn = false;
    finalMovePlaying = false;
    finishingRound = false;
    // Local games stop the solver manager before the table is cleared.
    if (isLocalGame() && gAISolverManager != nullptr) {
        gAISolverManager->stopGame();
    }
    // Moves in flight and the held hand are dropped before the base reset clears the game.
    discardAnimatedMoves();
    heldHand = nullptr;
    localPlayer = nullptr;
    CMNGameInstance::resetGame();
    setState(GameState::NotStarted);
    // Scene objects lose their device objects before the scene list is emptied.
    invalidateSceneObjects();
    clearSceneObjects();
    clearRevertedMoves();
    clearSentMoves();
    clearDeferredMessages();
    stockClickCounts.clear();
    if (camera != nullptr) {
        camera->resetSlots();
    }
    localPlayer = nullptr;
    frogPath.clear();
    endStage = 0;
    // The continue prompt timer restarts from now, and the prompt is hidden.
    continuePromptTime = gAppTime.load();
    continuePromptShown = false;
}

void CLIGameInstance::startPlaying() {
    setState(GameState::Playing);
}

void CLIGameInstance::startNewRound(bool continueSeries) {
    if (app) {
        app->toggleMusicStyle();
    }
    if (camera != nullptr) {
        camera->resetSlots();
    }
    if (gSoundManager) {
        gSoundManager->setMasterTempo(1.0f);
    }
    if (isLocalGame()) {
        // Settings are copied before resetGame so the next round is set up with this round's
        // values; difficulty and duration go through locals because setupGame takes them by
        // reference.
        const CMNGameSettings kept = settings;
        resetGame();
        int32_t difficulty = kept.difficulty;
        int32_t duration = kept.duration;
        setupGame(kept.numPlayers, kept.requestedGameType, difficulty, duration, continueSeries);
        return;
    }
    // Internet rounds carry the flags into the lobby, clear the table and view, then tell the
    // server session this client is ready.
    syncLobbyPlayers();
    resetGame();
    resetRoundView();
    if (session != nullptr) {
        session->sendReadyForNextGame();
    }
}

void CLIGameInstance::syncLobbyPlayers() {
    // First the flags in the lobby entries are copied onto the seats with the same ids, then the
    // lobby list is rebuilt from the seats, so the flags survive the rebuild. Seats that are not
    // client players get no flags copied.
    for (const std::unique_ptr<CMNLobbyPlayer>& entry : lobbyGame.players) {
        if (CLIPlayer* seat = dynamic_cast<CLIPlayer*>(findPlayer(entry->playerId))) {
            seat->flagA = entry->flagA;
            seat->flagB = entry->flagB;
            seat->flagC = entry->flagC;
        }
    }
    lobbyGame.clearPlayers();
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        auto entry = std::make_unique<CMNLobbyPlayer>();
        entry->playerId = player->getID();
        entry->name = player->getName();
        entry->computer = player->getComputerFlag();
        entry->value1 = 0;
        entry->playerState = player->getPlayerState();
        entry->value2 = 0;
        if (const CLIPlayer* seat = dynamic_cast<const CLIPlayer*>(player.get())) {
            entry->flagA = seat->flagA;
            entry->flagB = seat->flagB;
            entry->flagC = seat->flagC;
        }
        if (!lobbyGame.addPlayer(entry)) {
            gLog.logMessage(eLogLevelInfo,
                            u"CLIGameInstance::syncLobbyPlayers--> lobby game refused player [%d]",
                            player->getID());
        }
    }
}

void CLIGameInstance::resetRoundView() {
    setState(GameState::NotStarted);
    endStage = 0;
    if (camera != nullptr) {
        camera->currentSlot = 0;
        camera->update();
    }
}

void CLIGameInstance::fillCommonStacks() {
    constexpr int32_t kFullStack = 13;
    for (const std::unique_ptr<CMNCardStack>& stack : commonStacks) {
        // Piles that are already full are reversed before dealing.
        if (stack->getNumCards() == kFullStack) {
            stack->reverse(true);
        }
    }
    for (const std::unique_ptr<CMNPlayer>& player : players) {
        // Each player's cards are gathered into the deck, then dealt from its top into the piles
        // with room, up to 13 each. Example: a pile of 9 with a deck of 20 takes the top 4 (split
        // at 16).
        player->collectAllCards();
        CMNCardStack* deck = player->getDeck();
        if (deck == nullptr) {
            continue;
        }
        for (const std::unique_ptr<CMNCardStack>& stack : commonStacks) {
            if (deck->isEmpty()) {
                break;
            }
            const int32_t room = kFullStack - stack->getNumCards();
            if (room <= 0) {
                continue;
            }
            const int32_t count = std::min(room, deck->getNumCards());
            std::unique_ptr<CMNCardStack> top = deck->splitAt(deck->getNumCards() - count);
            if (top) {
                stack->appendStack(*top);
            }
        }
    }
    for (size_t i = 0; i < commonStacks.size(); ++i) {
        CMNCardStack& stack = *commonStacks[i];
        // Suits repeat every four piles, 1 to 4, and the card at position c becomes rank c + 1, so
        // a full pile holds ranks 1 to 13.
        const Suit suit = static_cast<Suit>(static_cast<int32_t>(i % 4) + 1);
        for (int32_t c = 0; c < stack.getNumCards() && c < kFullStack; ++c) {
            CMNCard* card = stack.getCard(c);
            card->setRank(c + 1);
            card->setSuit(suit);
            if (CLICard* face = dynamic_cast<CLICard*>(card)) {
                // The card's device objects are rebuilt after its rank and suit change.
                face->invalidateDeviceObjects();
                face->restoreDeviceObjects();
            }
        }
        stack.setAllFaceUp(true);
        stack.reverse(true);
        // Finished piles are laid out and can no longer be picked.
        if (CLIStack* pile = dynamic_cast<CLIStack*>(&stack)) {
            pile->layoutCards(false);
            pile->setPickable(false);
            pile->setDefaultPickable(false);
        }
    }
}
