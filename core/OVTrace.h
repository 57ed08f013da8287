#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/TString.h"

/*
================================================================================
OVTrace

The trace profiler. A caller brackets a section of code with beginSample()
and endSample() under one name; per name the profiler keeps the number of
calls, a moving average (0.7 old + 0.3 new), the minimum and maximum with the
call at which each happened, and how often a call took more than twice the
average. Calls before the name's warm-up count change only the average; the
warm-up call itself sets both minimum and maximum.

At most kMaxSamples names are traced in a run; a further name is not traced
(its begin and end do nothing). The window thread and the AI thread both
trace, so every operation takes the profiler's lock.

dumpToFile() writes everything as XML to "ovTrace.xml" in the state directory.

  gTrace.beginSample(u"AISolver::makeMove", 20);
  ...
  gTrace.endSample(u"AISolver::makeMove");
================================================================================
*/
struct OVTraceSample {
    TString name;
    double startTime = 0.0;
    double endTime = 0.0;
    uint8_t inUse = 0;
    double maximum = 0.0;
    double minimum = 0.0;
    double average = 0.0;
    int32_t calls = 0;
    int32_t above = 0;
    int32_t maximumIndex = 0;
    int32_t minimumIndex = 0;
    int32_t warmUp = 0;
};

class OVTrace {
public:
    static constexpr int kMaxSamples = 200;
    using TimeSource = double (*)();

    OVTrace();

    void init();
    // Returns the sample's call count after this call; 0 when the name could
    // not be traced (the profiler is not started, or every sample is taken).
    int32_t beginSample(const TString& name, int32_t warmUp);
    void endSample(const TString& name);
    // Writes the XML trace; false when the file cannot be written.
    bool dumpToFile();
    bool dumpToFile(const std::string& path);

    std::string toXml() const;
    // A copy of the named sample, for inspection; false when it is not traced.
    bool findSample(const TString& name, OVTraceSample& out) const;
    // The clock the samples are timed with; tests fix it.
    void setTimeSource(TimeSource source);

private:
    OVTraceSample* findLocked(const TString& name);

    std::vector<std::unique_ptr<OVTraceSample>> samples;
    int32_t nextFree = 0;
    TimeSource now;
    mutable std::mutex lock;
};

extern OVTrace gTrace;
