/*
 * Cuts texts into views at a one-character separator and turns floats into integers with defined
 * results at the extremes. tokenizeViews filters what splitViews cut, while PieceCursor::count
 * reaches the same number of pieces without building them.
 */
#include "utils/config/detail/pieces.h"

#include <cmath>
#include <limits>

#include "utils/lexical_cast.h"

namespace utils::config::detail {

Views splitViews(std::string_view text, char separator) {
    Views pieces;
    if (text.empty()) return pieces;
    // Pieces are a few characters long: a plain loop beats a search call.
    const char* start = text.data();
    const char* const end = start + text.size();
    for (const char* p = start; p != end; ++p) {
        if (*p != separator) continue;
        pieces.emplace_back(start, static_cast<std::size_t>(p - start));
        start = p + 1;
    }
    // The last piece has no separator behind it, so the loop leaves it over: "a;" gives "a" and an
    // empty piece, as count's 2 says.
    pieces.emplace_back(start, static_cast<std::size_t>(end - start));
    return pieces;
}

std::size_t PieceCursor::count(std::string_view text, char separator) {
    if (text.empty()) return 0;
    std::size_t pieces = 1;
    for (char c : text) pieces += c == separator;
    return pieces;
}

Views tokenizeViews(std::string_view text, char separator) {
    Views pieces;
    for (std::string_view piece : splitViews(text, separator))
        if (!piece.empty()) pieces.push_back(piece);
    return pieces;
}

float decimal(std::string_view text) { return lexical_float_cast(text); }

int truncated(float value) {
    if (std::isnan(value)) return 0;
    // A float cannot hold 2147483647, so the test is against 2^31 itself; casting a value out of
    // range would be undefined.
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace utils::config::detail
