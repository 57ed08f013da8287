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
