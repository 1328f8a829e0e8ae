/*
 * Runs the text helpers over tables of inputs and expected results: replacing, splitting, and
 * writing integers and durations. SecondToTime takes its unit words from the source installed with
 * setTextSource, which outlives a single test. The WithUnitWords fixture installs unitWords and
 * removes it again, so tests outside the fixture run without words.
 */
#include "utils/string_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "utils/text_source.h"

namespace {

std::string unitWords(const char* key) {
    if (std::strcmp(key, "Day") == 0) return "day";
    if (std::strcmp(key, "Hour") == 0) return "hr";
    if (std::strcmp(key, "Min") == 0) return "min";
    if (std::strcmp(key, "Sec") == 0) return "sec";
    return std::string();
}

class WithUnitWords : public ::testing::Test {
protected:
    void SetUp() override { utils::setTextSource(&unitWords); }
    // The test without a language table depends on this reset, as it expects empty unit words.
    void TearDown() override { utils::setTextSource(nullptr); }
};

struct ReplaceCase {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
};

TEST(StringReplace, ReplacesEveryMatchOnceLeftToRight) {
    // Matches do not overlap: in "aaa" the "aa" at index 0 is consumed and the search goes on at
    // index 2, giving "ba".
    const ReplaceCase cases[] = {
        {"_ of _", "_", "12", "12 of 12"},
        {"a_b_c", "_", "__", "a__b__c"},  // a replacement is not searched again
        {"x", "x", "xx", "xx"},
        {"aaa", "aa", "b", "ba"},
        {"none here", "_", "1", "none here"},
        {"", "_", "1", ""},
        {"__", "_", "", ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(StringReplace(text, c.from, c.to), c.expected) << c.text;
        EXPECT_EQ(text, c.expected);
    }
}

TEST(StringReplace, AnEmptySearchTextLeavesTheTextUnchanged) {
    std::string text = "abc";
    std::string& result = StringReplace(text, "", "x");
    // The addresses are compared because the result must be the caller's own string, not an equal
    // copy.
    EXPECT_EQ(&result, &text);
    EXPECT_EQ(text, "abc");
}

TEST(SplitString, KeepsEmptyPiecesAndAppendsToTheOutput) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    // Pieces number one more than the separators, so ";" gives two empty ones. Empty text is the
    // exception and gives none, and an empty separator never matches, leaving the text whole.
    const Case cases[] = {
        {"a;;b;", ";", {"a", "", "b", ""}},
        {";a", ";", {"", "a"}},
        {"abc", ";", {"abc"}},
        {"", ";", {}},
        {";", ";", {"", ""}},
        {"1|2|3", "|", {"1", "2", "3"}},
        {"a--b", "--", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> out;
        SplitString(c.text, c.separator, out);
        EXPECT_EQ(out, c.pieces) << '"' << c.text << "\" at \"" << c.separator << '"';
    }
    std::vector<std::string> out = {"kept"};
    SplitString("x_y", "_", out);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST_F(WithUnitWords, SecondToTimeFormatsEachStyle) {
    struct Case {
        int seconds;
        int style;
        const char* expected;
    };
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. Style 0 writes every unit from the largest
    // nonzero one down, zeros included. Style 1 writes only the largest, and style 2 adds the next
    // one unless it is zero. In styles 1 and 2 a day, hour or minute part keeps its trailing
    // space.
    const Case cases[] = {
        {90061, 0, "1day 1hr 1min 1sec"},
        {90061, 1, "1day "},
        {90061, 2, "1day 1hr "},
        {90061, 3, ""},
        {90061, -1, ""},
        {86461, 2, "1day "},  // no hours: the day alone
        {86461, 0, "1day 0hr 1min 1sec"},
        {3601, 0, "1hr 0min 1sec"},
        {3661, 2, "1hr 1min "},
        {3600, 2, "1hr "},
        {3600, 1, "1hr "},
        {125, 0, "2min 5sec"},
        {125, 2, "2min 5sec"},
        {120, 2, "2min "},
        {59, 2, "59sec"},
        {59, 1, "59sec"},
        {0, 0, "0sec"},
        {0, 2, "0sec"},
        {-5, 0, "-5sec"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SecondToTime(c.seconds, c.style), c.expected)
            << c.seconds << " style " << c.style;
    }
}

TEST(SecondToTime, WithoutALanguageTableTheUnitWordsAreEmpty) {
    // Only the words vanish; the numbers and the spaces between them stay.
    EXPECT_EQ(SecondToTime(90061, 0), "1 1 1 1");
}

TEST(IntToString, WritesDecimalWithASignForNegatives) {
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(42), "42");
    EXPECT_EQ(IntToString(-7), "-7");
    // Written as a subtraction because 2147483648 does not fit in an int, so its negation would
    // not be an int expression.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
}

TEST(SecondToMinSec, SplitsIntoMinutesAndSecondsAndReturnsTheInput) {
    int minutes = -1, secs = -1;
    EXPECT_EQ(secondToMinSec(125, minutes, secs), 125);
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(secs, 5);
    // Division truncates toward zero, so -61 becomes -1 minute and -1 second. Both outputs still
    // hold 2 and 5 from the first call, so the checks below also prove they were written.
    EXPECT_EQ(secondToMinSec(-61, minutes, secs), -61);
    EXPECT_EQ(minutes, -1);
    EXPECT_EQ(secs, -1);
}

}  // namespace
