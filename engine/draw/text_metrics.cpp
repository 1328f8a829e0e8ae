/*
 * Turns text into line widths and line widths into sizes. nextCodePoint decodes UTF-8 step by step
 * for lineWidths, which breaks lines and sums the advances it gets from a callback. measureText
 * passes the fixed model as that callback, measureBitmapText the figures of a BitmapFontMetrics,
 * which are zero or empty until parse has filled them.
 */
#include "engine/draw/text_metrics.h"

#include <algorithm>

namespace engine {
namespace {

// Continuation bytes have the top bits 10, so 0x80 to 0xBF pass.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// The caller must keep i below text.size(). Example: E2 82 AC starts with value 2, then gives 2 *
// 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC, and i moves by 3.
uint32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length = 0;
    uint32_t value = 0;
    uint32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    // Covers bytes that cannot lead a sequence and sequences cut off by the end of the text; the
    // loop below may then read length bytes without a bounds check.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return lead;
    }
    for (size_t k = 1; k < length; ++k) {
        if (!isContinuation(byte(i + k))) {
            // Only the lead byte is consumed, so a valid character right after a broken sequence
            // is still decoded.
            ++i;
            return lead;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // E0 80 80 decodes to 0, below the minimum of 0x800, and is refused as overlong; F4 90 80 80
    // gives 0x110000 and is too large.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return lead;
    }
    i += length;
    return value;
}

float codePointAdvance(uint32_t codePoint, float fontSize) {
    return codePoint < 0x1100 ? 0.5f * fontSize : fontSize;
}

std::vector<float> lineWidths(std::string_view text, float wrapWidth,
                              const std::function<float(uint32_t)>& advance) {
    std::vector<float> widths;
    if (text.empty()) return widths;
    float line = 0;
    bool lineHasCodePoint = false;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = nextCodePoint(text, i);
        if (cp == '\n') {
            widths.push_back(line);
            line = 0;
            lineHasCodePoint = false;
            continue;
        }
        float a = advance(cp);
        // With font size 20 and wrap width 25, "abc" reaches 10, then 20; the third letter would
        // make 30, so the widths are 20 and 10. An exact fit stays on the line. lineHasCodePoint
        // stops a too wide first code point from leaving an empty line before it.
        if (wrapWidth > 0 && lineHasCodePoint && line + a > wrapWidth) {
            widths.push_back(line);
            line = 0;
        }
        line += a;
        lineHasCodePoint = true;
    }
    // The last line is added even when empty: "a\n" has two lines, the second of width 0.
    widths.push_back(line);
    return widths;
}

Size measureText(std::string_view text, float fontSize, const Size& area) {
    std::vector<float> widths = lineWidths(
        text, area.width, [fontSize](uint32_t cp) { return codePointAdvance(cp, fontSize); });
    // max_element on an empty vector returns end(), which must not be dereferenced.
    float widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    float height = static_cast<float>(widths.size()) * kLineHeightFactor * fontSize;
    return {area.width > 0 ? area.width : widest, area.height > 0 ? area.height : height};
}

}  // namespace engine

namespace engine {
namespace {

// The value of "key=" among the line's space-separated fields, when it is a
// whole decimal number within [0, 1e6].
bool fieldValue(std::string_view line, std::string_view key, double& out) {
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        std::string_view field = line.substr(at, end - at);
        // The whole key must match from the start of the field, so "id" does not match "idx=5".
        // The size test also makes field[key.size()] a valid read.
        if (field.size() > key.size() && field.substr(0, key.size()) == key &&
            field[key.size()] == '=') {
            std::string_view digits = field.substr(key.size() + 1);
            // Seven digits are enough for 1000000. The first field with the key decides: a bad
            // value there ends the search.
            if (digits.empty() || digits.size() > 7) return false;
            double value = 0;
            for (char c : digits) {
                if (c < '0' || c > '9') return false;
                value = value * 10 + (c - '0');
            }
            if (value > 1e6) return false;
            out = value;
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

bool BitmapFontMetrics::parse(std::string_view descriptor) {
    // Clearing first keeps figures of an earlier descriptor out when the object is reused.
    lineHeight = 0;
    advances.clear();
    bool common = false;
    size_t at = 0;
    while (at < descriptor.size()) {
        size_t end = descriptor.find('\n', at);
        if (end == std::string_view::npos) end = descriptor.size();
        std::string_view line = descriptor.substr(at, end - at);
        // Lines may end in CRLF; without this the last field would carry a '\r' and fail as a
        // number.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = end + 1;
        double value = 0, id = 0;
        if (line.substr(0, 7) == "common ") {
            if (fieldValue(line, "lineHeight", value)) {
                lineHeight = static_cast<float>(value);
                common = true;
            }
        } else if (line.substr(0, 5) == "char ") {
            // The space in the tested prefix keeps "chars count=..." lines out. A repeated id
            // takes the last advance.
            if (fieldValue(line, "id", id) && fieldValue(line, "xadvance", value))
                advances[static_cast<uint32_t>(id)] = static_cast<float>(value);
        }
    }
    return common;
}

float BitmapFontMetrics::advance(uint32_t codePoint) const {
    auto it = advances.find(codePoint);
    return it != advances.end() ? it->second : 0.5f * lineHeight;
}

Size measureBitmapText(std::string_view text, const BitmapFontMetrics& font) {
    std::vector<float> widths =
        lineWidths(text, 0, [&font](uint32_t cp) { return font.advance(cp); });
    float widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    return {widest, static_cast<float>(widths.size()) * font.lineHeight};
}

}  // namespace engine
