#include "utils/lexical_cast.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>
#include <string_view>

namespace utils {
namespace {

std::int32_t atoiSaturating(const char* text) {
    return text != nullptr ? detail::atoiSaturating(std::string_view(text)) : 0;
}

// Formatted extraction; a failed read gives 0, and an out-of-range number the
// stream's own saturated value (the type's largest, sign kept for double).
template <class T>
T extract(const char* text) {
    if (text == nullptr) return 0;
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T value = 0;
    stream >> value;
    return value;
}

template <class T>
std::string format(T value) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// A plain decimal ([+-] digits [. digits] and nothing else, at most 15
// significant digits and 15 places) read as strtod reads it: the digits make
// an exact double and so does the power of ten, so the one division rounds
// correctly. Anything else is strtod's to read (false).
bool plainDecimal(std::string_view text, double& value) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) i = 1;
    std::uint64_t mantissa = 0;
    int significant = 0, places = 0;
    bool point = false, anyDigit = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') return false;
        anyDigit = true;
        if (point) ++places;
        if (mantissa == 0 && c == '0') continue;
        if (++significant > 15) return false;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!anyDigit || places > 15) return false;
    value = static_cast<double>(mantissa) / kPowers[places];
    if (negative) value = -value;
    return true;
}

// strtod narrowed to float; a finite number beyond float's range saturates.
float strtodFloat(const char* text) {
    errno = 0;
    const double value = std::strtod(text, nullptr);
    constexpr double kMax = std::numeric_limits<float>::max();
    // A spelled-out "inf" or "nan" converts as it is; a finite number beyond
    // float's range (or strtod's own overflow) saturates, since narrowing it
    // would be undefined.
    if (std::isnan(value) || (std::isinf(value) && errno != ERANGE))
        return static_cast<float>(value);
    if (value > kMax) return std::numeric_limits<float>::max();
    if (value < -kMax) return -std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// The string overloads: 0 for the empty string, else the text as a C text.
template <class R>
R fromString(const std::string& text, R (*cast)(const char*)) {
    return text.empty() ? R(0) : cast(text.c_str());
}

}  // namespace

int lexical_int_cast(const char* text) { return atoiSaturating(text); }

bool lexical_int_parse(std::string_view text, int& value) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    std::int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(v);
    return true;
}
int lexical_int_cast(const std::string& text) { return detail::atoiSaturating(text); }

unsigned int lexical_uint_cast(const char* text) { return extract<std::uint32_t>(text); }
unsigned int lexical_uint_cast(const std::string& text) {
    return fromString(text, &lexical_uint_cast);
}

long lexical_long_cast(const char* text) { return atoiSaturating(text); }
long lexical_long_cast(const std::string& text) { return fromString(text, &lexical_long_cast); }

unsigned long lexical_ulong_cast(const char* text) { return extract<std::uint32_t>(text); }
unsigned long lexical_ulong_cast(const std::string& text) {
    return fromString(text, &lexical_ulong_cast);
}

float lexical_float_cast(const char* text) {
    return text != nullptr ? lexical_float_cast(std::string_view(text)) : 0.0f;
}
float lexical_float_cast(std::string_view text) {
    if (text.empty()) return 0.0f;
    double value = 0;
    if (plainDecimal(text, value)) return static_cast<float>(value);
    // strtod wants a terminated text; number cells are short.
    char buffer[64];
    if (text.size() >= sizeof buffer) return strtodFloat(std::string(text).c_str());
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return strtodFloat(buffer);
}
float lexical_float_cast(const std::string& text) {
    return lexical_float_cast(std::string_view(text));
}

double lexical_double_cast(const char* text) { return extract<double>(text); }
double lexical_double_cast(const std::string& text) {
    return fromString(text, &lexical_double_cast);
}

std::string lexical_string_cast(int value) { return format(value); }
std::string lexical_string_cast(unsigned int value) { return format(value); }
std::string lexical_string_cast(long value) { return format(value); }
std::string lexical_string_cast(unsigned long value) { return format(value); }
std::string lexical_string_cast(float value) { return format(static_cast<double>(value)); }
std::string lexical_string_cast(double value) { return format(value); }

}  // namespace utils
