#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/AppClock.h"
#include "core/OVTrace.h"
#include "core/TextUtils.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/TempHome.h"

namespace {
double gFakeNow = 0.0;
double fakeClock() {
    return gFakeNow;
}

// Runs one timed call of the given duration.
void timedCall(OVTrace& trace, const TString& name, double duration, int warmUp = 20) {
    trace.beginSample(name, warmUp);
    gFakeNow += duration;
    trace.endSample(name);
}

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        gFakeNow = 100.0;
        trace.setTimeSource(fakeClock);
        trace.init();
    }
    OVTrace trace;
};
}  // namespace

TEST_F(TraceTest, AverageIsSevenTenthsOldPlusThreeTenthsNew) {
    timedCall(trace, u"s", 1.0);
    OVTraceSample s;
    ASSERT_TRUE(trace.findSample(u"s", s));
    EXPECT_DOUBLE_EQ(s.average, 1.0);
    timedCall(trace, u"s", 2.0);
    ASSERT_TRUE(trace.findSample(u"s", s));
    EXPECT_DOUBLE_EQ(s.average, static_cast<double>(0.7f) * 1.0 + static_cast<double>(0.3f) * 2.0);
    EXPECT_EQ(s.calls, 2);
}

TEST_F(TraceTest, WarmUpCallSetsMinimumAndMaximum) {
    for (int call = 1; call <= 19; ++call) {
        timedCall(trace, u"w", 0.5 + call);  // would be extremes if counted
    }
    OVTraceSample s;
    ASSERT_TRUE(trace.findSample(u"w", s));
    EXPECT_EQ(s.minimum, 0.0);
    EXPECT_EQ(s.maximum, 0.0);
    EXPECT_EQ(s.above, 0);

    timedCall(trace, u"w", 0.25);  // call 20
    ASSERT_TRUE(trace.findSample(u"w", s));
    EXPECT_EQ(s.minimum, 0.25);
    EXPECT_EQ(s.maximum, 0.25);
    EXPECT_EQ(s.minimumIndex, 20);
    EXPECT_EQ(s.maximumIndex, 20);

    timedCall(trace, u"w", 0.25);   // equal: the earlier index stays
    timedCall(trace, u"w", 100.0);  // far above twice the average
    ASSERT_TRUE(trace.findSample(u"w", s));
    EXPECT_EQ(s.minimumIndex, 20);
    EXPECT_EQ(s.maximum, 100.0);
    EXPECT_EQ(s.maximumIndex, 22);
    EXPECT_EQ(s.above, 1);
}

TEST_F(TraceTest, UnknownEndAndFullPoolDoNothing) {
    trace.endSample(u"never begun");
    OVTraceSample s;
    EXPECT_FALSE(trace.findSample(u"never begun", s));
    for (int i = 0; i < OVTrace::kMaxSamples; ++i) {
        EXPECT_EQ(trace.beginSample(intToTString(i), 1), 1);
    }
    EXPECT_EQ(trace.beginSample(u"one too many", 1), 0);
    trace.endSample(u"one too many");
    EXPECT_FALSE(trace.findSample(u"one too many", s));
    EXPECT_EQ(trace.beginSample(u"0", 1), 2);  // known names still work
}

TEST_F(TraceTest, XmlDump) {
    AppClockScope clock(12.9);
    timedCall(trace, u"a<\"&", 0.5, 1);
    trace.beginSample(u"open", 20);  // begun, never ended
    const std::string want =
        "<TraceDump>\n"
        "<TimeStarted>12</TimeStarted>\n"
        "<sample name=\"a<\"&\">\n"
        "\t<NumTimesCalled>1</NumTimesCalled>\n"
        "\t<minTime>0.5</minTime>\n"
        "\t<minTimeIndex>1</minTimeIndex>\n"
        "\t<maxTime>0.5</maxTime>\n"
        "\t<maxTimeIndex>1</maxTimeIndex>\n"
        "\t<AvgTime>0.5</AvgTime>\n"
        "\t<NumTimesAboveDeviation>0</NumTimesAboveDeviation>\n"
        "</sample>\n"
        "<sample name=\"open\">\n"
        "\t<NumTimesCalled>1</NumTimesCalled>\n"
        "\t<minTime>0</minTime>\n"
        "\t<minTimeIndex>0</minTimeIndex>\n"
        "\t<maxTime>0</maxTime>\n"
        "\t<maxTimeIndex>0</maxTimeIndex>\n"
        "\t<AvgTime>0</AvgTime>\n"
        "\t<NumTimesAboveDeviation>0</NumTimesAboveDeviation>\n"
        "</sample>\n"
        "</TraceDump>\n";
    EXPECT_EQ(trace.toXml(), want);
    TempHome home;
    ASSERT_TRUE(trace.dumpToFile());
    EXPECT_EQ(readFileText(home.path() + "/state/trellane-tables/ovTrace.xml"), want);
}

TEST(Trace, SafeFromSeveralThreads) {
    OVTrace trace;
    trace.init();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&trace, t] {
            for (int i = 0; i < 2000; ++i) {
                const TString name = intToTString((t * 7 + i) % 250);
                trace.beginSample(name, 20);
                trace.endSample(name);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // 250 names race for the 200 samples: whichever came first, the pool is
    // exactly full and nothing else was traced.
    int traced = 0;
    for (int n = 0; n < 250; ++n) {
        OVTraceSample s;
        if (trace.findSample(intToTString(n), s)) {
            ++traced;
            EXPECT_GT(s.calls, 0);
        }
    }
    EXPECT_EQ(traced, OVTrace::kMaxSamples);
}

TEST(Trace, NamesTraceNothingUntilStartedAndShareTheSampleOfTheirText) {
    OVTrace trace;
    trace.setTimeSource(fakeClock);
    OVTraceName name(u"named");
    EXPECT_EQ(trace.beginSample(name, 20), nullptr);  // not started
    trace.endSample(static_cast<OVTraceSlot*>(nullptr));
    EXPECT_EQ(trace.beginSample(TString(u"named"), 20), 0);
    trace.init();
    for (int call = 0; call < 3; ++call) {
        OVTraceSlot* sample = trace.beginSample(name, 20);
        ASSERT_NE(sample, nullptr);
        gFakeNow += 1.0;
        trace.endSample(sample);
    }
    timedCall(trace, u"named", 1.0);  // the same sample by its text
    OVTraceSample s;
    ASSERT_TRUE(trace.findSample(u"named", s));
    EXPECT_EQ(s.calls, 4);
    EXPECT_DOUBLE_EQ(s.average, 1.0);

    // A restart forgets the samples; the name finds a new one, in the order
    // of first use.
    trace.init();
    timedCall(trace, u"first", 1.0);
    trace.endSample(trace.beginSample(name, 20));
    ASSERT_TRUE(trace.findSample(u"named", s));
    EXPECT_EQ(s.calls, 1);
    const std::string xml = trace.toXml();
    EXPECT_LT(xml.find("\"first\""), xml.find("\"named\""));

    // Another profiler never sees this one's sample through the name.
    OVTrace other;
    other.setTimeSource(fakeClock);
    other.init();
    other.endSample(other.beginSample(name, 20));
    ASSERT_TRUE(other.findSample(u"named", s));
    EXPECT_EQ(s.calls, 1);
    ASSERT_TRUE(trace.findSample(u"named", s));
    EXPECT_EQ(s.calls, 1);
}

TEST(Trace, EndAtNextIsTimedByTheThreadsNextReading) {
    OVTrace trace;
    gFakeNow = 10.0;
    trace.setTimeSource(fakeClock);
    trace.init();
    OVTraceName offer(u"offer");
    OVTraceName child(u"child");
    OVTraceSample s;

    // A run of offers: each offer ends where the next begins, and the last
    // where the run's next sample begins.
    for (double d : {1.0, 2.0, 4.0}) {
        OVTraceSlot* sample = trace.beginSample(offer, 1);
        gFakeNow += d;
        trace.endSampleAtNext(sample);
    }
    gFakeNow += 0.5;  // the gap before the next event counts to the last offer
    OVTraceSlot* made = trace.beginSample(child, 1);
    gFakeNow += 3.0;
    trace.endSample(made);
    ASSERT_TRUE(trace.findSample(u"offer", s));
    EXPECT_EQ(s.calls, 3);
    EXPECT_EQ(s.minimum, 1.0);
    EXPECT_EQ(s.maximum, 4.5);
    EXPECT_EQ(s.maximumIndex, 3);
    ASSERT_TRUE(trace.findSample(u"child", s));
    EXPECT_EQ(s.average, 3.0);

    // Two deferred ends in a row: the first is timed when the second comes.
    OVTraceSlot* outer = trace.beginSample(child, 1);
    OVTraceSlot* inner = trace.beginSample(offer, 1);
    gFakeNow += 0.25;
    trace.endSampleAtNext(inner);
    gFakeNow += 1.0;
    trace.endSampleAtNext(outer);
    gFakeNow += 2.0;
    // The thread's own report times its pending end first.
    ASSERT_TRUE(trace.findSample(u"offer", s));
    EXPECT_EQ(s.calls, 4);
    EXPECT_EQ(s.minimum, 1.0);  // 1.25, not a new minimum
    ASSERT_TRUE(trace.findSample(u"child", s));
    EXPECT_EQ(s.calls, 2);
    EXPECT_EQ(s.maximum, 3.25);
    EXPECT_EQ(s.maximumIndex, 2);
    EXPECT_NE(trace.toXml().find("<maxTime>3.25</maxTime>"), std::string::npos);

    // A pending end of an earlier start, or of another profiler, is dropped:
    // the call stays counted, untimed.
    trace.endSampleAtNext(trace.beginSample(offer, 1));
    trace.init();
    gFakeNow += 100.0;
    trace.endSample(trace.beginSample(offer, 1));
    ASSERT_TRUE(trace.findSample(u"offer", s));
    EXPECT_EQ(s.calls, 1);
    EXPECT_EQ(s.maximum, 0.0);
    {
        OVTrace other;
        other.setTimeSource(fakeClock);
        other.init();
        trace.endSampleAtNext(trace.beginSample(offer, 1));
        gFakeNow += 100.0;
        other.endSample(other.beginSample(child, 1));
    }
    ASSERT_TRUE(trace.findSample(u"offer", s));
    EXPECT_EQ(s.calls, 2);
    EXPECT_EQ(s.maximum, 0.0);
}

TEST(Trace, NamedSamplesCountEveryCallFromSeveralThreads) {
    OVTrace trace;
    trace.init();
    static OVTraceName shared(u"shared");
    static OVTraceName own[4] = {OVTraceName(u"own0"), OVTraceName(u"own1"), OVTraceName(u"own2"),
                                 OVTraceName(u"own3")};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&trace, t] {
            for (int i = 0; i < 2000; ++i) {
                trace.endSample(trace.beginSample(shared, 20));
                trace.endSample(trace.beginSample(own[t], 20));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    OVTraceSample s;
    ASSERT_TRUE(trace.findSample(u"shared", s));
    EXPECT_EQ(s.calls, 8000);
    for (const char16_t* name : {u"own0", u"own1", u"own2", u"own3"}) {
        ASSERT_TRUE(trace.findSample(name, s));
        EXPECT_EQ(s.calls, 2000);
    }
}

namespace {
// A clock of each thread's own, so that threads tracing at the same moment
// still time known durations.
thread_local double tThreadNow = 0.0;
double threadClock() {
    return tThreadNow;
}

// The durations one thread gives a name, with the extremes after the
// warm-up call at known places.
std::vector<double> durations(double usual, int calls, int lowCall, double low, int highCall,
                              double high) {
    std::vector<double> out(static_cast<size_t>(calls), usual);
    out[static_cast<size_t>(lowCall - 1)] = low;
    out[static_cast<size_t>(highCall - 1)] = high;
    return out;
}

void traceDurations(OVTrace& trace, OVTraceName& name, const std::vector<double>& list) {
    for (double d : list) {
        OVTraceSlot* sample = trace.beginSample(name, 20);
        tThreadNow += d;
        trace.endSample(sample);
    }
}

// The figures of one thread's calls alone, as a profiler traced by nobody
// else reports them.
OVTraceSample alone(const std::vector<double>& list) {
    OVTrace trace;
    trace.setTimeSource(threadClock);
    trace.init();
    OVTraceName name(u"alone");
    traceDurations(trace, name, list);
    OVTraceSample s;
    EXPECT_TRUE(trace.findSample(u"alone", s));
    return s;
}
}  // namespace

TEST(Trace, NameTracedByTwoThreadsAtOnceAddsUpEachThreadsFigures) {
    // Thread A names the sample; B traces it at the same time. Each has
    // its own warm-up, average and call numbering.
    const std::vector<double> a = durations(1.0, 40, 30, 0.5, 25, 4.0);
    const std::vector<double> b = durations(2.0, 30, 22, 0.25, 21, 9.0);
    const OVTraceSample aloneA = alone(a);
    const OVTraceSample aloneB = alone(b);

    OVTrace trace;
    trace.setTimeSource(threadClock);
    trace.init();
    static OVTraceName shared(u"shared");
    traceDurations(trace, shared, {1.0});  // A names it first
    std::thread other([&] { traceDurations(trace, shared, b); });
    traceDurations(trace, shared, std::vector<double>(a.begin() + 1, a.end()));
    other.join();

    OVTraceSample s;
    ASSERT_TRUE(trace.findSample(u"shared", s));
    EXPECT_EQ(s.calls, 70);
    EXPECT_EQ(s.above, aloneA.above + aloneB.above);
    EXPECT_GT(s.above, 0);
    EXPECT_EQ(s.minimum, 0.25);  // B's, at B's call 22
    EXPECT_EQ(s.minimumIndex, 22);
    EXPECT_EQ(s.maximum, 9.0);  // B's, at B's call 21
    EXPECT_EQ(s.maximumIndex, 21);
    EXPECT_DOUBLE_EQ(s.average, (aloneA.average * 40 + aloneB.average * 30) / 70);

    // A name one thread traces reads exactly as that thread's calls alone.
    static OVTraceName single(u"single");
    std::thread one([&] { traceDurations(trace, single, a); });
    one.join();
    ASSERT_TRUE(trace.findSample(u"single", s));
    EXPECT_EQ(s.calls, aloneA.calls);
    EXPECT_EQ(s.average, aloneA.average);
    EXPECT_EQ(s.minimum, aloneA.minimum);
    EXPECT_EQ(s.minimumIndex, aloneA.minimumIndex);
    EXPECT_EQ(s.maximum, aloneA.maximum);
    EXPECT_EQ(s.maximumIndex, aloneA.maximumIndex);
    EXPECT_EQ(s.above, aloneA.above);
}

TEST(Trace, ExtremesComeFromThreadsPastTheirWarmUp) {
    OVTrace trace;
    trace.setTimeSource(threadClock);
    trace.init();
    static OVTraceName name(u"warm");
    // The naming thread stays in its warm-up: its huge call is no maximum.
    traceDurations(trace, name, {1.0, 50.0, 1.0});
    OVTraceSample s;
    std::thread other([&] { traceDurations(trace, name, durations(1.0, 25, 24, 0.5, 23, 3.0)); });
    other.join();
    ASSERT_TRUE(trace.findSample(u"warm", s));
    EXPECT_EQ(s.calls, 28);
    EXPECT_EQ(s.maximum, 3.0);
    EXPECT_EQ(s.maximumIndex, 23);
    EXPECT_EQ(s.minimum, 0.5);
    EXPECT_EQ(s.minimumIndex, 24);

    // Equal extremes: the naming thread's index stays.
    traceDurations(trace, name, durations(1.0, 21, 20, 0.5, 21, 3.0));
    ASSERT_TRUE(trace.findSample(u"warm", s));
    EXPECT_EQ(s.maximumIndex, 24);
    EXPECT_EQ(s.minimumIndex, 23);

    // An end by a thread that never began the name does nothing.
    std::thread stranger([&] { trace.endSample(u"warm"); });
    stranger.join();
    OVTraceSample after;
    ASSERT_TRUE(trace.findSample(u"warm", after));
    EXPECT_EQ(after.calls, s.calls);
    EXPECT_EQ(after.average, s.average);
}

TEST(Trace, ReportsWhileOtherThreadsTrace) {
    OVTrace trace;
    trace.init();
    static OVTraceName shared(u"busy");
    std::atomic<int> running{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            bool first = true;
            while (!stop.load()) {
                trace.endSample(trace.beginSample(shared, 20));
                trace.beginSample(u"by text", 20);
                trace.endSample(u"by text");
                if (first) {
                    running.fetch_add(1);
                    first = false;
                }
            }
        });
    }
    while (running.load() < 2) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 50; ++i) {
        EXPECT_NE(trace.toXml().find("<sample name=\"busy\">"), std::string::npos);
    }
    stop.store(true);
    for (auto& t : threads) {
        t.join();
    }
    OVTraceSample busy;
    OVTraceSample text;
    ASSERT_TRUE(trace.findSample(u"busy", busy));
    ASSERT_TRUE(trace.findSample(u"by text", text));
    EXPECT_EQ(busy.calls, text.calls);
}
