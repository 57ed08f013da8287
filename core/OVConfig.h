#pragma once

#include <cstdint>
#include <map>

#include "core/TString.h"
#include "platform/RecursiveLock.h"

/*
================================================================================
OVConfig

The game's settings: a map from key texts to value texts. Numbers and truth
values are stored as decimal texts and converted when read. Every reader
passes the default it wants when the key is absent.

The store is shared by the window thread, the init and loader threads and the
lobby worker, so every operation takes the store's lock; values are handed
out as copies.
================================================================================
*/
class OVConfig {
public:
    void setConfigValue(const TString& key, const TString& value);
    TString getConfigValue(const TString& key, const TString& defaultValue) const;
    bool getConfigBool(const TString& key, bool defaultValue) const;
    int32_t getConfigInt(const TString& key, int32_t defaultValue) const;
    uint32_t getConfigUnsigned(const TString& key, uint32_t defaultValue) const;
    bool hasConfigValue(const TString& key) const;
    void clearConfig();

protected:
    // Keys order by their UTF-16 units as unsigned numbers, shorter first on a
    // common prefix, case-sensitively: exactly std::u16string_view's order.
    std::map<TString, TString, std::less<>> values;
    mutable plat::RecursiveLock lock;
};

extern OVConfig gConfig;
