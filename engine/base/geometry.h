// Geometry in design points: origin at the lower left, y up.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

// A point or a vector, with plain float arithmetic and no range checks.
struct Point {
    float x = 0, y = 0;
    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(float s) const { return {x * s, y * s}; }
    // Needs a non-zero s; nothing here checks it.
    Point operator/(float s) const { return {x / s, y / s}; }
    Point operator-() const { return {-x, -y}; }
    Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison; use equals for values that went through rounding.
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }

    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when distances are only compared: test it against the squared radius,
    // 25 for a radius of 5.
    float lengthSquared() const { return x * x + y * y; }
    static float distance(const Point& a, const Point& b) { return (a - b).length(); }
    // The unit vector; the zero point stays zero.
    Point normalize() const {
        // The length is tested before dividing, so no division by zero occurs: (3,4) has length 5
        // and gives (0.6,0.8).
        float l = length();
        return l > 0 ? Point{x / l, y / l} : Point{};
    }
    // Zero for perpendicular vectors, negative when they point more than 90 degrees apart.
    float dot(const Point& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product: positive when o lies counter-clockwise of this vector,
    // so (1,0) with (0,1) gives 1.
    float cross(const Point& o) const { return x * o.y - y * o.x; }
    // atan2(y, x) in radians.
    float angle() const { return std::atan2(y, x); }
    static Point midpoint(const Point& a, const Point& b) { return (a + b) * 0.5f; }
    // The tolerance is absolute and applies to each axis separately, not to the distance. From 128
    // upwards neighbouring floats are more than 1e-5 apart, so large coordinates need a larger
    // eps.
    bool equals(const Point& o, float eps = 1e-5f) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }

    static const Point Zero;
};

// Nothing forces the sides to be non-negative; subtraction can give a negative width or height.
struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
    Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
    Size operator*(float s) const { return {width * s, height * s}; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool equals(const Size& o, float eps = 1e-5f) const {
        return std::fabs(width - o.width) <= eps && std::fabs(height - o.height) <= eps;
    }
    static const Size Zero;
};

// Stored as lower left corner and size; the max edges are computed on demand. The edge tests
// assume a non-negative size, since a negative width would put getMaxX left of getMinX.
struct Rect {
    Point origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }
    // Inclusive on all edges.
    bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True unless a gap separates the two on some axis. Touching edges count: x ranges 0..10 and
    // 10..20 intersect.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    Rect unionWithRect(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    static const Rect Zero;
};

// Byte channels from 0 to 255; the default is white.
struct Color3 {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Color3& o) const { return r == o.r && g == o.g && b == o.b; }
};
struct Color4 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color4& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// Float channels where 1 is full intensity; values are not clamped here.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };
// The default pair suits colours already multiplied by their alpha: result = src + dst * (1 - src
// alpha). Colours with separate alpha need SrcAlpha as src.
struct BlendFunc {
    BlendFactor src = BlendFactor::One;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
};

// An affine 2 x 3 matrix: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform2D {
    // The defaults are the identity. (a,b) is where the x unit vector lands and (c,d) where the y
    // unit vector lands. Brace initializers depend on this field order.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform2D translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // Scales about the origin. A zero factor makes the matrix impossible to invert.
    static Transform2D scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise, in degrees (a node's clockwise rotation r is rotate(-r)).
    static Transform2D rotate(float degrees);
    // this * other: other applies first.
    Transform2D multiply(const Transform2D& other) const;
    // Maps transformed points back, up to rounding. A matrix with determinant 0 yields the
    // identity without any signal, so a caller that cares must check beforehand.
    Transform2D invert() const;
    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;
};

// "{x,y}", "{w,h}" and "{{x,y},{w,h}}", blanks allowed; malformed text gives
// zero and a log line.
Point pointFromString(const std::string& text);
// Negative sides are accepted as written.
Size sizeFromString(const std::string& text);
// "{{1,2},{3,4}}" gives origin (1,2), width 3 and height 4.
Rect rectFromString(const std::string& text);

}  // namespace engine
