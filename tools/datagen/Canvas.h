#pragma once

// A picture being drawn: premultiplied RGBA in floats, so that compositing
// many translucent shapes stays exact until the one conversion to 8 bits when
// the file is written. Shapes are given as signed distance functions (negative
// inside); a pixel's coverage is taken from the distance at its centre, which
// gives one pixel of anti-aliasing on every edge without supersampling.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;  // straight (not premultiplied), 0..1
};

Colour rgb(uint32_t rgb, float alpha = 1.0f);  // 0xRRGGBB
Colour mix(const Colour& a, const Colour& b, float t);

struct Vec2 {
    float x = 0, y = 0;
};

// Signed distance from a point to a shape, in pixels: negative inside.
using Sdf = std::function<float(float x, float y)>;

Sdf circleSdf(float cx, float cy, float radius);
Sdf ellipseSdf(float cx, float cy, float rx, float ry);
Sdf roundedRectSdf(float left, float top, float right, float bottom, float radius);
Sdf polygonSdf(std::vector<Vec2> points);
Sdf ringSdf(Sdf shape, float halfWidth);  // a band of the given half width around the edge

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height, Colour fill = {0, 0, 0, 0});

    int width() const { return width_; }
    int height() const { return height_; }

    // Premultiplied pixel access.
    float* at(int x, int y) { return &pixels_[(size_t(y) * width_ + x) * 4]; }
    const float* at(int x, int y) const { return &pixels_[(size_t(y) * width_ + x) * 4]; }

    void blend(int x, int y, const Colour& c, float coverage);  // source over
    void fill(const Sdf& shape, const Colour& c, float left, float top, float right, float bottom);
    void fill(const Sdf& shape, const Colour& c);  // whole canvas as the bounds
    // Fills with a colour that varies over the picture.
    void fillShaded(const Sdf& shape, const std::function<Colour(float x, float y)>& shade);
    void fillRect(int left, int top, int right, int bottom,
                  const Colour& c);  // right, bottom exclusive
    void verticalGradient(const Colour& top, const Colour& bottom);
    // Draws another canvas scaled into the rectangle (bilinear, premultiplied).
    void draw(const Canvas& src, float left, float top, float width, float height,
              float opacity = 1.0f);
    // Draws another canvas rotated by angle (radians) about its centre placed at (cx, cy).
    void drawRotated(const Canvas& src, float cx, float cy, float scale, float angle);
    // Box-filtered reduction to a smaller size.
    Canvas resized(int width, int height) const;
    // Gaussian-like blur by three box passes; radius in pixels.
    void blur(int radius);
    void multiplyAlpha(float factor);

    // 8-bit straight-alpha RGBA, rows top to bottom.
    std::vector<uint8_t> toRgba8() const;
    static Canvas fromRgba8(int width, int height, const uint8_t* rgba);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> pixels_;
};

// Deterministic pseudo-random numbers for textures (the same on every build).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t next();
    float unit();  // 0..1
private:
    uint32_t state_;
};

// Smooth value noise in 0..1 over a lattice of the given cell size, tiling with the period.
float valueNoise(float x, float y, float cell, uint32_t seed, int periodCells = 0);

}  // namespace datagen
