// Text <-> number conversions used throughout the core.
//
// Text to number never fails loudly: text that does not parse gives 0, text
// with trailing garbage gives its leading number, a null pointer gives 0, and
// a number beyond the result's range saturates at that range's end. int and
// long are 32-bit wide in this system, unsigned int and unsigned long too.
//
//   int, long          C atoi/atol rules (blanks, sign, digits)
//   unsigned variants  formatted stream extraction (a leading "-" wraps, as
//                      the stream does)
//   float              C strtod, narrowed
//   double             formatted stream extraction
//
// The std::string overloads give 0 for the empty string and otherwise read
// its text as the pointer overload does.
//
// Number to text: default stream formatting (6 significant digits for float
// and double: 0.5 -> "0.5", 2.0 -> "2", 1234567.0 -> "1.23457e+06").
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace utils {

int lexical_int_cast(const char* text);
int lexical_int_cast(const std::string& text);
// The same reading of a text that need not end in a NUL (inline: the table
// readers convert every number cell with it).
int lexical_int_cast(std::string_view text);
unsigned int lexical_uint_cast(const char* text);
unsigned int lexical_uint_cast(const std::string& text);
long lexical_long_cast(const char* text);
long lexical_long_cast(const std::string& text);
unsigned long lexical_ulong_cast(const char* text);
unsigned long lexical_ulong_cast(const std::string& text);
float lexical_float_cast(const char* text);
float lexical_float_cast(const std::string& text);
float lexical_float_cast(std::string_view text);
double lexical_double_cast(const char* text);
double lexical_double_cast(const std::string& text);
// Outside input that must not read as 0 when it is not a number: true, with
// the value, only for blanks, an optional sign, decimal digits that fit an
// int and blanks again.
bool lexical_int_parse(std::string_view text, int& value);

std::string lexical_string_cast(int value);
std::string lexical_string_cast(unsigned int value);
std::string lexical_string_cast(long value);
std::string lexical_string_cast(unsigned long value);
std::string lexical_string_cast(float value);
std::string lexical_string_cast(double value);

namespace detail {

// atoi/atol (C blanks, a sign, the leading digits) with a defined result on
// overflow: the 32-bit range's end. Reads no further than the view.
inline std::int32_t atoiSaturating(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // Most texts start with their first digit: no blanks, no sign to look for.
    if (text.empty() || text[0] < '0' || text[0] > '9') {
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    }
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace detail

inline int lexical_int_cast(std::string_view text) { return detail::atoiSaturating(text); }

}  // namespace utils
