/*
 * withStandardModes appends the 1024 x 768 modes in X8R8G8B8 and R5G6B5 to a mode list, using the
 * desktop's refresh rate, unless the list already has them. The SDL display system, on the
 * offscreen video driver, is expected to list those modes on its first adapter and to report a
 * desktop mode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/window/DisplaySystem.h"

using namespace plat;
using gfx::PixelFormat;

// Full screen shows the 1024 x 768 picture on the desktop's own mode, scaled
// to fit: every desktop gets the two modes, a small one too.
TEST(DisplayModes, StandardModesAreAddedOnEveryDesktop) {
    // Desktops larger, equal and smaller than 1024 x 768, one with refresh rate 0 and one in
    // R5G6B5; each still gets both modes.
    const DisplayMode desktops[] = {
        {1920, 1080, PixelFormat::X8R8G8B8, 60}, {1024, 768, PixelFormat::X8R8G8B8, 0},
        {1024, 600, PixelFormat::X8R8G8B8, 60},  {800, 600, PixelFormat::R5G6B5, 75},
        {640, 480, PixelFormat::X8R8G8B8, 60},
    };
    for (const DisplayMode& desktop : desktops) {
        SCOPED_TRACE(testing::Message() << desktop.width << " x " << desktop.height);
        const DisplayMode other{1280, 720, PixelFormat::X8R8G8B8, 50};
        // The two standard modes follow the listed mode and take the desktop's refresh rate, 0
        // included.
        const auto modes = withStandardModes({other}, desktop);
        ASSERT_EQ(modes.size(), 3u);
        EXPECT_EQ(modes[0], other);
        EXPECT_EQ(modes[1], (DisplayMode{1024, 768, PixelFormat::X8R8G8B8, desktop.refreshRate}));
        EXPECT_EQ(modes[2], (DisplayMode{1024, 768, PixelFormat::R5G6B5, desktop.refreshRate}));
    }

    // Listed already: nothing is doubled.
    const auto listed = withStandardModes(
        {{1024, 768, PixelFormat::X8R8G8B8, 75}, {1024, 768, PixelFormat::R5G6B5, 85}},
        desktops[0]);
    // Both listed modes have a different refresh rate from the desktop's 60, so matching goes by
    // size and format alone.
    EXPECT_EQ(listed.size(), 2u);
}

TEST(DisplayModes, TheOffscreenDriverListsThe1024By768Modes) {
    // Overwrite 0 keeps any video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto system = createSdlDisplaySystem();
    const auto adapters = system->adapters();
    ASSERT_FALSE(adapters.empty());
    const auto& modes = adapters[0].modes;
    for (PixelFormat f : {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5}) {
        EXPECT_TRUE(std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
            return m.width == 1024 && m.height == 768 && m.format == f;
        }));
    }
    DisplayMode desktop;
    ASSERT_TRUE(system->desktopMode(0, desktop));
    // The desktop has to be at least 1024 wide to hold the picture.
    EXPECT_GE(desktop.width, 1024u);
    EXPECT_NE(desktop.format, PixelFormat::Unknown);
}
