#pragma once

#include <cstdint>
#include <memory>

#include "net/CMNMoveMessage.h"

class CMNNetMessage;
class CMNStockClickMessage;
class CMNMoveRejectedMessage;
class CMNGameOverMessage;
class CMNGameStateRecord;
class CMNLobbyGame;

// The client game's own bookkeeping that travels with a sent move, so the
// move can be taken back when the server refuses it or another player's move
// collides with it: the moved bottom card's two scoring flags and the exposed
// card's uncovered flag before the move, who had last played onto the
// destination (-1 none), the local player's last destination stack (-1 none)
// and move streak.
struct CLIMoveTakeBack {
    uint8_t playedToCommon = 0;
    uint8_t playedToTableau = 0;
    uint8_t uncovered = 0;
    int32_t previousLastPlayerId = -1;
    int32_t previousLastDestinationId = -1;
    int32_t previousStreak = 0;
};

// The local player's move as the rules step made it.
struct CLIMoveData {
    int32_t playerId = -1;
    int32_t sourceStackId = -1;
    uint8_t splitIndex = 255;
    int32_t destStackId = -1;
    int32_t destTopCardId = -1;
    int32_t playerPoints = 0;
    int32_t playerProgress = 0;
    int32_t movePoints = 0;
    int32_t pointsFactor = 0;
    uint8_t cardsMoved = 0;
};

// A sent move waiting for the server's answer; the client game owns it.
struct CLIPendingMove {
    std::unique_ptr<CMNMoveMessage> message;
    CLIMoveTakeBack takeBack;
};

/*
================================================================================
SessionClientGame

What the client server session calls on the client game while an Internet
game runs. The client game implements it; the session never owns it.

Calls that take a message by unique_ptr reference may keep it by moving it out
(for a later retry, or the game-over message the game shows); whatever is left
there is deleted by the session after the call. A bool result says whether
the message was applied now.
================================================================================
*/
class SessionClientGame {
public:
    virtual ~SessionClientGame() = default;

    // The loader thread's loaded flag; safe to read from any thread.
    virtual bool isLoaded() const = 0;
    virtual void requestGameLoad() = 0;
    // False when the record cannot be applied.
    virtual bool readGameState(const CMNGameStateRecord& record) = 0;
    virtual int32_t getGameState() const = 0;
    virtual void setLocalPlayerState(int32_t state) = 0;
    // The next frame update that finds the game loaded sends the loaded report.
    virtual void setReportLoaded(bool report) = 0;
    virtual CMNLobbyGame& getCurrentLobbyGame() = 0;

    // Whether an own move with that request number was taken back locally and
    // still waits for the server's answer.
    virtual bool hasRevertedMove(int32_t requestNumber) const = 0;
    // Queues the request number on the two piles' queues of server messages;
    // false (nothing queued) when either pile is not in the game.
    virtual bool markStacks(int32_t sourceStackId, int32_t destStackId, int32_t requestNumber) = 0;
    virtual void rememberSentMove(std::unique_ptr<CLIPendingMove> pending) = 0;

    virtual bool applyRemoteMove(std::unique_ptr<CMNMoveMessage>& message, bool atOnce,
                                 bool resync) = 0;
    virtual bool applyResyncMove(std::unique_ptr<CMNMoveMessage>& message) = 0;
    // Takes a move or stock click for a later retry; it is the game's from now on.
    virtual void deferMoveMessage(std::unique_ptr<CMNNetMessage> message) = 0;
    virtual bool applyRemoteStockClick(std::unique_ptr<CMNStockClickMessage>& message,
                                       bool atOnce) = 0;
    virtual bool onMoveRejected(std::unique_ptr<CMNMoveRejectedMessage>& message, bool atOnce) = 0;
    virtual bool onGameOverReceived(std::unique_ptr<CMNGameOverMessage>& message) = 0;
};
