/*
 * Formats text printf-style against a list of typed arguments, copying a conversion out as written
 * when its argument is missing or of the wrong kind. formatChecked walks the format: readDirective
 * parses a conversion, star counts and then the value are taken from the arguments in order, and
 * kindFits decides whether the value may be rendered. The render functions build prefix and body
 * separately and pad joins them, because zero padding belongs between the two. The limit bounds
 * widths and precisions as well as the final length.
 */
#include "assert/private/checked_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace assert::Private {
namespace {

enum class Length { None, Char, Short, Long, LongLong, IntMax, Size, PtrDiff, LongDouble };

// One parsed conversion: "%-8.3f" gives left, width 8, precision 3 and conversion 'f'. Width or
// precision may hold -2 for a star until formatChecked replaces it with an argument.
struct Directive {
    bool left = false;   // '-'
    bool plus = false;   // '+'
    bool space = false;  // ' '
    bool alt = false;    // '#'
    bool zero = false;   // '0'
    int width = 0;
    int precision = -1;  // -1: none
    Length length = Length::None;
    char conversion = 0;
};

bool isIntegerConversion(char c) { return std::strchr("diuoxXc", c) != nullptr; }
bool isFloatConversion(char c) { return std::strchr("fFeEgGaA", c) != nullptr; }

// Widths and precisions beyond what a cut result can show change nothing.
int clampCount(std::uint64_t value, std::size_t limit) {
    // Bounds the padding a format can ask for: with a limit of 1023, a width of 5000 becomes 1024.
    return static_cast<int>(std::min<std::uint64_t>(value, limit + 1));
}

// The integer as the length modifier makes printf read it.
std::int64_t signedValue(std::uint64_t bits, Length length) {
    // Narrowing drops the upper bits: 511 read as Char is -1. The modifiers not listed keep all 64
    // bits.
    switch (length) {
        case Length::Char: return static_cast<signed char>(bits);
        case Length::Short: return static_cast<short>(bits);
        case Length::None: return static_cast<int>(bits);
        case Length::Long: return static_cast<long>(bits);
        default: return static_cast<std::int64_t>(bits);
    }
}

// Same narrowing without a sign: bits that are all ones give 255 for Char and 4294967295 for None.
std::uint64_t unsignedValue(std::uint64_t bits, Length length) {
    switch (length) {
        case Length::Char: return static_cast<unsigned char>(bits);
        case Length::Short: return static_cast<unsigned short>(bits);
        case Length::None: return static_cast<unsigned int>(bits);
        case Length::Long: return static_cast<unsigned long>(bits);
        default: return bits;
    }
}

// Puts sign (or prefix) and body into the field width.
void pad(std::string& out, const Directive& directive, std::string_view prefix,
         std::string_view body, bool zeroPadding) {
    const std::size_t used = prefix.size() + body.size();
    // Compared before subtracting, since the unsigned difference would wrap when the content is
    // wider than the field.
    const std::size_t fill = directive.width > 0 && static_cast<std::size_t>(directive.width) > used
                                 ? static_cast<std::size_t>(directive.width) - used
                                 : 0;
    // Left justification wins over zero padding. Prefix "-" and body "42" in width 6 give "-42
    // ", "-00042" or "   -42" in the three branches.
    if (directive.left) {
        out.append(prefix).append(body).append(fill, ' ');
    } else if (zeroPadding) {
        out.append(prefix).append(fill, '0').append(body);
    } else {
        out.append(fill, ' ').append(prefix).append(body);
    }
}

void renderInteger(std::string& out, const Directive& directive, std::uint64_t bits) {
    const char c = directive.conversion;
    // A character is written as one byte, padded with spaces even under the zero flag; precision
    // has no effect on it.
    if (c == 'c') {
        const char ch = static_cast<char>(static_cast<unsigned char>(bits));
        pad(out, directive, {}, std::string_view(&ch, 1), false);
        return;
    }
    std::string prefix;
    std::uint64_t magnitude = 0;
    if (c == 'd' || c == 'i') {
        const std::int64_t value = signedValue(bits, directive.length);
        // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart.
        magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        if (value < 0)
            prefix = "-";
        else if (directive.plus)
            prefix = "+";
        else if (directive.space)
            prefix = " ";
    } else {
        // Unsigned conversions get no sign, so the plus and space flags have no effect here.
        magnitude = unsignedValue(bits, directive.length);
    }
    const int base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    // The longest case is a 64-bit value in octal, which takes 22 digits.
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, base);
    std::string digits(buffer.data(), ec == std::errc() ? end : buffer.data());
    if (c == 'X') std::transform(digits.begin(), digits.end(), digits.begin(), ::toupper);
    // As in printf, the value 0 with precision 0 has no digits at all.
    if (directive.precision == 0 && magnitude == 0) digits.clear();
    // Precision is the minimum number of digits: 42 with precision 5 becomes "00042".
    if (directive.precision > 0 && digits.size() < static_cast<std::size_t>(directive.precision))
        digits.insert(0, static_cast<std::size_t>(directive.precision) - digits.size(), '0');
    if (directive.alt) {
        // Runs after the precision step, so a zero added there already counts as the octal mark.
        // It also brings back a single "0" when the digits were cleared above.
        if (c == 'o' && (digits.empty() || digits.front() != '0')) digits.insert(0, "0");
        if (c == 'x' && magnitude != 0) prefix = "0x";
        if (c == 'X' && magnitude != 0) prefix = "0X";
    }
    // A given precision switches the zero flag off: "%08.3d" of 5 is five spaces and "005".
    pad(out, directive, prefix, digits,
        directive.zero && !directive.left && directive.precision < 0);
}

std::string toChars(double value, std::chars_format format, int precision) {
    // Enough for every double in fixed notation with the clamped precisions.
    std::string buffer(400 + static_cast<std::size_t>(std::max(precision, 0)), '\0');
    // Without a precision to_chars writes the shortest form that reads back as the same value; of
    // the callers, the hex conversion alone can ask for that.
    std::to_chars_result result =
        precision < 0
            ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format)
            : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (result.ec != std::errc()) return {};
    buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
    return buffer;
}

// Inserts a decimal point before the exponent (or at the end) when there is none.
void ensurePoint(std::string& body, char exponentLetter) {
    if (body.find('.') != std::string::npos) return;
    // The point goes before the exponent: "1e+05" becomes "1.e+05", and "3" becomes "3.".
    const std::size_t at = exponentLetter != 0 ? body.find(exponentLetter) : std::string::npos;
    body.insert(at == std::string::npos ? body.size() : at, ".");
}

// Drops trailing zeros of the fraction, and the point when nothing follows it.
void trimFraction(std::string& body) {
    const std::size_t point = body.find('.');
    // Without a point the zeros belong to the whole number, as in "100", and must stay.
    if (point == std::string::npos) return;
    const std::size_t exponent = body.find('e');
    const std::size_t fractionEnd = exponent == std::string::npos ? body.size() : exponent;
    std::size_t keep = fractionEnd;
    while (keep > point + 1 && body[keep - 1] == '0') --keep;
    // Nothing but zeros followed the point, so the point goes too: "2.000" becomes "2", while
    // "1.20e+05" keeps its exponent as "1.2e+05".
    if (keep == point + 1) keep = point;
    body.erase(keep, fractionEnd - keep);
}

void renderFloat(std::string& out, const Directive& directive, double value) {
    const char c = directive.conversion;
    const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string prefix;
    // Tests the sign bit, not value < 0, so negative zero keeps its minus; the body is then made
    // from the magnitude alone.
    if (std::signbit(value))
        prefix = "-";
    else if (directive.plus)
        prefix = "+";
    else if (directive.space)
        prefix = " ";
    const double magnitude = std::fabs(value);
    std::string body;
    bool finite = std::isfinite(magnitude);
    if (!finite) {
        body = std::isnan(magnitude) ? "nan" : "inf";
    } else if (lower == 'f') {
        body = toChars(magnitude, std::chars_format::fixed,
                       directive.precision < 0 ? 6 : directive.precision);
        if (directive.alt) ensurePoint(body, 0);
    } else if (lower == 'e') {
        body = toChars(magnitude, std::chars_format::scientific,
                       directive.precision < 0 ? 6 : directive.precision);
        if (directive.alt) ensurePoint(body, 'e');
    } else if (lower == 'g') {
        // For 'g' the precision counts significant digits, and 0 is treated as 1.
        const int p = directive.precision < 0 ? 6 : std::max(directive.precision, 1);
        // The exponent must be the one after rounding: 999999.7 with 6 digits becomes 1.00000e+06,
        // so its exponent is 6 and not 5.
        const std::string probe = toChars(magnitude, std::chars_format::scientific, p - 1);
        const std::size_t e = probe.find('e');
        int exponent = 0;
        // from_chars accepts a minus but no plus, so a plus is stepped over.
        if (e != std::string::npos)
            std::from_chars(probe.data() + e + (probe[e + 1] == '+' ? 2 : 1),
                            probe.data() + probe.size(), exponent);
        // Chooses the notation by exponent. 1234.5 with 6 digits has exponent 3 and is written
        // fixed with 2 decimals, "1234.50", then trimmed to "1234.5"; 0.00001234 has exponent -5
        // and stays scientific.
        if (p > exponent && exponent >= -4)
            body = toChars(magnitude, std::chars_format::fixed, p - 1 - exponent);
        else
            body = probe;
        // The '#' flag keeps the trailing zeros that 'g' otherwise drops.
        if (directive.alt)
            ensurePoint(body, 'e');
        else
            trimFraction(body);
    } else {  // 'a'
        // to_chars writes hex without "0x". It is added to the prefix, after the sign, so that
        // zero padding lands behind it.
        body = toChars(magnitude, std::chars_format::hex, directive.precision);
        if (directive.alt) ensurePoint(body, 'p');
        prefix += "0x";
    }
    // Covers the exponent letter, hex digits, "INF" and "NAN" as well as the "0X" prefix.
    if (upper) std::transform(body.begin(), body.end(), body.begin(), ::toupper);
    if (upper) std::transform(prefix.begin(), prefix.end(), prefix.begin(), ::toupper);
    // Infinity and NaN are padded with spaces even under the zero flag. Unlike with integers, a
    // precision does not switch that flag off.
    pad(out, directive, prefix, body, finite && directive.zero && !directive.left);
}

void renderText(std::string& out, const Directive& directive, const FormatArg& arg) {
    std::string_view text = arg.text;
    // A null text shows as "(null)", or as nothing when the precision is too small for all six
    // characters.
    if (arg.pointer == nullptr)
        text = directive.precision >= 0 && directive.precision < 6 ? std::string_view() : "(null)";
    if (directive.precision >= 0)
        text = text.substr(0, static_cast<std::size_t>(directive.precision));
    pad(out, directive, {}, text, false);
}

void renderPointer(std::string& out, const Directive& directive, const void* pointer) {
    // Null is written as "(nil)" and other pointers as "0x" and hex digits; both are padded with
    // spaces.
    if (pointer == nullptr) {
        pad(out, directive, {}, "(nil)", false);
        return;
    }
    std::array<char, 24> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                   reinterpret_cast<std::uintptr_t>(pointer), 16);
    pad(out, directive, "0x",
        std::string_view(buffer.data(), ec == std::errc() ? end : buffer.data()), false);
}

// Signed and unsigned arguments are interchangeable, since the conversion decides how the bits are
// read. Text also fits 'p', which then prints its address; 's' takes no length modifier, while for
// floats the length is not looked at.
bool kindFits(char conversion, Length length, FormatArg::Kind kind) {
    using Kind = FormatArg::Kind;
    if (isIntegerConversion(conversion)) {
        // Wide characters are not written.
        if (conversion == 'c' && length != Length::None) return false;
        return kind == Kind::Signed || kind == Kind::Unsigned;
    }
    if (isFloatConversion(conversion)) return kind == Kind::Float;
    if (conversion == 's') return kind == Kind::Text && length == Length::None;
    if (conversion == 'p') return kind == Kind::Pointer || kind == Kind::Text;
    return false;
}

// Reads the flags, width, precision and length of a conversion from `at`
// (just past the "%"); false when the text ends first. Stars are noted as
// -2 in width or precision.
bool readDirective(std::string_view format, std::size_t& at, Directive& directive,
                   std::size_t limit) {
    const std::size_t n = format.size();
    // Flags may come in any order and repeat. A leading 0 is taken here as a flag, so "08" means
    // zero padding and width 8.
    for (; at < n; ++at) {
        const char f = format[at];
        if (f == '-')
            directive.left = true;
        else if (f == '+')
            directive.plus = true;
        else if (f == ' ')
            directive.space = true;
        else if (f == '#')
            directive.alt = true;
        else if (f == '0')
            directive.zero = true;
        else
            break;
    }
    // With no digits the count becomes 0: "%d" has width 0 and "%.f" has precision 0.
    auto readCount = [&](int& count) {
        if (at < n && format[at] == '*') {
            count = -2;
            ++at;
            return;
        }
        std::uint64_t value = 0;
        while (at < n && format[at] >= '0' && format[at] <= '9') {
            // Capped at every digit, so a long run of digits cannot overflow the value.
            value = std::min<std::uint64_t>(
                value * 10 + static_cast<std::uint64_t>(format[at] - '0'), limit + 1);
            ++at;
        }
        count = clampCount(value, limit);
    };
    readCount(directive.width);
    // Without a point the precision keeps its -1, which the renderers treat as not given.
    if (at < n && format[at] == '.') {
        ++at;
        readCount(directive.precision);
    }
    // Two-letter modifiers first.
    static constexpr struct {
        std::string_view letters;
        Length length;
    } kLengths[] = {{"hh", Length::Char},  {"ll", Length::LongLong}, {"h", Length::Short},
                    {"l", Length::Long},   {"q", Length::LongLong},  {"L", Length::LongDouble},
                    {"j", Length::IntMax}, {"z", Length::Size},      {"t", Length::PtrDiff}};
    for (const auto& modifier : kLengths) {
        if (format.substr(at).starts_with(modifier.letters)) {
            directive.length = modifier.length;
            at += modifier.letters.size();
            break;
        }
    }
    // The text ended before a conversion letter; the caller then copies everything from the "%"
    // on.
    if (at >= n) return false;
    directive.conversion = format[at++];
    return true;
}

}  // namespace

// Arguments are used strictly in order, and one conversion can take up to three: width, precision
// and value.
std::string formatChecked(std::string_view format, std::span<const FormatArg> args,
                          std::size_t limit) {
    std::string out;
    std::size_t next = 0;  // the next argument
    std::size_t at = 0;
    const std::size_t n = format.size();
    // One round may append past the limit; the loop then ends and the resize at the bottom cuts
    // the excess.
    while (at < n && out.size() < limit) {
        const std::size_t percent = format.find('%', at);
        if (percent == std::string_view::npos) {
            out.append(format.substr(at));
            break;
        }
        out.append(format.substr(at, percent - at));
        at = percent + 1;
        // Applies when the two signs are adjacent, and uses up no argument.
        if (at < n && format[at] == '%') {
            out.push_back('%');
            ++at;
            continue;
        }
        Directive directive;
        if (!readDirective(format, at, directive, limit)) {
            out.append(format.substr(percent));
            break;
        }
        const std::string_view written = format.substr(percent, at - percent);
        const char c = directive.conversion;
        // An unsupported conversion such as "%n" is copied before any argument is taken, stars
        // included, so later conversions still get theirs.
        if (!isIntegerConversion(c) && !isFloatConversion(c) && c != 's' && c != 'p') {
            out.append(written);
            continue;
        }
        bool fits = true;
        auto take = [&]() -> const FormatArg* {
            if (next >= args.size()) {
                fits = false;
                return nullptr;
            }
            return &args[next++];
        };
        auto takeCount = [&](int& count, bool isWidth) {
            if (count != -2) return;
            const FormatArg* arg = take();
            if (arg == nullptr) return;
            if (arg->kind != FormatArg::Kind::Signed && arg->kind != FormatArg::Kind::Unsigned) {
                fits = false;
                return;
            }
            // Read as an int, as printf does, but held in 64 bits, so negating the lowest int does
            // not overflow.
            const std::int64_t value = static_cast<int>(arg->bits);
            if (isWidth) {
                // A negative width is a left-justified one.
                if (value < 0) directive.left = true;
                count = clampCount(static_cast<std::uint64_t>(value < 0 ? -value : value), limit);
            } else {
                // A negative precision is none.
                count = value < 0 ? -1 : clampCount(static_cast<std::uint64_t>(value), limit);
            }
        };
        // The order follows printf: "%*d" with 5 and 42 takes 5 as the width and gives "   42".
        takeCount(directive.width, true);
        takeCount(directive.precision, false);
        // Taken before the checks, so a conversion that does not fit still uses up its argument:
        // "%d %s" with the texts "a" and "b" gives "%d b".
        const FormatArg* value = take();
        if (!fits || value == nullptr || !kindFits(c, directive.length, value->kind)) {
            out.append(written);
            continue;
        }
        if (isIntegerConversion(c))
            renderInteger(out, directive, value->bits);
        else if (isFloatConversion(c))
            renderFloat(out, directive, value->real);
        else if (c == 's')
            renderText(out, directive, *value);
        else
            renderPointer(out, directive, value->pointer);
    }
    // The limit counts bytes, not characters.
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace assert::Private
