#pragma once

#include "core/OVTrace.h"
#include "core/TString.h"

// Brackets a block with one trace-profiler sample (warm-up count 20), ended on
// every way out. The label is a long-lived TString so that tracing a hot path
// builds no text.
class AITraceScope {
public:
    explicit AITraceScope(const TString& label) : name(label) { gTrace.beginSample(name, 20); }
    ~AITraceScope() { gTrace.endSample(name); }
    AITraceScope(const AITraceScope&) = delete;
    AITraceScope& operator=(const AITraceScope&) = delete;

private:
    const TString& name;
};
