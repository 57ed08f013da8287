/*
 * Exercises plat::Event in its manual and auto reset modes, plat::waitAny over several events, and
 * plat::Thread starting, stopping and joining a body that waits on those events. A wait of 0 polls
 * and returns at once, which lets the single-threaded tests read an event's state without
 * blocking. The threaded tests rely on kWaitForever and on stop() setting the quit event before it
 * joins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/Event.h"
#include "platform/Thread.h"

using plat::Event;

TEST(Event, ManualResetStaysSetForEveryWait) {
    Event e(Event::Reset::Manual);
    EXPECT_FALSE(e.wait(0));
    e.set();
    EXPECT_TRUE(e.wait(0));
    EXPECT_TRUE(e.wait(0));
    e.reset();
    EXPECT_FALSE(e.wait(0));
}

TEST(Event, AutoResetReleasesOneWait) {
    Event e(Event::Reset::Auto);
    e.set();
    EXPECT_TRUE(e.wait(0));
    // An auto event is cleared by the wait that took it, so the second poll fails although reset()
    // never ran.
    EXPECT_FALSE(e.wait(0));
    EXPECT_FALSE(e.isSet());
}

TEST(Event, WaitAnyReturnsLowestSignalledIndexAndClearsOnlyIt) {
    Event a(Event::Reset::Auto), b(Event::Reset::Auto), c(Event::Reset::Manual);
    b.set();
    c.set();
    // b is the lowest set index; taking it clears b but leaves the manual c set, as the next lines
    // check.
    EXPECT_EQ(plat::waitAny({&a, &b, &c}, 0), 1);
    EXPECT_FALSE(b.isSet());
    EXPECT_TRUE(c.isSet());
    EXPECT_EQ(plat::waitAny({&a, &b, &c}, 0), 2);
    EXPECT_EQ(plat::waitAny({&a, &b, &c}, 0), 2);  // manual: still set
    a.set();
    EXPECT_EQ(plat::waitAny({&a, &b, &c}, 0), 0);
}

TEST(Event, WaitAnyTimesOutWhenNothingIsSignalled) {
    Event a(Event::Reset::Auto), b(Event::Reset::Manual);
    EXPECT_EQ(plat::waitAny({&a, &b}, 20), plat::kWaitTimeout);
}

TEST(Event, WaitWakesWhenAnotherThreadSets) {
    Event quit(Event::Reset::Manual), work(Event::Reset::Auto);
    plat::Thread setter;
    ASSERT_TRUE(setter.start([&] {
        plat::sleepMs(10);
        work.set();
    }));
    EXPECT_EQ(plat::waitAny({&quit, &work}, plat::kWaitForever), 1);
    EXPECT_TRUE(setter.join());
}

TEST(Thread, StopSignalsQuitAndJoins) {
    Event quit(Event::Reset::Manual), running(Event::Reset::Manual);
    std::atomic<int> loops{0};
    std::atomic<bool> sawQuit{false};
    plat::Thread worker;
    ASSERT_TRUE(worker.start([&] {
        // A short bounded wait lets the loop count its passes while nothing but quit can end it.
        while (!quit.wait(1)) {
            ++loops;
            running.set();
        }
        sawQuit = true;
    }));
    ASSERT_TRUE(running.wait(plat::kWaitForever));
    EXPECT_FALSE(worker.start([] {}));  // already running
    EXPECT_FALSE(sawQuit.load());       // nothing but stop() ends the loop
    EXPECT_TRUE(worker.stop(quit));
    // stop() set the quit event, and returned only once the body had seen it
    // and returned.
    EXPECT_TRUE(quit.isSet());
    EXPECT_TRUE(sawQuit.load());
    EXPECT_GE(loops.load(), 1);
    EXPECT_TRUE(worker.hasFinished());
    EXPECT_FALSE(worker.isRunning());
}

TEST(Thread, StopGivesUpOnAThreadThatIgnoresQuitAndDetachesIt) {
    Event quit(Event::Reset::Manual);
    auto release = std::make_shared<Event>(Event::Reset::Manual);
    auto ended = std::make_shared<Event>(Event::Reset::Manual);
    plat::Thread stuck;
    // The lambda holds its own shared_ptr copies of the events, so they stay alive for the body
    // even after stop() detaches the thread.
    ASSERT_TRUE(stuck.start([release, ended] {
        release->wait();
        ended->set();
    }));
    // The body never looks at quit, so stop() gives up once its bound of 30 runs out and returns
    // false instead of blocking.
    EXPECT_FALSE(stuck.stop(quit, 30));
    EXPECT_FALSE(ended->isSet());  // still stuck when stop() gave up
    // Let the detached thread finish its work before the test exits.
    release->set();
    EXPECT_TRUE(ended->wait(plat::kWaitForever));
}

TEST(Thread, CurrentThreadIdDiffersBetweenThreads) {
    const uint32_t mine = plat::currentThreadId();
    std::atomic<uint32_t> theirs{0};
    plat::Thread t;
    ASSERT_TRUE(t.start([&] { theirs = plat::currentThreadId(); }));
    ASSERT_TRUE(t.join());
    EXPECT_NE(mine, 0u);
    EXPECT_NE(theirs.load(), 0u);
    EXPECT_NE(mine, theirs.load());
}
