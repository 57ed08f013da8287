// Network play: the server decides every move of an Internet game. Own moves
// are made on the table at once and wait for the server's answer; the other
// players' moves and stock clicks arrive as messages and are replayed in the
// order the server gave them per pile; the round ends with the game-over
// message. Also the end of a game, local or Internet.
#include <algorithm>

#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/SoundManager.h"
#include "engine/SoundTypes.h"
#include "engine/scene/CLIStack.h"
#include "net/CLIServerSession.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNMoveMessage.h"
#include "net/CMNNetMessage.h"

namespace {

// The beater id of a move the dealer (the server itself) made.
constexpr int32_t kDealerId = -2;
// How far above its pile the taken-back text starts.
constexpr float kBeatenTextRise = 25.0f;

// Falls back to an empty text when no resource manager exists, so the texts built from it still
// come out without one.
TString lookUpText(std::u16string_view key) {
    return gResourceManager ? gResourceManager->getText(key) : TString();
}

// Plays nothing when there is no sound manager.
void playEffect(int32_t id) {
    if (gSoundManager) {
        gSoundManager->playEffect(id);
    }
}

// Pickable again and no longer waiting for the server.
void unlockPile(CLIStack& pile) {
    // The pickable state and both wait flags are cleared together. revertSentMove and
    // applyRejection call this only when no take-back flight is left that would unlock the piles
    // on landing.
    pile.setPickable(true);
    pile.locked = false;
    pile.waitForServer = false;
}

// Takes one message's entry off a pile's queue, wherever it stands: a
// message that is dropped must not hold up the ones queued behind it.
void eraseQueued(CLIStack* pile, int32_t sequenceNumber) {
    // piles() hands over null for a pile that is gone, so each half of unqueue may name nothing.
    if (pile == nullptr) {
        return;
    }
    auto& queue = pile->pendingMoveIds;
    // Only the first entry with this number is erased. queueOnPiles and markStacks push a number
    // once per pile, and they refuse a move whose source and destination are the same pile.
    auto it = std::find(queue.begin(), queue.end(), sequenceNumber);
    if (it != queue.end()) {
        queue.erase(it);
    }
}

// A message may be replayed only when its number is the one the pile reports as pending. Messages
// sharing a pile therefore replay in the order they were queued, even when they arrive or are
// retried in another order.
bool atFront(const CLIStack& pile, int32_t sequenceNumber) {
    return pile.getPendingMoveId() == sequenceNumber;
}

// Callers check both piles before pushing onto either, so a message is never queued on one pile
// alone.
bool hasRoom(const CLIStack& pile) {
    return pile.pendingMoveIds.size() < CLIGameInstance::kMaxQueuedPerPile;
}

// Seconds the server's shot clock has left for a move: what it sent less
// the time the message has been waiting here.
double rulesTimeOf(const CMNMoveMessage& message) {
    // Example: the server sent 5 seconds, and the message arrived at 100.0 and is read at 102.0,
    // so the result is 3.0. If it waited 7 seconds instead, the negative 2.0 is clamped to 0.
    const double left =
        static_cast<double>(message.delay) - (gAppTime.load() - message.arrivalTime);
    return std::max(0.0, left);
}

// Matches the request number of each record's message. Null records and records without a message
// never match, and only the first match is returned. It serves both sentMoves and revertedMoves,
// const or not.
template <typename Record>
auto findBySequence(Record& list, int32_t sequenceNumber) {
    return std::find_if(list.begin(), list.end(), [sequenceNumber](const auto& record) {
        return record && record->message && record->message->requestNumber == sequenceNumber;
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// The end of a game

void CLIGameInstance::endGame(EndReason endReason) {
    // These steps run even when the tutorial then refuses the end: the held hand goes back,
    // flights are rolled back, the local solver stops and the tempo returns to normal.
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
    // A refusal returns before the base class's endGame and before announceResults, so the game is
    // not ended and no results are shown.
    if (tutorialMode && !getClientTutorial().allowGameEnd(static_cast<int32_t>(endReason))) {
        return;
    }
    CMNGameInstance::endGame(endReason);
    announceResults();
}

void CLIGameInstance::requestEndGame(int32_t endReason) {
    // Converts the plain integer to EndReason and runs the whole end of game above.
    endGame(static_cast<EndReason>(endReason));
}

// ---------------------------------------------------------------------------
// The lists

void CLIGameInstance::clearSentMoves() {
    // Destroys every record. The pending move ids that rememberSentMove set on the piles are not
    // touched here.
    sentMoves.clear();
}

// Destroys every record kept for a server answer. Piles locked for those records are not unlocked
// here.
void CLIGameInstance::clearRevertedMoves() {
    revertedMoves.clear();
}

// A pending game-over and both going-out marks belong to the same waiting state, so they are reset
// with the list; -1 stands for no mark.
void CLIGameInstance::clearDeferredMessages() {
    deferredMessages.clear();
    gameOverPending = false;
    resyncMarkWaiting = -1;
    resyncMarked = -1;
}

// The pointer belongs to sentMoves and is valid only while its record is owned by one of the
// lists.
CLIPendingMove* CLIGameInstance::findSentMove(int32_t sequenceNumber) {
    auto it = findBySequence(sentMoves, sequenceNumber);
    return it != sentMoves.end() ? it->get() : nullptr;
}

// Searches revertedMoves, the own moves taken back but still waiting for the server's answer, not
// the moves in sentMoves.
CLIPendingMove* CLIGameInstance::findPendingMove(int32_t moveId) const {
    auto it = findBySequence(revertedMoves, moveId);
    return it != revertedMoves.end() ? it->get() : nullptr;
}

bool CLIGameInstance::hasRevertedMove(int32_t requestNumber) const {
    return findPendingMove(requestNumber) != nullptr;
}

// Erases the first record with this number, if any; nothing happens otherwise.
void CLIGameInstance::removeSentMove(int32_t sequenceNumber) {
    auto it = findBySequence(sentMoves, sequenceNumber);
    if (it != sentMoves.end()) {
        sentMoves.erase(it);
    }
}

void CLIGameInstance::removeRevertedMove(int32_t sequenceNumber) {
    auto it = findBySequence(revertedMoves, sequenceNumber);
    if (it != revertedMoves.end()) {
        revertedMoves.erase(it);
    }
}

// Only the owning pointer moves, so a CLIPendingMove* found earlier still points to the same
// record, which revertedMoves now owns. A number that is not in sentMoves is ignored.
void CLIGameInstance::moveToRevertedMoves(int32_t sequenceNumber) {
    auto it = findBySequence(sentMoves, sequenceNumber);
    if (it == sentMoves.end()) {
        return;
    }
    std::unique_ptr<CLIPendingMove> record = std::move(*it);
    sentMoves.erase(it);
    revertedMoves.push_back(std::move(record));
}

// A record without a message is destroyed here and never listed.
void CLIGameInstance::rememberSentMove(std::unique_ptr<CLIPendingMove> pending) {
    if (!pending || !pending->message) {
        return;
    }
    const CMNMoveMessage& message = *pending->message;
    // Both piles get the request number as their pending id. A remote message touching either pile
    // then sees this own move as unanswered, and applyMoveMessage takes it back first.
    for (int32_t id : {message.sourceStackId, message.destStackId}) {
        if (CMNCardStack* pile = findStack(id)) {
            pile->setPendingMoveID(message.requestNumber);
        }
    }
    sentMoves.push_back(std::move(pending));
}

// ---------------------------------------------------------------------------
// Arrival: what the session hands over

bool CLIGameInstance::readServerGameState(const CMNGameStateRecord& record) {
    // A state without players is refused before anything changes, and the caller learns of it
    // through false.
    if (record.players.empty()) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::readServerGameState--> game state of game [%d] has no "
                        u"players, refused",
                        record.gameId);
        return false;
    }
    // The rules' reading starts with the reset, which first stops a build in
    // progress: nothing here touches the table before that.
    readGameState(record);
    // The server's clocks run on while the table is built: each shared Speed
    // Frog pile waits from the age the server sent, as the shot clock does.
    restoreStackClocks();
    // Unconfirmed local stock clicks belong to the replaced state. With the list empty, a later
    // confirmation of one of them is dropped by applyStockClickMessage.
    stockClickCounts.clear();
    return true;
}

bool CLIGameInstance::markStacks(int32_t sourceStackId, int32_t destStackId,
                                 int32_t sequenceNumber) {
    // Only one mark is held: a second call before the build ends overwrites the first.
    // applyResyncMove applies the mark when its number matches, and flushDeferredMessages clears
    // it.
    if (!isTableLoaded()) {
        // The piles are the loader's until the build ends; they are queued on
        // once the going-out move is applied.
        resyncMarkWaiting = sequenceNumber;
        resyncMarkSourceId = sourceStackId;
        resyncMarkDestId = destStackId;
        return true;
    }
    // A pile that is not a CLIStack counts as unknown, like a missing one.
    auto* source = dynamic_cast<CLIStack*>(findStack(sourceStackId));
    auto* dest = dynamic_cast<CLIStack*>(findStack(destStackId));
    // The same pile on both sides would push the number twice onto one queue, so such a move is
    // refused.
    if (source == nullptr || dest == nullptr || source == dest) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::markStacks--> move [%d] names unknown piles [%d],[%d]",
                        sequenceNumber, sourceStackId, destStackId);
        return false;
    }
    // Room is checked on both piles before either push, so a refused move leaves both queues as
    // they were.
    if (!hasRoom(*source) || !hasRoom(*dest)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::markStacks--> move [%d]: too many moves waiting on "
                        u"piles [%d],[%d]",
                        sequenceNumber, sourceStackId, destStackId);
        return false;
    }
    source->pushPendingMoveId(sequenceNumber);
    dest->pushPendingMoveId(sequenceNumber);
    // applyResyncMove reads this to replay the going-out move through the queues, and the mark is
    // cleared there.
    resyncMarked = sequenceNumber;
    return true;
}

namespace {

// Checks a move or stock click against the table and, when it is known,
// queues its sequence number on its two piles. False, with a log line, when
// it names what the table does not have or its piles' queues are full.
bool queueOnPiles(CLIGameInstance& game, const CMNNetMessage& message) {
    const int32_t sequence = message.requestNumber;
    CLIStack* first = nullptr;
    CLIStack* second = nullptr;
    // A move waits on its source and destination, and a stock click waits on the clicking player's
    // stock and waste. Each message waits on exactly two distinct piles.
    if (message.type == eNetMsgMove) {
        const auto& move = static_cast<const CMNMoveMessage&>(message);
        first = dynamic_cast<CLIStack*>(game.findStack(move.sourceStackId));
        second = dynamic_cast<CLIStack*>(game.findStack(move.destStackId));
        if (first == nullptr || second == nullptr || first == second) {
            gLog.logMessage(eLogLevelNetwork,
                            u"CLIGameInstance::deferMoveMessage--> move [%d] names unknown piles "
                            u"[%d],[%d], dropped",
                            sequence, move.sourceStackId, move.destStackId);
            return false;
        }
        // Only the shared Speed Frog deck plays without a player.
        const bool deckPlay = game.getSettingsRef().gameType == GameType::SpeedFrog &&
                              first == game.getSpeedFrogDeck();
        // A move whose player is unknown is refused unless it comes from the shared deck. In that
        // case no player is needed.
        if (game.findPlayer(move.playerId) == nullptr && !deckPlay) {
            gLog.logMessage(eLogLevelNetwork,
                            u"CLIGameInstance::deferMoveMessage--> move [%d] of unknown player "
                            u"[%d], dropped",
                            sequence, move.playerId);
            return false;
        }
    } else if (message.type == eNetMsgStockClick) {
        const auto& click = static_cast<const CMNStockClickMessage&>(message);
        CMNPlayer* player = game.findPlayer(click.playerId);
        if (player != nullptr) {
            // A player without a stock or waste leaves a pile null, and the click is refused
            // below.
            first = dynamic_cast<CLIStack*>(player->getStock());
            second = dynamic_cast<CLIStack*>(player->getWaste());
        }
        if (first == nullptr || second == nullptr) {
            gLog.logMessage(eLogLevelNetwork,
                            u"CLIGameInstance::deferMoveMessage--> stock click [%d] of player "
                            u"[%d] without a stock, dropped",
                            sequence, click.playerId);
            return false;
        }
    } else {
        // Any other type is never queued. The caller drops or skips it.
        return false;
    }
    // Checked on both piles before pushing onto either, as in markStacks.
    if (!hasRoom(*first) || !hasRoom(*second)) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::deferMoveMessage--> message [%d]: too many moves "
                        u"waiting on piles [%d],[%d], dropped",
                        sequence, first->getID(), second->getID());
        return false;
    }
    first->pushPendingMoveId(sequence);
    second->pushPendingMoveId(sequence);
    return true;
}

// The two piles a queued message waits on (null when they are gone).
void piles(CLIGameInstance& game, const CMNNetMessage& message, CLIStack*& first,
           CLIStack*& second) {
    // Resolves the piles again from the current table, without the checks of queueOnPiles. This is
    // enough to take a number off any queue it still stands on.
    first = nullptr;
    second = nullptr;
    if (message.type == eNetMsgMove) {
        const auto& move = static_cast<const CMNMoveMessage&>(message);
        first = dynamic_cast<CLIStack*>(game.findStack(move.sourceStackId));
        second = dynamic_cast<CLIStack*>(game.findStack(move.destStackId));
    } else if (message.type == eNetMsgStockClick) {
        const auto& click = static_cast<const CMNStockClickMessage&>(message);
        if (CMNPlayer* player = game.findPlayer(click.playerId)) {
            first = dynamic_cast<CLIStack*>(player->getStock());
            second = dynamic_cast<CLIStack*>(player->getWaste());
        }
    }
}

// Used when a queued message is dropped or cannot be kept. Its number leaves both queues, so the
// messages behind it can reach the front.
void unqueue(CLIGameInstance& game, const CMNNetMessage& message) {
    CLIStack* first = nullptr;
    CLIStack* second = nullptr;
    piles(game, message, first, second);
    eraseQueued(first, message.requestNumber);
    eraseQueued(second, message.requestNumber);
}

}  // namespace

// New moves and stock clicks are kept with ordered set. With the table built they are queued on
// their piles at once. Otherwise they wait unqueued until queueWaitingMessages places them in
// arrival order.
void CLIGameInstance::deferMoveMessage(std::unique_ptr<CMNNetMessage> message) {
    if (!message) {
        return;
    }
    // Other message types are dropped here.
    if (message->type != eNetMsgMove && message->type != eNetMsgStockClick) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::deferMoveMessage--> message type [%d] is no move, "
                        u"dropped",
                        message->type);
        return;
    }
    // The limit is checked before queuing, so a refused message never takes a place on a pile's
    // queue.
    if (deferredMessages.size() >= kMaxDeferredMessages) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::deferMoveMessage--> [%d] messages wait already, "
                        u"message [%d] dropped",
                        static_cast<int32_t>(deferredMessages.size()), message->requestNumber);
        return;
    }
    // The fields are the message, ordered, and queued.
    CLIDeferredMessage entry{std::move(message), true, false};
    if (isTableLoaded()) {
        // Earlier arrivals still unqueued take their places first, so this message stands behind
        // them on shared piles.
        queueWaitingMessages();
        if (!queueOnPiles(*this, *entry.message)) {
            // A message its piles cannot take is destroyed with the entry, so it is dropped.
            return;
        }
        entry.queued = true;
    }
    deferredMessages.push_back(std::move(entry));
}

namespace {

// Keeps a message the table cannot take yet for the next flush, moving it
// out of the caller's pointer; false (the pointer untouched) when too many
// wait already.
template <typename Message>
bool keepForLater(std::vector<CLIDeferredMessage>& list, std::unique_ptr<Message>& message,
                  bool ordered, bool queued) {
    // When the list is full, the message stays in the caller's pointer and the caller keeps
    // ownership of it.
    if (list.size() >= CLIGameInstance::kMaxDeferredMessages) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance--> [%d] messages wait already, message [%d] dropped",
                        static_cast<int32_t>(list.size()), message->requestNumber);
        return false;
    }
    // Ownership moves into the list and the caller's pointer is left null. Message must derive
    // from CMNNetMessage for the conversion.
    list.push_back({std::unique_ptr<CMNNetMessage>(message.release()), ordered, queued});
    return true;
}

}  // namespace

// The caller's pointer is left untouched and true is returned when the message was applied,
// dropped, null, or could not be kept. False means it now lives in deferredMessages, unordered and
// unqueued, and flushDeferredMessages retries it.
bool CLIGameInstance::applyRemoteMove(std::unique_ptr<CMNMoveMessage>& message, bool atOnce,
                                      bool goingOut) {
    if (!message) {
        return true;
    }
    // Direct answers bypass the pile queues, with queued false. Only the checks inside
    // applyMoveMessage decide whether they wait.
    const NetApply result = applyMoveMessage(*message, atOnce, goingOut, false);
    if (result != NetApply::NotYet) {
        return true;
    }
    // The server's answer to an own move is kept, not lost: its record and
    // its piles' locks wait for it.
    return !keepForLater(deferredMessages, message, false, false);
}

bool CLIGameInstance::applyRemoteStockClick(std::unique_ptr<CMNStockClickMessage>& message,
                                            bool atOnce) {
    if (!message) {
        return true;
    }
    // Same contract as applyRemoteMove: true leaves the pointer with the caller, and false means
    // the click was kept for the next flush.
    if (applyStockClickMessage(*message, atOnce, false) != NetApply::NotYet) {
        return true;
    }
    return !keepForLater(deferredMessages, message, false, false);
}

bool CLIGameInstance::onMoveRejected(std::unique_ptr<CMNMoveRejectedMessage>& message,
                                     bool atOnce) {
    if (!message) {
        return true;
    }
    // A rejection that cannot be handled yet is kept for the next flush, with the same true/false
    // contract.
    if (applyRejection(*message, atOnce) != NetApply::NotYet) {
        return true;
    }
    return !keepForLater(deferredMessages, message, false, false);
}

bool CLIGameInstance::onGameOverReceived(std::unique_ptr<CMNGameOverMessage>& message) {
    if (!message) {
        return true;
    }
    // The message is always taken from the caller's pointer, so false is returned on both paths.
    // The series results are copied out before anything else happens.
    gameOverMessage = std::move(message);
    seriesResults = gameOverMessage->seriesResults;
    if (!isTableLoaded()) {
        // The round ends once the table it ends is built.
        gameOverPending = true;
        return false;
    }
    returnHeldHand(true);
    // finishRound returns early while the going-out move is still flying, and that move's landing
    // calls it again.
    finishRound();
    return false;
}

bool CLIGameInstance::applyResyncMove(std::unique_ptr<CMNMoveMessage>& message) {
    if (!message) {
        return true;
    }
    // True leaves the dropped message in the caller's pointer.
    if (!isTableLoaded()) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::applyResyncMove--> table not built, going-out move "
                        u"[%d] dropped",
                        message->requestNumber);
        return true;
    }
    const int32_t sequence = message->requestNumber;
    // What waited for the build is queued first, so the going-out move
    // stays behind the moves that came before it.
    queueWaitingMessages();
    // A mark that markStacks stored during the build is applied now. A mark for another number is
    // left for flushDeferredMessages to clear.
    if (resyncMarkWaiting == sequence) {
        resyncMarkWaiting = -1;
        markStacks(resyncMarkSourceId, resyncMarkDestId, sequence);
    }
    // The going-out move goes through the pile queues only when it was marked on both piles for
    // this number.
    const bool queued = resyncMarked == sequence;
    resyncMarked = -1;

    // These are set before resetRoundState for two reasons. Its flush may call finishRound, which
    // must return early while the going-out move plays. Also, revertAllSentMoves must know which
    // own move to leave standing.
    finalMovePlaying = true;
    goingOutMoveId = message->requestId();
    goingOutMoveIsOwn = localPlayer != nullptr && message->playerId == localPlayer->getID();
    // Settles the table at once: flights end, waiting messages replay, and own unanswered moves
    // and stock clicks are taken back. The going-out move then lands on the server's table.
    resetRoundState();
    // atOnce is false here, so the move flies, and its flight carries endsGame.
    const NetApply result = applyMoveMessage(*message, false, true, queued);
    if (result == NetApply::NotYet) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::applyResyncMove--> going-out move [%d] cannot be "
                        u"applied yet, kept",
                        sequence);
        // When it cannot be kept and it was queued, its number leaves both queues so nothing stays
        // blocked behind it.
        if (!keepForLater(deferredMessages, message, true, queued) && queued) {
            unqueue(*this, *message);
        }
    }
    // Only a going-out move in flight holds the round's end back; one that
    // landed at once, was dropped or waits must not block the table for ever.
    const bool inFlight =
        std::any_of(animatedMoves.begin(), animatedMoves.end(),
                    [](const std::unique_ptr<AnimatedMove>& move) { return move->endsGame; });
    // Example: the own going-out move confirmed by confirmOwnMove applies without a flight.
    // finalMovePlaying is then cleared, but the id stays because the result is Applied.
    if (!inFlight) {
        finalMovePlaying = false;
        if (result != NetApply::Applied) {
            goingOutMoveId = -1;
            goingOutMoveIsOwn = false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Applying

CMNMoveResult CLIGameInstance::applyMoveWithFigures(const CMNMoveRequest& move, CMNCardStack& hand,
                                                    const GivenMoveFigures& given) {
    // finishMove runs only when the rules report the move as made, so a refused move leaves both
    // piles as doClientMove left them.
    const CMNMoveResult result = doClientMove(move, hand, given);
    if (result.made) {
        finishMove(move.source, move.dest);
    }
    return result;
}

// NotYet leaves everything in place for a later try. Dropped discards the message and clears its
// queue entries when it was queued. Applied means it was confirmed, replayed at once, or put in
// flight. Checks run from the cheapest to the ones that change the table.
CLIGameInstance::NetApply CLIGameInstance::applyMoveMessage(CMNMoveMessage& message, bool atOnce,
                                                            bool goingOut, bool queued) {
    if (!isTableLoaded()) {
        return NetApply::NotYet;
    }
    const int32_t sequence = message.requestNumber;
    // sequence orders the pile queues and the log. moveId is matched against own records and
    // against the piles' pending ids.
    const int32_t moveId = message.requestId();
    auto* source = dynamic_cast<CLIStack*>(findStack(message.sourceStackId));
    auto* dest = dynamic_cast<CLIStack*>(findStack(message.destStackId));
    if (source == nullptr || dest == nullptr || source == dest) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::applyRemoteMove--> move [%d] names unknown piles "
                        u"[%d],[%d], dropped",
                        sequence, message.sourceStackId, message.destStackId);
        // Both piles are resolved again by unqueue, so whichever of them still exists loses its
        // entry.
        if (queued) {
            unqueue(*this, message);
        }
        return NetApply::Dropped;
    }
    const bool own = localPlayer != nullptr && message.playerId == localPlayer->getID();
    // Set when this is the server accepting an own move that was already taken back and kept
    // waiting.
    CLIPendingMove* reverted = own ? findPendingMove(moveId) : nullptr;
    // The mover is known before anything is taken back for its move.
    CMNPlayer* mover = findPlayer(message.playerId);
    const bool deckPlay = mover == nullptr && settings.gameType == GameType::SpeedFrog &&
                          source == speedFrogDeck.get();
    if (mover == nullptr && !deckPlay) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::applyRemoteMove--> move [%d] of player [%d], who is "
                        u"not at the table, dropped",
                        sequence, message.playerId);
        if (queued) {
            eraseQueued(source, sequence);
            eraseQueued(dest, sequence);
        }
        return NetApply::Dropped;
    }

    // Not at the front of either queue means an earlier message on a shared pile has not replayed
    // yet. Nothing is consumed.
    if (queued && (!atFront(*source, sequence) || !atFront(*dest, sequence))) {
        return NetApply::NotYet;
    }
    // Outside play, or while either pile is dead, the message waits rather than being dropped.
    if (getState() != GameState::Playing || source->dead || dest->dead) {
        return NetApply::NotYet;
    }

    // An own move still unanswered holds either pile: it is taken back first
    // (kept locked for the server's answer) and this move waits for the next
    // try.
    const int32_t ps = source->getPendingMoveID();
    const int32_t pd = dest->getPendingMoveID();
    // A pile held by the move itself is free for its own answer only:
    // another player's move id is that player's request number.
    const bool heldByItself = own && ps == moveId && pd == moveId;
    // Example: own move 7 left pile B with pending id 7, and player 3 now plays onto B. Then pd is
    // 7 and ps is -1, so move 7 is taken back, kept locked, with player 3 as the beater. The move
    // waits until B's pending id is -1 on the next try.
    if (!(ps == -1 && pd == -1) && !heldByItself) {
        // The beater names who took the pile in the taken-back text, and the dealer stands for
        // shared deck plays.
        const int32_t beater = deckPlay ? kDealerId : message.playerId;
        if (ps != -1) {
            takeBackSentMove(ps, true, atOnce, beater);
        }
        // A move holding both piles is taken back only once.
        if (pd != -1 && pd != ps) {
            takeBackSentMove(pd, true, atOnce, beater);
        }
        return NetApply::NotYet;
    }

    // The server accepts an own move that is still in sentMoves. Its cards already stand where
    // they belong, so only the record is confirmed with the server's figures.
    if (own && reverted == nullptr) {
        if (queued) {
            eraseQueued(source, sequence);
            eraseQueued(dest, sequence);
        }
        CLIPendingMove* record = findSentMove(moveId);
        if (record == nullptr) {
            gLog.logMessage(eLogLevelNetwork,
                            u"CLIGameInstance::applyRemoteMove--> answer [%d] to own move [%d] "
                            u"that is not waiting, dropped",
                            sequence, moveId);
            return NetApply::Dropped;
        }
        confirmOwnMove(moveId, source->getID(), dest->getID(), message.playerPoints,
                       message.playerProgress, rulesTimeOf(message), message.stallCount);
        return NetApply::Applied;
    }

    // Example: a pile of 3 cards split at index 3 would lift nothing, so the message is dropped.
    if (message.splitIndex >= source->getNumCards()) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::applyRemoteMove--> move [%d] splits pile [%d] of [%d] "
                        u"cards at [%d], dropped",
                        sequence, source->getID(), source->getNumCards(),
                        static_cast<int32_t>(message.splitIndex));
        if (queued) {
            eraseQueued(source, sequence);
            eraseQueued(dest, sequence);
        }
        return NetApply::Dropped;
    }
    // The queue entries are popped only after every check has passed, so a message that waits or
    // is dropped before this point never loses its place.
    if (queued) {
        source->popPendingMoveId();
        dest->popPendingMoveId();
    }
    if (reverted != nullptr) {
        // The server took the move after all: it is replayed like any
        // other, and its record has nothing more to wait for.
        source->waitForServer = false;
        dest->waitForServer = false;
        removeRevertedMove(moveId);
    }

    // A hand held from either pile goes back first, so the split below sees the whole pile.
    if (heldHand != nullptr) {
        const CLIStack* heldFrom = heldHand->sourcePile();
        if (heldFrom == source || heldFrom == dest) {
            returnHeldHand(true);
        }
    }
    // The cards from splitIndex upward form the moving hand. A split that is not a CLIStack is put
    // back, and the message is dropped.
    std::unique_ptr<CMNCardStack> split = source->splitAt(message.splitIndex);
    auto* hand = dynamic_cast<CLIStack*>(split.get());
    if (hand == nullptr) {
        if (split) {
            source->appendStack(*split);
        }
        return NetApply::Dropped;
    }

    // In Speed Frog, another player landing on the destination that the oldest own unanswered move
    // saved as its previous one clears that saved destination and streak. Taking that move back
    // then restores neither.
    if (settings.gameType == GameType::SpeedFrog && !own && !sentMoves.empty()) {
        CLIMoveTakeBack& oldest = sentMoves.front()->takeBack;
        if (oldest.previousLastDestinationId == dest->getID()) {
            oldest.previousLastDestinationId = -1;
            oldest.previousStreak = 0;
        }
    }

    // Computed once, so both the immediate path and the flight get the same remaining clock.
    const double rulesTime = rulesTimeOf(message);
    if (atOnce) {
        CMNMoveRequest request;
        request.player = mover;
        request.source = source;
        request.dest = dest;
        request.immediate = true;
        request.clientFlagA = true;
        GivenMoveFigures given;
        given.given = true;
        given.serverClockSeconds = rulesTime;
        given.points = message.movePoints;
        given.progress = message.pointsFactor;
        applyMoveWithFigures(request, *hand, given);
        // Cards the rules did not take from the hand go back on top of the source.
        if (!hand->isEmpty()) {
            source->appendStack(*hand);
        }
        dest->layoutCards(true);
        source->layoutCards(true);
    } else {
        // The scene takes ownership of the hand. The spec keeps only the raw pointer for the
        // flight.
        split.release();
        addSceneObject(std::unique_ptr<SceneObject>(hand));
        AnimatedMoveSpec spec;
        spec.player = dynamic_cast<CLIPlayer*>(mover);
        spec.source = source;
        spec.dest = dest;
        spec.hand = hand;
        spec.lockUntilConfirmed = false;
        spec.serverClockSeconds = rulesTime;
        spec.points = message.movePoints;
        spec.progress = message.pointsFactor;
        spec.endsGame = goingOut;
        // Only an own move the server accepted after it had been taken back is announced as valid
        // on landing.
        spec.announceValid = reverted != nullptr;
        animateMove(spec);
    }
    // Taken from every applied remote move, whichever path it took.
    remoteStallCount = message.stallCount;
    return NetApply::Applied;
}

CLIGameInstance::NetApply CLIGameInstance::applyStockClickMessage(CMNStockClickMessage& message,
                                                                  bool atOnce, bool queued) {
    if (!isTableLoaded()) {
        return NetApply::NotYet;
    }
    const int32_t sequence = message.requestNumber;
    CMNPlayer* player = findPlayer(message.playerId);
    auto* stock = player != nullptr ? dynamic_cast<CLIStack*>(player->getStock()) : nullptr;
    auto* waste = player != nullptr ? dynamic_cast<CLIStack*>(player->getWaste()) : nullptr;
    if (stock == nullptr || waste == nullptr) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::applyRemoteStockClick--> stock click [%d] of player "
                        u"[%d] without a stock, dropped",
                        sequence, message.playerId);
        // The player or a pile is gone, so unqueue resolves what is left and clears the number
        // from it.
        if (queued) {
            unqueue(*this, message);
        }
        return NetApply::Dropped;
    }
    if (queued && (!atFront(*stock, sequence) || !atFront(*waste, sequence))) {
        return NetApply::NotYet;
    }
    if (getState() != GameState::Playing || stock->dead || waste->dead) {
        return NetApply::NotYet;
    }
    if (queued) {
        stock->popPendingMoveId();
        waste->popPendingMoveId();
    }
    // The local player's click was already dealt on this table, so the confirmation removes one
    // recorded click instead of dealing again.
    if (player == localPlayer) {
        if (stockClickCounts.empty()) {
            gLog.logMessage(eLogLevelNetwork,
                            u"CLIGameInstance::applyRemoteStockClick--> confirmation [%d] of a "
                            u"stock click never made, dropped",
                            sequence);
            return NetApply::Dropped;
        }
        popStockClickCount();
        return NetApply::Applied;
    }
    // Another player's click is dealt here, in flight or at once.
    dealFromStock(player, atOnce);
    return NetApply::Applied;
}

CLIGameInstance::NetApply CLIGameInstance::applyRejection(CMNMoveRejectedMessage& message,
                                                          bool atOnce) {
    if (!isTableLoaded()) {
        return NetApply::NotYet;
    }
    const int32_t moveId = message.requestId;
    // The move was already taken back and kept locked, so its piles only need unlocking.
    if (CLIPendingMove* record = findPendingMove(moveId)) {
        auto* source = record->message
                           ? dynamic_cast<CLIStack*>(findStack(record->message->sourceStackId))
                           : nullptr;
        auto* dest = record->message
                         ? dynamic_cast<CLIStack*>(findStack(record->message->destStackId))
                         : nullptr;
        if (source != nullptr && dest != nullptr) {
            // A take-back still in flight unlocks the piles when it lands.
            AnimatedMove* flying = nullptr;
            for (const std::unique_ptr<AnimatedMove>& move : animatedMoves) {
                if (move->source == dest && move->dest == source && move->rescore &&
                    move->lockUntilConfirmed) {
                    flying = move.get();
                    break;
                }
            }
            if (flying != nullptr) {
                // The flight stays, but its landing no longer relocks the piles. Only the wait
                // flags are cleared now.
                flying->lockUntilConfirmed = false;
                source->waitForServer = false;
                dest->waitForServer = false;
            } else {
                unlockPile(*source);
                unlockPile(*dest);
            }
            // With the ids at -1, remote moves that waited on these piles pass on their next try.
            source->setPendingMoveID(-1);
            dest->setPendingMoveID(-1);
        }
        removeRevertedMove(moveId);
        return NetApply::Applied;
    }
    // A rejection for a move in neither list has nothing to undo.
    if (findSentMove(moveId) == nullptr) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::onMoveRejected--> rejection of move [%d] that is not "
                        u"waiting, dropped",
                        moveId);
        return NetApply::Dropped;
    }
    // keep is false, so the record is removed rather than kept. Later own moves on the same piles
    // are still taken back and kept waiting, and the rejecting message's player is named as the
    // beater.
    if (takeBackSentMove(moveId, false, atOnce, message.playerId)) {
        playEffect(eSoundItemAppear);
        return NetApply::Applied;
    }
    gLog.logMessage(eLogLevelNetwork,
                    u"CLIGameInstance::onMoveRejected--> rejected move [%d] could not be taken "
                    u"back",
                    moveId);
    return NetApply::Dropped;
}

CLIGameInstance::NetApply CLIGameInstance::applyDeferredMessage(CLIDeferredMessage& entry,
                                                                bool atOnce) {
    // An entry without a message is dropped so the flush removes it.
    if (!entry.message) {
        return NetApply::Dropped;
    }
    CMNNetMessage& message = *entry.message;
    switch (message.type) {
        case eNetMsgMove:
            return applyMoveMessage(static_cast<CMNMoveMessage&>(message), atOnce, false,
                                    entry.queued);
        case eNetMsgStockClick:
            return applyStockClickMessage(static_cast<CMNStockClickMessage&>(message), atOnce,
                                          entry.queued);
        case eNetMsgMoveRejected:
            return applyRejection(static_cast<CMNMoveRejectedMessage&>(message), atOnce);
        // Any other type stays NotYet, so it remains in the list across flushes.
        default:
            return NetApply::NotYet;
    }
}

void CLIGameInstance::queueWaitingMessages() {
    // Messages kept while the table was being built take their places on
    // the piles' queues, in the order they arrived.
    for (auto it = deferredMessages.begin(); it != deferredMessages.end();) {
        // Only arrivals from deferMoveMessage, or the kept going-out move, wait on pile queues.
        // Answers kept by keepForLater have ordered false and are retried without queuing.
        if (it->ordered && !it->queued) {
            // A message its piles cannot take is erased, so it is dropped along with its entry.
            if (!queueOnPiles(*this, *it->message)) {
                it = deferredMessages.erase(it);
                continue;
            }
            it->queued = true;
        }
        ++it;
    }
}

void CLIGameInstance::flushDeferredMessages(bool atOnce) {
    // The flag makes calls during a flush return at once, including the one resetRoundState makes
    // when a move applied here ends the round.
    if (!isTableLoaded() || flushingDeferred) {
        return;
    }
    flushingDeferred = true;
    queueWaitingMessages();
    // A mark of a going-out move that was never applied names nothing now.
    resyncMarkWaiting = -1;

    // The pointers are taken first because applying can erase entries or add new ones, which would
    // move the vector's elements. Each message is found again by address before use.
    std::vector<const CMNNetMessage*> order;
    order.reserve(deferredMessages.size());
    for (const CLIDeferredMessage& entry : deferredMessages) {
        order.push_back(entry.message.get());
    }
    const auto find = [this](const CMNNetMessage* message) {
        return std::find_if(
            deferredMessages.begin(), deferredMessages.end(),
            [message](const CLIDeferredMessage& entry) { return entry.message.get() == message; });
    };
    for (const CMNNetMessage* message : order) {
        auto it = find(message);
        if (it == deferredMessages.end()) {
            continue;
        }
        // A NotYet entry stays for the next flush. Later entries are still tried, and the pile
        // queues keep shared piles in order.
        if (applyDeferredMessage(*it, atOnce) == NetApply::NotYet) {
            continue;
        }
        // Applying may have changed the list (a landing at once ends the
        // round): the entry is looked up again.
        it = find(message);
        if (it != deferredMessages.end()) {
            deferredMessages.erase(it);
        }
    }
    flushingDeferred = false;
    // The pending round end runs after the loop and after the flag is cleared, so the moves that
    // waited are replayed before results are set.
    if (gameOverPending) {
        gameOverPending = false;
        returnHeldHand(true);
        finishRound();
    }
}

// ---------------------------------------------------------------------------
// Taking own moves back

bool CLIGameInstance::takeBackSentMove(int32_t moveId, bool keep, bool atOnce, int32_t beaterId) {
    // Returns false when the move is not in sentMoves, including when it was already taken back.
    CLIPendingMove* record = findSentMove(moveId);
    if (record == nullptr) {
        return false;
    }
    // A later own move that touches the same piles stands on this one's
    // result: it goes back first, newest first, and waits for its answer.
    if (record->message) {
        const int32_t first = record->message->sourceStackId;
        const int32_t second = record->message->destStackId;
        std::vector<int32_t> later;
        bool after = false;
        // sentMoves is in send order, so the entries after this record are own moves sent later.
        // Those touching either pile are collected.
        for (const std::unique_ptr<CLIPendingMove>& other : sentMoves) {
            if (other.get() == record) {
                after = true;
                continue;
            }
            if (after && other->message &&
                (other->message->sourceStackId == first ||
                 other->message->sourceStackId == second || other->message->destStackId == first ||
                 other->message->destStackId == second)) {
                later.push_back(other->message->requestNumber);
            }
        }
        // Newest first, each dependent lifts its cards off the top, kept locked, and waits in
        // revertedMoves for its own answer.
        for (auto it = later.rbegin(); it != later.rend(); ++it) {
            if (CLIPendingMove* dependent = findSentMove(*it)) {
                revertSentMove(*dependent, atOnce, true, beaterId);
                moveToRevertedMoves(*it);
            }
        }
        // The record is found again in sentMoves before use, and false is returned when it is
        // gone.
        record = findSentMove(moveId);
        if (record == nullptr) {
            return false;
        }
    }
    const bool reverted = revertSentMove(*record, atOnce, keep, beaterId);
    // A kept record waits in revertedMoves for the server's answer, and any other record is
    // discarded.
    if (keep) {
        moveToRevertedMoves(moveId);
    } else {
        removeSentMove(moveId);
    }
    return reverted;
}

bool CLIGameInstance::revertSentMove(CLIPendingMove& record, bool atOnce, bool keepLocked,
                                     int32_t beaterId) {
    // Stock click records and records without a message cannot be reverted this way.
    if (!record.message || record.message->type != eNetMsgMove) {
        return false;
    }
    const CMNMoveMessage& move = *record.message;
    auto* source = dynamic_cast<CLIStack*>(findStack(move.sourceStackId));
    auto* dest = dynamic_cast<CLIStack*>(findStack(move.destStackId));
    if (source == nullptr || dest == nullptr || source->dead || dest->dead) {
        return false;
    }
    const int32_t count = move.cardsMoved;
    // Example: the destination holds 5 cards and the move carried 2, so the split is at 3 and the
    // top 2 are lifted. A count of 6 or of 0 is logged and refused.
    if (count < 1 || count > dest->getNumCards()) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::revertSentMove--> move [%d] of [%d] cards cannot "
                        u"come off pile [%d] of [%d]",
                        move.requestNumber, count, dest->getID(), dest->getNumCards());
        return false;
    }
    std::unique_ptr<CMNCardStack> split = dest->splitAt(dest->getNumCards() - count);
    auto* hand = dynamic_cast<CLIStack*>(split.get());
    if (hand == nullptr) {
        if (split) {
            dest->appendStack(*split);
        }
        return false;
    }

    // Restores the flags the move changed on its lowest card, and on the card it exposed on the
    // source. That is the base card when the source is empty.
    if (CMNCard* bottom = hand->getBottomCard()) {
        bottom->setPlayedToCommon(record.takeBack.playedToCommon != 0);
        bottom->setPlayedToTableau(record.takeBack.playedToTableau != 0);
    }
    if (CMNCard* exposed = source->isEmpty() ? source->getBaseCard() : source->getTopCard()) {
        exposed->setUncovered(record.takeBack.uncovered != 0);
    }
    // The destination's last player and the local player's last destination and streak return to
    // the saved snapshot. An id that finds nothing sets null.
    dest->setLastPlayer(findPlayer(record.takeBack.previousLastPlayerId));
    if (localPlayer != nullptr) {
        localPlayer->setLastDestStack(findStack(record.takeBack.previousLastDestinationId));
        localPlayer->setStreak(record.takeBack.previousStreak);
    }

    // At once, the local player's points, progress and common pile count are taken back now. The
    // animated path leaves this to the flight, marked rescore.
    if (atOnce) {
        if (localPlayer != nullptr) {
            localPlayer->setPoints(localPlayer->getPoints() - move.movePoints);
            localPlayer->setProgressClamped(
                static_cast<int64_t>(localPlayer->getProgress()) - move.pointsFactor, false);
            if (dest->pileKind() == PileKind::Common) {
                localPlayer->setCommonStackCount(localPlayer->getCommonStackCount() - 1);
            }
        }
        // The taken-back text appears only for moves that earned points, raised above the source
        // pile.
        if (move.movePoints != 0) {
            gfx::Vec3 at = source->getPosition();
            at.y += kBeatenTextRise;
            showFloatingText(at, getBeatenByText(beaterId), true);
        }
        source->appendStack(*hand);
        source->layoutCards(false);
        dest->layoutCards(false);
        split.reset();
        // Kept-locked piles stay locked until the server's answer reaches applyRejection or
        // applyMoveMessage.
        if (!keepLocked) {
            unlockPile(*source);
            unlockPile(*dest);
        }
    } else {
        // The scene owns the hand. The flight goes from the destination back to the source, and
        // applyRejection recognises it by this shape.
        split.release();
        addSceneObject(std::unique_ptr<SceneObject>(hand));
        AnimatedMoveSpec spec;
        spec.player = localPlayer;
        spec.source = dest;
        spec.dest = source;
        spec.hand = hand;
        spec.lockUntilConfirmed = keepLocked;
        spec.rescore = true;
        spec.points = move.movePoints;
        spec.progress = move.pointsFactor;
        std::unique_ptr<AnimatedMove> flight = createAnimatedMove(spec, nullptr);
        if (flight) {
            flight->beatenById = beaterId;
            queueAnimatedMove(std::move(flight));
        }
        // The piles stay pickable state-wise under the flight, but nothing waits for the server
        // any more.
        if (!keepLocked) {
            dest->waitForServer = false;
            source->waitForServer = false;
        }
    }
    // Cleared on both paths, so remote messages held by this move can pass on their next try.
    source->setPendingMoveID(-1);
    dest->setPendingMoveID(-1);
    return true;
}

void CLIGameInstance::revertAllSentMoves() {
    returnHeldHand(true);
    // Newest first: a take-back lifts its cards off the top of its
    // destination, where a later move may have put more.
    for (size_t i = sentMoves.size(); i-- > 0;) {
        if (i >= sentMoves.size() || !sentMoves[i] || !sentMoves[i]->message) {
            continue;
        }
        const int32_t sequence = sentMoves[i]->message->requestNumber;
        // Only the local player's own going-out move stays: another player's
        // move id is that player's request number and may equal one of ours.
        if (goingOutMoveIsOwn && sequence == goingOutMoveId) {
            continue;
        }
        // Unlocked: the record goes now, so no answer would ever unlock
        // its piles.
        revertSentMove(*sentMoves[i], true, false, -1);
        removeSentMove(sequence);
    }
}

// ---------------------------------------------------------------------------
// Rounds

void CLIGameInstance::resetRoundState() {
    // The three flags are cleared on both the lobby entry and the seated player for every player
    // in the lobby.
    syncLobbyPlayers();
    for (const std::unique_ptr<CMNLobbyPlayer>& entry : lobbyGame.players) {
        entry->flagA = 0;
        entry->flagB = 0;
        entry->flagC = 0;
        if (auto* seat = dynamic_cast<CLIPlayer*>(findPlayer(entry->playerId))) {
            seat->flagA = 0;
            seat->flagB = 0;
            seat->flagC = 0;
        }
    }
    returnHeldHand(true);
    hasWinner = false;
    winnerId = -1;
    // Flights are rolled back and finished at once before the waiting messages are replayed at
    // once, so those messages meet settled piles. Own unanswered moves and stock clicks go back
    // last.
    rollBackAnimatedMoves(true, true);
    finishAnimatedMoves(true, true, false);
    flushDeferredMessages(true);
    revertAllSentMoves();
    clearRevertedMoves();
    takeBackAllStockClicks();
}

void CLIGameInstance::finishRound() {
    // The flag is set even on the early return, so it stays set while the going-out move flies.
    finishingRound = true;
    if (finalMovePlaying) {
        return;  // the going-out move's landing calls again
    }
    resetRoundState();
    if (gSoundManager) {
        gSoundManager->setMasterTempo(1.0f);
    }
    // The state is set only after resetRoundState has settled the table.
    setState(GameState::Over);
    gameEndTime = gAppTime.load();
    if (const CMNGameOverMessage* message = gameOverMessage.get()) {
        // A game-over without a winner at the table is logged but still ends the round.
        if (chooseWinner(*message) == nullptr && !message->results.empty()) {
            gLog.logMessage(eLogLevelNetwork,
                            u"CLIGameInstance::finishRound--> winner [%d] is not at the table",
                            message->results.front().playerId);
        }
        for (const CMNPlayerResult& result : message->results) {
            if (CMNPlayer* player = findPlayer(result.playerId)) {
                // The server's points replace whatever the table had counted for each known
                // player.
                player->setPoints(result.points);
            } else {
                gLog.logMessage(eLogLevelNetwork,
                                u"CLIGameInstance::finishRound--> result of unknown player [%d]",
                                result.playerId);
            }
        }
    }
    announceResults();
    finishingRound = false;
}

// ---------------------------------------------------------------------------
// Stock clicks

void CLIGameInstance::popStockClickCount() {
    // Removes the front entry, and does nothing when there is none.
    if (!stockClickCounts.empty()) {
        stockClickCounts.pop_front();
    }
}

void CLIGameInstance::takeBackAllStockClicks() {
    // Taken from the back, newest first, so each click undoes its own cards on top of the piles.
    while (!stockClickCounts.empty()) {
        const CLIStockClick click = stockClickCounts.back();
        stockClickCounts.pop_back();
        takeBackStockClick(click);
    }
}

void CLIGameInstance::takeBackStockClick(const CLIStockClick& click) {
    // Without a local player there is nothing to undo, and the click is simply discarded.
    if (localPlayer == nullptr) {
        return;
    }
    auto* stock = dynamic_cast<CLIStack*>(localPlayer->getStock());
    auto* waste = dynamic_cast<CLIStack*>(localPlayer->getWaste());
    if (stock == nullptr || waste == nullptr) {
        return;
    }
    // A deal put the stock's top cards on the waste, the first dealt
    // lowest; turning the waste over put its cards on the stock, its top
    // card lowest. Either way the cards go back one at a time from the top,
    // turned again.
    CLIStack& from = click.wasteTurnedOver ? *stock : *waste;
    CLIStack& to = click.wasteTurnedOver ? *waste : *stock;
    // Example: a click of 3 cards when only 2 remain on the pile moves 2 and stops.
    for (int32_t i = 0; i < click.count && !from.isEmpty(); ++i) {
        CMNCard* card = from.removeTopCard(true);
        // Cards going back to the waste turn face up, and cards going back to the stock turn face
        // down.
        card->setFaceUp(click.wasteTurnedOver);
        to.addCard(card);
    }
    // The waste's size changed, so its fanned count is brought back within it before layout.
    waste->clampFannedCount();
    stock->layoutCards(false);
    waste->layoutCards(false);
}

// ---------------------------------------------------------------------------
// Texts

TString CLIGameInstance::getBeatenByText(int32_t playerId) {
    if (playerId == kDealerId) {
        return getPlayerBeatYouText(lookUpText(u"cliGame.theDealer"));
    }
    // -1 means no beater is known, and an unknown player falls through to the same generic text.
    if (playerId != -1) {
        if (const CMNPlayer* player = findPlayer(playerId)) {
            return getPlayerBeatYouText(player->getName());
        }
    }
    // The generic text is returned with a leading space.
    return TString(u" ") + lookUpText(u"cliGame.someoneBeatYou");
}
