#include "core/OVTrace.h"

#include <cstdio>
#include <thread>

#include "core/AppClock.h"
#include "core/TextUtils.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"

struct OVTraceSlot {
    OVTraceSample sample;
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
};

namespace {
// Every start of any profiler gets its own number, so a name bound to one
// profiler, or to an earlier start, never finds a stale slot.
std::atomic<uint32_t> gGenerations{0};

// Holds a sample's own lock for the life of the guard.
class SlotGuard {
public:
    explicit SlotGuard(OVTraceSlot& held) : slot(held) {
        while (slot.busy.test_and_set(std::memory_order_acquire)) {
            while (slot.busy.test(std::memory_order_relaxed)) {
                std::this_thread::yield();
            }
        }
    }
    ~SlotGuard() { slot.busy.clear(std::memory_order_release); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    OVTraceSlot& slot;
};
}  // namespace

// Samples are timed by the cheap reading of the monotonic clock: two reads
// per sample on paths traced hundreds of times per planner step.
OVTrace::OVTrace() : now(plat::cheapMonotonicSeconds) {}

OVTrace::~OVTrace() = default;

void OVTrace::setTimeSource(TimeSource source) {
    std::lock_guard<std::mutex> hold(lock);
    now = source ? source : plat::cheapMonotonicSeconds;
}

void OVTrace::init() {
    std::lock_guard<std::mutex> hold(lock);
    // The first read of a clock may set it up (the cheap clock measures its
    // rate): done here, not inside the first sample.
    now();
    if (!slots) {
        slots = std::make_unique<OVTraceSlot[]>(kMaxSamples);
    }
    for (int i = 0; i < kMaxSamples; ++i) {
        slots[i].sample = OVTraceSample();
    }
    nextFree = 0;
    generation.store(gGenerations.fetch_add(1) + 1, std::memory_order_relaxed);
    started.store(true, std::memory_order_release);
}

OVTraceSlot* OVTrace::findLocked(const TString& name) const {
    for (int32_t i = 0; i < nextFree; ++i) {
        if (slots[i].sample.name == name) {
            return &slots[i];
        }
    }
    return nullptr;
}

OVTraceSlot* OVTrace::findOrTakeLocked(const TString& name, int32_t warmUp) {
    if (OVTraceSlot* found = findLocked(name)) {
        return found;
    }
    if (nextFree >= kMaxSamples) {
        return nullptr;
    }
    OVTraceSlot& slot = slots[nextFree++];
    SlotGuard hold(slot);
    slot.sample.inUse = 1;
    slot.sample.name = name;
    slot.sample.warmUp = warmUp;
    return &slot;
}

OVTraceSlot* OVTrace::beginNamed(OVTraceName& name, int32_t warmUp) {
    const uint32_t current = generation.load(std::memory_order_relaxed);
    const uint32_t binding = name.binding.load(std::memory_order_acquire);
    OVTraceSlot* slot = nullptr;
    if ((binding >> 8) == current) {
        slot = &slots[binding & 0xff];
    } else {
        std::lock_guard<std::mutex> hold(lock);
        slot = findOrTakeLocked(name.name, warmUp);
        if (slot == nullptr) {
            return nullptr;
        }
        name.binding.store((current << 8) | static_cast<uint32_t>(slot - slots.get()),
                           std::memory_order_release);
    }
    beginTimed(*slot);
    return slot;
}

int32_t OVTrace::beginTimed(OVTraceSlot& slot) {
    const double start = now();
    SlotGuard hold(slot);
    slot.sample.startTime = start;
    return ++slot.sample.calls;
}

void OVTrace::endTimed(OVTraceSlot& slot) {
    const double end = now();
    SlotGuard hold(slot);
    OVTraceSample* s = &slot.sample;
    s->endTime = end;
    const double duration = s->endTime - s->startTime;
    if (s->calls == 1) {
        s->average = duration;
    } else {
        s->average = static_cast<double>(0.7f) * s->average + static_cast<double>(0.3f) * duration;
    }
    if (s->calls < s->warmUp) {
        return;
    }
    const bool warmUpCall = s->calls == s->warmUp;
    if (warmUpCall || duration < s->minimum) {
        s->minimum = duration;
        s->minimumIndex = s->calls;
    }
    if (warmUpCall || duration > s->maximum) {
        s->maximum = duration;
        s->maximumIndex = s->calls;
    }
    if (duration > 2.0 * s->average) {
        ++s->above;
    }
}

int32_t OVTrace::beginSample(const TString& name, int32_t warmUp) {
    if (!isStarted()) {
        return 0;
    }
    OVTraceSlot* slot = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        slot = findOrTakeLocked(name, warmUp);
    }
    return slot != nullptr ? beginTimed(*slot) : 0;
}

void OVTrace::endSample(const TString& name) {
    if (!isStarted()) {
        return;
    }
    OVTraceSlot* slot = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock);
        slot = findLocked(name);
    }
    if (slot != nullptr) {
        endTimed(*slot);
    }
}

bool OVTrace::findSample(const TString& name, OVTraceSample& out) const {
    std::lock_guard<std::mutex> hold(lock);
    if (!slots) {
        return false;
    }
    OVTraceSlot* slot = findLocked(name);
    if (slot == nullptr) {
        return false;
    }
    SlotGuard held(*slot);
    out = slot->sample;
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
    std::lock_guard<std::mutex> hold(lock);
    std::string xml = "<TraceDump>\n";
    xml += "<TimeStarted>" + doubleToTString(gAppTime).toUtf8() + "</TimeStarted>\n";
    for (int32_t i = 0; i < nextFree; ++i) {
        OVTraceSample s;
        {
            SlotGuard held(slots[i]);
            s = slots[i].sample;
        }
        if (!s.inUse) {
            continue;
        }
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
