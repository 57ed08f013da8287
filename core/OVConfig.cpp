/*
 * Keeps settings as text under text keys in one map guarded by a lock, with typed getters that
 * parse the stored text on each read and return the caller's default only when the key is absent.
 * loadConfig reads a fixed list of keys from the settings file, applies each rule's default or
 * rewrite, and stores the results. saveConfigValue writes one key back to the file at a time, with
 * saves serialised by a second lock, and refuses the network password. dumpConfig logs a copy of
 * the map with a nonempty network password masked.
 */
#include "core/OVConfig.h"

#include <utility>
#include <vector>

#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "platform/Places.h"
#include "platform/SettingsFile.h"

void OVConfig::setConfigValue(const TString& key, const TString& value) {
    plat::ScopedLock hold(lock);
    // Replaces any earlier value stored under the key.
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
    // A present value is true when tStringToInt reads it as nonzero; the default is used only when
    // the key is missing.
    return it == values.end() ? defaultValue : tStringToInt(it->second) != 0;
}

int32_t OVConfig::getConfigInt(const TString& key, int32_t defaultValue) const {
    plat::ScopedLock hold(lock);
    const auto it = values.find(key);
    // A present value is never replaced by the default, even when its text is not a number.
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

TString OVConfig::getGuestPassword() const {
    // The default applies only when the key is absent. loadConfig also stores this default when
    // the file exists but lacks the key.
    return getConfigValue(kGuestPasswordKey, kGuestPasswordDefault);
}

TString OVConfig::getUpdateSiteAddress() const {
    // An emptied value means "not set", not "no site".
    const TString address = getConfigValue(kUpdateSiteKey, kUpdateSiteDefault);
    // As a result, callers receive either a nonempty stored address or kUpdateSiteDefault.
    return address.empty() ? TString(kUpdateSiteDefault) : address;
}

namespace {

// What loading does with a stored value before keeping it.
enum class LoadRewrite {
    None,
    NetType,           // anything but "dp" and "tcp" becomes "tcp"
    RememberPassword,  // anything but "0" becomes "1"
};

// One key to load, the text stored when the file lacks it, and the rewrite applied only to a value
// actually found in the file.
struct LoadRule {
    const char16_t* key;
    const char16_t* missingDefault;  // null: a missing value stays absent
    LoadRewrite rewrite;
};

// The keys loading reads, in order, with what it stores when the settings file
// exists but lacks the value. The volumes and the card set are the defaults
// every reader uses, spelled as text; the asserts keep the two together.
static_assert(kDefaultMusicVolumePercent == 90 && kDefaultEffectsVolumePercent == 100 &&
              kDefaultCardSet == 2);
// Rules with a null default leave the key absent when the file lacks it, so each getter's own
// default applies. kUpdateSiteKey is one of these and falls back through getUpdateSiteAddress.
constexpr LoadRule kLoadRules[] = {
    {u"playername", nullptr, LoadRewrite::None},
    {u"cfgUseStencilShadow", nullptr, LoadRewrite::None},
    {u"cfgWindowHeight", nullptr, LoadRewrite::None},
    {u"cfgWindowWidth", nullptr, LoadRewrite::None},
    {u"cfgRestoreWindowHeight", nullptr, LoadRewrite::None},
    {u"cfgRestoreWindowWidth", nullptr, LoadRewrite::None},
    {u"cfgRestoreWindowMinX", u"X", LoadRewrite::None},
    {u"cfgRestoreWindowMinY", u"X", LoadRewrite::None},
    {u"cfgWindowShowCmd", u"X", LoadRewrite::None},
    {u"cfgWindowFlags", u"X", LoadRewrite::None},
    {u"cfgWindowMinimizedX", u"X", LoadRewrite::None},
    {u"cfgWindowMinimizedY", u"X", LoadRewrite::None},
    {u"cfgWindowMaximizedX", u"X", LoadRewrite::None},
    {u"cfgWindowMaximizedY", u"X", LoadRewrite::None},
    {u"cfgMaxDIBufferSize", nullptr, LoadRewrite::None},
    {u"masServerIP", nullptr, LoadRewrite::None},
    {u"masServerIP2", nullptr, LoadRewrite::None},
    {u"timeMSIPLastUpdated", nullptr, LoadRewrite::None},
    {u"netType", nullptr, LoadRewrite::NetType},
    {u"localCharacter", u"0", LoadRewrite::None},
    {u"fullscreen", u"1", LoadRewrite::None},
    {u"netusername", u"", LoadRewrite::None},
    {u"rememberPassword", u"1", LoadRewrite::RememberPassword},
    {kNetPasswordKey, u"", LoadRewrite::None},
    {u"cbtexture", u"", LoadRewrite::None},
    {u"musicVolumeP", u"90", LoadRewrite::None},
    {u"sfxVolumeP", u"100", LoadRewrite::None},
    {u"cfgCardSet", u"2", LoadRewrite::None},
    {u"cfgIsFullscreen", u"0", LoadRewrite::None},
    {u"cfgIsMaximized", u"0", LoadRewrite::None},
    {kGuestPasswordKey, kGuestPasswordDefault, LoadRewrite::None},
    {kUpdateSiteKey, nullptr, LoadRewrite::None},
};

// For example, a stored netType of "udp" becomes "tcp", and a rememberPassword of "yes" becomes
// "1"; only the exact texts listed survive unchanged.
TString applyRewrite(LoadRewrite rewrite, const TString& value) {
    switch (rewrite) {
        case LoadRewrite::None:
            return value;
        case LoadRewrite::NetType:
            return (value == u"dp" || value == u"tcp") ? value : TString(u"tcp");
        case LoadRewrite::RememberPassword:
            return value == u"0" ? value : TString(u"1");
    }
    // Reached only for a value outside the listed cases, which is returned unchanged.
    return value;
}

// The buffer size handed to queryValue: room for kMaxValueUnits UTF-16 units plus one more unit,
// at two bytes per unit.
constexpr size_t kQueryBytes = (OVConfig::kMaxValueUnits + 1) * 2;

}  // namespace

void OVConfig::loadConfig() {
    plat::SettingsFile file(plat::settingsFilePath());
    const TString path = TString::fromUtf8(file.path());
    // A missing or unreadable file leaves the store as it was. Neither case stores the rules'
    // missing defaults, which are applied only when a file exists.
    switch (file.open()) {
        case plat::SettingsFile::OpenResult::Opened:
            break;
        case plat::SettingsFile::OpenResult::Missing:
            gLog.logMessage(eLogLevelStartup,
                            u"OVConfig::loadConfig--> no settings file [%ls], using defaults",
                            path);
            return;
        case plat::SettingsFile::OpenResult::Unreadable:
            gLog.logMessage(eLogLevelInfo,
                            u"OVConfig::loadConfig--> cannot read settings file [%ls]", path);
            return;
    }
    // Malformed lines are only counted and logged; the rest of the file still loads.
    if (file.malformedLines() > 0) {
        gLog.logMessage(eLogLevelInfo,
                        u"OVConfig::loadConfig--> skipped [%d] unreadable lines of [%ls]",
                        static_cast<int32_t>(file.malformedLines()), path);
    }

    // The log is written outside the store's lock: the log itself reads the
    // store when it starts, so the two locks are never held the other way round.
    std::vector<std::pair<const char16_t*, TString>> loaded;
    std::u16string stored;
    for (const LoadRule& rule : kLoadRules) {
        // A failed query while the key is present in the file is logged as too long. Either way,
        // the rule's default is used if it has one; otherwise the key is skipped.
        if (!file.queryValue(rule.key, kQueryBytes, stored)) {
            if (file.values().count(rule.key) != 0) {
                gLog.logMessage(eLogLevelInfo,
                                u"OVConfig::loadConfig--> value of [%ls] is too long, ignored",
                                rule.key);
            }
            if (rule.missingDefault != nullptr) {
                loaded.emplace_back(rule.key, rule.missingDefault);
            }
            continue;
        }
        // A stored value ends at its first zero unit, as a C string would.
        const size_t zero = stored.find(u'\0');
        // When there is no zero unit, find returns npos and substr keeps the whole value.
        const TString value(std::u16string_view(stored).substr(0, zero));
        loaded.emplace_back(rule.key, applyRewrite(rule.rewrite, value));
    }
    plat::ScopedLock hold(lock);
    // Loaded values overwrite those already in memory. Keys not listed in kLoadRules, and keys
    // skipped above, keep their current values.
    for (const auto& [key, value] : loaded) {
        setConfigValue(key, value);
    }
}

bool OVConfig::saveConfigValue(const TString& key) {
    // The network password is never written to the file and stays in memory for this run only.
    if (key == kNetPasswordKey) {
        gLog.logMessage(eLogLevelInfo,
                        u"OVConfig::saveConfigValue--> [%ls] is kept in memory only, not saved",
                        key);
        return false;
    }
    // saveLock keeps two saves from rewriting the settings file at once. The read below takes only
    // the map's own lock.
    plat::ScopedLock serialise(saveLock);
    // A key with no value in memory is saved as "1".
    const TString value = getConfigValue(key, u"1");
    plat::SettingsFile file(plat::settingsFilePath());
    // A failed write is logged and reported as false; the value in memory is kept either way.
    if (!file.setValue(key.view(), value.view())) {
        gLog.logMessage(eLogLevelInfo,
                        u"OVConfig::saveConfigValue--> could not save [%ls] to [%ls]", key,
                        TString::fromUtf8(file.path()));
        return false;
    }
    return true;
}

void OVConfig::dumpConfig() const {
    // Logs to the process-wide log.
    dumpConfig(gLog);
}

void OVConfig::dumpConfig(OVLog& log) const {
    // A snapshot, so the log is written without the store's lock held.
    std::map<TString, TString, std::less<>> snapshot;
    {
        plat::ScopedLock hold(lock);
        snapshot = values;
    }
    log.logMessage(eLogLevelInfo, u"Dumping Config Vals. num=[%d]",
                   static_cast<int32_t>(snapshot.size()));
    for (const auto& [key, value] : snapshot) {
        // Only a nonempty network password is masked. An empty one is logged as empty, so the log
        // shows whether a password is set.
        const bool secret = key == kNetPasswordKey && !value.empty();
        log.logMessage(eLogLevelInfo, u"  name=[%ls] val=[%ls]", key,
                       secret ? TString(u"********") : value);
    }
}
