// Cuts a received byte stream into frames as the transport does, reads each
// with the message factory and dispatches it through the client server
// session to recording stand-ins of the application and the client game, as
// the pump does. The first byte sets the scene: which peers exist, whether a
// move of the local player was taken back, and how long the game takes to
// load.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "net/CLIServerSession.h"
#include "net/GetNetMsgFromDeserializer.h"
#include "net/NetFrameAssembler.h"
#include "net/NewsManager.h"
#include "net/OVDeserializer.h"
#include "tests/support/RecordingSessionPeers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t scene = data[0];
    data += 1;
    size -= 1;

    RecordingApplication app;
    RecordingClientGame game;
    NewsManager news;  // no directory: nothing is ever written
    CLIServerSession session;
    session.createClient();  // a transport without a socket: sends fail, intervals are kept
    session.setNewsManager(&news);
    session.setSleeper([](uint32_t) {});
    if ((scene & 1) != 0) {
        session.setApplication(&app);
    }
    if ((scene & 2) != 0) {
        session.setClientGame(&game);
    }
    session.localPlayerId = 7;
    session.sessionState = (scene & 4) != 0 ? eSessionLoggedIn : eSessionConnected;
    game.knownStacks = {15, 50};
    if ((scene & 8) != 0) {
        game.revertedMoves = {1, 2, 3};
    }
    game.pollsUntilLoaded = (scene >> 4) & 3;

    NetFrameAssembler assembler;
    size_t at = 0;
    while (at < size) {
        const size_t piece = std::min(size - at, static_cast<size_t>(assembler.spaceLeft()));
        std::memcpy(assembler.space(), data + at, piece);
        at += piece;
        const bool framed = assembler.addReceived(
            static_cast<int32_t>(piece), [&](const uint8_t* message, int32_t length) {
                OVDeserializer in(message, length);
                std::unique_ptr<CMNNetMessage> decoded;
                GetNetMsgFromDeserializer(in, decoded);
                if (decoded != nullptr && in.getError() == 0) {
                    session.pushMessage(std::move(decoded));
                }
            });
        // A game that waits for its loader holds the queue, as in a real frame.
        session.pumpMessages();
        if (!framed) {
            break;  // the transport closes the connection here
        }
    }
    game.pollsUntilLoaded = 0;
    while (session.queuedMessageCount() > 0) {
        session.pumpMessages();
    }
    session.destroyClient();
    return 0;
}
