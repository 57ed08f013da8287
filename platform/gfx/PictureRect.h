#pragma once

namespace gfx {

/*
================================================================================
PictureRect

Where the game's picture (the back buffer) shows on a target of another size:
the window's drawable when presenting, its client area when the pointer is
read. The picture keeps its shape, as large as the target allows, centred;
what is left over shows as black bars, at the sides of a wider target and
above and below a taller one. present() and the pointer both use fitPicture,
so a pointer over a pixel of the picture reads that pixel.

Rounding: the side that fills the target keeps the target's length; the other
is the picture's shape times it, rounded to the nearest pixel (a half up).
The spare pixels go half to each side, the odd one to the right or bottom.

  gfx::PictureRect r;
  gfx::fitPicture(1024, 768, 1920, 1080, r);   // r = {240, 0, 1440, 1080}
  int x = 960, y = 540;
  gfx::targetToPicture(r, 1024, 768, x, y);    // x = 512, y = 384
================================================================================
*/
struct PictureRect {
    int x = 0, y = 0;  // top-left, y down
    int width = 0, height = 0;
    bool operator==(const PictureRect&) const = default;
};

// False (logged), with `out` unchanged, when a size is not positive.
bool fitPicture(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight,
                PictureRect& out);

// A target pixel as the picture pixel drawn over its centre; a pixel of a bar
// goes to the nearest pixel of the picture's edge.
void targetToPicture(const PictureRect& rect, int pictureWidth, int pictureHeight, int& x, int& y);

}  // namespace gfx
