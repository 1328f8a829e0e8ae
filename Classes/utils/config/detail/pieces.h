// Internal to the configuration: cutting cell and ini texts into pieces.
#pragma once

#include <boost/container/small_vector.hpp>
#include <string_view>

#include "utils/lexical_cast.h"

namespace utils::config::detail {

// Views into the text, which must outlive them. A cell rarely has more than
// a few pieces, so they stay on the stack.
using Views = boost::container::small_vector<std::string_view, 8>;
// At every separator, empty pieces kept; the empty text gives no piece.
Views splitViews(std::string_view text, char separator);
// At every separator, empty pieces dropped.
Views tokenizeViews(std::string_view text, char separator);
// The pieces of a text split at a separator, one after another, kept
// nowhere: next() gives the following piece, or the empty view once the
// pieces are used up (so a missing piece reads as empty).
class PieceCursor {
public:
    PieceCursor(std::string_view text, char separator)
        : rest_(text), separator_(separator), left_(!text.empty()) {}

    bool more() const { return left_; }
    std::string_view next() {
        if (!left_) return {};
        // Pieces are a few characters long: a plain loop beats a search call.
        std::size_t end = 0;
        while (end < rest_.size() && rest_[end] != separator_) ++end;
        const std::string_view piece = rest_.substr(0, end);
        if (end == rest_.size())
            left_ = false;
        else
            rest_.remove_prefix(end + 1);
        return piece;
    }
    // The number of pieces of a text, as split counts them.
    static std::size_t count(std::string_view text, char separator);

private:
    std::string_view rest_;
    char separator_;
    bool left_;
};

// The piece at `index`, or the empty view when the text has fewer pieces.
inline std::string_view at(const Views& pieces, std::size_t index) {
    return index < pieces.size() ? pieces[index] : std::string_view();
}

inline int integer(std::string_view text) { return lexical_int_cast(text); }
float decimal(std::string_view text);
// A decimal cut toward zero; saturates beyond the integer range, NaN gives 0.
int truncated(float value);

}  // namespace utils::config::detail
