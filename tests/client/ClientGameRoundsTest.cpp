/*
 * Checks the client game's round rules: help and undo allowances by difficulty, the undo ring,
 * game-state snapshots taken while cards are in flight, what pause and resume shift, what a reset
 * keeps, and a won table's common stacks. The fixture builds in-flight states by hand. liftTop()
 * splits cards off a pile into a hand the scene owns, flying() queues an AnimatedMove for that
 * hand, and cardIds() lists a stack record's ids so writeGameState snapshots can be compared.
 * Tests move time with setTime and switch the session to logged in for online cases, setting it
 * back to idle before they end.
 */
#include <gtest/gtest.h>

#include <set>

#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "engine/SoundManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "net/CMNCardRecord.h"
#include "tests/support/ClientGameFixture.h"

namespace {

class ClientGameRounds : public ClientGameFixture {
protected:
    // Splits the top count cards off the pile into a hand the scene holds.
    CLIStack* liftTop(CMNCardStack* pile, int32_t count) {
        // Splitting at numCards − count leaves the bottom cards in the pile and returns the top
        // count cards.
        std::unique_ptr<CMNCardStack> split = pile->splitAt(pile->getNumCards() - count);
        CLIStack* hand = dynamic_cast<CLIStack*>(split.get());
        EXPECT_NE(hand, nullptr);
        // The scene takes the hand through a new unique_ptr, so split must release it afterwards
        // or the hand would be deleted twice.
        game->addSceneObject(std::unique_ptr<SceneObject>(hand));
        (void)split.release();
        return hand;
    }

    // The move starts now and lasts 0.5 s. The returned reference points into the game's move
    // list, so a test can change its flags after queuing it.
    AnimatedMove& flying(CLIStack* source, CMNCardStack* dest, CLIStack* hand) {
        auto move = std::make_unique<AnimatedMove>();
        move->source = source;
        move->dest = dynamic_cast<CLIStack*>(dest);
        move->hand = hand;
        move->startTime = gAppTime.load();
        move->duration = 0.5;
        game->animatedMoves.push_back(std::move(move));
        return *game->animatedMoves.back();
    }

    static std::vector<int32_t> cardIds(const CMNStackRecord& record) {
        std::vector<int32_t> ids;
        for (const CMNCardRecord& card : record.cards) {
            ids.push_back(card.cardId);
        }
        return ids;
    }
};

TEST_F(ClientGameRounds, HelpAllowanceFollowsTheDifficulty) {
    const struct {
        int32_t difficulty;
        int32_t allowed;
        bool buttonsShown;
    } cases[] = {
        {eDifficultyEasy, 4, true},
        {eDifficultyNormal, 2, true},
        {eDifficultyHard, 0, false},
    };
    for (const auto& c : cases) {
        // Each case resets first so the next startGame begins from a clean round.
        game->resetGame();
        ASSERT_TRUE(startGame(GameType::Klondike, 2, c.difficulty));
        EXPECT_EQ(game->getHelpAllowance(), c.allowed) << c.difficulty;
        EXPECT_EQ(game->getHintsLeft(), c.allowed) << c.difficulty;
        EXPECT_EQ(game->getUndosLeft(), c.allowed) << c.difficulty;
        EXPECT_EQ(app.hintButtonVisible, c.buttonsShown) << c.difficulty;
        EXPECT_EQ(app.undoButtonVisible, c.buttonsShown) << c.difficulty;
        game->setState(GameState::Playing);
        // A hint is possible exactly when the allowance is above zero.
        EXPECT_EQ(game->canHint(), c.allowed > 0) << c.difficulty;
    }
    // Any other difficulty gives no help either.
    CMNGameSettings settings;
    game->getSettings(settings);
    // Difficulty 9 gives an allowance of 0. The help cost is a fixed 500 points, reached without
    // an instance.
    settings.difficulty = 9;
    game->setSettings(settings);
    EXPECT_EQ(game->getHelpAllowance(), 0);
    EXPECT_EQ(CLIGameInstance::getHelpCost(), 500);
}

TEST_F(ClientGameRounds, HelpIsOfferedInLocalGamesOnly) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2, eDifficultyEasy));
    game->setState(GameState::Playing);
    EXPECT_TRUE(game->canHint());
    EXPECT_TRUE(game->canOpenTutorial());
    EXPECT_FALSE(game->canChat());

    // Once the session is logged in, hint and tutorial turn off and chat turns on, and
    // updateActionButtons hides the hint button.
    session.setSessionState(eSessionLoggedIn);
    EXPECT_FALSE(game->canHint());
    EXPECT_FALSE(game->canOpenTutorial());
    EXPECT_TRUE(game->canChat());
    game->updateActionButtons();
    EXPECT_FALSE(app.hintButtonVisible);
    // Pausing turns chat off even online; the resume and idle session put things back for
    // teardown.
    game->onPause();
    EXPECT_FALSE(game->canChat());
    game->onResume();
    session.setSessionState(eSessionIdle);
}

TEST_F(ClientGameRounds, UndoRingHoldsOneStepBackAndCosts500) {
    ASSERT_TRUE(startGame(GameType::Klondike, 1, eDifficultyEasy));
    // −1, 0, −1 is the empty ring, so undo is not offered yet.
    game->resetUndoRing();
    EXPECT_EQ(game->undoRingOldest, -1);
    EXPECT_EQ(game->undoRingCurrent, 0);
    EXPECT_EQ(game->undoRingNewest, -1);
    game->setState(GameState::Playing);
    EXPECT_FALSE(game->canUndo());

    game->getPlayer(0)->setPoints(1000);
    // The snapshot records 1000 points, and the indices become oldest 0, current 1, newest 1.
    game->saveUndoSnapshot();  // before a move
    EXPECT_EQ(game->undoRingOldest, 0);
    EXPECT_EQ(game->undoRingCurrent, 1);
    EXPECT_EQ(game->undoRingNewest, 1);
    EXPECT_TRUE(game->canUndo());
    game->getPlayer(0)->setPoints(1300);  // the move scored

    // The undo completes through a load the test waits for. It restores the saved 1000 points,
    // then charges the 500 cost, giving 500.
    game->undoMove();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(game->getPlayer(0)->getPoints(), 1000 - 500);
    EXPECT_EQ(game->undosUsed, 1);
    EXPECT_EQ(game->undoRingCurrent, 0);
    // One step back only, until the next move.
    EXPECT_FALSE(game->canUndo());

    game->saveUndoSnapshot();
    EXPECT_TRUE(game->canUndo());
    // Two moves in a row: the ring wraps and the oldest follows.
    game->saveUndoSnapshot();
    EXPECT_EQ(game->undoRingCurrent, 0);
    EXPECT_EQ(game->undoRingOldest, 1);
    EXPECT_TRUE(game->canUndo());
    game->undoMove();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(game->undoRingCurrent, 1);
    EXPECT_FALSE(game->canUndo());
    EXPECT_EQ(game->undosUsed, 2);
}

TEST_F(ClientGameRounds, UndoIsNotOfferedOnceTheAllowanceIsUsed) {
    ASSERT_TRUE(startGame(GameType::Klondike, 1, eDifficultyNormal));
    game->resetUndoRing();
    game->setState(GameState::Playing);
    // Normal allows two undos. Both are spent here, so after a third snapshot none are left and
    // undo is refused even with a step saved.
    for (int undo = 0; undo < 2; ++undo) {
        game->saveUndoSnapshot();
        ASSERT_TRUE(game->canUndo());
        game->undoMove();
        ASSERT_TRUE(waitForLoad());
    }
    game->saveUndoSnapshot();
    EXPECT_EQ(game->getUndosLeft(), 0);
    EXPECT_FALSE(game->canUndo());
}

TEST_F(ClientGameRounds, ASnapshotShowsMovesInFlightNotMadeAndReversalsFinished) {
    ASSERT_TRUE(startGame(GameType::Klondike, 1));
    CMNPlayer* seat = game->getPlayer(0);
    CLIStack* tableau = dynamic_cast<CLIStack*>(seat->getTableau(6));
    CMNCardStack* common = game->getCommonStack(0);
    CMNGameStateRecord before;
    game->writeGameState(before);
    const std::vector<int32_t> tableauBefore = cardIds(*before.findStack(tableau->getID()));

    // A card flies from the tableau to the common stack.
    CLIStack* hand = liftTop(tableau, 1);
    // While the card flies, the snapshot still shows it on the tableau and shows the common stack
    // empty, as if the move had not been made.
    AnimatedMove& move = flying(tableau, common, hand);
    CMNGameStateRecord during;
    game->writeGameState(during);
    EXPECT_EQ(cardIds(*during.findStack(tableau->getID())), tableauBefore);
    EXPECT_TRUE(during.findStack(common->getID())->cards.empty());

    // Refused, it flies back: the snapshot shows it home already.
    move.noCheck = true;
    move.reversed = true;
    std::swap(move.source, move.dest);
    CMNGameStateRecord reversing;
    game->writeGameState(reversing);
    EXPECT_EQ(cardIds(*reversing.findStack(tableau->getID())), tableauBefore);
    EXPECT_TRUE(reversing.findStack(common->getID())->cards.empty());
    game->animatedMoves.clear();
}

TEST_F(ClientGameRounds, ASnapshotTakesBackTheCardsOfACascadeThatLanded) {
    ASSERT_TRUE(startGame(GameType::Klondike, 1));
    CLIStack* stock = dynamic_cast<CLIStack*>(game->getPlayer(0)->getStock());
    CMNCardStack* waste = game->getPlayer(0)->getWaste();
    CMNGameStateRecord before;
    game->writeGameState(before);
    const std::vector<int32_t> stockBefore = cardIds(*before.findStack(stock->getID()));

    // Three cards turn from the stock: the first has landed face up on the
    // waste, the second flies, the third is still to go.
    CLIStack* first = liftTop(stock, 1);
    first->reverse(true);
    waste->appendStack(*first);
    CLIStack* second = liftTop(stock, 1);
    AnimatedMove& move = flying(stock, waste, second);
    move.turnOver = true;
    move.cardCount = 3;
    move.cascadeTotal = 1;
    move.cascadeLeft = 1;
    move.isFollower = true;

    CMNGameStateRecord during;
    game->writeGameState(during);
    const CMNStackRecord& stockNow = *during.findStack(stock->getID());
    // The snapshot puts every cascade card back on the stock face down and leaves the waste empty,
    // so the landed card is taken back too.
    EXPECT_EQ(cardIds(stockNow), stockBefore);
    EXPECT_TRUE(during.findStack(waste->getID())->cards.empty());
    for (const CMNCardRecord& card : stockNow.cards) {
        EXPECT_EQ(card.faceUp, 0) << card.cardId;
    }
    game->animatedMoves.clear();
}

TEST_F(ClientGameRounds, AThirtySecondPauseRebuildsTheShotClockFromItsWholeSeconds) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Playing);
    const double deadline = game->getShotClockDeadline();
    // With 30.4 s to go, the clock shows 30 whole seconds.
    setTime(deadline - 30.4);
    int32_t shown = 0;
    game->getTimeLeft(shown);
    ASSERT_EQ(shown, 30);
    // A hint 2 s old and a move started 0.1 s ago let the resume check that both are shifted by
    // the paused span.
    game->hintMode = true;
    game->hintTime = gAppTime.load() - 2.0;
    const double hintTime = game->hintTime;
    game->animatedMoves.push_back(std::make_unique<AnimatedMove>());
    game->animatedMoves.back()->startTime = gAppTime.load() - 0.1;
    const double flightStart = game->animatedMoves.back()->startTime;

    // Pausing a local game sets every pause flag, pauses the move, opens the game menu and keeps
    // the 30 shown seconds.
    game->onPause();
    EXPECT_TRUE(game->pausedMark);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(game->isClockFrozen());
    EXPECT_TRUE(game->isViewFrozen());
    EXPECT_TRUE(game->animatedMoves.back()->paused);
    EXPECT_TRUE(app.gameMenuOpen);
    EXPECT_EQ(game->frozenSeconds, 30);
    // A second pause changes nothing.
    game->onPause();
    EXPECT_EQ(game->frozenSeconds, 30);

    setTime(gAppTime.load() + 30.0);
    // After 30 s paused, the deadline is rebuilt as now + 30 from the kept whole seconds, so the
    // 0.4 s is dropped. The hint time and the move start both shift by 30 s.
    game->onResume();
    EXPECT_FALSE(game->pausedMark);
    EXPECT_FALSE(game->isPaused());
    EXPECT_FALSE(game->isClockFrozen());
    EXPECT_FALSE(app.gameMenuOpen);
    EXPECT_DOUBLE_EQ(game->getShotClockDeadline(), gAppTime.load() + 30.0);
    EXPECT_NEAR(game->hintTime, hintTime + 30.0, 1e-3);
    EXPECT_FALSE(game->animatedMoves.back()->paused);
    EXPECT_NEAR(game->animatedMoves.back()->startTime, flightStart + 30.0, 1e-3);
    // A resume without a pause changes nothing.
    const double after = game->getShotClockDeadline();
    setTime(gAppTime.load() + 5.0);
    game->onResume();
    EXPECT_DOUBLE_EQ(game->getShotClockDeadline(), after);
    game->hintMode = false;
    game->animatedMoves.clear();
}

// A clock set to whole seconds reads them at the instant it is set, at any
// program time, and a second less once any time has passed. The deadline is
// that instant plus the seconds, a sum that rounds to the nearest double; at
// each time below but the last it rounds down, most often just under a power
// of two, where the sum reaches the next binade.
TEST_F(ClientGameRounds, AClockReadAtTheInstantItIsSetShowsItsWholeSeconds) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    const double times[] = {31.6,    63.6,    63.999,   127.7,      255.9,
                            495.3,   496.3,   511.993,  1000.1,     1023.997,
                            2047.99, 4095.97, 65535.99, 2097151.97, 100.0};
    // At each time, Playing sets a 60 s clock. It reads 60 when started, 60 after the pause and
    // resume, and 59 one millisecond later.
    for (double t : times) {
        SCOPED_TRACE(t);
        setTime(t);
        game->setState(GameState::Playing);
        EXPECT_EQ(game->getTimeLeft(), 60) << "started";
        game->onPause();
        EXPECT_EQ(game->frozenSeconds, 60) << "stopped";
        game->onResume();
        EXPECT_EQ(game->getTimeLeft(), 60) << "resumed";
        setTime(t + 0.001);
        EXPECT_EQ(game->getTimeLeft(), 59) << "running";
    }
}

TEST_F(ClientGameRounds, APauseDuringTheCountdownShiftsIt) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Countdown);
    const double end = game->getCountdownEnd();
    game->onPause();
    setTime(gAppTime.load() + 30.0);
    game->onResume();
    // The countdown end moves by the 30 s the game was paused.
    EXPECT_NEAR(game->getCountdownEnd(), end + 30.0, 1e-3);
}

TEST_F(ClientGameRounds, PausingAnInternetGameStopsOnlyInputAndChat) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Playing);
    session.setSessionState(eSessionLoggedIn);
    const double deadline = game->getShotClockDeadline();
    // Online, the pause only sets pausedMark. The game, clock and view keep running, and the
    // deadline is unchanged after 30 s.
    game->onPause();
    EXPECT_TRUE(game->pausedMark);
    EXPECT_FALSE(game->isPaused());
    EXPECT_FALSE(game->isClockFrozen());
    EXPECT_FALSE(game->isViewFrozen());
    setTime(gAppTime.load() + 30.0);
    game->onResume();
    EXPECT_DOUBLE_EQ(game->getShotClockDeadline(), deadline);
    session.setSessionState(eSessionIdle);
}

TEST_F(ClientGameRounds, ResettingThePauseStateClearsEveryFlagAndShiftsNothing) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Playing);
    game->onPause();
    const double deadline = game->getShotClockDeadline();
    // The reset clears every flag, including the clock freeze, without adding the frozen time to
    // the deadline.
    game->resetPauseState();
    EXPECT_FALSE(game->pausedMark);
    EXPECT_FALSE(game->viewPaused);
    EXPECT_FALSE(game->isPaused());
    EXPECT_FALSE(game->isClockFrozen());
    EXPECT_FALSE(game->resettingPause);
    EXPECT_DOUBLE_EQ(game->getShotClockDeadline(), deadline);
}

TEST_F(ClientGameRounds, WhileATableIsBuiltTheGameCountsAsPausedAndFrozen) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    // While the table is not loaded, the game counts as paused, clock-frozen and view-frozen, and
    // the tutorial cannot open.
    game->setLoaded(false);
    EXPECT_TRUE(game->isPaused());
    EXPECT_TRUE(game->isClockFrozen());
    EXPECT_TRUE(game->isViewFrozen());
    EXPECT_FALSE(game->canOpenTutorial());
    game->setLoaded(true);
    // In tutorial mode the lesson decides.
    attachTutorial();
    lesson.gamePaused = true;
    lesson.clockStopped = false;
    lesson.viewLocked = true;
    EXPECT_TRUE(game->isPaused());
    EXPECT_FALSE(game->isClockFrozen());
    EXPECT_TRUE(game->isViewFrozen());
}

TEST_F(ClientGameRounds, AResetDuringTheUndoPromptKeepsTheMusic) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    gSoundManager->playSound(gSoundManager->musicForLevel(2), -1, 0);
    const int music = gSoundManager->getCurrentMusic();
    // A reset during the undo prompt leaves the current music playing; without the prompt, a reset
    // changes it.
    game->undoPrompt = true;
    game->resetGame();
    EXPECT_EQ(gSoundManager->getCurrentMusic(), music);
    game->undoPrompt = false;
    game->resetGame();
    EXPECT_NE(gSoundManager->getCurrentMusic(), music);
}

TEST_F(ClientGameRounds, AResetClearsTheRoundButNotTheUndoRingOrTheModes) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2, eDifficultyEasy));
    game->resetUndoRing();
    game->setState(GameState::Playing);
    game->saveUndoSnapshot();
    game->hintsUsed = 2;
    game->undosUsed = 1;
    game->endStage = 5;
    game->pausedMark = true;
    game->tutorialMode = true;
    // The reset clears the used hints and undos, the end stage, the state and the local player. It
    // keeps the undo ring, pausedMark and tutorialMode, which the test clears itself afterwards.
    game->resetGame();
    EXPECT_EQ(game->hintsUsed, 0);
    EXPECT_EQ(game->undosUsed, 0);
    EXPECT_EQ(game->endStage, 0);
    EXPECT_EQ(game->getState(), GameState::NotStarted);
    EXPECT_EQ(game->undoRingOldest, 0);
    EXPECT_TRUE(game->pausedMark);
    EXPECT_TRUE(game->tutorialMode);
    EXPECT_EQ(game->getLocalClientPlayer(), nullptr);
    game->pausedMark = false;
    game->tutorialMode = false;
}

TEST_F(ClientGameRounds, AWonTableFillsEveryCommonStackWithOneSuit) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    // A two-player table has 8 common stacks. Stack i takes suit i % 4 + 1, so stack 5 takes suit
    // 2. Each holds all 13 ranks with the king at the bottom, cannot be picked, and every player's
    // deck is left empty.
    game->fillCommonStacks();
    ASSERT_EQ(game->getNumCommonStacks(), 8);
    for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
        CMNCardStack* stack = game->getCommonStack(i);
        ASSERT_EQ(stack->getNumCards(), 13) << i;
        std::set<int32_t> ranks;
        for (int32_t c = 0; c < 13; ++c) {
            const CMNCard* card = stack->getCard(c);
            EXPECT_EQ(static_cast<int32_t>(card->getSuit()), i % 4 + 1) << i;
            ranks.insert(card->getRank());
        }
        EXPECT_EQ(ranks.size(), 13u) << i;
        // Completed: the king at the bottom, turned over.
        EXPECT_EQ(stack->getCard(0)->getRank(), 13) << i;
        EXPECT_FALSE(dynamic_cast<CLIStack*>(stack)->isPickable()) << i;
    }
    for (int32_t p = 0; p < 2; ++p) {
        EXPECT_TRUE(game->getPlayer(p)->getDeck()->isEmpty());
    }
}

}  // namespace
