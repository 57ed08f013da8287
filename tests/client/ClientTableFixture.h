/*
 * Provides test doubles and a fixture for a local client game. RecordingClientApp counts the calls
 * the game makes to the application. QueuedPlanner installs itself as the move planner for its
 * lifetime and serves the moves a test queues. ClientTableGame lets a test set the end-of-game
 * state, and ClientTable builds, seats and deals a game around these pieces. ClientTable declares
 * app, session, game in that order, so the game, which holds raw pointers to the other two, is
 * destroyed first.
 */
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "client/CLIApplication.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/TextUtils.h"
#include "engine/scene/SceneObject.h"
#include "net/CLIServerSession.h"
#include "net/CMNGameOverMessage.h"
#include "rules/CMNMovePlanner.h"

// An application that records what the client game asks of it.
class RecordingClientApp : public CLIApplication {
public:
    // Keeps only the last state asked for, so a test sees whether undo ended up enabled.
    void setUndoEnabled(bool enabled) override { undoEnabled = enabled; }
    void setHintEnabled(bool) override {}
    void setGameMenuOpen(bool) override {}
    void setChatEnabled(bool) override {}
    void setTutorialEnabled(bool) override {}
    void setHintButtonVisible(bool) override {}
    void setUndoButtonVisible(bool) override {}
    void setRestartPending(bool) override {}
    void disableGameMenuButton() override {}
    void enableGameMenuButton() override {}
    void hideThinkingBox() override { ++thinkingBoxHidden; }
    // Results are kept in call order, one entry per hint shown.
    void showHintResult(bool moveFound) override { hintResults.push_back(moveFound); }
    void showHoldButtonCountdown(double) override {}
    void hideHoldButtonCountdown() override {}
    void setLessonDialogLeft(bool) override {}
    void showHighScoreEntry() override { ++highScoreEntries; }
    void hideHighScoreEntry() override {}
    void goBack() override {}
    void getPickRay(ScenePointer&) override {}
    // A fixed 1024 by 768 buffer gives layout code the same size every run.
    int32_t getBackBufferWidth() override { return 1024; }
    int32_t getBackBufferHeight() override { return 768; }
    TString getCardBackTexture() override { return TString(); }
    void toggleMusicStyle() override {}

    bool undoEnabled = false;
    int thinkingBoxHidden = 0;
    std::vector<bool> hintResults;
    int highScoreEntries = 0;
};

// A planner that hands out the moves a test queues, one per request, then
// "nothing yet" (255) or, once told, "no move at all" (0).
class QueuedPlanner : public CMNMovePlanner {
public:
    // Each field is one byte, in the form takeNextMove hands back.
    struct Move {
        uint8_t source, destination, count;
    };
    // The destructor sets the planner to null whatever planner is set at that time. Copying is
    // deleted so that only one object does this.
    QueuedPlanner() { setMovePlanner(this); }
    ~QueuedPlanner() override { setMovePlanner(nullptr); }
    QueuedPlanner(const QueuedPlanner&) = delete;
    QueuedPlanner& operator=(const QueuedPlanner&) = delete;

    // The first argument is ignored. Every call counts as a request, even an empty one. When the
    // queue is empty only count is written, as 255 or, after noMoveLeft, as 0, and source and
    // destination keep their old values.
    void takeNextMove(uint8_t, uint8_t& source, uint8_t& destination, uint8_t& count) override {
        ++requests;
        if (moves.empty()) {
            count = noMoveLeft ? 0 : 255;
            return;
        }
        source = moves.front().source;
        destination = moves.front().destination;
        count = moves.front().count;
        moves.pop_front();
    }
    void replan(uint8_t) override { ++replans; }

    // The kind goes in the low bits and the index is shifted by four, so kind 2 with index 3 gives
    // 2 | 48 = 50. An index above 15 loses its high bits in the cast.
    static uint8_t pile(PileKind kind, uint8_t index) {
        return static_cast<uint8_t>(static_cast<uint8_t>(kind) | (index << 4));
    }

    std::deque<Move> moves;
    bool noMoveLeft = false;
    int requests = 0;
    int replans = 0;
};

// A client game whose finished game a test can hand in, as a server's
// game-over message would.
class ClientTableGame : public CLIGameInstance {
public:
    // Takes ownership of the message and replaces any earlier one.
    void setGameOverMessage(std::unique_ptr<CMNGameOverMessage> message) {
        gameOverMessage = std::move(message);
    }
    // Sets the flag along with the id, so a winner of id 0 still counts.
    void setWinner(int32_t playerId) {
        winnerId = playerId;
        hasWinner = true;
    }
    void setCountdownStart(double seconds) { countdownStart = seconds; }
    void setPlayStart(double seconds) { playStartTime = seconds; }
    // The reference is into the game and is valid only while the game lives.
    const CMNHighScoreEntry& winnersEntry() const { return winnerEntry; }
};

// A local game of one type on the client game, dealt and seated, without a
// device (nothing draws): players 100, 101, ... with player 100 the local one.
struct ClientTable {
    // The clock is set before any setup reads it. Player count, difficulty and duration are set
    // after setupGameSettings, so they override whatever it chose for the type. The fourth
    // addPlayer argument is true for every seat but the first, which leaves player 100 as the
    // local one. Frog stacks, seats, series and deals follow in that order.
    ClientTable(GameType type, int32_t numPlayers, int32_t difficulty = eDifficultyNormal) {
        gAppTime = 100.0;
        game.app = &app;
        game.session = &session;  // not logged in: a local game
        CMNGameSettings settings;
        settings.numCardsPerStockClick = 1;
        setupGameSettings(type, settings);
        settings.numPlayers = numPlayers;
        settings.numOpponents = numPlayers - 1;
        settings.difficulty = difficulty;
        settings.duration = eDurationOneGame;
        game.setSettings(settings);
        game.applyDifficulty();
        for (int32_t i = 0; i < numPlayers; ++i) {
            TString name = u"Player ";
            name += intToTString(i);
            game.addPlayer(100 + i, name, i, i > 0, 0);
        }
        game.createSpeedFrogStacks();
        game.assignSeats();
        int32_t duration = eDurationOneGame;
        game.startSeries(duration, numPlayers);
        for (int32_t i = 0; i < numPlayers; ++i) {
            game.dealCards(game.getPlayer(i));
        }
    }
    // Zeroing the clock keeps the next test from starting at 100 seconds.
    ~ClientTable() { gAppTime = 0.0; }

    CLIPlayer* local() { return game.getLocalClientPlayer(); }

    // Empties a pile, giving its cards back.
    void empty(CMNCardStack* stack) {
        // Stops when removeTopCard yields null; each card goes back to the game.
        while (CMNCard* card = stack->removeTopCard()) {
            game.releaseCard(card);
        }
    }
    // The card comes from the game, so empty() can later give it back the same way.
    CMNCard* push(CMNCardStack* stack, int32_t rank, Suit suit, bool faceUp = true) {
        CMNCard* card = game.createCard();
        card->setRank(rank);
        card->setSuit(suit);
        card->setFaceUp(faceUp);
        stack->addCard(card);
        return card;
    }

    RecordingClientApp app;
    CLIServerSession session;
    ClientTableGame game;
};
