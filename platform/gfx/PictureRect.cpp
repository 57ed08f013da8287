/*
 * Fits a picture into a target of another size, keeping its shape and centring it, and maps target
 * pixels back onto picture pixels through the rectangle it produced. fitPicture compares the two
 * shapes by cross-multiplying in 64-bit integers, and targetToPicture maps each axis separately,
 * clamping pixels in the bars to the picture's edge.
 */
#include "platform/gfx/PictureRect.h"

#include <algorithm>
#include <cstdint>

#include "platform/PlatformLog.h"

namespace gfx {

namespace {

// a * b / c rounded to the nearest whole number, a half up (all positive).
int scaledRound(int64_t a, int64_t b, int64_t c) {
    // Adding c before dividing by 2c rounds to the nearest whole number: 700 * 800 / 600 = 933.33
    // becomes (1,120,000 + 600) / 1200 = 933.
    return static_cast<int>((2 * a * b + c) / (2 * c));
}

// One axis of targetToPicture: the target pixel's centre through the
// rectangle's span, clamped to the picture's pixels.
int toPicture(int position, int start, int span, int pictureSide) {
    if (position < start) {
        return 0;
    }
    // The pixel's centre is position - start + 0.5, and doubling both sides keeps it in integers.
    // With start 240, span 1440 and side 1024, position 1679 gives 2879 * 1024 / 2880 = 1023,
    // while position 1800, in the right bar, gives 1109, which is clamped to 1023.
    const int64_t p = (2 * int64_t{position - start} + 1) * pictureSide / (2 * int64_t{span});
    return static_cast<int>(std::min<int64_t>(p, pictureSide - 1));
}

}  // namespace

bool fitPicture(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight,
                PictureRect& out) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) {
        plat::logLine("fitPicture--> a picture of %d x %d cannot show on %d x %d", pictureWidth,
                      pictureHeight, targetWidth, targetHeight);
        return false;
    }
    PictureRect r{0, 0, targetWidth, targetHeight};
    const int64_t wide = int64_t{targetWidth} * pictureHeight;
    const int64_t tall = int64_t{targetHeight} * pictureWidth;
    // wide > tall means the target is wider in shape than the picture, so the height fills and the
    // bars go left and right; equal shapes keep the whole target. For 800 x 600 on 1000 x 700,
    // width is 933 and x is 33, which leaves 34 columns on the right.
    if (wide > tall) {
        r.width = scaledRound(targetHeight, pictureWidth, pictureHeight);
        r.x = (targetWidth - r.width) / 2;
    } else if (tall > wide) {
        r.height = scaledRound(targetWidth, pictureHeight, pictureWidth);
        r.y = (targetHeight - r.height) / 2;
    }
    out = r;
    return true;
}

void targetToPicture(const PictureRect& rect, int pictureWidth, int pictureHeight, int& x, int& y) {
    if (rect.width <= 0 || rect.height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
        plat::logLine("targetToPicture--> no picture to map onto (%d x %d on %d x %d)",
                      pictureWidth, pictureHeight, rect.width, rect.height);
        x = y = 0;
        return;
    }
    x = toPicture(x, rect.x, rect.width, pictureWidth);
    y = toPicture(y, rect.y, rect.height, pictureHeight);
}

}  // namespace gfx
