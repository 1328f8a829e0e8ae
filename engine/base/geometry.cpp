/*
 * Implements the out-of-line part of the 2D geometry: the union of rectangles, affine transforms,
 * and the parsing of brace texts. Transforms are combined and inverted as six floats, and a
 * rectangle is transformed by way of its four corners. The three parsers share one tokenizer,
 * which compares the shape of the text with a pattern; only a full match lets them index the
 * numbers it collected.
 */
#include "engine/base/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/base/log.h"

namespace engine {

// The constexpr constructors make these constant-initialized, so initializers of other globals can
// already read them.
const Point Point::Zero{};
const Size Size::Zero{};
const Rect Rect::Zero{};

// An empty rectangle still contributes its origin: Zero joined with {5,5,2,2} gives {0,0,7,7}.
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Transform2D Transform2D::rotate(float degrees) {
    float rad = degrees * static_cast<float>(M_PI) / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, sn, -sn, cs, 0, 0};
}

Transform2D Transform2D::multiply(const Transform2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Transform2D Transform2D::invert() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane has no inverse, so the identity comes back instead of a
    // division by zero.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The inverse offset is the old one passed through the inverted 2 x 2 part and negated: scale
    // 2 with tx 6 gives ia 0.5 and tx -3.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Transform2D::apply(const Rect& r) const {
    Point p[4] = {apply(Point{r.getMinX(), r.getMinY()}), apply(Point{r.getMaxX(), r.getMinY()}),
                  apply(Point{r.getMinX(), r.getMaxY()}), apply(Point{r.getMaxX(), r.getMaxY()})};
    // Any corner can become the extreme one after a rotation, so all four are compared. {0,0,4,2}
    // turned by 90 degrees gives about {-2,0,2,4}.
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (auto& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace {

// Reads the numbers of a brace text whose shape (the braces and commas with
// the numbers removed) must equal `shape`.
bool readNumbers(const std::string& text, const char* shape, std::vector<float>& out) {
    std::string seen;
    const char* s = text.c_str();
    while (*s) {
        if (*s == ' ' || *s == '\t') {
            ++s;
        } else if (*s == '{' || *s == '}' || *s == ',') {
            seen += *s++;
        } else {
            char* end = nullptr;
            float v = std::strtof(s, &end);
            // strtof consumed nothing, so this is not a number; without the return the loop would
            // stay on the same character.
            if (end == s) return false;
            out.push_back(v);
            seen += '#';
            s = end;
        }
    }
    // Each number adds one '#', so a match also fixes the size of out. On failure out may hold a
    // partial list.
    return seen == shape;
}

}  // namespace

Point pointFromString(const std::string& text) {
    std::vector<float> v;
    if (!readNumbers(text, "{#,#}", v)) {
        detail::engineLog("malformed point text \"%s\"", text.c_str());
        return {};
    }
    return {v[0], v[1]};
}

Size sizeFromString(const std::string& text) {
    std::vector<float> v;
    if (!readNumbers(text, "{#,#}", v)) {
        detail::engineLog("malformed size text \"%s\"", text.c_str());
        return {};
    }
    return {v[0], v[1]};
}

Rect rectFromString(const std::string& text) {
    std::vector<float> v;
    if (!readNumbers(text, "{{#,#},{#,#}}", v)) {
        detail::engineLog("malformed rect text \"%s\"", text.c_str());
        return {};
    }
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace engine
