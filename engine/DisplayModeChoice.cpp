/*
 * Builds, from the adapters the display system reports, a list of adapters with at most one device
 * each, whose modes are the reported 1024 x 768 modes in formats the caller confirms.
 * enumerateDevices keeps and sorts each adapter's modes with compareDisplayModes, checks every
 * format through the ConfirmDevice callback via confirmBehaviour and, when a depth buffer is
 * wanted, findDepthStencilFormat, and then lets chooseCurrentMode pick the device's starting mode.
 * The helpers share no state, and their only side effect is logging. The result names the first
 * adapter whose device can start windowed, or carries an error code.
 */
#include "engine/DisplayModeChoice.h"

#include <algorithm>

#include "core/OVLog.h"

namespace {

// Modes must match this size exactly to be kept, and chooseCurrentMode tests the same size again.
constexpr uint32_t kModeWidth = 1024;
constexpr uint32_t kModeHeight = 768;

bool contains(const std::vector<gfx::PixelFormat>& list, gfx::PixelFormat format) {
    return std::find(list.begin(), list.end(), format) != list.end();
}

}  // namespace

// Formats not listed here get 0, so under the descending order of compareDisplayModes they sort
// after every listed format. For example A4R4G4B4 (26) comes first and A8R8G8B8 (21) comes last
// among the listed ones.
uint32_t formatSortKey(gfx::PixelFormat format) {
    switch (format) {
        case gfx::PixelFormat::A8R8G8B8:
            return 21;
        case gfx::PixelFormat::X8R8G8B8:
            return 22;
        case gfx::PixelFormat::R5G6B5:
            return 23;
        case gfx::PixelFormat::X1R5G5B5:
            return 24;
        case gfx::PixelFormat::A1R5G5B5:
            return 25;
        case gfx::PixelFormat::A4R4G4B4:
            return 26;
        default:
            return 0;
    }
}

bool is32BitFormat(gfx::PixelFormat format) {
    return format == gfx::PixelFormat::A8R8G8B8 || format == gfx::PixelFormat::X8R8G8B8;
}

// For a 1024 x 768 R5G6B5 mode (key 23) against a 1024 x 768 X8R8G8B8 mode (key 22), fa > fb gives
// -1, so the 16-bit mode sorts first. Refresh rate is not compared, so modes that differ only in
// rate tie at 0.
int compareDisplayModes(const plat::DisplayMode& a, const plat::DisplayMode& b) {
    const uint32_t fa = formatSortKey(a.format), fb = formatSortKey(b.format);
    if (fa != fb) {
        return fa > fb ? -1 : 1;
    }
    if (a.width != b.width) {
        return a.width < b.width ? -1 : 1;
    }
    if (a.height != b.height) {
        return a.height < b.height ? -1 : 1;
    }
    return 0;
}

// The passes run in order: a 71 to 89 Hz 1024 x 768 mode in a 32-bit format, then one in a 16-bit
// format, then any 1024 x 768 mode in a 16-bit format. For modes [16-bit 75 Hz, 32-bit 60 Hz,
// 32-bit 85 Hz], pass one sets current to 0, skips index 1 and stops at 2, returning 2.
uint32_t chooseCurrentMode(std::span<const DisplayModeEntry> modes) {
    const auto is1024 = [](const DisplayModeEntry& m) {
        return m.width == kModeWidth && m.height == kModeHeight;
    };
    const auto preferredRate = [&](const DisplayModeEntry& m) {
        // The integer bounds are exclusive, so 70 Hz and 90 Hz fail and 71 to 89 Hz pass.
        return is1024(m) && m.refreshRate > 70 && m.refreshRate < 90;
    };
    const auto is16Bit = [](const DisplayModeEntry& m) {
        return m.format == gfx::PixelFormat::R5G6B5 || m.format == gfx::PixelFormat::X1R5G5B5 ||
               m.format == gfx::PixelFormat::A1R5G5B5;
    };
    // When no pass meets a candidate, including on an empty list, index 0 is returned.
    uint32_t current = 0;
    // Each pass makes every candidate it meets current and stops at the first
    // of the formats it wants; the next pass runs only when it did not stop.
    const auto runPass = [&](auto candidate, auto wanted) {
        for (uint32_t i = 0; i < modes.size(); ++i) {
            if (!candidate(modes[i])) {
                continue;
            }
            current = i;
            if (wanted(modes[i])) {
                return true;
            }
        }
        return false;
    };
    const auto is32 = [](const DisplayModeEntry& m) { return is32BitFormat(m.format); };
    if (runPass(preferredRate, is32)) {
        return current;
    }
    if (runPass(preferredRate, is16Bit)) {
        return current;
    }
    // The third pass's result is not needed: current already holds the last candidate that any
    // pass met.
    runPass(is1024, is16Bit);
    return current;
}

// Only the first kOrder entry that meets both minimums and is in the adapter's list is written to
// out; out is untouched on failure. With minimums 16 and 1, D16 fails on stencil, D15S1 on depth
// and D24X8 on stencil, so D24S8 is the first that can be chosen. backBufferFormat does not affect
// the result.
bool findDepthStencilFormat(const plat::DisplayAdapter& adapter, uint32_t minDepthBits,
                            uint32_t minStencilBits, gfx::PixelFormat backBufferFormat,
                            gfx::PixelFormat& out) {
    struct Candidate {
        gfx::PixelFormat format;
        uint32_t depthBits;
        uint32_t stencilBits;
    };
    static constexpr Candidate kOrder[] = {
        {gfx::PixelFormat::D16, 16, 0},     {gfx::PixelFormat::D15S1, 15, 1},
        {gfx::PixelFormat::D24X8, 24, 0},   {gfx::PixelFormat::D24S8, 24, 8},
        {gfx::PixelFormat::D24X4S4, 24, 4}, {gfx::PixelFormat::D32, 32, 0},
    };
    (void)backBufferFormat;  // the adapters we know pair every depth format with every colour one
    for (const Candidate& c : kOrder) {
        const bool allowed = minDepthBits <= c.depthBits && minStencilBits <= c.stencilBits;
        if (allowed && contains(adapter.depthStencilFormats, c.format)) {
            out = c.format;
            return true;
        }
    }
    return false;
}

namespace {

// A format counts as confirmed only when it is a full-screen format, some behaviour was accepted
// and, if a depth buffer was asked for, a depth-stencil format was found.
struct ConfirmedFormat {
    gfx::PixelFormat format;
    uint32_t behaviour = 0;
    gfx::PixelFormat depthStencil = gfx::PixelFormat::Unknown;
    bool confirmed = false;
};

// Behaviours are tried from most to least hardware: pure hardware when the adapter offers it, then
// hardware, then mixed, and these only with hardware transform and lighting. Software is tried
// last in every case. behaviour is written only for the first one the callback does not refuse,
// and the result is false when even software is refused.
bool confirmBehaviour(const plat::DisplayAdapter& adapter, const ConfirmDevice& confirm,
                      gfx::PixelFormat format, uint32_t& behaviour) {
    const auto ok = [&](uint32_t b) {
        if (confirm(adapter.caps, b, format) >= 0) {
            behaviour = b;
            return true;
        }
        return false;
    };
    if (adapter.hardwareTransformAndLighting) {
        if (adapter.pureDevice && ok(kBehaviourHardware | kBehaviourPure)) {
            return true;
        }
        if (ok(kBehaviourHardware) || ok(kBehaviourMixed)) {
            return true;
        }
    }
    return ok(kBehaviourSoftware);
}

}  // namespace

Enumeration enumerateDevices(std::span<const plat::DisplayAdapter> reported,
                             const EnumerationSettings& settings, const ConfirmDevice& confirm) {
    Enumeration result;
    for (const plat::DisplayAdapter& adapter : reported) {
        // The check runs before each adapter is processed, and only adapters that yield a device
        // are appended, so adapters that yield nothing do not use up capacity.
        if (result.adapters.size() == kMaxAdapters) {
            gLog.logMessage(
                eLogLevelInfo,
                u"CD3DApplication::enumerateDevices--> more than %d adapters, the rest are ignored",
                static_cast<int>(kMaxAdapters));
            break;
        }
        AdapterEntry entry;
        entry.description = adapter.description;
        entry.desktop = adapter.desktop;

        std::vector<plat::DisplayMode> modes;
        // The desktop format is placed first whether or not any mode uses it, so confirmed.front()
        // at the windowed check is always the desktop format.
        std::vector<gfx::PixelFormat> formats{adapter.desktop.format};
        for (const plat::DisplayMode& mode : adapter.modes) {
            if (mode.width != kModeWidth || mode.height != kModeHeight) {
                continue;
            }
            modes.push_back(mode);
            if (!contains(formats, mode.format)) {
                // A mode whose format does not fit the full list stays in modes, but it never
                // meets a confirmed format, so it never reaches device.modes.
                if (formats.size() == kMaxFormats) {
                    gLog.logMessage(eLogLevelInfo,
                                    u"CD3DApplication::enumerateDevices--> format list full");
                    continue;
                }
                formats.push_back(mode.format);
            }
        }
        // stable_sort keeps the reported order among modes that compare equal, such as one format
        // and size at several refresh rates.
        std::stable_sort(modes.begin(), modes.end(), [](const auto& a, const auto& b) {
            return compareDisplayModes(a, b) < 0;
        });

        DeviceEntry device;
        device.caps = adapter.caps;
        std::vector<ConfirmedFormat> confirmed;
        // Every listed format gets an entry, confirmed or not, so confirmed keeps the order of
        // formats and its first entry is the desktop format.
        for (gfx::PixelFormat f : formats) {
            ConfirmedFormat c{f};
            if (contains(adapter.fullscreenFormats, f) &&
                confirmBehaviour(adapter, confirm, f, c.behaviour)) {
                c.confirmed = true;
                if (settings.useDepthBuffer &&
                    !findDepthStencilFormat(adapter, settings.minDepthBits, settings.minStencilBits,
                                            f, c.depthStencil)) {
                    // A format whose behaviour was accepted is still refused when no depth-stencil
                    // format fits.
                    c.confirmed = false;
                }
            }
            confirmed.push_back(c);
        }
        // Formats in the list are unique, so each mode is added at most once. The break leaves
        // only the inner loop, so once the list is full each later mode in a confirmed format
        // writes the log line again without being added.
        for (const plat::DisplayMode& mode : modes) {
            for (const ConfirmedFormat& c : confirmed) {
                if (!c.confirmed || c.format != mode.format) {
                    continue;
                }
                if (device.modes.size() == kMaxModes) {
                    gLog.logMessage(eLogLevelInfo,
                                    u"CD3DApplication::enumerateDevices--> more than %d modes, the "
                                    u"rest are ignored",
                                    static_cast<int>(kMaxModes));
                    break;
                }
                device.modes.push_back(DisplayModeEntry{mode.width, mode.height, mode.format,
                                                        c.behaviour, c.depthStencil,
                                                        mode.refreshRate});
            }
        }
        // device.modes is in sorted order, so the index refers to that order.
        device.currentMode = chooseCurrentMode(device.modes);
        // A device can start windowed only when the desktop format is confirmed and the caps allow
        // rendering in a window.
        if (!confirmed.empty() && confirmed.front().confirmed && adapter.caps.canRenderWindowed) {
            device.canDoWindowed = true;
            device.windowed = true;
        }
        // A device without modes is dropped, and then so is its adapter.
        if (!device.modes.empty()) {
            entry.devices.push_back(std::move(device));
        }
        if (!entry.devices.empty()) {
            result.adapters.push_back(std::move(entry));
        }
    }
    // Without any adapter the error is returned with currentAdapter 0 and windowed false.
    if (result.adapters.empty()) {
        result.result = kResultNoCompatibleDevices;
        return result;
    }
    // The first adapter, in list order, with a windowed device becomes current. Without one, the
    // adapters are kept and kResultNoWindowedDevice is set.
    for (uint32_t a = 0; a < result.adapters.size(); ++a) {
        AdapterEntry& adapter = result.adapters[a];
        for (uint32_t d = 0; d < adapter.devices.size(); ++d) {
            if (adapter.devices[d].windowed) {
                result.currentAdapter = a;
                adapter.currentDevice = d;
                result.windowed = true;
                return result;
            }
        }
    }
    result.result = kResultNoWindowedDevice;
    return result;
}
