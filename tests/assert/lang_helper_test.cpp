// The language table: its file rules, formatted texts, the utils text source
// and the code-page conversion.
#include <gtest/gtest.h>

#include <string>

#include "assert/lang_helper.h"
#include "memory_assets/memory_asset_helper.h"
#include "utils/string_helpers.h"
#include "utils/text_source.h"

namespace {

// The same path is used to store a text in the in-memory files and to load it, so the tests need
// no language file on disk.
constexpr const char* kTablePath = "language/zh_CN.tab";

// load() places a text in the in-memory files, gets the language table's single instance and lets
// it read that path. Loading does not empty the table, so a test that needs a fresh one destroys
// the instance first. TearDown destroys whatever instance is left, so no text passes from one test
// to the next.
class LangHelperTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The pointer is checked because a test may have destroyed the table itself.
        if (assert::LangHelper* lang = assert::LangHelper::getInstancePtr()) lang->destroy();
    }

    assert::LangHelper& load(const std::string& text) {
        assets_.data[kTablePath] = text;
        assert::LangHelper* lang = assert::LangHelper::getInstance();
        // The function returns a reference, so a fatal ASSERT cannot be used here; a failed load
        // is recorded and the test goes on.
        EXPECT_TRUE(lang->initialize(kTablePath));
        return *lang;
    }

    test_support::MemoryAssetHelper assets_;
};

TEST_F(LangHelperTest, FileRulesGiveTheTableTheirTexts) {
    // A later line replaces an earlier one with the same key, lines starting with # are skipped,
    // and only the second column is kept. The rows with a zero byte give their length of 24
    // explicitly, as the string would otherwise end at that byte; the table itself does stop
    // reading there.
    const struct {
        std::string file;
        const char* key;
        const char* expected;
    } rows[] = {
        {"A\tone\n#A\ttwo\n\nA\tthree\n", "A", "three"},
        {"A\tone\n#A\ttwo\n\nA\tthree\n", "#A", ""},
        {"K\tV\tW\n", "K", "V"},
        {"K\t\n", "K", ""},
        {"K\n", "K", ""},
        {"\tno key\n", "", "no key"},
        {"Win\tline\r\nNext\ttext\r\n", "Win", "line"},
        {"Win\tline\r\nNext\ttext\r\n", "Next", "text"},
        {"Last\tno line end", "Last", "no line end"},
        {"Case\tupper\ncase\tlower\n", "case", "lower"},
        {"Case\tupper\ncase\tlower\n", "CASE", ""},
        {"Under\ta_b;c\n", "Under", "a_b;c"},
        {std::string("Stop\tbefore\0After\tafter\n", 24), "Stop", "before"},
        {std::string("Stop\tbefore\0After\tafter\n", 24), "After", ""},
        {" Space\tkept\n", " Space", "kept"},
        {"Chinese\t与服务器的连接已断开\n", "Chinese", "与服务器的连接已断开"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        // Without this the keys of earlier rows would still be in the table, and a row expecting
        // an empty text could find an old one.
        assert::LangHelper::getInstance()->destroy();
        EXPECT_EQ(load(row.file).getString(row.key), row.expected) << row.key;
    }
}

TEST_F(LangHelperTest, LoadingAgainAddsToTheTable) {
    assert::LangHelper& lang = load("A\tfirst\nB\tkept\n");
    // The new content has no "B", so its old text can only survive if loading leaves other entries
    // alone.
    assets_.data[kTablePath] = "A\tsecond\n";
    ASSERT_TRUE(lang.initialize(kTablePath));
    EXPECT_EQ(lang.getString("A"), "second");
    EXPECT_EQ(lang.getString("B"), "kept");
}

TEST_F(LangHelperTest, MissingFileOrHelperLeavesTheTableAsItWas) {
    assert::LangHelper& lang = load("A\tone\n");
    EXPECT_FALSE(lang.initialize("language/none.tab"));
    EXPECT_FALSE(lang.initialize(nullptr));
    EXPECT_EQ(lang.getString("A"), "one");
    {
        // The helper is a global that the table reads files through. It is put back right after
        // the check, and the check is an EXPECT, so a failure cannot skip that step.
        assert::AssertHelper* active = assert::helper;
        assert::helper = nullptr;
        EXPECT_FALSE(lang.initialize(kTablePath));
        assert::helper = active;
    }
    EXPECT_EQ(lang.getString("A"), "one");
}

TEST_F(LangHelperTest, TextsAreFormattedWithTheCallersArguments) {
    assert::LangHelper& lang = load(
        "Count\t%d tanks\n"
        "Pct\t100%% sure\n"
        "Two\t%s has %d\n"
        "Plain\tno conversions\n"
        "Float\t%.1f%%\n");
    EXPECT_EQ(lang.getString("Count", 5), "5 tanks");
    // The text is formatted even without arguments, so the pair of percent signs becomes one.
    EXPECT_EQ(lang.getString("Pct"), "100% sure");
    EXPECT_EQ(lang.getString("Two", "Li", 3), "Li has 3");
    EXPECT_EQ(lang.getString("Two", std::string("Wang"), 4L), "Wang has 4");
    // Arguments that the text has no conversion for are ignored.
    EXPECT_EQ(lang.getString("Plain", 1, 2, 3), "no conversions");
    EXPECT_EQ(lang.getString("Float", 12.34), "12.3%");
    // An unknown key gives an empty text whatever arguments come with it, and a null key does the
    // same.
    EXPECT_EQ(lang.getString("Missing", 5, "x"), "");
    EXPECT_EQ(lang.getString(nullptr), "");
}

// A table file is outside input: a text may carry conversions that no caller
// passes arguments for, or ask for texts where numbers come.
TEST_F(LangHelperTest, HostileTextsNeverReadPastTheArguments) {
    assert::LangHelper& lang = load(
        "Hostile\t%s%s%s%s%s%s%s%s%s%s%n%n%p%p%x%x\n"
        "Mixed\tgot %d, then %s and %s\n"
        "Wide\t%999999999d|%.999999999s\n");
    EXPECT_EQ(lang.getString("Hostile"), "%s%s%s%s%s%s%s%s%s%s%n%n%p%p%x%x");
    // The 1 is used up by the first %s, which it does not fit, and the remaining conversions have
    // no argument left. The text therefore comes out unchanged.
    EXPECT_EQ(lang.getString("Hostile", 1), "%s%s%s%s%s%s%s%s%s%s%n%n%p%p%x%x");
    EXPECT_EQ(lang.getString("Mixed", 7), "got 7, then %s and %s");
    // Arguments are matched strictly in order: "seven" does not fit %d, 8 does not fit the first
    // %s, and only "nine" fits its place.
    EXPECT_EQ(lang.getString("Mixed", "seven", 8, "nine"), "got %d, then %s and nine");
    // The first width alone fills the text up to the limit, so the second conversion adds nothing.
    EXPECT_EQ(lang.getString("Wide", 1, "x").size(), assert::LangHelper::kMaxTextLength);
}

TEST_F(LangHelperTest, TextsAreCutAt1023Bytes) {
    assert::LangHelper& lang = load("Long\t" + std::string(2000, 'a') + "\nArg\t%s\n");
    // The limit holds for a long text in the table and, in the next check, for a short text with a
    // long argument.
    EXPECT_EQ(lang.getString("Long"), std::string(1023, 'a'));
    EXPECT_EQ(lang.getString("Arg", std::string(1500, 'b').c_str()), std::string(1023, 'b'));
}

TEST_F(LangHelperTest, TheLiveTableIsTheUtilsTextSource) {
    // No table exists yet, and the text source answers with an empty text.
    EXPECT_EQ(utils::textFor("Day"), "");
    load("Day\t天\nHour\t小时\nMin\t分\nSec\t秒\n");
    EXPECT_EQ(utils::textFor("Day"), "天");
    // 90061 seconds are 86400 + 3600 + 60 + 1, one of each unit, so all four loaded names appear.
    EXPECT_EQ(SecondToTime(90061, 0), "1天 1小时 1分 1秒");
    // Destroying the table must also detach it from the utils text source, or the next lookup
    // would reach a dead object.
    assert::LangHelper::getInstance()->destroy();
    EXPECT_EQ(utils::textFor("Day"), "");
}

// The conversion is a static function and needs no table, so this test does without the fixture.
TEST(LangHelperConversion, CodePageTextsConvertToUtf8) {
    // A Chinese character takes two bytes in this code page. If any part of the input cannot be
    // converted, the whole result is empty: the cut row loses its valid first character too. The
    // code page's name may be in upper or lower case.
    const struct {
        const char* codePage;
        std::string input;
        std::string expected;
    } rows[] = {
        {"gb2312", "plain ASCII 123", "plain ASCII 123"},
        {"gb2312", "\xD6\xD0\xCE\xC4", "中文"},
        {"GB2312", "\xB7\xFE\xCE\xF1\xC6\xF7: ok", "服务器: ok"},
        {"gb2312", "", ""},
        // Cut in the middle of a two-byte character.
        {"gb2312", "\xD6\xD0\xCE", ""},
        // Not a character of the code page.
        {"gb2312", "\xFF\xFF", ""},
        {"no-such-code-page", "abc", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(assert::LangHelper::multiCharToUTF8(row.codePage, row.input.data(),
                                                      static_cast<unsigned>(row.input.size())),
                  row.expected)
            << row.codePage << " " << row.input;
    }
    // Only the given number of bytes is converted.
    EXPECT_EQ(assert::LangHelper::multiCharToUTF8("gb2312", "\xD6\xD0\xCE\xC4", 2), "中");
    // A null code page or a null text gives an empty result, even with a length of 3.
    EXPECT_EQ(assert::LangHelper::multiCharToUTF8(nullptr, "abc", 3), "");
    EXPECT_EQ(assert::LangHelper::multiCharToUTF8("gb2312", nullptr, 3), "");
}

}  // namespace
