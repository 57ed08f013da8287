#pragma once

#include <map>

#include "ui/UITextMetrics.h"

// Character metrics for text-control tests: every character `width` x
// `height` pixels, except the ones given their own extent.
class FixedWidthMetrics : public UITextMetrics {
public:
    explicit FixedWidthMetrics(int w = 10, int h = 15) : width(w), height(h) {}
    void setExtent(char16_t code, int w, int h) { special[code] = FontExtent{w, h}; }
    FontExtent charExtent(char16_t code) const override {
        const auto found = special.find(code);
        return found != special.end() ? found->second : FontExtent{width, height};
    }

    int width;
    int height;

private:
    std::map<char16_t, FontExtent> special;
};
