#pragma once

// Window client pixels. Rectangles are inclusive: a widget 300 pixels wide at
// left 10 has right 309.
struct UIPoint {
    int x = 0;
    int y = 0;
};

struct UIRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline bool pointInRect(const UIPoint& p, const UIRect& r) {
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

inline void unionRect(UIRect& out, const UIRect& a, const UIRect& b) {
    out.left = a.left < b.left ? a.left : b.left;
    out.top = a.top < b.top ? a.top : b.top;
    out.right = a.right > b.right ? a.right : b.right;
    out.bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
}
