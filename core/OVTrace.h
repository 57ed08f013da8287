#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/TString.h"
#include "platform/Clock.h"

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
looked up by name nor does it take the profiler's lock.

Every thread keeps its own figures of a name, written by that thread alone
with plain stores: tracing takes no lock and no locked instruction. The
thread that traces a name first writes them into the name's sample itself;
any other thread that traces the same name gets figures of its own, which the
profiler adds in when it reports. A name traced by one thread therefore reads
exactly as the one sequence of its calls. A name traced by several threads
reads as:
  - calls and "above": the sums over the threads;
  - minimum and maximum: the smallest minimum and the largest maximum of the
    threads that reached the warm-up count, with the call index at which that
    thread recorded it (its own call count; of equal values the first
    thread's stays); 0 and 0 while no thread reached it;
  - average: the threads' moving averages weighted by their calls.
Each thread counts its own warm-up, and a thread's begin and end time only
its own calls, so two threads in the same section at once never spoil each
other's durations. An end by a thread that never began the name does
nothing.

A section followed at once by another traced section (one of a run of
offers, with nothing but the loop between) can be ended with
endSampleAtNext(): its end is then timed by the same clock reading as the
calling thread's next begin or end of any sample, which saves one reading
per call on the hottest paths. Until that next event the call is counted but
not yet timed; a report taken by the same thread times it first. A pending
end of another profiler, or of an earlier start, is dropped (the call stays
counted, untimed).

Naming a sample and reading the figures take the profiler's lock. A report
taken while another thread traces may show that thread's latest call half
counted. init() must not run while another thread traces; the program entry
calls it once, first.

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

// One thread's figures of one traced name; opaque outside the profiler.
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
    // Ends the sample at this thread's next begin or end of a sample, with
    // that event's clock reading; only where that event follows at once.
    void endSampleAtNext(OVTraceSlot* sample) {
        if (sample != nullptr) {
            endAtNext(*sample);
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
    struct Place;
    struct ThreadFigures;

    OVTraceSlot* beginNamed(OVTraceName& name, int32_t warmUp);
    int32_t beginTimed(OVTraceSlot& slot);
    void endTimed(OVTraceSlot& slot);
    void endAtNext(OVTraceSlot& slot);
    // One clock reading, which first ends this thread's pending sample, if
    // any.
    double readClock() const;
    // Times this thread's pending end, if it is this start's, with a fresh
    // reading.
    void settlePending() const;
    void endTimedAt(OVTraceSlot& slot, double end) const;
    // Whether the default time source may be read through the cycle counter
    // inline. Set with the source.
    void chooseReading();
    // The place of a name; null when it has none. Under the profiler's lock.
    Place* findLocked(const TString& name) const;
    // As above, but a name without one is given the next free place, with
    // the calling thread as the writer of its sample; null when all are
    // taken.
    Place* findOrTakeLocked(const TString& name, int32_t warmUp);
    // The calling thread's figures of a place: the place's own when this
    // thread named it, else this thread's own figures for it (made on first
    // use when create is set; null otherwise). Not under the lock.
    OVTraceSlot* figuresOf(Place& place, bool create);
    OVTraceSlot* otherFigures(bool create);
    // Every thread's figures of a place added up. Under the lock.
    OVTraceSample reportLocked(const Place& place) const;

    std::unique_ptr<Place[]> places;  // kMaxSamples once started, never freed before the end
    int32_t nextFree = 0;
    // The figures of threads other than the one that named a place, one
    // array of kMaxSamples per thread; under the lock.
    std::vector<ThreadFigures> others;
    std::atomic<uint32_t> generation{0};
    std::atomic<bool> started{false};
    TimeSource now;
    bool inlineCycles = false;
    plat::CycleScale cycles;
    mutable std::mutex lock;
};

extern OVTrace gTrace;
