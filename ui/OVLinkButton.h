#pragma once

#include "ui/OVButton.h"

// A caption-only button with an underline, in a light or a dark scheme of
// link colours, drawn with the small bold font.
class OVLinkButton : public OVButton {
public:
    explicit OVLinkButton(bool light);
};
