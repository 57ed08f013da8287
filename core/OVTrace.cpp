#include "core/OVTrace.h"

#include <cstdio>

#include "core/AppClock.h"
#include "core/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Places.h"

OVTrace::OVTrace() : now(getTimeInSeconds) {}

void OVTrace::setTimeSource(TimeSource source) {
    std::lock_guard<std::mutex> hold(lock);
    now = source ? source : getTimeInSeconds;
}

void OVTrace::init() {
    std::lock_guard<std::mutex> hold(lock);
    samples.clear();
    samples.reserve(kMaxSamples);
    for (int i = 0; i < kMaxSamples; ++i) {
        samples.push_back(std::make_unique<OVTraceSample>());
    }
    nextFree = 0;
}

OVTraceSample* OVTrace::findLocked(const TString& name) {
    for (int32_t i = 0; i < nextFree; ++i) {
        if (samples[i]->name == name) {
            return samples[i].get();
        }
    }
    return nullptr;
}

int32_t OVTrace::beginSample(const TString& name, int32_t warmUp) {
    std::lock_guard<std::mutex> hold(lock);
    OVTraceSample* sample = findLocked(name);
    if (sample == nullptr) {
        if (nextFree >= static_cast<int32_t>(samples.size())) {
            return 0;
        }
        sample = samples[nextFree++].get();
        sample->inUse = 1;
        sample->name = name;
        sample->warmUp = warmUp;
    }
    sample->startTime = now();
    return ++sample->calls;
}

void OVTrace::endSample(const TString& name) {
    std::lock_guard<std::mutex> hold(lock);
    OVTraceSample* s = findLocked(name);
    if (s == nullptr) {
        return;
    }
    s->endTime = now();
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

bool OVTrace::findSample(const TString& name, OVTraceSample& out) const {
    std::lock_guard<std::mutex> hold(lock);
    for (int32_t i = 0; i < nextFree; ++i) {
        if (samples[i]->name == name) {
            out = *samples[i];
            return true;
        }
    }
    return false;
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
        const OVTraceSample& s = *samples[i];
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
