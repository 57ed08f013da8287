/*
 * Drives the session's message queue and state handling with no network, through a
 * RecordingSession that records what each pump hands on. The tests push messages, call
 * pumpMessages to deliver them, and then read back the handled types, kept messages, login results
 * and session state. They check the limit of 100 messages per pump, the bounded queue that still
 * accepts the connection notice, how rejection reasons map to results, and how the state moves on
 * connect results and lost connections.
 */
#include <gtest/gtest.h>

#include "net/CMNGamePlayMessages.h"
#include "net/CMNSessionMessages.h"
#include "tests/net/RecordingSession.h"

TEST(Session, PumpHandsOnAtMost100MessagesAFrame) {
    RecordingSession session;
    for (int i = 0; i < 150; ++i) {
        session.pushMessage(std::make_unique<CMNKeepAliveMessage>());
    }
    session.pumpMessages();
    // Of the 150 pushed, the first pump stops at 100 and leaves 50 for the next frame, which
    // drains them.
    EXPECT_EQ(session.handled.size(), 100u);
    EXPECT_EQ(session.queuedMessageCount(), 50u);
    session.pumpMessages();
    EXPECT_EQ(session.handled.size(), 150u);
    EXPECT_EQ(session.queuedMessageCount(), 0u);
}

TEST(Session, QueueIsBoundedButAlwaysTakesTheConnectionNotice) {
    RecordingSession session;
    session.ready = false;  // a game loads; nothing is pumped
    for (size_t i = 0; i < OVNetSession::kMaxQueuedMessages; ++i) {
        ASSERT_TRUE(session.pushMessage(std::make_unique<CMNKeepAliveMessage>()));
    }
    // Once the queue holds kMaxQueuedMessages, pushMessage returns false and the message is not
    // queued.
    EXPECT_FALSE(session.pushMessage(std::make_unique<CMNKeepAliveMessage>()));
    // pushNotice goes past the bound, so the count reaches one over the cap and the notice is
    // still delivered last, after every keep-alive that fitted.
    session.pushNotice(std::make_unique<CMNConnectionLostMessage>());
    EXPECT_EQ(session.queuedMessageCount(), OVNetSession::kMaxQueuedMessages + 1);
    session.ready = true;
    // Each pump handles at most 100 messages, so draining the full queue takes several pumps.
    while (session.queuedMessageCount() > 0) {
        session.pumpMessages();
    }
    EXPECT_EQ(session.handled.back(), eNetMsgConnectionLost);
    EXPECT_EQ(session.countHandled(eNetMsgKeepAlive), OVNetSession::kMaxQueuedMessages);
}

TEST(Session, NothingIsHandledOrDroppedWhileNotReady) {
    RecordingSession session;
    session.ready = false;
    session.pushMessage(std::make_unique<CMNKeepAliveMessage>());
    // While ready is false, a pump neither delivers nor discards, so the message stays queued.
    session.pumpMessages();
    EXPECT_TRUE(session.handled.empty());
    EXPECT_EQ(session.queuedMessageCount(), 1u);
}

TEST(Session, KeptMessagesAreTakenOverInOrder) {
    RecordingSession session;
    // With keep set, the session takes over each handled message; kept holds them in arrival
    // order, so index 2 is the third click.
    session.keep = true;
    for (int id = 1; id <= 3; ++id) {
        auto click = std::make_unique<CMNStockClickMessage>();
        click->playerId = id;
        session.pushMessage(std::move(click));
    }
    session.pumpMessages();
    ASSERT_EQ(session.kept.size(), 3u);
    EXPECT_EQ(static_cast<CMNStockClickMessage&>(*session.kept[2]).playerId, 3);
}

TEST(Session, LoginRejectionReasonsMapToResults) {
    // Reasons 0, 1 and 4 each map to their own result; other reasons, such as 2 and 9, fall to
    // could-not-connect.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, eNetResultVersionOutOfDate}, {1, eNetResultInvalidLogin},    {4, eNetResultBanned},
        {2, eNetResultCouldNotConnect},  {9, eNetResultCouldNotConnect},
    };
    for (const auto& [reason, result] : cases) {
        // A fresh session per case means results holds only that case's single entry.
        RecordingSession session;
        auto rejected = std::make_unique<CMNLoginRejectedMessage>();
        rejected->reason = reason;
        session.pushMessage(std::move(rejected));
        session.pumpMessages();
        EXPECT_EQ(session.results, std::vector<int32_t>{result}) << reason;
    }
}

TEST(Session, ConnectResultsMoveTheState) {
    RecordingSession session;
    session.sessionState = eSessionConnected;
    auto accepted = std::make_unique<CMNConnectResultMessage>();
    // An ok result while connected moves the state to logged in; the lost notice after it returns
    // the state to idle and counts one loss.
    accepted->resultCode = eNetResultOk;
    session.pushMessage(std::move(accepted));
    session.pumpMessages();
    EXPECT_EQ(session.getSessionState(), eSessionLoggedIn);
    session.pushMessage(std::make_unique<CMNConnectionLostMessage>());
    session.pumpMessages();
    EXPECT_EQ(session.getSessionState(), eSessionIdle);
    EXPECT_EQ(session.lostCount, 1);
}

TEST(Session, RequestNumbersStartAtOne) {
    RecordingSession session;
    // The first number handed out is 1, not 0, and each call advances it by one.
    EXPECT_EQ(session.nextSequenceNumber(), 1);
    EXPECT_EQ(session.nextSequenceNumber(), 2);
}

TEST(Session, CloseWithoutASocketKeepsTheState) {
    RecordingSession session;
    session.sessionState = eSessionResolving;
    // Closing with no socket open reports success and leaves the state as it was; destroying a
    // client that was never created also succeeds.
    EXPECT_TRUE(session.closeSocket());
    EXPECT_EQ(session.getSessionState(), eSessionResolving);
    EXPECT_TRUE(session.destroyClient());
}

TEST(Session, SetLoginInfoNamesThePlayer) {
    RecordingSession session;
    session.setLoginInfo(u"ann", u"pw", u"ann@example.org");
    // The user name given to setLoginInfo becomes the player name.
    EXPECT_EQ(session.getPlayerName(), u"ann");
}
