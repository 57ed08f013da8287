/*
 * Turns a button into an underlined text link with no picture, using font choice 1 and one of two
 * fixed sets of four state colours.
 */
#include "ui/OVLinkButton.h"

namespace {

struct LinkColours {
    uint32_t normal, highlight, pressed, disabled;
};

constexpr LinkColours kLight{0xC8FFFFFFu, 0xC8B9C3FFu, 0xC88192FFu, 0xC8646464u};
constexpr LinkColours kDark{0xC81B4583u, 0xC85369E9u, 0xC85369E9u, 0xC8646464u};

}  // namespace

OVLinkButton::OVLinkButton(bool light) : OVButton(1) {
    drawPicture = false;
    underline = true;
    fontChoice = 1;
    const LinkColours& c = light ? kLight : kDark;
    normalColour = c.normal;
    highlightColour = c.highlight;
    pressedColour = c.pressed;
    disabledColour = c.disabled;
}
