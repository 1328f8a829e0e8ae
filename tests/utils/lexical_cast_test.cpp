/*
 * Checks the conversions between text and numbers. The casts do not report failure: they read the
 * number at the start of the text, give 0 when there is none and stop at the type's limit when it
 * is too large. lexical_int_parse is the strict counterpart, which reports success and leaves its
 * output alone otherwise. Texts come as C strings, std::string and string_view, and these must
 * agree, so most tables run through expectCasts, which tries the first two forms.
 */
#include "utils/lexical_cast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr unsigned kUintMax = std::numeric_limits<unsigned>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr double kDoubleMax = std::numeric_limits<double>::max();

// Checks each case through both overloads of every given cast.
template <class T, class... Casts>
void expectCasts(const std::vector<std::pair<const char*, T>>& cases, Casts... casts) {
    // The casts are lambdas of different types, so they cannot share a container. This generic
    // lambda is called once for each through the fold over the comma below, which keeps their
    // order.
    const auto check = [&cases](auto cast) {
        for (const auto& [text, expected] : cases) {
            EXPECT_EQ(cast(text), expected) << '"' << text << '"';
            EXPECT_EQ(cast(std::string(text)), expected) << '"' << text << "\" as string";
        }
    };
    (check(casts), ...);
}

// An overloaded function name cannot be passed as an argument by itself. The generic lambda delays
// the choice until the call, where the type of text picks the overload.
#define CAST(name) [](const auto& text) { return utils::name(text); }

// The long cast shares the table, so it stops at the int limits even where long is wider:
// 2147483648 gives 2147483647. A sign must touch its digits, so "- 5" gives 0, and reading is
// decimal, so "0x1f" stops at the x and also gives 0.
TEST(LexicalIntCast, ReadsLeadingDecimalAndSaturatesOutOfRange) {
    expectCasts<int>({{"12", 12},
                      {"12abc", 12},
                      {"abc", 0},
                      {"", 0},
                      {"  -5", -5},
                      {"\t+7", 7},
                      {"- 5", 0},
                      {"0x1f", 0},
                      {"2147483647", kIntMax},
                      {"2147483648", kIntMax},
                      {"99999999999999999999999", kIntMax},
                      {"-2147483648", kIntMin},
                      {"-2147483649", kIntMin},
                      {"-99999999999999999999999", kIntMin}},
                     CAST(lexical_int_cast), CAST(lexical_long_cast));
}

TEST(LexicalIntParse, AcceptsOnlyAWholeNumberThatFitsAndNeverReadsGarbageAsZero) {
    const std::pair<const char*, int> good[] = {{"0", 0},
                                                {" 5 ", 5},
                                                {"-7", -7},
                                                {"+3", 3},
                                                {"2147483647", kIntMax},
                                                {"-2147483648", kIntMin}};
    for (const auto& [text, expected] : good) {
        // 99 occurs in neither list as a result, so it shows whether the output was written:
        // replaced after success, unchanged after failure.
        int value = 99;
        EXPECT_TRUE(utils::lexical_int_parse(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, expected) << '"' << text << '"';
    }
    // Texts such as "5x" and "2147483648" are refused here, where lexical_int_cast would return 5
    // and the int maximum. Only blanks around the number are allowed.
    for (const char* text : {"", " ", "x", "5x", "5 5", "-", "+-1", "0x10", "1.5", "2147483648",
                             "-2147483649", "99999999999999999999"}) {
        int value = 99;
        EXPECT_FALSE(utils::lexical_int_parse(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 99) << '"' << text << '"';
    }
}

// The ulong cast shares this table too, so its limit is 4294967295 even where unsigned long is
// wider. For "-1" the wrap gives the same number: 4294967296 - 1.
TEST(LexicalUintCast, ExtractsFromAStreamAndSaturatesOutOfRange) {
    expectCasts<unsigned>({{"42", 42u},
                           {"12abc", 12u},
                           {" 7", 7u},
                           {"abc", 0u},
                           {"", 0u},
                           {"4294967295", kUintMax},
                           {"4294967296", kUintMax},
                           {"99999999999999999999999", kUintMax},
                           {"-1", kUintMax}},  // the stream wraps a leading minus
                          CAST(lexical_uint_cast), CAST(lexical_ulong_cast));
}

// 1e39 fits a double but not a float, whose maximum is about 3.4e38, while 1e999 overflows both.
// The two take different routes to the same limit.
TEST(LexicalFloatCast, ReadsLeadingNumberAndSaturatesBeyondFloatRange) {
    expectCasts<float>({{"1.5", 1.5f},
                        {"3.5x", 3.5f},
                        {" -0.25", -0.25f},
                        {"abc", 0.0f},
                        {"", 0.0f},
                        {"1e39", kFloatMax},
                        {"-1e39", -kFloatMax},
                        {"1e999", kFloatMax},
                        {"-1e999", -kFloatMax}},
                       CAST(lexical_float_cast));
    // Only a number that is too large is held at the limit; the written word "inf" still gives
    // infinity.
    EXPECT_TRUE(std::isinf(utils::lexical_float_cast("inf")));
}

TEST(LexicalDoubleCast, ExtractsFromAStreamAndSaturatesOutOfRange) {
    expectCasts<double>({{"2.5", 2.5},
                         {"7abc", 7.0},
                         {" -1e3", -1000.0},
                         {"abc", 0.0},
                         {"", 0.0},
                         {"1e999", kDoubleMax},
                         {"-1e999", -kDoubleMax}},
                        CAST(lexical_double_cast));
}

TEST(LexicalCasts, ANullTextGivesZero) {
    // The variable has the type const char*, so these calls go to the C string overload.
    const char* missing = nullptr;
    EXPECT_EQ(utils::lexical_int_cast(missing), 0);
    EXPECT_EQ(utils::lexical_uint_cast(missing), 0u);
    EXPECT_EQ(utils::lexical_long_cast(missing), 0);
    EXPECT_EQ(utils::lexical_ulong_cast(missing), 0u);
    EXPECT_EQ(utils::lexical_float_cast(missing), 0.0f);
    EXPECT_EQ(utils::lexical_double_cast(missing), 0.0);
}

TEST(LexicalCasts, AStringIsReadUpToAnEmbeddedNul) {
    // The literal is split because "\034" would be read as a single octal escape. The length 5
    // keeps the NUL and the digits after it, which the casts must not reach.
    const std::string text(
        "12\0"
        "34",
        5);
    EXPECT_EQ(utils::lexical_int_cast(text), 12);
    EXPECT_EQ(utils::lexical_double_cast(text), 12.0);
}

// A view has no closing NUL: after the first two characters comes a 3, not an end. A cast that
// handed the bare pointer to a C function would read 12345 in place of 12.
TEST(LexicalCasts, AViewReadsOnlyItsOwnCharactersEvenWhenDigitsFollow) {
    const std::string text = "12345.75";
    const std::string_view view(text);
    EXPECT_EQ(utils::lexical_int_cast(view.substr(0, 2)), 12);
    EXPECT_EQ(utils::lexical_int_cast(view.substr(3, 2)), 45);
    // An empty view made this way has a null data pointer, which must not be read.
    EXPECT_EQ(utils::lexical_int_cast(std::string_view()), 0);
    EXPECT_EQ(utils::lexical_float_cast(view.substr(0, 4)), 1234.0f);
    EXPECT_EQ(utils::lexical_float_cast(view.substr(3)), 45.75f);
    EXPECT_EQ(utils::lexical_float_cast(std::string_view()), 0.0f);
    // The int view keeps the C reading: blanks, a sign, saturation.
    EXPECT_EQ(utils::lexical_int_cast(std::string_view(" \t-7x")), -7);
    EXPECT_EQ(utils::lexical_int_cast(std::string_view("99999999999")), kIntMax);
}

// Plain decimals ([+-] digits [. digits]) are read without the C library;
// every one must still give the float that strtod narrowed to float gives.
TEST(LexicalFloatCast, PlainDecimalsReadExactlyAsTheCLibraryReadsThem) {
    const auto expectSame = [](const std::string& text) {
        // The expected value goes through double and is then narrowed. Reading straight to float
        // can round differently in rare cases, so strtof would not be an equal yardstick.
        const float expected = static_cast<float>(std::strtod(text.c_str(), nullptr));
        const float got = utils::lexical_float_cast(std::string_view(text));
        // The bytes are compared because == treats -0.0 and 0.0 as equal, and the sign of "-0" has
        // to survive.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << '"' << text << '"';
        EXPECT_EQ(utils::lexical_float_cast(text), got) << '"' << text << "\" as string";
    };
    // The list mixes plain decimals with texts that are not. 16777217 is 2^24 + 1, which a float
    // cannot hold, so it rounds to 16777216. "0x10" gives 16, since strtod reads hex, although the
    // int cast gives 0 for it. "1.2.3" stops at the second point, and a lone point or sign gives
    // 0.
    for (const char* text : {"0.1",
                             "0.3",
                             "-0.0",
                             "-0",
                             "1.",
                             ".5",
                             "-.5",
                             "+2.5",
                             "007.250",
                             "16777217",
                             "0.000000000000001",
                             "123456789012345",
                             "1234567890123456",
                             "0.30000001192092896",
                             "1.5e3",
                             "1e-5",
                             "0x10",
                             "1.2.3",
                             ".",
                             "-",
                             "+",
                             "9999999999.99999"})
        expectSame(text);
    // Random plain decimals of up to 17 digits with the point anywhere.
    std::uint32_t x = 0x9e3779b9u;
    // A small xorshift generator with a fixed start, so every run tries the same texts and a
    // failure can be repeated. The start must not be 0, because shifts and xors would keep it
    // there.
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    for (int n = 0; n < 20000; ++n) {
        std::string text = next() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(next() % 17);
        // For 3 digits the remainder is 0 to 4, so point runs from -1 to 3. 0 puts the point
        // before the first digit, and both -1 and 3 match no index and leave it out. The cast
        // comes before the subtraction, so that 0 becomes -1 and not a huge unsigned number.
        const int point = static_cast<int>(next() % (digits + 2)) - 1;  // -1: none
        for (int i = 0; i < digits; ++i) {
            if (i == point) text += '.';
            text += static_cast<char>('0' + next() % 10);
        }
        expectSame(text);
    }
}

// Default formatting keeps six significant digits for floating point, so 1234567.0 becomes
// 1.23457e+06 and cannot be read back exactly, while the int 1234567 is written in full. Trailing
// zeros go as well: 2.0 gives "2".
TEST(LexicalStringCast, WritesWithDefaultStreamFormatting) {
    EXPECT_EQ(utils::lexical_string_cast(-5), "-5");
    EXPECT_EQ(utils::lexical_string_cast(1234567), "1234567");
    EXPECT_EQ(utils::lexical_string_cast(4294967295u), "4294967295");
    EXPECT_EQ(utils::lexical_string_cast(-3L), "-3");
    EXPECT_EQ(utils::lexical_string_cast(8UL), "8");
    EXPECT_EQ(utils::lexical_string_cast(1234567.0), "1.23457e+06");
    EXPECT_EQ(utils::lexical_string_cast(0.5), "0.5");
    EXPECT_EQ(utils::lexical_string_cast(2.0), "2");
    EXPECT_EQ(utils::lexical_string_cast(0.1f), "0.1");
    EXPECT_EQ(utils::lexical_string_cast(-2.5f), "-2.5");
}

}  // namespace
