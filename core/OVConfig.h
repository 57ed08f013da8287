#pragma once

#include <cstdint>
#include <map>

#include "core/TString.h"
#include "platform/RecursiveLock.h"

class OVLog;

// The guest login's password is a setting rather than a constant baked into
// the program, so it can be changed without a new build.
inline constexpr const char16_t* kGuestPasswordKey = u"guestPassword";
inline constexpr const char16_t* kGuestPasswordDefault = u"tulip";
// The update page is this base address plus "updates.html?v=" and the client
// version. A setting rather than a constant, so the site can move without a
// new build; never taken from anything a server sends. The default lies under
// ".invalid", which never resolves, as no update site is run for this game.
inline constexpr const char16_t* kUpdateSiteKey = u"updateSite";
inline constexpr const char16_t* kUpdateSiteDefault = u"https://www.trellanetables.invalid/";
// The Internet password: never written to the settings file, never logged.
inline constexpr const char16_t* kNetPasswordKey = u"netpassword";

// The volumes (percent) and card set played while the player has chosen none:
// the sound manager, the table's cards, the options panel and the settings'
// load defaults all use these, so what the panel shows is what is heard and
// drawn, on every run.
inline constexpr int kDefaultMusicVolumePercent = 90;
inline constexpr int kDefaultEffectsVolumePercent = 100;
inline constexpr int kDefaultCardSet = 2;

/*
================================================================================
OVConfig

The game's settings: a map from key texts to value texts. Numbers and truth
values are stored as decimal texts and converted when read. Every reader
passes the default it wants when the key is absent.

The values persist in the settings file (plat::SettingsFile). loadConfig()
runs once at start-up and copies the known keys in. There are two layers of
defaults: when the settings file exists but lacks a key, loading stores the
key's load default (or leaves it absent); when there is no settings file at
all (the first run), nothing is stored and every reader gets the default it
passes. A value longer than 1023 UTF-16 units counts as missing.

A part that changes a setting sets it in the map and then saves that one key
with saveConfigValue(), which writes it through to the file at once and
atomically. The Internet password is the exception: it is kept in memory only
and dumpConfig() masks it.

The store is shared by the window thread, the init and loader threads and the
lobby worker, so every operation takes the store's lock; values are handed
out as copies. Saves are serialised on a lock of their own, so a slow disk
never holds up a reader.

  gConfig.setConfigValue(u"cfgCardSet", intToTString(3));
  gConfig.saveConfigValue(u"cfgCardSet");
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

    void loadConfig();
    // Writes the key's value (or "1" when the key is absent) to the settings
    // file. False, with a log line, when it could not be written or the key is
    // one that is never persisted.
    bool saveConfigValue(const TString& key);
    // Writes every entry to the log at level 1, the Internet password masked.
    void dumpConfig() const;
    void dumpConfig(OVLog& log) const;

    // The password the login dialog sends with the guest user name.
    TString getGuestPassword() const;
    // The update site's base address (kUpdateSiteKey, else its default).
    TString getUpdateSiteAddress() const;

    // Longest value, in UTF-16 units, that loading accepts.
    static constexpr size_t kMaxValueUnits = 1023;

protected:
    // Keys order by their UTF-16 units as unsigned numbers, shorter first on a
    // common prefix, case-sensitively: exactly std::u16string_view's order.
    std::map<TString, TString, std::less<>> values;
    mutable plat::RecursiveLock lock;
    plat::RecursiveLock saveLock;
};

extern OVConfig gConfig;
