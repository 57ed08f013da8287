#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>

#include "platform/gfx/PictureRect.h"

using gfx::PictureRect;

namespace gfx {
std::ostream& operator<<(std::ostream& out, const PictureRect& r) {
    return out << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}
}  // namespace gfx

namespace {

struct FitCase {
    int pictureWidth, pictureHeight;
    int targetWidth, targetHeight;
    std::optional<PictureRect> expected;  // none: refused
};

// The game's 1024 x 768 picture on the screens players have, and a picture of
// another shape: the shape is the picture's own. Sizes without pixels are
// refused and leave the rectangle as it was.
TEST(PictureRect, KeepsThePicturesShapeCentredOnEveryScreen) {
    const FitCase cases[] = {
        {1024, 768, 1920, 1080, PictureRect{240, 0, 1440, 1080}},  // 16:9, bars at the sides
        {1024, 768, 1920, 1200, PictureRect{160, 0, 1600, 1200}},  // 16:10
        {1024, 768, 1366, 768, PictureRect{171, 0, 1024, 768}},    // same height: shown 1:1
        {1024, 768, 1280, 800, PictureRect{106, 0, 1067, 800}},   // 1066.67 rounds; odd pixel right
        {1024, 768, 1280, 1024, PictureRect{0, 32, 1280, 960}},   // 5:4, bars above and below
        {1024, 768, 1280, 1025, PictureRect{0, 32, 1280, 960}},   // the odd bar pixel at the bottom
        {1024, 768, 1282, 1024, PictureRect{0, 31, 1282, 962}},   // 961.5 rounds up
        {1024, 768, 1080, 1920, PictureRect{0, 555, 1080, 810}},  // a screen turned upright
        {1024, 768, 1024, 768, PictureRect{0, 0, 1024, 768}},     // 4:3 fills the screen
        {1024, 768, 1600, 1200, PictureRect{0, 0, 1600, 1200}},
        {1024, 768, 800, 600, PictureRect{0, 0, 800, 600}},  // smaller screens scale it down
        {1024, 768, 640, 480, PictureRect{0, 0, 640, 480}},
        {1024, 768, 800, 480, PictureRect{80, 0, 640, 480}},
        {64, 64, 1920, 1080, PictureRect{420, 0, 1080, 1080}},
        {1000, 720, 1000, 720, PictureRect{0, 0, 1000, 720}},  // a window's back buffer on it
        {1024, 768, 0, 1080, std::nullopt},
        {1024, 768, 1920, 0, std::nullopt},
        {1024, 768, -1920, 1080, std::nullopt},
        {0, 768, 1920, 1080, std::nullopt},
        {1024, -1, 1920, 1080, std::nullopt},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureWidth << " x " << c.pictureHeight << " on "
                                        << c.targetWidth << " x " << c.targetHeight);
        const PictureRect before{1, 2, 3, 4};
        PictureRect r = before;
        EXPECT_EQ(
            gfx::fitPicture(c.pictureWidth, c.pictureHeight, c.targetWidth, c.targetHeight, r),
            c.expected.has_value());
        EXPECT_EQ(r, c.expected.value_or(before));
    }
}

struct PointCase {
    int targetWidth, targetHeight;
    int x, y;  // on the target
    int pictureX, pictureY;
};

// A pointer over the screen reads the picture pixel shown under it; over a
// bar, the nearest pixel of the picture's edge.
TEST(PictureRect, ScreenPositionsReadThePicturePixelShownThere) {
    const PointCase cases[] = {
        {1920, 1080, 240, 0, 0, 0},           // the picture's top-left pixel
        {1920, 1080, 1679, 1079, 1023, 767},  // and its bottom-right one
        {1920, 1080, 960, 540, 512, 384},     // the screen's middle
        {1920, 1080, 690, 450, 320, 320},     // 240 + 1.40625 * 320, 1.40625 * 320
        {1920, 1080, 0, 300, 0, 213},         // the left bar
        {1920, 1080, 1919, 0, 1023, 0},       // the right bar
        {1280, 1024, 640, 31, 512, 0},        // the bar above
        {1280, 1024, 640, 32, 512, 0},
        {1280, 1024, 639, 992, 511, 767},  // the bar below
        {1280, 1024, 1279, 991, 1023, 767},
        {800, 480, 80, 0, 0, 0},  // a smaller screen: the picture scaled down
        {800, 480, 400, 240, 512, 384},
        {800, 480, 719, 479, 1023, 767},
        {1024, 768, 100, 700, 100, 700},  // a 4:3 screen: the same pixel
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") on " << c.targetWidth
                                        << " x " << c.targetHeight);
        PictureRect r;
        ASSERT_TRUE(gfx::fitPicture(1024, 768, c.targetWidth, c.targetHeight, r));
        int x = c.x, y = c.y;
        gfx::targetToPicture(r, 1024, 768, x, y);
        EXPECT_EQ(x, c.pictureX);
        EXPECT_EQ(y, c.pictureY);
    }
    // No rectangle (a window without a size): the picture's corner.
    int x = 500, y = 500;
    gfx::targetToPicture(PictureRect{}, 1024, 768, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// Scaled up, every column and row of the picture is under some screen pixel,
// in order: the pointer can reach each one.
TEST(PictureRect, EveryPicturePixelCanBePointedAt) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1280, 1024}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        PictureRect r;
        ASSERT_TRUE(gfx::fitPicture(1024, 768, w, h, r));
        int lastX = -1, lastY = -1;
        for (int i = 0; i < std::max(w, h); ++i) {
            int x = std::min(r.x + i, r.x + r.width - 1), y = std::min(r.y + i, r.y + r.height - 1);
            gfx::targetToPicture(r, 1024, 768, x, y);
            ASSERT_TRUE(x == lastX || x == lastX + 1) << "after " << lastX << " comes " << x;
            ASSERT_TRUE(y == lastY || y == lastY + 1) << "after " << lastY << " comes " << y;
            lastX = x;
            lastY = y;
        }
        EXPECT_EQ(lastX, 1023);
        EXPECT_EQ(lastY, 767);
    }
}

}  // namespace
