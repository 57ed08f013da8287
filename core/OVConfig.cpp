#include "core/OVConfig.h"

#include "core/TextUtils.h"

void OVConfig::setConfigValue(const TString& key, const TString& value) {
    plat::ScopedLock hold(lock);
    values[key] = value;
}

TString OVConfig::getConfigValue(const TString& key, const TString& defaultValue) const {
    plat::ScopedLock hold(lock);
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

bool OVConfig::getConfigBool(const TString& key, bool defaultValue) const {
    plat::ScopedLock hold(lock);
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : tStringToInt(it->second) != 0;
}

int32_t OVConfig::getConfigInt(const TString& key, int32_t defaultValue) const {
    plat::ScopedLock hold(lock);
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : tStringToInt(it->second);
}

uint32_t OVConfig::getConfigUnsigned(const TString& key, uint32_t defaultValue) const {
    plat::ScopedLock hold(lock);
    const auto it = values.find(key);
    return it == values.end() ? defaultValue : tStringToUnsigned(it->second);
}

bool OVConfig::hasConfigValue(const TString& key) const {
    plat::ScopedLock hold(lock);
    return values.find(key) != values.end();
}

void OVConfig::clearConfig() {
    plat::ScopedLock hold(lock);
    values.clear();
}
