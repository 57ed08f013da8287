/*
 * Tests how enumerateDevices chooses adapters, modes and formats from fake adapters built on
 * FakeDisplaySystem::standardAdapter. It checks which 1024 x 768 modes survive and how they are
 * ordered, and which mode and adapter become current. It also checks how depth-stencil formats and
 * device behaviours are searched, and which result codes come back when nothing fits. Every test
 * runs the enumeration through a small wrapper whose defaults accept everything, then reads the
 * first device of the chosen adapter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/DisplayModeChoice.h"
#include "tests/support/FakeDisplaySystem.h"

using gfx::PixelFormat;
using plat::DisplayAdapter;
using plat::DisplayMode;

namespace {

constexpr PixelFormat X8 = PixelFormat::X8R8G8B8;
constexpr PixelFormat R5 = PixelFormat::R5G6B5;

// Confirm callback that accepts every behaviour and format by returning 0, so only the mode,
// format and capability rules decide the outcome.
int32_t acceptAll(const gfx::DeviceCaps&, uint32_t, PixelFormat) {
    return 0;
}

// Keeps the rest of the standard adapter (caps, desktop, depth-stencil formats) and swaps in only
// the mode list.
DisplayAdapter adapterWith(std::vector<DisplayMode> modes) {
    DisplayAdapter a = FakeDisplaySystem::standardAdapter();
    a.modes = std::move(modes);
    return a;
}

// Default settings and the accepting callback let each test spell out only the setting or callback
// it changes.
Enumeration enumerate(const std::vector<DisplayAdapter>& adapters, EnumerationSettings s = {},
                      ConfirmDevice confirm = acceptAll) {
    return enumerateDevices(adapters, s, confirm);
}

// Indexes without checks, so it is only valid after an enumeration that returned 0.
DisplayModeEntry currentOf(const Enumeration& e) {
    const DeviceEntry& d = e.adapters[e.currentAdapter].devices[0];
    return d.modes[d.currentMode];
}

}  // namespace

TEST(DisplayModeChoice, PrefersRatesBetween70And90ThenThirtyTwoBits) {
    struct Case {
        const char* name;
        std::vector<DisplayMode> modes;
        PixelFormat format;
        uint32_t rate;
        // Position after the enumeration's sort: 16-bit modes come first, and modes that compare
        // equal keep their input order.
        uint32_t index;  // in the sorted list
    };
    // Worked example for the first case: the three R5 modes take indices 0 to 2, and the X8 modes
    // keep their order 60, 85, 75 at indices 3 to 5, because rates do not affect the sort. The
    // first preferred 32-bit mode is therefore the 85 Hz one at 4. The fourth case shows that 70
    // and 90 Hz lie outside the preferred range.
    const Case cases[] = {
        {"60/75/85 Hz in both depths: the first 75 or 85 Hz 32-bit mode",
         {{1024, 768, R5, 60},
          {1024, 768, R5, 75},
          {1024, 768, R5, 85},
          {1024, 768, X8, 60},
          {1024, 768, X8, 85},
          {1024, 768, X8, 75}},
         X8,
         85,
         4},
        {"only 60 Hz in both depths: the first 16-bit mode",
         {{1024, 768, X8, 60}, {1024, 768, R5, 60}},
         R5,
         60,
         0},
        {"only 32-bit 60 Hz modes: the last mode of the list",
         {{1024, 768, X8, 60}, {1024, 768, X8, 59}, {1024, 768, X8, 60}},
         X8,
         60,
         2},
        {"70 and 90 Hz are not preferred: the 85 Hz 16-bit mode wins",
         {{1024, 768, X8, 70}, {1024, 768, X8, 90}, {1024, 768, R5, 85}},
         R5,
         85,
         0},
        {"a preferred 16-bit mode beats a 60 Hz 32-bit one",
         {{1024, 768, X8, 60}, {1024, 768, R5, 75}},
         R5,
         75,
         0},
    };
    // Each case enumerates one adapter and checks the chosen index, format and rate, and the case
    // name is streamed into every failure message.
    for (const Case& c : cases) {
        const Enumeration e = enumerate({adapterWith(c.modes)});
        ASSERT_EQ(e.result, 0) << c.name;
        const DeviceEntry& d = e.adapters[0].devices[0];
        EXPECT_EQ(d.currentMode, c.index) << c.name;
        EXPECT_EQ(d.modes[d.currentMode].format, c.format) << c.name;
        EXPECT_EQ(d.modes[d.currentMode].refreshRate, c.rate) << c.name;
    }
}

TEST(DisplayModeChoice, KeepsOnly1024By768SortedSixteenBitFirst) {
    // Only the two 1024 x 768 entries should remain; the 800 x 600 and 1280 x 1024 modes are
    // dropped whatever their format.
    const Enumeration e = enumerate({adapterWith(
        {{800, 600, X8, 75}, {1024, 768, X8, 75}, {1280, 1024, R5, 75}, {1024, 768, R5, 60}})});
    ASSERT_EQ(e.result, 0);
    const auto& modes = e.adapters[0].devices[0].modes;
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].format, R5);
    EXPECT_EQ(modes[1].format, X8);
    // With a callback that accepts everything, the first behaviour tried, hardware plus pure, is
    // the one kept.
    EXPECT_EQ(modes[0].behaviour, kBehaviourHardware | kBehaviourPure);
    EXPECT_TRUE(e.windowed);
    EXPECT_TRUE(e.adapters[0].devices[0].canDoWindowed);
    // compareDisplayModes puts 16-bit before 32-bit and smaller sizes first, and gives 0 when only
    // the refresh rate differs.
    EXPECT_LT(compareDisplayModes({1024, 768, R5, 60}, {1024, 768, X8, 60}), 0);
    EXPECT_LT(compareDisplayModes({800, 600, X8, 60}, {1024, 768, X8, 60}), 0);
    EXPECT_EQ(compareDisplayModes({1024, 768, X8, 60}, {1024, 768, X8, 85}), 0);
}

// findDepthStencilFormat returns whether a format with at least the asked depth and stencil bits
// is offered, and writes the match to its out parameter.
TEST(DisplayModeChoice, DepthStencilSearchOrder) {
    DisplayAdapter a = FakeDisplaySystem::standardAdapter();
    struct Case {
        uint32_t depth, stencil;
        std::vector<PixelFormat> offered;
        bool found;
        PixelFormat expected;
    };
    using P = PixelFormat;
    // The choice follows the finder's own order, not the offered order: for 15/1, D15S1 wins
    // although D24S8 is offered first. For 16/1 only D24S8 has enough depth bits, and for 24/0
    // D24X8 wins over D32.
    const Case cases[] = {
        {15, 1, {P::D24S8, P::D15S1}, true, P::D15S1},
        {16, 1, {P::D24S8, P::D15S1}, true, P::D24S8},
        {15, 2, {P::D24S8, P::D15S1}, true, P::D24S8},
        {16, 0, {P::D32, P::D24X8, P::D16}, true, P::D16},
        {24, 0, {P::D32, P::D24X8, P::D16}, true, P::D24X8},
        {24, 4, {P::D24X4S4, P::D32}, true, P::D24X4S4},
        {32, 0, {P::D24S8, P::D32}, true, P::D32},
        {16, 8, {P::D16, P::D24X8}, false, P::Unknown},
        {32, 1, {P::D32, P::D24S8}, false, P::Unknown},
    };
    for (const Case& c : cases) {
        a.depthStencilFormats = c.offered;
        PixelFormat out = P::Unknown;
        EXPECT_EQ(findDepthStencilFormat(a, c.depth, c.stencil, X8, out), c.found)
            << c.depth << "/" << c.stencil;
        if (c.found) {
            EXPECT_EQ(out, c.expected) << c.depth << "/" << c.stencil;
        }
    }
    // A format without a depth-stencil format is not usable.
    a.depthStencilFormats = {P::D16};
    // With a depth buffer requested, a mode is kept only if a depth-stencil format fits it: 8
    // stencil bits against D16 alone leaves nothing, while 0 stencil bits gives D16.
    EnumerationSettings s;
    s.useDepthBuffer = true;
    s.minStencilBits = 8;
    EXPECT_EQ(enumerate({a}, s).result, kResultNoCompatibleDevices);
    s.minStencilBits = 0;
    const Enumeration e = enumerate({a}, s);
    ASSERT_EQ(e.result, 0);
    EXPECT_EQ(currentOf(e).depthStencilFormat, P::D16);
}

TEST(DisplayModeChoice, AdaptersWithoutModesOrWindowedRendering) {
    // No 1024 x 768 anywhere.
    EXPECT_EQ(enumerate({adapterWith({{800, 600, X8, 60}})}).result, kResultNoCompatibleDevices);
    // An empty adapter list gives the same result as adapters that have no 1024 x 768 mode.
    EXPECT_EQ(enumerate({}).result, kResultNoCompatibleDevices);

    // Listed but never chosen: it cannot render in a window.
    DisplayAdapter fullscreenOnly = FakeDisplaySystem::standardAdapter();
    fullscreenOnly.caps.canRenderWindowed = false;
    const Enumeration noWindow = enumerate({fullscreenOnly});
    // The adapter still appears in the list, but the result reports that no device can render in a
    // window.
    EXPECT_EQ(noWindow.result, kResultNoWindowedDevice);
    EXPECT_EQ(noWindow.adapters.size(), 1u);

    // The desktop's own format must work for windowed rendering.
    DisplayAdapter oddDesktop = FakeDisplaySystem::standardAdapter();
    // A desktop in A1R5G5B5 makes windowed rendering fail for this otherwise standard adapter.
    oddDesktop.desktop.format = PixelFormat::A1R5G5B5;
    EXPECT_EQ(enumerate({oddDesktop}).result, kResultNoWindowedDevice);

    // The first adapter that can is current.
    const Enumeration second = enumerate({fullscreenOnly, FakeDisplaySystem::standardAdapter()});
    ASSERT_EQ(second.result, 0);
    // The fullscreen-only adapter at index 0 is skipped, so the standard adapter at index 1
    // becomes current and windowed is set.
    EXPECT_EQ(second.currentAdapter, 1u);
    EXPECT_TRUE(second.windowed);
}

TEST(DisplayModeChoice, BehaviourFallsBackInOrder) {
    std::vector<uint32_t> asked;
    // Records the behaviour values the callback is asked about for X8 only, and accepts nothing
    // but kBehaviourSoftware.
    const auto refuseHardware = [&](const gfx::DeviceCaps&, uint32_t b, PixelFormat f) -> int32_t {
        if (f == X8) {
            asked.push_back(b);
        }
        return b == kBehaviourSoftware ? 0 : -1;
    };
    const Enumeration e = enumerate({FakeDisplaySystem::standardAdapter()}, {}, refuseHardware);
    ASSERT_EQ(e.result, 0);
    // The expected list is the order behaviours are tried in, ending at the software behaviour,
    // which the callback accepts.
    EXPECT_EQ(asked, (std::vector<uint32_t>{0x50, 0x40, 0x80, 0x20}));
    EXPECT_EQ(currentOf(e).behaviour, kBehaviourSoftware);

    // Refused everywhere: no usable mode.
    const auto refuseAll = [](const gfx::DeviceCaps&, uint32_t, PixelFormat) { return -1; };
    // When every behaviour is refused for every format, no mode is usable and the enumeration
    // fails.
    EXPECT_EQ(enumerate({FakeDisplaySystem::standardAdapter()}, {}, refuseAll).result,
              kResultNoCompatibleDevices);
}

TEST(DisplayModeChoice, ListsNeverOutgrowTheirCapacity) {
    std::vector<DisplayMode> many;
    // 400 modes at 1024 x 768 that differ only in rate, copied onto 14 adapters.
    for (uint32_t rate = 0; rate < 400; ++rate) {
        many.push_back({1024, 768, X8, rate});
    }
    std::vector<DisplayAdapter> adapters(14, adapterWith(many));
    const Enumeration e = enumerate(adapters);
    ASSERT_EQ(e.result, 0);
    // The adapter and mode lists are cut at kMaxAdapters and kMaxModes, and the chosen index stays
    // inside the cut list.
    EXPECT_EQ(e.adapters.size(), kMaxAdapters);
    EXPECT_EQ(e.adapters[0].devices[0].modes.size(), kMaxModes);
    EXPECT_LT(e.adapters[0].devices[0].currentMode, kMaxModes);
}
