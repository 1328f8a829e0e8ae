// The checked formatter prints what printf prints where the arguments fit the
// text, and copies conversions without a fitting argument as written.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "assert/private/checked_format.h"

namespace {

using assert::Private::formatCheckedWith;

// The longest output in bytes, without the terminating zero. printfOf() adds one byte for that
// zero, so both formatters are cut at the same length and stay comparable.
constexpr std::size_t kLimit = 1023;

// The C library's own output for a format of this test (never a table text).
template <class... Args>
std::string printfOf(const char* format, Args... args) {
    char buffer[kLimit + 1];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // snprintf writes at most 1023 characters plus the zero, whatever the format asks for.
    std::snprintf(buffer, sizeof buffer, format, args...);
#pragma GCC diagnostic pop
    return buffer;
}

template <class... Args>
void expectLikePrintf(const char* format, Args... args) {
    // Both sides receive the same format and arguments, so the expected text never has to be
    // written out by hand.
    EXPECT_EQ(formatCheckedWith(format, kLimit, args...), printfOf(format, args...))
        << "format: " << format;
}

TEST(CheckedFormat, IntegerConversionsWithFittingArgumentsPrintAsPrintfDoes) {
    expectLikePrintf("%d", 5);
    expectLikePrintf("%d|%i", -17, 0);
    expectLikePrintf("%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42);
    // A precision of zero prints no digits at all for the value 0, so "%5.0d" gives five spaces.
    expectLikePrintf("%.3d|%8.3d|%-8.3d|%.0d|%5.0d", 7, -7, 7, 0, 0);
    expectLikePrintf("%05d|%+05d|%-+5d", -42, 42, 3);
    expectLikePrintf("%u|%x|%X|%o", 3000000000u, 0xbeefu, 0xbeefu, 8u);
    // The alternate form adds 0x, 0X or a leading 0, except for zero, which prints as a bare "0"
    // in both octal and hexadecimal.
    expectLikePrintf("%#x|%#X|%#o|%#o|%#x", 255u, 255u, 8u, 0u, 0u);
    // The precision already supplies a leading zero for 8, giving 00010 with no further prefix. In
    // "%#08x" the 0x counts towards the width: 0x0000ff.
    expectLikePrintf("%#.5o|%#08x", 8u, 255u);
    expectLikePrintf("%u|%x", -1, -1);
    expectLikePrintf("%ld|%lu|%lld|%llx", -5000000000L, 5000000000UL, LLONG_MIN, ULLONG_MAX);
    // The length modifiers narrow the value before printing: 70000 - 65536 = 4464 for h, and 300 -
    // 256 = 44 for hh.
    expectLikePrintf("%hd|%hhd|%hu|%hhu", 70000, 300, 70000, 300);
    expectLikePrintf("%zu|%jd|%td", std::size_t{123}, static_cast<intmax_t>(-9),
                     static_cast<ptrdiff_t>(77));
    expectLikePrintf("%d|%d", INT_MIN, INT_MAX);
    expectLikePrintf("%c|%3c|%-3c|", 'A', 'b', 'c');
    // A negative width from an argument means left alignment, so -6 prints "3" followed by five
    // spaces.
    expectLikePrintf("%*d|%-*d|%*d", 6, 1, 6, 2, -6, 3);
    // A negative precision from an argument counts as none given: the output is "0005|6".
    expectLikePrintf("%.*d|%.*d", 4, 5, -1, 6);
}

TEST(CheckedFormat, FloatingConversionsWithFittingArgumentsPrintAsPrintfDoes) {
    expectLikePrintf("%f|%.2f|%10.3f|%-10.1f|%010.2f|%+f|% f", 3.14159, 2.005, -1.5, 1.25, -3.5,
                     1.0, 1.0);
    // Exact halves go to the even neighbour, so 2.5 gives 2, 0.5 gives 0 and 1.5 gives 2. The #
    // flag keeps the point: "3.".
    expectLikePrintf("%.0f|%#.0f|%.0f|%.0f", 2.5, 3.0, 0.5, 1.5);
    expectLikePrintf("%e|%.2e|%E|%#.0e|%12.3e", 12345.678, 0.000123, 1e100, 5.0, -2.5e-10);
    // %g changes to exponent form at the default six digits: 100000 stays as it is and 1000000
    // becomes 1e+06; at the small end 0.0001 stays and 0.00001 becomes 1e-05.
    expectLikePrintf("%g|%g|%g|%g|%g|%g", 100000.0, 1000000.0, 0.0001, 0.00001, 0.0, 123.456);
    expectLikePrintf("%.3g|%.0g|%#g|%#.3g|%G|%10.4g", 3.14159, 7.5, 1.5, 2.0, 1e-20, 9.99999);
    // Rounding 9.9999995 to six digits carries into a new leading digit and gives "10", so the
    // exponent must be judged after rounding.
    expectLikePrintf("%g|%.10g|%.17g", 9.9999995, 1.0 / 3.0, 0.1);
    expectLikePrintf("%a|%A|%.2a|%a", 1.5, 255.0, 1.0, 0.0);
    // The zero flag does not apply to infinities: "%05f" pads "-inf" with a space.
    expectLikePrintf("%f|%F|%e|%g|%5f|%05f", INFINITY, -INFINITY, NAN, INFINITY, INFINITY,
                     -INFINITY);
    expectLikePrintf("%f|%g|%.1f", -0.0, -0.0, 1e300);
    expectLikePrintf("%f", 1.5f);
}

TEST(CheckedFormat, TextAndPointerConversionsPrintAsPrintfDoes) {
    expectLikePrintf("%s|%10s|%-10s|%.2s|%5.1s|", "text", "right", "left", "cut", "xyz");
    expectLikePrintf("[%s]", "");
    const char* none = nullptr;
    expectLikePrintf("%s|%.3s|%.8s", none, none, none);
    int value = 0;
    expectLikePrintf("%p|%20p|%-20p|", static_cast<void*>(&value), static_cast<void*>(&value),
                     static_cast<void*>(&value));
    expectLikePrintf("%p", static_cast<void*>(nullptr));
    // Class objects cannot be passed on to printf, so the expected text is written out here.
    EXPECT_EQ(formatCheckedWith("%s and %s", kLimit, std::string("one"), std::string_view("two")),
              "one and two");
}

TEST(CheckedFormat, PercentPairsGiveOnePercentSign) {
    EXPECT_EQ(formatCheckedWith("100%% sure", kLimit), "100% sure");
    // The first pair yields a literal "%" and the "d" after it is plain text, so the 5 is still
    // unused when the real %d comes.
    EXPECT_EQ(formatCheckedWith("%%d %%%% %d%%", kLimit, 5), "%d %% 5%");
}

// A text from the table may ask for more, or other, arguments than a caller
// gives; nothing outside the arguments is ever read.
TEST(CheckedFormat, ConversionsWithoutAFittingArgumentAreCopiedAsWritten) {
    const struct {
        const char* format;
        std::string expected;
    } noArguments[] = {
        {"%s%s%s%s%s%s%s%s", "%s%s%s%s%s%s%s%s"},
        {"%n", "%n"},
        {"lost %d of %5.2f at %p", "lost %d of %5.2f at %p"},
        {"%*d", "%*d"},
        {"ends in %", "ends in %"},
        {"ends in %-08.", "ends in %-08."},
        {"unknown %y and %k", "unknown %y and %k"},
        {"%", "%"},
        {"%ls %lc", "%ls %lc"},
    };
    for (const auto& row : noArguments)
        EXPECT_EQ(formatCheckedWith(row.format, kLimit), row.expected) << row.format;

    // One argument: the first conversion takes it, the rest stay as written.
    EXPECT_EQ(formatCheckedWith("%d %d %s", kLimit, 7), "7 %d %s");
    // An argument of another kind is used up and its conversion copied.
    EXPECT_EQ(formatCheckedWith("%s then %d", kLimit, 5, 6), "%s then 6");
    // The text is used up by %d, which stays as written, and %s takes the next argument.
    EXPECT_EQ(formatCheckedWith("%d then %s", kLimit, "text", "more"), "%d then more");
    // No conversion between integer and floating arguments takes place: 3 does not fit %f and 2.5
    // does not fit %d.
    EXPECT_EQ(formatCheckedWith("%f|%d", kLimit, 3, 2.5), "%f|%d");
    EXPECT_EQ(formatCheckedWith("%s", kLimit, static_cast<const void*>(&kLimit)), "%s");
    // The width must be an integer. With a text in its place the whole conversion is copied, star
    // included.
    EXPECT_EQ(formatCheckedWith("%*d", kLimit, "wide", 5), "%*d");
    // %n writes nothing and takes nothing.
    int written = 99;
    // Since %n takes no argument, the pointer is left for %d, which it does not fit.
    EXPECT_EQ(formatCheckedWith("a%nb %d", kLimit, &written), "a%nb %d");
    EXPECT_EQ(formatCheckedWith("a%nb %d", kLimit, 4), "a%nb 4");
    EXPECT_EQ(written, 99);
}

TEST(CheckedFormat, OutputIsCutAtTheLimit) {
    const std::string longText(3000, 'x');
    // Plain text in the format itself counts towards the limit too, not just converted arguments.
    EXPECT_EQ(formatCheckedWith(longText, kLimit).size(), kLimit);
    EXPECT_EQ(formatCheckedWith("%s", kLimit, longText.c_str()).size(), kLimit);
    EXPECT_EQ(formatCheckedWith("ab%s", 3, "cdef"), "abc");
    // Huge widths and precisions only fill up to the limit.
    EXPECT_EQ(formatCheckedWith("%999999999999d", kLimit, 1).size(), kLimit);
    EXPECT_EQ(formatCheckedWith("%.999999999f", kLimit, 1.0).size(), kLimit);
    // The magnitude of INT_MIN does not fit an int, so turning this negative width into a
    // left-aligned one must not overflow.
    EXPECT_EQ(formatCheckedWith("%*d", kLimit, INT_MIN, 1).size(), kLimit);
    // The full number would be 1999 zeros and then the 1. The cut comes long before the last
    // digit, so only zeros remain.
    EXPECT_EQ(formatCheckedWith("%.2000d", kLimit, 1), std::string(kLimit, '0'));
}

}  // namespace
