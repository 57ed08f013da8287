#pragma once

#include "core/OVTrace.h"

// Brackets a block with one trace-profiler sample (warm-up count 20), ended on
// every way out. The label is a long-lived OVTraceName, so that tracing a hot
// path builds no text and, once the name has its sample, searches for nothing;
// with the profiler not started the scope costs a load and a branch.
class AITraceScope {
public:
    explicit AITraceScope(OVTraceName& label) : sample(gTrace.beginSample(label, 20)) {}
    ~AITraceScope() { gTrace.endSample(sample); }
    AITraceScope(const AITraceScope&) = delete;
    AITraceScope& operator=(const AITraceScope&) = delete;

private:
    OVTraceSlot* sample;
};

// The same for a section in a run of traced sections that follow one another
// at once (the offers of one expansion): its end is timed with the clock
// reading of the thread's next begin or end of a sample, one reading fewer
// per call. Only where that next event comes with nothing but loop control
// in between, or the section would be timed as longer than it is.
class AITraceScopeEndedAtNext {
public:
    explicit AITraceScopeEndedAtNext(OVTraceName& label) : sample(gTrace.beginSample(label, 20)) {}
    ~AITraceScopeEndedAtNext() { gTrace.endSampleAtNext(sample); }
    AITraceScopeEndedAtNext(const AITraceScopeEndedAtNext&) = delete;
    AITraceScopeEndedAtNext& operator=(const AITraceScopeEndedAtNext&) = delete;

private:
    OVTraceSlot* sample;
};
