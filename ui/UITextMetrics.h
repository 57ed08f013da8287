#pragma once

#include "engine/CD3DFont.h"

/*
================================================================================
UITextMetrics

How the text controls measure characters for layout, caret placement and
selection. By default they ask their small font; an owner (or a test) can
give a control other metrics, for example fixed widths, and the control then
lays out, places its caret and draws its selection from those.
================================================================================
*/
class UITextMetrics {
public:
    virtual ~UITextMetrics() = default;
    virtual FontExtent charExtent(char16_t code) const = 0;

    int charWidth(char16_t code) const { return charExtent(code).cx; }
    int textWidth(std::u16string_view text) const {
        int width = 0;
        for (char16_t c : text) {
            width += charWidth(c);
        }
        return width;
    }
};

// Metrics of a font; a missing font measures every character as 0 x 0.
class FontTextMetrics : public UITextMetrics {
public:
    explicit FontTextMetrics(const CD3DFont* f = nullptr) : font(f) {}
    void setFont(const CD3DFont* f) { font = f; }
    FontExtent charExtent(char16_t code) const override {
        FontExtent extent;
        if (font) {
            font->getCharExtent(code, extent);
        }
        return extent;
    }

private:
    const CD3DFont* font;  // not owned
};
