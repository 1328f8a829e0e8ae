// Text metrics: a fixed, font-independent model, so that sizes computed from
// labels are predictable.
//
// - A code point below U+1100 (ASCII, Latin, Greek, Cyrillic, ...) advances
//   0.5 x the font size, one from U+1100 up (CJK, kana, Hangul, full-width
//   forms, emoji) 1.0 x. Each byte of invalid UTF-8 counts as one code point
//   of 0.5 x the size.
// - A line is 1.25 x the font size high. "\n" breaks a line.
// - With a wrap width W > 0, a code point that would make the line wider
//   than W starts a new line: greedy, per code point, no word breaking,
//   nothing trimmed; every line holds at least one code point.
// - Without an area the size is (widest line, lines x line height); empty
//   text is (0, 0). With an area (W, H) each side that is > 0 is taken as
//   given, the other is measured.
// Bitmap fonts bring their own advances and line height (BitmapFontMetrics).
// The font name plays no part. Sizes are floats and are not rounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

inline constexpr float kLineHeightFactor = 1.25f;

// Decodes the code point at text[i] and moves i past it. Invalid UTF-8
// (a stray or overlong sequence, a surrogate, a value above U+10FFFF)
// yields its first byte as the value and moves on by one byte.
uint32_t nextCodePoint(std::string_view text, size_t& i);

// 0.5 x fontSize below U+1100, else 1.0 x fontSize.
float codePointAdvance(uint32_t codePoint, float fontSize);

// The width of each line; empty text has no lines. `advance` gives the
// width of one code point (bitmap fonts bring their own).
std::vector<float> lineWidths(std::string_view text, float wrapWidth,
                              const std::function<float(uint32_t)>& advance);

// A bitmap font as its descriptor's common text form gives it: the line
// height of "common lineHeight=L" and the xadvance of each "char id=C"
// line. Other lines and keys are ignored, and so are values out of range.
struct BitmapFontMetrics {
    float lineHeight = 0;
    std::unordered_map<uint32_t, float> advances;

    // False when the text has no usable "common lineHeight=" line.
    bool parse(std::string_view descriptor);
    // The advance of the code point; one missing from the font advances
    // 0.5 x the line height.
    float advance(uint32_t codePoint) const;
};

// (widest line as the sum of its advances, lines x line height); empty text
// is (0, 0).
Size measureBitmapText(std::string_view text, const BitmapFontMetrics& font);

// The size of the text at the font size, within the area (Size::Zero for
// none).
Size measureText(std::string_view text, float fontSize, const Size& area = Size::Zero);

}  // namespace engine
