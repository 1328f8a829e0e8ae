#include "utils/lexical_cast.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace utils {
namespace {

// atoi/atol with a defined result on overflow: the 32-bit range's end.
std::int32_t atoiSaturating(const char* text) {
    if (text == nullptr) return 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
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

// The string overloads: 0 for the empty string, else the text as a C text.
template <class R>
R fromString(const std::string& text, R (*cast)(const char*)) {
    return text.empty() ? R(0) : cast(text.c_str());
}

}  // namespace

int lexical_int_cast(const char* text) { return atoiSaturating(text); }
int lexical_int_cast(const std::string& text) { return fromString(text, &lexical_int_cast); }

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
    if (text == nullptr) return 0.0f;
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
float lexical_float_cast(const std::string& text) { return fromString(text, &lexical_float_cast); }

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
