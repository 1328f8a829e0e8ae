// Internal to the configuration: cutting cell and ini texts into pieces.
#pragma once

#include <string>
#include <vector>

namespace utils::config::detail {

using Pieces = std::vector<std::string>;

// At every separator, empty pieces kept; the empty text gives no piece.
Pieces split(const std::string& text, const char* separator);
// At every separator character, empty pieces dropped.
Pieces tokenize(const std::string& text, const char* separators);
// The piece at `index`, or the empty text when the text has fewer pieces.
const std::string& at(const Pieces& pieces, std::size_t index);

int integer(const std::string& text);
float decimal(const std::string& text);
// A decimal cut toward zero; saturates beyond the integer range, NaN gives 0.
int truncated(float value);

}  // namespace utils::config::detail
