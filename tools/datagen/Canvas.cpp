/*
 * Drawing primitives for the generated images. The Sdf factories return closures that capture
 * their shape parameters. fill and fillShaded evaluate a closure at pixel centres and pass the
 * resulting coverage to blend, which does source-over on premultiplied floats. draw and
 * drawRotated resample another Canvas with a bilinear sample, first shrinking the source with the
 * box-filtered resized when the reduction goes past one half. blur, alpha scaling and the 8-bit
 * conversions work directly on the pixel buffer. Deterministic noise helpers for textures close
 * the file.
 */
#include "tools/datagen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace datagen {

// Bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue, e.g. 0xFF8000 gives (1, 0.502, 0).
Colour rgb(uint32_t value, float alpha) {
    return {float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
            float(value & 0xFF) / 255.0f, alpha};
}

// t is not clamped, so values outside 0..1 extrapolate beyond a and b.
Colour mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Sdf circleSdf(float cx, float cy, float radius) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; };
}

Sdf ellipseSdf(float cx, float cy, float rx, float ry) {
    // Scaled circle distance: exact enough for anti-aliasing when rx and ry are close,
    // and still monotonic across the edge when they are not.
    float k = std::min(rx, ry);
    return [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1.0f) * k;
    };
}

Sdf roundedRectSdf(float left, float top, float right, float bottom, float radius) {
    // hx and hy are the half extents of the inner box whose corners are rounded by radius.
    float cx = (left + right) / 2, cy = (top + bottom) / 2;
    float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    return [=](float x, float y) {
        float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        // Outside, this is the distance to the inner box minus radius. Inside, it is the nearer
        // edge, e.g. a 100x50 rect with radius 10 gives -25 at its centre, 25 pixels from the long
        // edges.
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf polygonSdf(std::vector<Vec2> p) {
    return [p = std::move(p)](float x, float y) {
        float best = 1e30f;
        bool inside = false;
        size_t n = p.size();
        // Walks each edge from p[j] to p[i], with j trailing i and starting at the last point so
        // the polygon closes.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float ex = p[i].x - p[j].x, ey = p[i].y - p[j].y;
            float wx = x - p[j].x, wy = y - p[j].y;
            float len2 = ex * ex + ey * ey;
            // A zero-length edge from repeated points falls back to the distance to that point.
            float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
            float dx = wx - ex * t, dy = wy - ey * t;
            best = std::min(best, dx * dx + dy * dy);
            // Crossing-number test on a ray to the right; the half-open comparison counts a shared
            // vertex once and ensures the two y values differ before dividing.
            if ((p[i].y > y) != (p[j].y > y) &&
                x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
                inside = !inside;
            }
        }
        float d = std::sqrt(best);
        return inside ? -d : d;
    };
}

Sdf ringSdf(Sdf shape, float halfWidth) {
    return [shape = std::move(shape), halfWidth](float x, float y) {
        // The absolute distance turns the shape's edge into a band 2 * halfWidth wide, straddling
        // the outline.
        return std::abs(shape(x, y)) - halfWidth;
    };
}

// The fill colour is stored premultiplied; the default is fully transparent.
Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(size_t(width) * height * 4) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r * fill.a;
        pixels_[i + 1] = fill.g * fill.a;
        pixels_[i + 2] = fill.b * fill.a;
        pixels_[i + 3] = fill.a;
    }
}

void Canvas::blend(int x, int y, const Colour& c, float coverage) {
    // Pixels off the canvas and zero coverage are ignored silently, so callers may draw past the
    // edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) {
        return;
    }
    // c is straight alpha, so it is premultiplied here by its alpha times the coverage.
    float a = c.a * std::min(coverage, 1.0f);
    float* p = at(x, y);
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Sdf& shape, const Colour& c, float left, float top, float right,
                  float bottom) {
    // The bounds are widened by one pixel for the anti-aliased fringe, then clipped to the canvas.
    int x0 = std::max(0, int(std::floor(left)) - 1);
    int y0 = std::max(0, int(std::floor(top)) - 1);
    int x1 = std::min(width_, int(std::ceil(right)) + 1);
    int y1 = std::min(height_, int(std::ceil(bottom)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            float d = shape(x + 0.5f, y + 0.5f);
            // Coverage is 0.5 - d, e.g. d 0.2 gives 0.3, and any d at or below -0.5 is fully
            // covered.
            if (d < 0.5f) {
                blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
        }
    }
}

void Canvas::fill(const Sdf& shape, const Colour& c) {
    fill(shape, c, 0, 0, float(width_), float(height_));
}

// Tests every pixel and calls shade only where there is some coverage.
void Canvas::fillShaded(const Sdf& shape, const std::function<Colour(float, float)>& shade) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float d = shape(x + 0.5f, y + 0.5f);
            if (d < 0.5f) {
                blend(x, y, shade(x + 0.5f, y + 0.5f), std::clamp(0.5f - d, 0.0f, 1.0f));
            }
        }
    }
}

void Canvas::fillRect(int left, int top, int right, int bottom, const Colour& c) {
    for (int y = std::max(0, top); y < std::min(height_, bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(width_, right); ++x) {
            blend(x, y, c, 1.0f);
        }
    }
}

void Canvas::verticalGradient(const Colour& top, const Colour& bottom) {
    for (int y = 0; y < height_; ++y) {
        // A one-row canvas gets the top colour, which avoids dividing by zero.
        Colour c = mix(top, bottom, height_ > 1 ? float(y) / float(height_ - 1) : 0.0f);
        for (int x = 0; x < width_; ++x) {
            blend(x, y, c, 1.0f);
        }
    }
}

namespace {

// Bilinear sample of premultiplied pixels; outside the picture is transparent.
void sample(const Canvas& src, float u, float v, float out[4]) {
    // Pixel centres sit at +0.5, so the shift makes whole numbers land exactly on one pixel.
    float fx = u - 0.5f, fy = v - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    out[0] = out[1] = out[2] = out[3] = 0;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            int x = x0 + i, y = y0 + j;
            if (x < 0 || y < 0 || x >= src.width() || y >= src.height()) {
                // Missing neighbours add nothing rather than being renormalised, so edges fade to
                // transparent.
                continue;
            }
            float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
            const float* p = src.at(x, y);
            for (int k = 0; k < 4; ++k) {
                out[k] += p[k] * w;
            }
        }
    }
}

// Source over for a premultiplied sample: colour scales by opacity alone, because s already
// carries its alpha.
void composite(float* dst, const float s[4], float opacity) {
    float a = s[3] * opacity;
    for (int k = 0; k < 3; ++k) {
        dst[k] = s[k] * opacity + dst[k] * (1 - a);
    }
    dst[3] = a + dst[3] * (1 - a);
}

}  // namespace

void Canvas::draw(const Canvas& src, float left, float top, float w, float h, float opacity) {
    // Shrinking by more than two would alias with a plain bilinear sample.
    if (w * 2 < src.width() || h * 2 < src.height()) {
        // Box-filters the source down to about the target size, so the recursive call samples near
        // 1:1.
        Canvas smaller = src.resized(std::max(1, int(std::lround(w))), std::max(1, int(h + 0.5f)));
        draw(smaller, left, top, w, h, opacity);
        return;
    }
    int x0 = std::max(0, int(std::floor(left))), y0 = std::max(0, int(std::floor(top)));
    int x1 = std::min(width_, int(std::ceil(left + w))), y1 = std::min(height_, int(top + h + 1));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Maps the destination pixel centre into source pixel units.
            float u = (x + 0.5f - left) / w * src.width();
            float v = (y + 0.5f - top) / h * src.height();
            // Pixels whose centre maps outside the source are left untouched.
            if (u < 0 || v < 0 || u > src.width() || v > src.height()) {
                continue;
            }
            float s[4];
            sample(src, u, v, s);
            composite(at(x, y), s, opacity);
        }
    }
}

void Canvas::drawRotated(const Canvas& src, float cx, float cy, float scale, float angle) {
    const Canvas* image = &src;
    Canvas smaller;
    // Pre-shrinks below half scale, then draws the smaller copy at scale 1.
    if (scale < 0.5f) {
        smaller = src.resized(std::max(1, int(src.width() * scale + 0.5f)),
                              std::max(1, int(src.height() * scale + 0.5f)));
        scale = 1.0f;
        image = &smaller;
    }
    float c = std::cos(angle), s = std::sin(angle);
    float hw = image->width() * scale / 2, hh = image->height() * scale / 2;
    // Half the diagonal bounds the image under any rotation; the 2 adds a margin for the sampling
    // fringe.
    float radius = std::hypot(hw, hh) + 2;
    for (int y = std::max(0, int(cy - radius)); y < std::min(height_, int(cy + radius)); ++y) {
        for (int x = std::max(0, int(cx - radius)); x < std::min(width_, int(cx + radius)); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // The inverse rotation and scale take the destination offset back into the image's own
            // pixel coordinates.
            float lx = (dx * c + dy * s) / scale + image->width() / 2.0f;
            float ly = (-dx * s + dy * c) / scale + image->height() / 2.0f;
            // Allows one pixel outside so the bilinear fade at the image's border is drawn.
            if (lx < -1 || ly < -1 || lx > image->width() + 1 || ly > image->height() + 1) {
                continue;
            }
            float px[4];
            sample(*image, lx, ly, px);
            composite(at(x, y), px, 1.0f);
        }
    }
}

Canvas Canvas::resized(int w, int h) const {
    Canvas out(w, h);
    float sx = float(width_) / w, sy = float(height_) / h;
    for (int y = 0; y < h; ++y) {
        float fy0 = y * sy, fy1 = (y + 1) * sy;
        for (int x = 0; x < w; ++x) {
            float fx0 = x * sx, fx1 = (x + 1) * sx;
            float acc[4] = {0, 0, 0, 0};
            float total = 0;
            // Each output pixel averages the source pixels under its footprint, weighted by
            // overlap. Going from 4 to 3, output x 1 spans 1.333..2.667, so source 1 and 2 each
            // weigh 0.667.
            for (int yy = int(fy0); yy < std::min(height_, int(std::ceil(fy1))); ++yy) {
                float wy = std::min(fy1, float(yy + 1)) - std::max(fy0, float(yy));
                for (int xx = int(fx0); xx < std::min(width_, int(std::ceil(fx1))); ++xx) {
                    float wx = std::min(fx1, float(xx + 1)) - std::max(fx0, float(xx));
                    float wgt = wx * wy;
                    const float* p = at(xx, yy);
                    for (int k = 0; k < 4; ++k) {
                        acc[k] += p[k] * wgt;
                    }
                    total += wgt;
                }
            }
            float* q = out.at(x, y);
            for (int k = 0; k < 4; ++k) {
                // Normalises by the covered area; an empty footprint gives transparent.
                q[k] = total > 0 ? acc[k] / total : 0;
            }
        }
    }
    return out;
}

void Canvas::blur(int radius) {
    if (radius <= 0) {
        return;
    }
    std::vector<float> tmp(pixels_.size());
    // Three box passes, each horizontal then vertical, approximate a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            int len = horizontal ? width_ : height_;
            int lines = horizontal ? height_ : width_;
            for (int line = 0; line < lines; ++line) {
                for (int k = 0; k < 4; ++k) {
                    float sum = 0;
                    auto px = [&](int i) -> float {
                        // Reads past either end repeat the edge pixel.
                        i = std::clamp(i, 0, len - 1);
                        return horizontal ? at(i, line)[k] : at(line, i)[k];
                    };
                    // Fills the window centred on 0, 2 * radius + 1 wide; the loop below slides it
                    // by adding the entering pixel and dropping the leaving one.
                    for (int i = -radius; i <= radius; ++i) {
                        sum += px(i);
                    }
                    for (int i = 0; i < len; ++i) {
                        size_t idx = horizontal ? (size_t(line) * width_ + i) * 4 + k
                                                : (size_t(i) * width_ + line) * 4 + k;
                        tmp[idx] = sum / float(2 * radius + 1);
                        sum += px(i + radius + 1) - px(i - radius);
                    }
                }
            }
            // The swap lets the next direction read this result; tmp is fully rewritten on every
            // direction.
            pixels_.swap(tmp);
        }
    }
}

void Canvas::multiplyAlpha(float factor) {
    // Scaling all four premultiplied channels fades the whole pixel evenly.
    for (float& v : pixels_) {
        v *= factor;
    }
}

std::vector<uint8_t> Canvas::toRgba8() const {
    std::vector<uint8_t> out(size_t(width_) * height_ * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        // Un-premultiplies after clamping alpha; a zero alpha writes black, fully transparent.
        float a = std::clamp(pixels_[i + 3], 0.0f, 1.0f);
        for (int k = 0; k < 3; ++k) {
            float v = a > 0 ? pixels_[i + k] / a : 0.0f;
            out[i + k] = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
        out[i + 3] = uint8_t(std::lround(a * 255.0f));
    }
    return out;
}

Canvas Canvas::fromRgba8(int width, int height, const uint8_t* rgba) {
    Canvas c(width, height);
    // Reads width * height * 4 bytes of straight RGBA and premultiplies it.
    for (size_t i = 0; i < size_t(width) * height * 4; i += 4) {
        float a = rgba[i + 3] / 255.0f;
        for (int k = 0; k < 3; ++k) {
            c.pixels_[i + k] = rgba[i + k] / 255.0f * a;
        }
        c.pixels_[i + 3] = a;
    }
    return c;
}

// The constructor never stores zero, and these shifts map any nonzero state to a nonzero one, so
// the sequence never sticks.
uint32_t Noise::next() {
    // xorshift32: tiny, fast and the same everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Noise::unit() {
    // The top 24 bits convert to float exactly, so the result lies in [0, 1) and never reaches 1.
    return float(next() >> 8) / float(1u << 24);
}

namespace {

// Hashes a lattice point and the seed to a value in 0..1, including both ends.
float lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

}  // namespace

float valueNoise(float x, float y, float cell, uint32_t seed, int period) {
    float fx = x / cell, fy = y / cell;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = fx - ix, ty = fy - iy;
    // The smoothstep fade flattens the slope at cell borders so the lattice does not show.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // Wraps negatives too, e.g. -1 with period 4 gives 3; a period of 0 or less means no tiling.
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    float a = lattice(wrap(ix), wrap(iy), seed), b = lattice(wrap(ix + 1), wrap(iy), seed);
    float c = lattice(wrap(ix), wrap(iy + 1), seed), d = lattice(wrap(ix + 1), wrap(iy + 1), seed);
    // Bilinear blend of the four faded corner values.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace datagen
