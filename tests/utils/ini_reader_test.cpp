/*
 * Checks how IniReader splits a text into keys and values and how its typed getters convert them.
 * The texts lie in a MemoryAssetHelper, which the reader reaches through the global
 * assert::helper. The helper must therefore be active, and its text set, before a reader is made.
 * The last test covers that global pointer itself: who sets it and who may clear it.
 */
#include "utils/ini_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "memory_assets/memory_asset_helper.h"

namespace {

class IniReaderTest : public ::testing::Test {
protected:
    test_support::MemoryAssetHelper assets;
};

// Keeps an absent key apart from one with an empty value, and avoids building a string from a null
// pointer.
std::string valueOf(utils::IniReader& reader, const char* key) {
    const char* value = reader.get(key);
    return value != nullptr ? value : "<absent>";
}

// Nothing is trimmed, and # starts a comment only as the first character of a line, so " #x" and
// "k " are keys with their blanks. For a key given twice the last value wins, and "a=b=c" keeps
// only b.
TEST_F(IniReaderTest, ReadsEntriesCommentsAndOddLinesAsTheFormatSays) {
    assets.data["gamecfg.ini"] =
        "# a comment=1\n"
        "TankCfg=tank.tab\n"
        "\n"
        "dup=first\n"
        "dup=last\n"
        "a=b=c\n"
        " #x=1\n"
        "k = 5\n"
        "empty=\n"
        "=nokey\n"
        "no equals sign\n"
        "inner#hash=v#1\n"
        "last=no newline";
    utils::IniReader reader("gamecfg.ini");
    EXPECT_EQ(valueOf(reader, "TankCfg"), "tank.tab");
    EXPECT_EQ(valueOf(reader, "dup"), "last");
    EXPECT_EQ(valueOf(reader, "a"), "b");
    EXPECT_EQ(valueOf(reader, " #x"), "1");
    EXPECT_EQ(valueOf(reader, "# a comment"), "<absent>");
    EXPECT_EQ(valueOf(reader, "k"), "<absent>");
    EXPECT_EQ(valueOf(reader, "k "), " 5");
    // The value keeps its leading blank, " 5", and the number conversion skips it.
    EXPECT_EQ(reader.getInteger("k "), 5);
    EXPECT_EQ(valueOf(reader, "empty"), "");
    EXPECT_EQ(valueOf(reader, ""), "nokey");
    EXPECT_EQ(valueOf(reader, "no equals sign"), "<absent>");
    EXPECT_EQ(valueOf(reader, "inner#hash"), "v#1");
    EXPECT_EQ(valueOf(reader, "last"), "no newline");
}

TEST_F(IniReaderTest, CrLfLinesReadLikeLfLines) {
    // With CRLF endings the empty entry becomes a line holding just a CR, which must not turn into
    // a key. The CR inside "x\ry" is there to show that only line ends are stripped.
    const char* lines[] = {"TankCfg=tank.tab", "", "Energy=12", "#c=1", "Name=x\ry", "Empty="};
    std::string lf, crlf;
    for (const char* line : lines) {
        lf += std::string(line) + "\n";
        crlf += std::string(line) + "\r\n";
    }
    assets.data["lf.ini"] = lf;
    assets.data["crlf.ini"] = crlf;
    utils::IniReader a("lf.ini");
    utils::IniReader b("crlf.ini");
    for (const char* key : {"TankCfg", "Energy", "Name", "Empty", "#c", ""}) {
        EXPECT_EQ(valueOf(a, key), valueOf(b, key)) << key;
    }
    EXPECT_EQ(valueOf(b, "TankCfg"), "tank.tab");
    EXPECT_EQ(valueOf(b, "Name"), "x\ry");  // only a CR at the line end goes
    EXPECT_EQ(b.getInteger("Energy"), 12);
}

TEST_F(IniReaderTest, AByteOrderMarkStaysPartOfTheFirstKey) {
    // A hex escape runs on as long as hex digits follow. It ends here because k is not one; a key
    // starting with a to f would be swallowed.
    assets.data["bom.ini"] = "\xEF\xBB\xBFkey=1\nnext=2\n";
    utils::IniReader reader("bom.ini");
    EXPECT_EQ(valueOf(reader, "key"), "<absent>");
    EXPECT_EQ(valueOf(reader, "\xEF\xBB\xBFkey"), "1");
    EXPECT_EQ(valueOf(reader, "next"), "2");
}

TEST_F(IniReaderTest, TheTextEndsAtItsFirstNul) {
    // The length is given because a string built from the bare literal would itself stop at the
    // first NUL. 14 counts the 13 written characters and the closing NUL.
    assets.data["nul.ini"] = std::string("a=1\nb=2\0\nc=3\n", 14);
    utils::IniReader reader("nul.ini");
    EXPECT_EQ(valueOf(reader, "b"), "2");
    EXPECT_EQ(valueOf(reader, "c"), "<absent>");
}

TEST_F(IniReaderTest, TypedGettersCastTheValueAndGiveZeroForAbsentKeys) {
    assets.data["t.ini"] =
        "int=12abc\nword=abc\nneg=-3\nbig=99999999999\nu=4000000000\nf=2.5\nd=0.125\n";
    utils::IniReader reader("t.ini");
    EXPECT_EQ(reader.getInteger("int"), 12);
    EXPECT_EQ(reader.getInteger("word"), 0);
    EXPECT_EQ(reader.getInteger("absent"), 0);
    // A number too large for int stops at the int maximum and does not wrap around.
    EXPECT_EQ(reader.getInteger("big"), 2147483647);
    EXPECT_EQ(reader.getLong("neg"), -3);
    EXPECT_EQ(reader.getUInteger("u"), 4000000000u);
    EXPECT_EQ(reader.getULong("u"), 4000000000ul);
    EXPECT_EQ(reader.getFloat("f"), 2.5f);
    EXPECT_EQ(reader.getDouble("d"), 0.125);
    EXPECT_EQ(reader.getFloat("absent"), 0.0f);
    EXPECT_EQ(reader.getDouble("absent"), 0.0);
    EXPECT_EQ(reader.getUInteger("absent"), 0u);
    EXPECT_EQ(reader.getLong("absent"), 0);
    EXPECT_EQ(reader.getULong("absent"), 0u);
}

TEST_F(IniReaderTest, AMissingFileOrHelperLeavesTheTableEmpty) {
    utils::IniReader missing("nothing.ini");
    EXPECT_EQ(missing.get("a"), nullptr);
    EXPECT_EQ(missing.getInteger("a"), 0);

    assets.data["x.ini"] = "a=1\n";
    // The file is still wanted but the active helper is gone: cleanup() resets the global pointer,
    // and the reader must cope with null.
    assets.cleanup();
    ASSERT_EQ(assert::helper, nullptr);
    utils::IniReader noHelper("x.ini");
    EXPECT_EQ(noHelper.get("a"), nullptr);
}

// The typed getters have to fetch their text through the virtual get(), so one override is enough
// to change them all.
TEST_F(IniReaderTest, AnOverriddenGetChangesEveryTypedGetter) {
    struct Fixed : utils::IniReader {
        Fixed() : utils::IniReader("none.ini") {}
        const char* get(const char*) override { return "42"; }
    };
    Fixed reader;
    EXPECT_EQ(reader.getInteger("x"), 42);
    EXPECT_EQ(reader.getUInteger("x"), 42u);
    EXPECT_EQ(reader.getLong("x"), 42);
    EXPECT_EQ(reader.getULong("x"), 42u);
    EXPECT_EQ(reader.getFloat("x"), 42.0f);
    EXPECT_EQ(reader.getDouble("x"), 42.0);
}

TEST(AssertHelper, DestroyingTheActiveHelperClearsIt) {
    {
        test_support::MemoryAssetHelper assets;
        EXPECT_EQ(assert::helper, &assets);
        {
            test_support::MemoryAssetHelper other;
            EXPECT_EQ(assert::helper, &other);
            // Makes the outer helper active again while the inner one still lives. The inner
            // destructor may then not clear a pointer that no longer points to it.
            assets.initialize();
        }
        EXPECT_EQ(assert::helper, &assets);  // the other one was not active any more
    }
    EXPECT_EQ(assert::helper, nullptr);
}

}  // namespace
