// Plays arbitrary server messages into a dealt two-player Internet game: the
// other player's moves and stock clicks, answers to own moves, rejections,
// going-out moves and game-over messages, mixed with own moves and frames,
// all dispatched through the client server session as its pump does. Pile,
// player and request ids are drawn mostly from those the table has, so the
// messages reach the table instead of stopping at its checks. Each input
// starts again from the same table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "engine/scene/CLIStack.h"
#include "net/CLIServerSession.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNMoveMessage.h"
#include "rules/CMNPlayer.h"

namespace {

// Reads the fuzz bytes front to back; once they run out every read yields zero, so a half-built
// message is still finished.
class Input {
public:
    Input(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}
    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Reads four bytes big-endian, so 00 00 01 02 gives 258; a lone remaining byte 05 gives
    // 0x05000000.
    int32_t i32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | byte();
        }
        return static_cast<int32_t>(value);
    }
    // One of the ids given, mostly; now and then any number at all.
    int32_t pick(const std::vector<int32_t>& ids) {
        const uint8_t choice = byte();
        // A choice byte of 255, or an empty list, yields an arbitrary number; otherwise the byte
        // picks by modulo, so choice 7 over three ids gives ids[1].
        if (choice == 255 || ids.empty()) {
            return i32();
        }
        return ids[choice % ids.size()];
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

class FuzzSession : public CLIServerSession {
public:
    // Sets the session state straight to logged in.
    void setLoggedIn() { sessionState.store(eSessionLoggedIn); }
};

// Built once and kept for every input; reset() rebuilds the game from the saved record before each
// one.
struct Table {
    FuzzSession session;
    CLIGameInstance game;
    CMNGameStateRecord record;
    std::vector<int32_t> pileIds;
    std::vector<int32_t> playerIds;
    int32_t localId = -1;
    // Request numbers keep rising across inputs, because reset() never rewinds this counter.
    int32_t nextSequence = 1;

    Table() {
        gAppTime.store(100.0);
        // Replaces the session's sleeper with one that returns at once.
        session.setSleeper([](uint32_t) {});
        game.session = &session;  // idle: dealt as a local game
        int32_t difficulty = eDifficultyNormal;
        int32_t duration = eDurationOneGame;
        // Two players, Klondike, normal difficulty, a single game.
        game.setupGame(2, GameType::Klondike, difficulty, duration, false);
        game.waitUntilLoaded(60000);
        game.finishBuildOnWindowThread();
        // The snapshot is forced to Playing with 30 seconds on the shot clock and every seat
        // human, so each reset restores a game in progress.
        game.writeGameState(record);
        record.gameState = static_cast<int32_t>(GameState::Playing);
        record.shotClockLeft = 30.0;
        for (CMNPlayerRecord& seat : record.players) {
            seat.computer = 0;
        }
        localId = game.getLocalPlayer()->getID();
        session.localPlayerId = localId;
        session.setLoggedIn();
        // Binds the session to the local player id and to the game's link before any message is
        // dispatched.
        session.setClientGame(&game.sessionLink);
        for (int32_t i = 0; i < game.getNumPlayers(); ++i) {
            playerIds.push_back(game.getPlayer(i)->getID());
        }
        // -1 matches no seat, so it exercises the unknown-player paths.
        playerIds.push_back(-1);
    }

    // The same table again: the rules rebuild it from the record (its piles
    // and cards, without the 3D dressing of a build).
    void reset() {
        gAppTime.store(100.0);
        game.readGameState(record);
        // Ids are gathered again from the rebuilt piles after each readGameState.
        pileIds.clear();
        for (int32_t i = 0; i < game.getNumCommonStacks(); ++i) {
            pileIds.push_back(game.getCommonStack(i)->getID());
        }
        for (int32_t p = 0; p < game.getNumPlayers(); ++p) {
            const CMNPlayer* seat = game.getPlayer(p);
            for (CMNCardStack* pile : {seat->getStock(), seat->getWaste()}) {
                // A seat may have no stock or waste; those are skipped.
                if (pile != nullptr) {
                    pileIds.push_back(pile->getID());
                }
            }
            for (int32_t t = 0; t < seat->getNumTableaus(); ++t) {
                pileIds.push_back(seat->getTableau(t)->getID());
            }
        }
    }

    void dispatch(std::unique_ptr<CMNNetMessage> message) {
        // Numbers each message before the session handles it, the same way for every message kind.
        message->requestNumber = nextSequence++;
        session.handleMessage(message);
    }

    // Collects the request numbers of own moves still sent or reverted, plus -1; it is recomputed
    // on each call because handling messages changes both lists.
    std::vector<int32_t> ownRequests() const {
        std::vector<int32_t> ids;
        for (const auto& list : {&game.sentMoves, &game.revertedMoves}) {
            for (const std::unique_ptr<CLIPendingMove>& pending : *list) {
                if (pending && pending->message) {
                    ids.push_back(pending->message->requestNumber);
                }
            }
        }
        ids.push_back(-1);
        return ids;
    }

    void serverMove(Input& in, bool resync) {
        auto move = std::make_unique<CMNMoveMessage>();
        move->playerId = in.pick(playerIds);
        move->setRequestId(in.pick(ownRequests()));
        move->sourceStackId = in.pick(pileIds);
        move->destStackId = in.pick(pileIds);
        const CMNCardStack* source = game.findStack(move->sourceStackId);
        const uint8_t split = in.byte();
        // With the high bit clear and a known source, the split lands near the pile's top, clamped
        // at zero: 5 cards and split 0x02 give 5-1-2 = 2, and 1 card with split 3 gives 0;
        // otherwise the raw byte is used.
        move->splitIndex =
            (split & 0x80) != 0 || source == nullptr
                ? split
                : static_cast<uint8_t>(std::max(0, source->getNumCards() - 1 - (split & 3)));
        move->cardsMoved = in.byte();
        move->movePoints = static_cast<int8_t>(in.byte());
        move->pointsFactor = static_cast<int8_t>(in.byte());
        move->playerPoints = in.i32();
        move->delay = in.byte();
        move->stallCount = in.byte();
        move->resync = resync ? 1 : 0;
        dispatch(std::move(move));
    }

    void ownMove(Input& in) {
        CLIStack* source = dynamic_cast<CLIStack*>(game.findStack(in.pick(pileIds)));
        CLIStack* dest = dynamic_cast<CLIStack*>(game.findStack(in.pick(pileIds)));
        // Skips picks that are not scene stacks, a pile moved onto itself, an empty source, or a
        // game that is no longer Playing.
        if (source == nullptr || dest == nullptr || source == dest || source->isEmpty() ||
            game.getState() != GameState::Playing) {
            return;
        }
        // Lifts only the top card.
        std::unique_ptr<CMNCardStack> split = source->splitAt(source->getNumCards() - 1);
        auto* hand = dynamic_cast<CLIStack*>(split.get());
        if (hand == nullptr) {
            return;
        }
        // Ownership passes to the scene only after the cast succeeds; releasing first keeps two
        // owners from freeing the hand.
        split.release();
        game.addSceneObject(std::unique_ptr<SceneObject>(hand));
        game.animateMove(source, dest, hand, SceneHandMove{});
    }

    void play(Input& in) {
        // At most 64 steps per input, ending early once the bytes run out.
        for (int32_t steps = 0; steps < 64 && !in.empty(); ++steps) {
            // Byte modulo 8: 0 and 1 give an ordinary server move (twice as likely), 2 a resync
            // move, 3 a stock click, 4 a rejection, 5 game over, 6 an own move and 7 a frame.
            switch (in.byte() % 8) {
                case 0:
                case 1:
                    serverMove(in, false);
                    break;
                case 2:
                    serverMove(in, true);
                    break;
                case 3: {
                    auto click = std::make_unique<CMNStockClickMessage>();
                    click->playerId = in.pick(playerIds);
                    dispatch(std::move(click));
                    break;
                }
                case 4: {
                    auto refused = std::make_unique<CMNMoveRejectedMessage>();
                    refused->requestId = in.pick(ownRequests());
                    refused->playerId = in.pick(playerIds);
                    dispatch(std::move(refused));
                    break;
                }
                case 5: {
                    auto over = std::make_unique<CMNGameOverMessage>();
                    // Zero to three results per game-over message.
                    for (int32_t n = in.byte() % 4; n > 0; --n) {
                        CMNPlayerResult result;
                        result.playerId = in.pick(playerIds);
                        result.points = in.i32();
                        over->addResult(result);
                    }
                    dispatch(std::move(over));
                    break;
                }
                case 6:
                    ownMove(in);
                    break;
                default: {
                    // Frames last 1/60 to 256/60 seconds, so byte 59 gives one second; the shared
                    // clock advances before the game update sees it.
                    const double step = (1 + in.byte()) / 60.0;
                    gAppTime.store(gAppTime.load() + step);
                    game.update(step);
                    break;
                }
            }
        }
        // Let everything in flight land.
        for (int32_t frame = 0; frame < 8; ++frame) {
            // Eight quarter-second frames add two seconds.
            gAppTime.store(gAppTime.load() + 0.25);
            game.update(0.25);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the costly build and load happen once; reset() restores the dealt table for each
    // input.
    static Table table;
    table.reset();
    Input in(data, size);
    table.play(in);
    return 0;
}
