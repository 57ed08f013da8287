#include "core/OVTrace.h"

#include <cstdio>

#include "core/AppClock.h"
#include "core/TextUtils.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"

// Written by one thread only, and read by a report perhaps while that thread
// traces: every figure is an atomic written whole with a plain store, never
// a read-modify-write.
struct alignas(64) OVTraceSlot {
    std::atomic<double> startTime{0.0};
    std::atomic<double> endTime{0.0};
    std::atomic<double> maximum{0.0};
    std::atomic<double> minimum{0.0};
    std::atomic<double> average{0.0};
    std::atomic<int32_t> calls{0};
    std::atomic<int32_t> above{0};
    std::atomic<int32_t> maximumIndex{0};
    std::atomic<int32_t> minimumIndex{0};
    int32_t warmUp = 0;  // the writing thread's copy of its place's

    void reset(int32_t warmUpCount) {
        constexpr auto r = std::memory_order_relaxed;
        startTime.store(0.0, r);
        endTime.store(0.0, r);
        maximum.store(0.0, r);
        minimum.store(0.0, r);
        average.store(0.0, r);
        calls.store(0, r);
        above.store(0, r);
        maximumIndex.store(0, r);
        minimumIndex.store(0, r);
        warmUp = warmUpCount;
    }

    OVTraceSample read() const {
        constexpr auto r = std::memory_order_relaxed;
        OVTraceSample s;
        s.startTime = startTime.load(r);
        s.endTime = endTime.load(r);
        s.maximum = maximum.load(r);
        s.minimum = minimum.load(r);
        s.average = average.load(r);
        s.calls = calls.load(r);
        s.above = above.load(r);
        s.maximumIndex = maximumIndex.load(r);
        s.minimumIndex = minimumIndex.load(r);
        return s;
    }
};

struct OVTrace::Place {
    OVTraceSlot figures;  // of the thread that named the place
    TString name;         // empty until named
    int32_t warmUp = 0;
    uint32_t writer = 0;  // that thread's token; set before the place is published
};

struct OVTrace::ThreadFigures {
    uint32_t token;
    std::unique_ptr<OVTraceSlot[]> figures;  // by place
};

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;

// Every start of any profiler gets its own number, so a name bound to one
// profiler, or to an earlier start, never finds a stale place, and a thread
// never uses figures of an earlier start.
std::atomic<uint32_t> gGenerations{0};

// Each thread's token, given on its first naming of a place; 0 before.
std::atomic<uint32_t> gThreadTokens{0};
thread_local uint32_t tToken = 0;
// The calling thread's figures of the places other threads named, in the
// profiler start they belong to (owned by that profiler).
thread_local uint32_t tOthersGeneration = 0;
thread_local OVTraceSlot* tOthers = nullptr;

// The sample this thread ended with endSampleAtNext and has not timed yet;
// the profiler and start it belongs to tell a stale one.
struct PendingEnd {
    const OVTrace* owner = nullptr;
    uint32_t generation = 0;
    OVTraceSlot* slot = nullptr;
};
thread_local PendingEnd tPending;

uint32_t threadToken() {
    if (tToken == 0) {
        tToken = gThreadTokens.fetch_add(1, kRelaxed) + 1;
    }
    return tToken;
}

// Adds one thread's figures of a name into the report of the others; a
// single thread's figures are taken unchanged.
void addFigures(OVTraceSample& into, const OVTraceSample& more) {
    if (more.calls == 0) {
        return;
    }
    if (into.calls == 0) {
        into = more;
        return;
    }
    const double total = static_cast<double>(into.calls) + static_cast<double>(more.calls);
    into.average = (into.average * into.calls + more.average * more.calls) / total;
    into.calls += more.calls;
    into.above += more.above;
    if (more.endTime > into.endTime) {
        into.startTime = more.startTime;
        into.endTime = more.endTime;
    }
    // An index of 0: that thread has not reached the warm-up count.
    if (more.minimumIndex != 0 && (into.minimumIndex == 0 || more.minimum < into.minimum)) {
        into.minimum = more.minimum;
        into.minimumIndex = more.minimumIndex;
    }
    if (more.maximumIndex != 0 && (into.maximumIndex == 0 || more.maximum > into.maximum)) {
        into.maximum = more.maximum;
        into.maximumIndex = more.maximumIndex;
    }
}
}  // namespace

// Samples are timed by the cheap reading of the monotonic clock: two reads
// per sample on paths traced hundreds of times per planner step.
OVTrace::OVTrace() : now(plat::cheapMonotonicSeconds) {}

OVTrace::~OVTrace() {
    if (tPending.owner == this) {
        tPending = PendingEnd{};
    }
}

void OVTrace::setTimeSource(TimeSource source) {
    std::lock_guard<std::mutex> hold(lock);
    now = source ? source : plat::cheapMonotonicSeconds;
    chooseReading();
}

// The default source is the cycle counter scaled; reading the counter here
// gives the same values without a call per reading.
void OVTrace::chooseReading() {
    inlineCycles = false;
    if (now == plat::cheapMonotonicSeconds) {
        cycles = plat::cycleScale();
        inlineCycles = cycles.usable;
    }
}

double OVTrace::readClock() const {
    const double t = inlineCycles ? cycles.toSeconds(plat::readCycleCounter()) : now();
    if (tPending.slot != nullptr) {
        OVTraceSlot* slot = tPending.slot;
        tPending.slot = nullptr;
        if (tPending.owner == this && tPending.generation == generation.load(kRelaxed)) {
            endTimedAt(*slot, t);
        }
    }
    return t;
}

void OVTrace::settlePending() const {
    if (tPending.slot != nullptr && tPending.owner == this) {
        readClock();
    }
}

void OVTrace::init() {
    std::lock_guard<std::mutex> hold(lock);
    // The first read of a clock may set it up (the cheap clock measures its
    // rate): done here, not inside the first sample.
    now();
    chooseReading();
    if (tPending.owner == this) {
        tPending = PendingEnd{};
    }
    if (!places) {
        places = std::make_unique<Place[]>(kMaxSamples);
    }
    for (int i = 0; i < kMaxSamples; ++i) {
        Place& place = places[i];
        place.figures.reset(0);
        place.name = TString();
        place.warmUp = 0;
        place.writer = 0;
    }
    others.clear();
    nextFree = 0;
    generation.store(gGenerations.fetch_add(1) + 1, kRelaxed);
    started.store(true, std::memory_order_release);
}

OVTrace::Place* OVTrace::findLocked(const TString& name) const {
    for (int32_t i = 0; i < nextFree; ++i) {
        if (places[i].name == name) {
            return &places[i];
        }
    }
    return nullptr;
}

OVTrace::Place* OVTrace::findOrTakeLocked(const TString& name, int32_t warmUp) {
    if (Place* found = findLocked(name)) {
        return found;
    }
    if (nextFree >= kMaxSamples) {
        return nullptr;
    }
    Place& place = places[nextFree++];
    place.name = name;
    place.warmUp = warmUp;
    place.writer = threadToken();
    place.figures.reset(warmUp);
    return &place;
}

OVTraceSlot* OVTrace::otherFigures(bool create) {
    const uint32_t current = generation.load(kRelaxed);
    if (tOthersGeneration != current) {
        const uint32_t token = threadToken();
        std::lock_guard<std::mutex> hold(lock);
        OVTraceSlot* found = nullptr;
        for (const ThreadFigures& thread : others) {
            if (thread.token == token) {
                found = thread.figures.get();
            }
        }
        if (found == nullptr) {
            if (!create) {
                return nullptr;
            }
            others.push_back(ThreadFigures{token, std::make_unique<OVTraceSlot[]>(kMaxSamples)});
            found = others.back().figures.get();
        }
        tOthers = found;
        tOthersGeneration = current;
    }
    return tOthers;
}

OVTraceSlot* OVTrace::figuresOf(Place& place, bool create) {
    if (place.writer == tToken) {
        return &place.figures;
    }
    OVTraceSlot* figures = otherFigures(create);
    if (figures == nullptr) {
        return nullptr;
    }
    OVTraceSlot& mine = figures[&place - places.get()];
    mine.warmUp = place.warmUp;
    return &mine;
}

OVTraceSlot* OVTrace::beginNamed(OVTraceName& name, int32_t warmUp) {
    const uint32_t current = generation.load(kRelaxed);
    const uint32_t binding = name.binding.load(std::memory_order_acquire);
    Place* place = nullptr;
    if ((binding >> 8) == current) {
        place = &places[binding & 0xff];
    } else {
        std::lock_guard<std::mutex> hold(lock);
        place = findOrTakeLocked(name.name, warmUp);
        if (place == nullptr) {
            return nullptr;
        }
        name.binding.store((current << 8) | static_cast<uint32_t>(place - places.get()),
                           std::memory_order_release);
    }
    OVTraceSlot* figures = figuresOf(*place, true);
    beginTimed(*figures);
    return figures;
}

int32_t OVTrace::beginTimed(OVTraceSlot& slot) {
    slot.startTime.store(readClock(), kRelaxed);
    const int32_t calls = slot.calls.load(kRelaxed) + 1;
    slot.calls.store(calls, kRelaxed);
    return calls;
}

void OVTrace::endTimed(OVTraceSlot& slot) {
    endTimedAt(slot, readClock());
}

void OVTrace::endAtNext(OVTraceSlot& slot) {
    if (tPending.slot != nullptr) {
        readClock();  // two deferred ends in a row: the first is timed now
    }
    tPending = PendingEnd{this, generation.load(kRelaxed), &slot};
}

void OVTrace::endTimedAt(OVTraceSlot& slot, double end) const {
    const int32_t calls = slot.calls.load(kRelaxed);
    if (calls == 0) {
        return;  // this thread never began the name
    }
    slot.endTime.store(end, kRelaxed);
    const double duration = end - slot.startTime.load(kRelaxed);
    const double average = calls == 1 ? duration
                                      : static_cast<double>(0.7f) * slot.average.load(kRelaxed) +
                                            static_cast<double>(0.3f) * duration;
    slot.average.store(average, kRelaxed);
    if (calls < slot.warmUp) {
        return;
    }
    const bool warmUpCall = calls == slot.warmUp;
    if (warmUpCall || duration < slot.minimum.load(kRelaxed)) {
        slot.minimum.store(duration, kRelaxed);
        slot.minimumIndex.store(calls, kRelaxed);
    }
    if (warmUpCall || duration > slot.maximum.load(kRelaxed)) {
        slot.maximum.store(duration, kRelaxed);
        slot.maximumIndex.store(calls, kRelaxed);
    }
    if (duration > 2.0 * average) {
        slot.above.store(slot.above.load(kRelaxed) + 1, kRelaxed);
    }
}

int32_t OVTrace::beginSample(const TString& name, int32_t warmUp) {
    if (!isStarted()) {
        return 0;
    }
    Place* place = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        place = findOrTakeLocked(name, warmUp);
    }
    return place != nullptr ? beginTimed(*figuresOf(*place, true)) : 0;
}

void OVTrace::endSample(const TString& name) {
    if (!isStarted()) {
        return;
    }
    Place* place = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        place = findLocked(name);
    }
    if (place == nullptr) {
        return;
    }
    if (OVTraceSlot* figures = figuresOf(*place, false)) {
        endTimed(*figures);
    }
}

OVTraceSample OVTrace::reportLocked(const Place& place) const {
    OVTraceSample report;
    addFigures(report, place.figures.read());
    const size_t at = static_cast<size_t>(&place - places.get());
    for (const ThreadFigures& thread : others) {
        addFigures(report, thread.figures[at].read());
    }
    report.name = place.name;
    report.inUse = 1;
    report.warmUp = place.warmUp;
    return report;
}

bool OVTrace::findSample(const TString& name, OVTraceSample& out) const {
    settlePending();
    std::lock_guard<std::mutex> hold(lock);
    if (!places) {
        return false;
    }
    const Place* place = findLocked(name);
    if (place == nullptr) {
        return false;
    }
    out = reportLocked(*place);
    return true;
}

namespace {
std::string general(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}
}  // namespace

std::string OVTrace::toXml() const {
    settlePending();
    std::lock_guard<std::mutex> hold(lock);
    std::string xml = "<TraceDump>\n";
    xml += "<TimeStarted>" + doubleToTString(gAppTime).toUtf8() + "</TimeStarted>\n";
    for (int32_t i = 0; i < nextFree; ++i) {
        const OVTraceSample s = reportLocked(places[i]);
        xml += "<sample name=\"" + s.name.toUtf8() + "\">\n";
        xml += "\t<NumTimesCalled>" + std::to_string(s.calls) + "</NumTimesCalled>\n";
        xml += "\t<minTime>" + general(s.minimum) + "</minTime>\n";
        xml += "\t<minTimeIndex>" + std::to_string(s.minimumIndex) + "</minTimeIndex>\n";
        xml += "\t<maxTime>" + general(s.maximum) + "</maxTime>\n";
        xml += "\t<maxTimeIndex>" + std::to_string(s.maximumIndex) + "</maxTimeIndex>\n";
        xml += "\t<AvgTime>" + general(s.average) + "</AvgTime>\n";
        xml += "\t<NumTimesAboveDeviation>" + intToTString(s.above).toUtf8() +
               "</NumTimesAboveDeviation>\n";
        xml += "</sample>\n";
    }
    xml += "</TraceDump>\n";
    return xml;
}

bool OVTrace::dumpToFile() {
    return dumpToFile(plat::mapLegacyPath("c:\\ovTrace.xml"));
}

bool OVTrace::dumpToFile(const std::string& path) {
    const std::string xml = toXml();
    plat::ensureDirectory(plat::parentDirectory(path), 0700);
    return plat::writeFileAtomic(path, xml.data(), xml.size(), 0644);
}
