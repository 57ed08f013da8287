#include <gtest/gtest.h>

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
