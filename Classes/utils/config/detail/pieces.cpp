#include "utils/config/detail/pieces.h"

#include <boost/tokenizer.hpp>
#include <cmath>
#include <limits>

#include "utils/lexical_cast.h"
#include "utils/string_helpers.h"

namespace utils::config::detail {

Pieces split(const std::string& text, const char* separator) {
    Pieces pieces;
    SplitString(text, separator, pieces);
    return pieces;
}

Pieces tokenize(const std::string& text, const char* separators) {
    const boost::char_separator<char> by(separators);
    const boost::tokenizer<boost::char_separator<char>> tokens(text, by);
    return Pieces(tokens.begin(), tokens.end());
}

const std::string& at(const Pieces& pieces, std::size_t index) {
    static const std::string kNone;
    return index < pieces.size() ? pieces[index] : kNone;
}

int integer(const std::string& text) { return lexical_int_cast(text); }
float decimal(const std::string& text) { return lexical_float_cast(text); }

int truncated(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace utils::config::detail
