#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"
#include "platform/window/DisplaySystem.h"

/*
================================================================================
Display modes and devices

The device list the application chooses from, and the pure functions that
build it from what the display system reports. Only 1024 x 768 modes are
kept; refresh rates strictly between 70 and 90 Hz and 32-bit formats are
preferred; a device must also render into a window on the desktop's format to
be chosen. The lists are bounded (adapters, devices, modes, formats) and
anything beyond their capacity is dropped with a log line.
================================================================================
*/

// Vertex processing a device is created with.
enum BehaviourFlags : uint32_t {
    kBehaviourSoftware = 0x20,
    kBehaviourHardware = 0x40,
    kBehaviourPure = 0x10,
    kBehaviourMixed = 0x80,
    kBehaviourMultithreaded = 0x4
};

struct DisplayModeEntry {
    uint32_t width = 0;
    uint32_t height = 0;
    gfx::PixelFormat format = gfx::PixelFormat::Unknown;
    uint32_t behaviour = 0;
    gfx::PixelFormat depthStencilFormat = gfx::PixelFormat::Unknown;
    uint32_t refreshRate = 0;
};

struct DeviceEntry {
    gfx::DeviceCaps caps;
    const char16_t* description = u"HAL";
    bool canDoWindowed = false;
    std::vector<DisplayModeEntry> modes;  // at most kMaxModes
    uint32_t currentMode = 0;
    bool windowed = false;
    uint32_t windowedSamples = 0;
    uint32_t fullscreenSamples = 0;
};

struct AdapterEntry {
    std::string description;
    plat::DisplayMode desktop;
    std::vector<DeviceEntry> devices;  // at most kMaxDevices
    uint32_t currentDevice = 0;
};

inline constexpr size_t kMaxAdapters = 10;
inline constexpr size_t kMaxDevices = 5;
inline constexpr size_t kMaxModes = 150;
inline constexpr size_t kMaxFormats = 20;

// Direct3D 8's numbers for the formats, which the mode list sorts by (the
// 32-bit formats have lower numbers than the 16-bit ones).
uint32_t formatSortKey(gfx::PixelFormat format);
bool is32BitFormat(gfx::PixelFormat format);

// Sort order of the enumeration: format key descending, then width and height
// ascending; negative when a sorts first.
int compareDisplayModes(const plat::DisplayMode& a, const plat::DisplayMode& b);

// The index of the device's current mode, chosen in up to three passes.
uint32_t chooseCurrentMode(std::span<const DisplayModeEntry> modes);

// The first depth-stencil format, in the order D16, D15S1, D24X8, D24S8,
// D24X4S4, D32, that the bit minimums allow and the adapter offers; false
// when none does.
bool findDepthStencilFormat(const plat::DisplayAdapter& adapter, uint32_t minDepthBits,
                            uint32_t minStencilBits, gfx::PixelFormat backBufferFormat,
                            gfx::PixelFormat& out);

// How the enumeration asks the application about a behaviour for a format:
// a negative result refuses it.
using ConfirmDevice = std::function<int32_t(const gfx::DeviceCaps& caps, uint32_t behaviour,
                                            gfx::PixelFormat format)>;

struct EnumerationSettings {
    bool useDepthBuffer = false;
    uint32_t minDepthBits = 16;
    uint32_t minStencilBits = 0;
};

// Result codes of the enumeration.
inline constexpr int32_t kResultNoCompatibleDevices = static_cast<int32_t>(0x82000003u);
inline constexpr int32_t kResultNoWindowedDevice = static_cast<int32_t>(0x82000004u);

struct Enumeration {
    std::vector<AdapterEntry> adapters;
    uint32_t currentAdapter = 0;
    bool windowed = false;
    int32_t result = 0;
};

Enumeration enumerateDevices(std::span<const plat::DisplayAdapter> reported,
                             const EnumerationSettings& settings, const ConfirmDevice& confirm);
