/*
 * Checks the text sizes that layout relies on, which are computed by rule instead of taken from a
 * drawn font. For plain labels a narrow code point is half the font size wide, a wide one the full
 * size, and a line is 1.25 times the font size high. Bitmap labels add up the advances of a parsed
 * descriptor, and atlas labels multiply a fixed item size by the number of bytes. The metric
 * functions are tested directly first, then through the label classes that call them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/draw/label.h"
#include "engine/draw/text_metrics.h"
#include "engine/testkit/harness.h"

namespace {

using namespace engine;

// One row of the table below; what is shown when the row fails. In area a width of 0 means no
// wrapping and a height of 0 means the height follows from the lines.
struct MetricsCase {
    const char* what;
    std::string text;
    float fontSize;
    Size area;
    Size expected;
};

TEST(TextMetrics, SizesFollowTheFixedAdvanceAndLineHeight) {
    // Worked rows: the CJK text has two wide code points of 20 and three narrow ones of 10, so 70.
    // "ab\nabcd\n" has three lines, as the last newline opens an empty one: 3 x 12.5 = 37.5.
    // "abc\nabcde" in a width of 10 breaks into ab, c, ab, cd, e: five lines, 62.5. With a width
    // given, the result is that width and not the widest line: four code points fill 20 of the 22,
    // yet 22 is returned.
    const MetricsCase cases[] = {
        {"a 20-point \"Level 12\"", "Level 12", 20, Size::Zero, Size(80, 25)},
        {"empty text", "", 20, Size::Zero, Size(0, 0)},
        {"CJK counts a full size", "\xE7\xAD\x89\xE7\xBA\xA7 12", 20, Size::Zero, Size(70, 25)},
        {"U+10FF is still narrow, U+1100 is wide", "\xE1\x83\xBF\xE1\x84\x80", 10, Size::Zero,
         Size(15, 12.5f)},
        {"an emoji is wide", "\xF0\x9F\x98\x80", 16, Size::Zero, Size(16, 20)},
        {"each invalid byte is one narrow code point", "\xC3\x28\xFF", 10, Size::Zero,
         Size(15, 12.5f)},
        {"an overlong form is three invalid bytes", "\xE0\x80\xAF", 10, Size::Zero,
         Size(15, 12.5f)},
        {"a surrogate is three invalid bytes", "\xED\xA0\x80", 10, Size::Zero, Size(15, 12.5f)},
        {"lines break at newlines, the widest counts", "ab\nabcd\n", 10, Size::Zero,
         Size(20, 37.5f)},
        {"an area wraps greedily per code point", "abcdefgh", 10, Size(22, 0), Size(22, 25)},
        {"an area's height is taken when given", "abcdefgh", 10, Size(22, 100), Size(22, 100)},
        {"a code point wider than the area still gets its line", "\xE7\xAD\x89\xE7\xAD\x89", 20,
         Size(5, 0), Size(5, 50)},
        {"a line may fill the area exactly", "abcd", 10, Size(20, 0), Size(20, 12.5f)},
        {"wrapping restarts after a newline", "abc\nabcde", 10, Size(10, 0), Size(10, 62.5f)},
        {"an area without a width measures the width", "abc", 10, Size(0, 40), Size(15, 40)},
        // "ab" + two CJK + "cd" at 10 in 25: ab(10) + 1 CJK (20) fits, the
        // second CJK starts line 2 (10), then c, d (20); nothing trimmed.
        {"mixed ASCII and CJK wrap per code point in an area",
         "ab\xE7\xAD\x89\xE7\xBA\xA7"
         "cd",
         10, Size(25, 0), Size(25, 25)},
        {"a space is a code point like any other", "a b c d e", 10, Size(20, 0), Size(20, 37.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Size size = measureText(c.text, c.fontSize, c.area);
        EXPECT_FLOAT_EQ(size.width, c.expected.width);
        EXPECT_FLOAT_EQ(size.height, c.expected.height);
    }
}

TEST(TextMetrics, CodePointsDecodeAndInvalidBytesAdvanceOneByOne) {
    // Sequences of one, two, three and four bytes, then a stray continuation byte: 11 bytes give
    // five code points, the last being the stray byte's own value.
    std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80";
    size_t i = 0;
    std::vector<uint32_t> points;
    while (i < text.size()) points.push_back(nextCodePoint(text, i));
    EXPECT_EQ(points, (std::vector<uint32_t>{'A', 0xE9, 0x20AC, 0x1F600, 0x80}));
    std::string truncated = "\xE2\x82";
    i = 0;
    EXPECT_EQ(nextCodePoint(truncated, i), 0xE2u);
    // The sequence asks for three bytes and only two are there, so its first byte is returned
    // alone and the index moves by one. An index that stood still would keep a loop like the one
    // above from ending.
    EXPECT_EQ(i, 1u);
}

TEST(Label, TheContentSizeIsRecomputedOnEveryChange) {
    test::Harness h;
    Label* label = Label::create("Level 12", "Arial", 20);
    EXPECT_EQ(label->getContentSize(), Size(80, 25));
    EXPECT_EQ(label->getAnchorPoint(), Point(0.5f, 0.5f));
    label->setString("0%");
    EXPECT_EQ(label->getContentSize(), Size(20, 25));
    // Two narrow characters of 9 give 18, and 18 x 1.25 gives 22.5.
    label->setFontSize(18);
    EXPECT_EQ(label->getContentSize(), Size(18, 22.5f));
    label->setDimensions(Size(100, 0));
    // 11 characters of 9 fit in 100, so the 30 split into 11, 11 and 8.
    label->setString(std::string(30, 'x'));  // 30 x 9 = 270: three lines of 100
    EXPECT_EQ(label->getContentSize(), Size(100, 3 * 22.5f));
    label->setHorizontalAlignment(TextHAlignment::Center);
    label->setVerticalAlignment(TextVAlignment::Bottom);
    EXPECT_EQ(label->getContentSize(), Size(100, 3 * 22.5f));
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Center);
    label->setFontName("Other");
    EXPECT_EQ(label->getFontName(), "Other");
    // A negative font size is stored as 0.
    label->setFontSize(-4);
    EXPECT_EQ(label->getFontSize(), 0);
    // With both sides of the area given, the content size is the area, whatever the text measures.
    Label* boxed = Label::create("tip", "Arial", 28, Size(600, 80), TextHAlignment::Center,
                                 TextVAlignment::Center);
    EXPECT_EQ(boxed->getContentSize(), Size(600, 80));
}

TEST(BitmapFont, WidthIsTheSumOfAdvancesAndMissingCharactersAdvanceHalfTheLineHeight) {
    // The descriptor mixes both kinds of line ending, an info line and fields the metrics do not
    // use, such as base and x; none of them may stop the parse.
    BitmapFontMetrics font;
    EXPECT_TRUE(
        font.parse("info face=\"n\"\r\ncommon lineHeight=30 base=26\r\n"
                   "char id=65 x=0 xadvance=12\nchar id=26085 xadvance=28\n"
                   "char id=66 xadvance=-3\nchar id=67 xadvance=99999999\n"));
    EXPECT_EQ(font.lineHeight, 30);
    EXPECT_EQ(measureBitmapText("AA", font), Size(24, 30));
    // Character 26085 is U+65E5, the three bytes after the A: 12 + 28 = 40.
    EXPECT_EQ(measureBitmapText("A\xE6\x97\xA5", font), Size(40, 30));
    // B and C carry values out of range: they count as missing, 15 each.
    EXPECT_EQ(measureBitmapText("BC\nA", font), Size(30, 60));
    // Empty text has no line at all, so its height is 0 and not 30.
    EXPECT_EQ(measureBitmapText("", font), Size(0, 0));
    EXPECT_EQ(measureBitmapText("\xFF", font), Size(15, 30));  // one invalid byte
    EXPECT_FALSE(font.parse("char id=65 xadvance=12\n"));      // no common line
}

TEST(BitmapLabel, ReadsItsDescriptorThroughTheFontHookAndIsNullWithoutOne) {
    test::Harness h;
    h.writeLayout(h.writablePath() + "num.fnt", "common lineHeight=24\nchar id=49 xadvance=11\n");
    BitmapLabel* label = BitmapLabel::create("11", h.writablePath() + "num.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(22, 24));
    label->setString("1\n1");
    // The wider of two lines of one digit is 11, and two lines of 24 make 48.
    EXPECT_EQ(label->getContentSize(), Size(11, 48));
    EXPECT_EQ(BitmapLabel::create("1", "absent.fnt"), nullptr);
    EXPECT_TRUE(h.log().contains("BitmapLabel: font absent.fnt missing or unreadable"));
}

TEST(AtlasLabel, IsItemWidthPerByteByItemHeightAndNullWithoutItsMap) {
    test::Harness h;
    h.assets().registerTexture("digits.png", 140, 20);
    AtlasLabel* label = AtlasLabel::create("123", "digits.png", 14, 20, '0');
    ASSERT_NE(label, nullptr);
    // The width comes from the item size and not from the 140 wide texture: three bytes of 14 are
    // 42. The single CJK character below also takes three bytes, hence the same width.
    EXPECT_EQ(label->getContentSize(), Size(42, 20));
    label->setString("\xE6\x97\xA5");  // bytes, not code points
    EXPECT_EQ(label->getContentSize(), Size(42, 20));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    EXPECT_EQ(AtlasLabel::create("1", "absent.png", 14, 20, '0'), nullptr);
}

}  // namespace
