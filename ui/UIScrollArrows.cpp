/*
 * Builds a control's up and down scroll arrows as button children of that control. Each arrow gets
 * four texture names, for its normal, highlight, pressed and disabled looks, and starts hidden and
 * disabled.
 */
#include "ui/UIScrollArrows.h"

#include <memory>

#include "ui/OVButton.h"
#include "ui/OVWidget.h"

namespace {
OVButton* addArrow(OVWidget& parent, const char16_t* normal, const char16_t* highlight,
                   const char16_t* pressed, const char16_t* disabled) {
    auto arrow = std::make_unique<OVButton>(1);
    arrow->focusable = false;
    arrow->tabStop = false;
    arrow->setTextures(normal, highlight, pressed, disabled);
    // addChild returns the adopted child as an OVWidget*; the cast recovers the button just
    // created, which the parent now owns.
    OVButton* raw = static_cast<OVButton*>(parent.addChild(std::move(arrow)));
    raw->hide();
    raw->disable();
    return raw;
}
}  // namespace

UIScrollArrows addScrollArrows(OVWidget& parent) {
    UIScrollArrows arrows;
    arrows.up = addArrow(parent, u"dropdownnormalUp.png", u"dropdownhighlightUp.png",
                         u"dropdownnormalPressedUp.png", u"dropdownDisabledUp.png");
    arrows.down = addArrow(parent, u"dropdownnormalDown.png", u"dropdownhighlightDown.png",
                           u"dropdownnormalPressedDown.png", u"dropdownDisabledDown.png");
    return arrows;
}
