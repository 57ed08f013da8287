/*
 * Runs the session and its TCP transport against an in-process fake lobby server over loopback.
 * AppClockScope holds the application clock, so tests drive every time-out by setting gAppTime.
 * Each round steps the server once and then lets the session process socket I/O, and until repeats
 * rounds until a condition holds. Helpers build length-prefixed frames by hand so tests can merge,
 * split, truncate or corrupt the byte stream. The tests cover the login handshake, framing across
 * receives, send limits, keep-alives, the time-outs and their floor, flood handling, connect
 * failures, peer closes and master-server look-up.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNMoveMessage.h"
#include "net/CMNSessionMessages.h"
#include "net/OVClientTCP2.h"
#include "tests/net/RecordingSession.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/TempHome.h"

namespace {
using Bytes = std::vector<uint8_t>;

// The frame is sized once and filled: growing a two-byte vector by insert
// trips GCC 12's -Warray-bounds at -O3 (a false report inside the library).
Bytes withPrefix(const Bytes& message) {
    // The two-byte little-endian prefix counts itself, so a 9-byte message gives length 11 and a
    // frame of 0x0B, 0x00 followed by the message.
    const size_t length = message.size() + 2;
    Bytes frame(length);
    frame[0] = static_cast<uint8_t>(length & 0xff);
    frame[1] = static_cast<uint8_t>(length >> 8);
    std::copy(message.begin(), message.end(), frame.begin() + 2);
    return frame;
}

Bytes stockClick(int32_t playerId) {
    CMNStockClickMessage click;
    click.playerId = playerId;
    // Returns the serialized message without a length prefix; withPrefix adds one when a test
    // needs a whole frame.
    return wire::messageBytes(click);
}

// A port on 127.0.0.1 that nobody listens on.
int32_t closedPort() {
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. Closing
    // the socket leaves that port with no listener, so a later connect there fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(at);
    bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof(at));
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    ::close(fd);
    // sin_port is in network byte order, hence ntohs.
    return ntohs(at.sin_port);
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs the fake server listening and a created client before any connect is
        // attempted.
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(session.createClient());
        // The login message carries these values, and LoginHandshakeWithTheMaster checks them as
        // the server received them.
        session.protocolByte = 1;
        session.clientVersion = u"1.60";
        session.setUserAndPassword(u"a", u"");
    }
    void TearDown() override { session.destroyClient(); }

    void round() {
        // The server steps first, so anything it writes in this step can be read by the session in
        // the same round.
        server.step();
        session.process();
    }
    bool until(const std::function<bool()>& done) {
        // Returns the runUntil result so callers can ASSERT that the condition was reached.
        return runUntil([this] { round(); }, done);
    }
    OVClientTCP2& transport() { return static_cast<OVClientTCP2&>(*session.getTransport()); }

    // Connects and lets the fake server answer the login as scripted.
    void connectAndLogin() {
        // The login count is taken before connecting, so the wait still works when a test logs in
        // several times, as the looping tests do.
        const size_t logins = server.countReceived(eNetMsgLogin);
        ASSERT_TRUE(session.openSocket());
        ASSERT_TRUE(session.connectToServer(eLoginRequestLogin, u"127.0.0.1", server.port()));
        // Waiting until the server has received the login shows the connect completed and the
        // login frame went out.
        ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgLogin) == logins + 1; }));
    }
    void loginAccepted() {
        // In the Game role the server answers the login with one message, which is what the wait
        // for a queue count of at least 1 relies on; the default role answers with two.
        server.role = FakeLobbyServer::Role::Game;
        connectAndLogin();
        ASSERT_TRUE(until([&] { return session.queuedMessageCount() >= 1; }));
        session.pumpMessages();
        ASSERT_EQ(session.getSessionState(), eSessionLoggedIn);
        // Clearing handled lets later checks see only the messages that arrive after the login.
        session.handled.clear();
    }

    FakeLobbyServer server;
    RecordingSession session;
    // The clock starts at 100.0, so the time-out tests measure their windows from there.
    AppClockScope clock{100.0};
};
}  // namespace

TEST_F(TransportTest, LoginHandshakeWithTheMaster) {
    session.newsId = 12;
    connectAndLogin();
    // connectingTo records each address the session was told it is connecting to.
    EXPECT_EQ(session.connectingTo, std::vector<TString>{TString(u"127.0.0.1")});
    // Once the TCP connect is done but before the answer is pumped, the state is connected, not
    // yet logged in.
    EXPECT_EQ(session.getSessionState(), eSessionConnected);
    const auto& login = static_cast<const CMNLoginMessage&>(*server.lastReceived(eNetMsgLogin));
    // The server-side copy of the login shows the fields set in SetUp and newsId arriving
    // unchanged.
    EXPECT_EQ(login.requestNumber, -1);
    EXPECT_EQ(login.protocolByte, 1);
    EXPECT_EQ(login.requestKind, eLoginRequestLogin);
    EXPECT_EQ(login.userName, u"a");
    EXPECT_EQ(login.clientVersion, u"1.60");
    EXPECT_EQ(login.newestNewsId, 12);
    // The master answers with a connect result and then a lobby list, and both stay queued until
    // pumped.
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 2; }));
    session.pumpMessages();
    EXPECT_EQ(session.handled, (std::vector<uint8_t>{eNetMsgConnectResult, eNetMsgLobbyList}));
    EXPECT_EQ(session.getSessionState(), eSessionLoggedIn);
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultOk});
}

TEST_F(TransportTest, TwoFramesInOneReceiveAndOneInThreePieces) {
    loginAccepted();
    // Two whole frames go out in one write, so a single receive can hold both and the reader must
    // split them.
    Bytes two = withPrefix(stockClick(1));
    const Bytes second = withPrefix(stockClick(2));
    two.insert(two.end(), second.begin(), second.end());
    server.sendRaw(two);
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 2; }));

    const Bytes frame = withPrefix(stockClick(3));
    // The split point falls after the prefix and half the body. For an 11-byte frame, half is 2 +
    // 9 / 2 = 6, which gives pieces of 1, 5 and 5 bytes.
    const size_t half = 2 + (frame.size() - 2) / 2;
    server.sendRaw(Bytes(frame.begin(), frame.begin() + 1));
    for (int i = 0; i < 5; ++i) {
        round();
    }
    server.sendRaw(Bytes(frame.begin() + 1, frame.begin() + half));
    for (int i = 0; i < 5; ++i) {
        round();
    }
    // The rounds between pieces show a partial frame is held back rather than queued early.
    EXPECT_EQ(session.queuedMessageCount(), 2u);
    server.sendRaw(Bytes(frame.begin() + half, frame.end()));
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 3; }));
    session.keep = true;
    session.pumpMessages();
    ASSERT_EQ(session.kept.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Order survives both the merged delivery and the split one.
        EXPECT_EQ(static_cast<CMNStockClickMessage&>(*session.kept[i]).playerId, i + 1);
    }
}

TEST_F(TransportTest, FramesDribbledByteByByteAndAPartialFrameCarriedOver) {
    loginAccepted();
    Bytes stream = withPrefix(stockClick(5));
    const Bytes next = withPrefix(stockClick(6));
    // Adding the first four bytes of the next frame leaves a partial frame for the reader to carry
    // over once the first frame completes.
    stream.insert(stream.end(), next.begin(), next.begin() + 4);
    for (uint8_t byte : stream) {
        // Two rounds per byte give the reader a chance to see each byte arrive on its own.
        server.sendRaw({byte});
        round();
        round();
    }
    // Only the complete frame is queued; the four trailing bytes wait for the rest of their frame.
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 1; }));
    server.sendRaw(Bytes(next.begin() + 4, next.end()));
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 2; }));
}

TEST_F(TransportTest, LargestMessageIsSentOneByteMoreIsRefused) {
    loginAccepted();
    // A message of exactly kMaxMessageBytes is sent and reaches the server, while one byte more
    // makes sendData return false.
    Bytes message(kMaxMessageBytes, 0);
    message[0] = eNetMsgKeepAlive;  // the body is ignored after the header
    EXPECT_TRUE(session.sendData(message.data(), kMaxMessageBytes));
    ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgKeepAlive) == 1; }));
    message.push_back(0);
    EXPECT_FALSE(session.sendData(message.data(), kMaxMessageBytes + 1));
}

TEST_F(TransportTest, BadFramesOnTheWire) {
    loginAccepted();
    // An empty frame, an unknown type, a truncated body: dropped, the stream goes on.
    Bytes stream = {2, 0};
    const Bytes unknown = withPrefix({47, 1, 0, 0, 0});
    Bytes truncated = withPrefix(stockClick(1));
    truncated.resize(truncated.size() - 1);
    // The first prefix byte is rewritten to the shorter length, so the frame is consistently
    // framed but its body ends one byte early. This holds only while the frame stays under 256
    // bytes, since the high byte stays 0.
    truncated[0] = static_cast<uint8_t>(truncated.size());
    for (const Bytes* part : std::initializer_list<const Bytes*>{&unknown, &truncated}) {
        stream.insert(stream.end(), part->begin(), part->end());
    }
    const Bytes good = withPrefix(stockClick(9));
    stream.insert(stream.end(), good.begin(), good.end());
    server.sendRaw(stream);
    // Only the good click reaches the queue; the three bad frames are dropped without closing the
    // socket.
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 1; }));
    session.pumpMessages();
    EXPECT_EQ(session.handled, std::vector<uint8_t>{eNetMsgStockClick});
    EXPECT_TRUE(transport().isSocketOpen());
}

TEST_F(TransportTest, UnframeableLengthPrefixesCloseTheConnection) {
    // None of these prefixes describes a frame the reader accepts. The reader closes the
    // connection, and the only thing queued is the lost-connection notice.
    for (uint16_t prefix : {0, 1, 10241, 65535}) {
        SCOPED_TRACE(prefix);
        session.handled.clear();
        // loginAccepted runs again on each pass, reconnecting after the previous pass closed the
        // socket.
        loginAccepted();
        server.sendRaw(
            {static_cast<uint8_t>(prefix & 0xff), static_cast<uint8_t>(prefix >> 8), 61});
        ASSERT_TRUE(until([&] { return !transport().isSocketOpen(); }));
        // The lone queued item is the notice posted when the transport closes.
        ASSERT_EQ(session.queuedMessageCount(), 1u);
        session.pumpMessages();
        EXPECT_EQ(session.handled, std::vector<uint8_t>{eNetMsgConnectionLost});
        EXPECT_EQ(session.getSessionState(), eSessionIdle);
    }
}

TEST_F(TransportTest, KeepAliveAfterTheIntervalOfSilence) {
    loginAccepted();
    // Thirty seconds of send silence are allowed, counted from the click sent at 100.0.
    transport().keepAliveInterval = 30;
    // Drawing a number here lets the keep-alive's request number show whether it shares this
    // counter.
    EXPECT_EQ(session.nextSequenceNumber(), 1);
    ASSERT_TRUE(session.sendData(stockClick(1).data(), 9));  // last send at 100.0
    gAppTime = 130.0;
    for (int i = 0; i < 5; ++i) {
        round();
    }
    // At exactly 30 s of silence (130.0 - 100.0) nothing is sent, because the interval must be
    // exceeded.
    EXPECT_EQ(server.countReceived(eNetMsgKeepAlive), 0u);
    gAppTime = 130.001;
    session.process();
    ASSERT_TRUE(until([&] { return server.countReceived(eNetMsgKeepAlive) == 1; }));
    EXPECT_EQ(server.lastReceived(eNetMsgKeepAlive)->requestNumber, 2);  // the same sequence
    // Sending the keep-alive resets lastSendTime, so the following process call sends no second
    // one.
    EXPECT_EQ(transport().lastSendTime, 130.001);
    session.process();
    server.step();
    EXPECT_EQ(server.countReceived(eNetMsgKeepAlive), 1u);
}

TEST_F(TransportTest, SilentServerIsDroppedAfterTheTimeOut) {
    loginAccepted();  // the answer arrived at 100.0
    // The window is 20 x 3 = 60 s from the last receive at 100.0, so at 160.0 the link holds and
    // at 160.5 it is dropped.
    transport().timeoutInterval = 20;
    transport().timeoutCount = 3;
    gAppTime = 160.0;
    session.process();
    EXPECT_EQ(session.lostCount, 0);
    gAppTime = 160.5;
    session.process();
    EXPECT_EQ(session.lostCount, 1);
    EXPECT_FALSE(transport().isSocketOpen());
    EXPECT_EQ(session.getSessionState(), eSessionIdle);
    // Once the link is closed, further silence reports no second loss.
    gAppTime = 300.0;
    session.process();
    EXPECT_EQ(session.lostCount, 1);
}

TEST_F(TransportTest, ReceiveTimeOutHasAFloor) {
    // The window is interval x count, but never below the floor: a count of
    // 0 or a window of a few seconds must not drop the link at any silence.
    struct Case {
        uint32_t interval;
        uint32_t count;
        double window;
    };
    const double floor = OVClient::kMinReceiveTimeoutSeconds;
    // Each case lists the window in seconds it expects. For example, 20 x 3 gives 60 and 5 x 4
    // gives 20, while 20 x 0, 1 x 1 and 4 x 3 use the floor instead of their product.
    const Case cases[] = {{20, 3, 60.0}, {20, 0, floor}, {1, 1, floor},
                          {4, 3, floor}, {5, 4, 20.0},   {15, 1, 15.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " x " << c.count);
        // The clock and the loss count are reset on each pass, so every case measures from 100.0
        // with no losses.
        gAppTime = 100.0;
        session.lostCount = 0;
        loginAccepted();  // the answer arrived at 100.0
        transport().timeoutInterval = c.interval;
        transport().timeoutCount = c.count;
        gAppTime = 100.0 + c.window;
        session.process();
        EXPECT_EQ(session.lostCount, 0);
        // A quarter second past the window is enough for process to drop the link.
        gAppTime = 100.0 + c.window + 0.25;
        session.process();
        EXPECT_EQ(session.lostCount, 1);
        EXPECT_FALSE(transport().isSocketOpen());
    }
}

TEST_F(TransportTest, ServerTimeOutBelowTheFloorIsLogged) {
    TempHome home;
    ASSERT_TRUE(gLog.startLogging());
    // The arguments are keep-alive interval, time-out interval and count, in that order, as the
    // field checks below show.
    transport().setIntervals(30, 20, 3);
    transport().setIntervals(30, 0, 3);  // no time-out at all
    // Neither of the first two calls writes a "raised to" line.
    EXPECT_EQ(readFileText(OVLog::logFilePath(1)).find("raised to"), std::string::npos);
    // The values are stored as given, yet the log records that the effective window was lifted to
    // the floor.
    transport().setIntervals(30, 2, 0);
    EXPECT_EQ(transport().keepAliveInterval, 30u);
    EXPECT_EQ(transport().timeoutInterval, 2u);
    EXPECT_EQ(transport().timeoutCount, 0u);
    EXPECT_NE(
        readFileText(OVLog::logFilePath(1)).find("server time-out [2]s x [0] raised to [15]s"),
        std::string::npos);
}

TEST_F(TransportTest, ServerThatNeverAnswersTheLoginTimesOut) {
    server.loginAnswer = FakeLobbyServer::LoginAnswer::Silent;
    connectAndLogin();  // the connect completed at 100.0
    // Exactly kLoginWaitSeconds after the connect the session is still waiting; a quarter second
    // later it reports timed out, goes idle and closes.
    gAppTime = 100.0 + OVClient::kLoginWaitSeconds;
    for (int i = 0; i < 5; ++i) {
        round();
    }
    EXPECT_TRUE(session.results.empty());
    EXPECT_EQ(session.getSessionState(), eSessionConnected);
    gAppTime = 100.0 + OVClient::kLoginWaitSeconds + 0.25;
    session.process();
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultTimedOut});
    EXPECT_EQ(session.getSessionState(), eSessionIdle);
    EXPECT_FALSE(transport().isSocketOpen());
}

TEST_F(TransportTest, LoginAnswerWaitingInTheQueueIsNotTimedOut) {
    server.role = FakeLobbyServer::Role::Game;
    connectAndLogin();
    // The login answer is now queued but not yet pumped.
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 1; }));
    gAppTime = 100.0 + OVClient::kLoginWaitSeconds + 10.0;
    // Even well past the login wait, nothing times out, because the answer is already waiting in
    // the queue. Pumping it then yields ok, and later process calls add no time-out result.
    session.process();
    EXPECT_TRUE(session.results.empty());
    session.pumpMessages();
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultOk});
    session.process();
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultOk});
    EXPECT_EQ(session.getSessionState(), eSessionLoggedIn);
}

TEST_F(TransportTest, ConnectThatNeverCompletesTimesOut) {
    // The fake server holds incoming connects, so the client stays in its connecting state.
    ASSERT_TRUE(server.holdConnects());
    ASSERT_TRUE(session.openSocket());
    ASSERT_TRUE(session.connectToServer(eLoginRequestLogin, u"127.0.0.1", server.port()));
    // As with the login wait, the boundary itself is tolerated, and 0.25 s past it the session
    // reports no response.
    gAppTime = 100.0 + OVClient::kConnectWaitSeconds;
    for (int i = 0; i < 20; ++i) {
        round();
    }
    EXPECT_EQ(transport().getClientState(), eClientConnecting);
    EXPECT_TRUE(session.results.empty());
    gAppTime = 100.0 + OVClient::kConnectWaitSeconds + 0.25;
    session.process();
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultNoResponse});
    EXPECT_EQ(session.getSessionState(), eSessionIdle);
    EXPECT_FALSE(transport().isSocketOpen());
}

TEST_F(TransportTest, ServerThatFloodsTheQueueIsDropped) {
    TempHome home;
    ASSERT_TRUE(gLog.startLogging());
    loginAccepted();
    // Nothing is pumped while the server sends one message more than the
    // queue holds.
    const Bytes keepAlive = withPrefix({eNetMsgKeepAlive, 0xff, 0xff, 0xff, 0xff});
    // Keep-alive frames go out in batches of 200, and the loop sends batches while the total is
    // still within kMaxQueuedMessages, so at least one message more than the queue holds arrives.
    constexpr size_t kBatch = 200;
    Bytes batch;
    for (size_t i = 0; i < kBatch; ++i) {
        batch.insert(batch.end(), keepAlive.begin(), keepAlive.end());
    }
    for (size_t sent = 0; sent <= OVNetSession::kMaxQueuedMessages; sent += kBatch) {
        server.sendRaw(batch);
        round();
    }
    ASSERT_TRUE(until([&] { return !transport().isSocketOpen(); }));
    // The messages that fit fill the queue; the transport then closes and posts the lost notice,
    // which takes one slot over the cap.
    EXPECT_EQ(session.queuedMessageCount(), OVNetSession::kMaxQueuedMessages + 1);
    EXPECT_NE(readFileText(OVLog::logFilePath(1)).find("floods the received queue"),
              std::string::npos);
    // The lost connection comes after the messages that fitted, and nothing after it.
    while (session.queuedMessageCount() > 0) {
        session.pumpMessages();
    }
    // The handled list holds kMaxQueuedMessages keep-alives plus the closing notice.
    EXPECT_EQ(session.handled.size(), OVNetSession::kMaxQueuedMessages + 1);
    EXPECT_EQ(session.handled.back(), eNetMsgConnectionLost);
    EXPECT_EQ(session.lostCount, 1);
    EXPECT_EQ(session.getSessionState(), eSessionIdle);
}

TEST_F(TransportTest, ConnectFailures) {
    ASSERT_TRUE(session.openSocket());
    for (const char16_t* bad :
         {u"lobby.example", u"255.255.255.255", u"1.2.3", u"1.2.3.256", u""}) {
        EXPECT_FALSE(session.connectToServer(eLoginRequestLogin, bad, 25941))
            << TString(bad).toUtf8();
        EXPECT_EQ(session.getSessionState(), eSessionIdle);
    }
    // A connect to a port with no listener is accepted at first and fails later, reported as no
    // response.
    ASSERT_TRUE(session.connectToServer(eLoginRequestLogin, u"127.0.0.1", closedPort()));
    ASSERT_TRUE(until([&] { return !session.results.empty(); }));
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultNoResponse});
    EXPECT_EQ(session.getSessionState(), eSessionIdle);
    EXPECT_FALSE(transport().isSocketOpen());
}

TEST_F(TransportTest, PeerClosingDuringAndAfterTheLogin) {
    // With the Close answer, the server closes the connection in place of answering the login.
    server.loginAnswer = FakeLobbyServer::LoginAnswer::Close;
    connectAndLogin();
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 1; }));
    session.pumpMessages();
    // A close before the login answer comes back as a login result, not as a lost connection.
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultCouldNotConnect});
    EXPECT_EQ(session.getSessionState(), eSessionIdle);

    server.loginAnswer = FakeLobbyServer::LoginAnswer::Accept;
    session.results.clear();
    loginAccepted();
    // Once logged in, the same close from the server is a lost connection.
    server.closeClient();
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 1; }));
    session.pumpMessages();
    EXPECT_EQ(session.handled, std::vector<uint8_t>{eNetMsgConnectionLost});
    EXPECT_EQ(session.lostCount, 1);
    EXPECT_EQ(session.getSessionState(), eSessionIdle);
}

TEST_F(TransportTest, LoginRejected) {
    server.loginAnswer = FakeLobbyServer::LoginAnswer::Reject;
    // Reason 4 maps to banned, and the rejection also closes the socket.
    server.rejectReason = 4;
    connectAndLogin();
    ASSERT_TRUE(until([&] { return session.queuedMessageCount() == 1; }));
    session.pumpMessages();
    EXPECT_EQ(session.results, std::vector<int32_t>{eNetResultBanned});
    EXPECT_FALSE(transport().isSocketOpen());
}

TEST_F(TransportTest, SendThatStopsPartWayClosesTheConnection) {
    // While the login answer is pending the application waits for a login
    // result; afterwards a broken connection is a lost connection.
    struct Case {
        bool loggedIn;
        uint8_t notice;
        std::vector<int32_t> results;
        int lost;
    };
    const Case cases[] = {
        {true, eNetMsgConnectionLost, {eNetResultOk}, 1},
        {false, eNetMsgConnectResult, {eNetResultCouldNotConnect}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loggedIn);
        session.handled.clear();
        session.results.clear();
        session.lostCount = 0;
        if (c.loggedIn) {
            server.loginAnswer = FakeLobbyServer::LoginAnswer::Accept;
            loginAccepted();
        } else {
            server.loginAnswer = FakeLobbyServer::LoginAnswer::Silent;
            connectAndLogin();
            ASSERT_EQ(session.getSessionState(), eSessionConnected);
        }
        // The fake server stops reading, so the socket buffers fill up until a
        // send cannot take a whole frame.
        Bytes message(kMaxMessageBytes, 0);
        message[0] = eNetMsgKeepAlive;
        int sends = 0;
        // sendData returns false once a send cannot take the whole frame; the bound of 100000 only
        // stops the loop if that never happens.
        while (sends < 100000 && session.sendData(message.data(), kMaxMessageBytes)) {
            ++sends;
        }
        ASSERT_LT(sends, 100000);
        EXPECT_FALSE(transport().isSocketOpen());
        // Closing posts exactly one notice, and its type depends on whether the login had been
        // answered.
        ASSERT_EQ(session.queuedMessageCount(), 1u);
        session.pumpMessages();
        EXPECT_EQ(session.handled, std::vector<uint8_t>{c.notice});
        EXPECT_EQ(session.results, c.results);
        EXPECT_EQ(session.lostCount, c.lost);
        EXPECT_EQ(session.getSessionState(), eSessionIdle);
    }
}

TEST_F(TransportTest, SendingWithoutASocketFails) {
    const Bytes click = stockClick(1);
    // With no socket opened, both the data send and the keep-alive fail.
    EXPECT_FALSE(session.sendData(click.data(), static_cast<int32_t>(click.size())));
    EXPECT_FALSE(session.sendKeepAlive());
}

TEST_F(TransportTest, MasterServerLookUpUsesTheResolver) {
    std::string askedFor;
    // The resolver receives the host name and writes back the dotted address; returning false with
    // an error code reports failure.
    transport().setResolver([&](const std::string& host, std::string& dotted, int&) {
        askedFor = host;
        dotted = "127.0.0.1";
        return true;
    });
    TString address;
    EXPECT_TRUE(session.getMasterServerIP(address, 2));
    EXPECT_EQ(address, u"127.0.0.1");
    EXPECT_EQ(askedFor, OVClientTCP2::masterServerHostName(2));
    // A successful look-up records one resolving call and leaves the state as resolving.
    ASSERT_EQ(session.resolving.size(), 1u);
    EXPECT_EQ(session.getSessionState(), eSessionResolving);

    transport().setResolver([](const std::string&, std::string&, int& error) {
        error = -2;
        return false;
    });
    // When the resolver fails, getMasterServerIP returns false.
    EXPECT_FALSE(session.getMasterServerIP(address, 1));
}

// No one runs the default master servers, and a name under a domain anyone may
// register would send every login to whoever did: the defaults lie under
// ".invalid", which never resolves.
TEST_F(TransportTest, TheDefaultMasterServerNamesNeverResolve) {
    EXPECT_EQ(OVClientTCP2::masterServerHostName(1), "master1.trellanetables.invalid");
    EXPECT_EQ(OVClientTCP2::masterServerHostName(2), "master2.trellanetables.invalid");
}
