#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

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
(its begin and end do nothing). Nothing is traced before init(), which starts
the profiler; until then a begin and an end cost one load and a branch.

Hot paths name their section with an OVTraceName kept for the life of the
process: the name remembers its sample, so after its first call it is neither
looked up by name nor does it take the profiler's lock. Each sample has its
own small lock, held only while its figures change: the window thread and the
AI thread both trace, almost never under one name at once. Naming a sample
and reading the figures take the profiler's lock.

init() must not run while another thread traces; the program entry calls it
once, first.

dumpToFile() writes everything as XML to "ovTrace.xml" in the state directory.

  static OVTraceName label(u"AISolver::makeMove");
  OVTraceSlot* sample = gTrace.beginSample(label, 20);
  ...
  gTrace.endSample(sample);

  gTrace.beginSample(u"CMNPlayer::think", 20);   // by name, for colder paths
  gTrace.endSample(u"CMNPlayer::think");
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

// A sample with its own lock; opaque outside the profiler.
struct OVTraceSlot;

// A traced name that remembers its sample in the profiler that last traced it.
class OVTraceName {
public:
    explicit OVTraceName(const char16_t* text) : name(text) {}
    OVTraceName(const OVTraceName&) = delete;
    OVTraceName& operator=(const OVTraceName&) = delete;
    const TString& getText() const { return name; }

private:
    friend class OVTrace;
    TString name;
    // The profiler's start number in the high bits, the sample's place in
    // the low 8; 0 until the name is first traced.
    std::atomic<uint32_t> binding{0};
};

class OVTrace {
public:
    static constexpr int kMaxSamples = 200;
    using TimeSource = double (*)();

    OVTrace();
    ~OVTrace();
    OVTrace(const OVTrace&) = delete;
    OVTrace& operator=(const OVTrace&) = delete;

    // Starts (or restarts, forgetting every sample) the profiler.
    void init();
    bool isStarted() const { return started.load(std::memory_order_acquire); }

    // Returns the sample's call count after this call; 0 when the name could
    // not be traced (the profiler is not started, or every sample is taken).
    int32_t beginSample(const TString& name, int32_t warmUp);
    void endSample(const TString& name);

    // The same through a long-lived name: the sample to end, or null when the
    // name is not traced (endSample then does nothing).
    OVTraceSlot* beginSample(OVTraceName& name, int32_t warmUp) {
        return isStarted() ? beginNamed(name, warmUp) : nullptr;
    }
    void endSample(OVTraceSlot* sample) {
        if (sample != nullptr) {
            endTimed(*sample);
        }
    }

    // Writes the XML trace; false when the file cannot be written.
    bool dumpToFile();
    bool dumpToFile(const std::string& path);

    std::string toXml() const;
    // A copy of the named sample, for inspection; false when it is not traced.
    bool findSample(const TString& name, OVTraceSample& out) const;
    // The clock the samples are timed with; tests fix it. Set it before
    // tracing starts.
    void setTimeSource(TimeSource source);

private:
    OVTraceSlot* beginNamed(OVTraceName& name, int32_t warmUp);
    int32_t beginTimed(OVTraceSlot& slot);
    void endTimed(OVTraceSlot& slot);
    // The slot of a name; null when it has none. Under the profiler's lock.
    OVTraceSlot* findLocked(const TString& name) const;
    // As above, but a name without one is given the next free slot; null
    // when all are taken.
    OVTraceSlot* findOrTakeLocked(const TString& name, int32_t warmUp);

    std::unique_ptr<OVTraceSlot[]> slots;  // kMaxSamples once started, never freed before the end
    int32_t nextFree = 0;
    std::atomic<uint32_t> generation{0};
    std::atomic<bool> started{false};
    TimeSource now;
    mutable std::mutex lock;
};

extern OVTrace gTrace;
