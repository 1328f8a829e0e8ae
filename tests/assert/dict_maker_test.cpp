// The dictionary reader builds the engine's containers from plist text as the
// SAX parser reports it.
#include <gtest/gtest.h>

#include <string>

#include "assert/private/dict_maker.h"
#include "engine/assets/files.h"
#include "engine/base/object.h"
#include "engine/testkit/fixture_writers.h"
#include "engine/testkit/log_capture.h"

namespace {

using assert::Private::DictMaker;

// {key=value,...} for dictionaries, [a,b] for arrays, the text for strings.
std::string dump(const engine::EngineObject* object) {
    // A parse without a result becomes ordinary text, so the tables below can expect "null" like
    // any other outcome.
    if (object == nullptr) return "null";
    // Numbers and booleans are stored as strings as well, so an <integer>5</integer> and a
    // <string>5</string> dump alike.
    if (const auto* text = dynamic_cast<const engine::String*>(object)) return text->str();
    std::string out;
    if (const auto* dict = dynamic_cast<const engine::Dictionary*>(object)) {
        out = "{";
        // Entries come in the order the dictionary yields them; the expected texts below, such as
        // {r=1.50,f=0,s= spaced }, rely on this being document order.
        for (const auto& [key, value] : *dict) {
            // A length of one means that only the opening brace is there, so the first entry gets
            // no comma.
            if (out.size() > 1) out += ",";
            out += key + "=" + dump(value);
        }
        return out + "}";
    }
    if (const auto* array = dynamic_cast<const engine::Array*>(object)) {
        out = "[";
        for (const engine::EngineObject* value : *array) {
            if (out.size() > 1) out += ",";
            out += dump(value);
        }
        return out + "]";
    }
    return "?";
}

// The body is inserted unchecked, so a test can pass unclosed elements. The closing </plist> then
// no longer matches and the parser stops there.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>";
}

// Reads the text as a dictionary, dumps it and gives the reference back.
std::string readDictionary(const std::string& text) {
    // The text is passed with its length, so the empty row hands over zero bytes.
    engine::Dictionary* root =
        DictMaker::dictionaryWithContents(text.data(), static_cast<unsigned>(text.size()));
    std::string out = dump(root);
    // Without a root there is no reference to give back. Otherwise the count must be exactly one,
    // as a higher count would keep the tree alive after the release below.
    if (root != nullptr) {
        EXPECT_EQ(root->retainCount(), 1u) << "the caller owns exactly one reference";
        root->release();
    }
    return out;
}

TEST(DictMaker, ReadsEveryValueKindAndNesting) {
    // The rows also fix how text pieces and keys are kept. Pieces of a string are joined, while a
    // later piece of a key replaces the earlier one. A key stays current after its value, so a
    // second value overwrites the first. In the document that breaks off, the string for "b" never
    // reaches its end tag, so only "a" is stored.
    const struct {
        const char* what;
        std::string text;
        const char* expected;
    } rows[] = {
        {"integer and true",
         plist("<dict><key>a</key><integer>5</integer><key>b</key><true/></dict>"), "{a=5,b=1}"},
        {"real, false and string as written",
         plist("<dict><key>r</key><real>1.50</real><key>f</key><false/>"
               "<key>s</key><string> spaced </string></dict>"),
         "{r=1.50,f=0,s= spaced }"},
        {"empty string", plist("<dict><key>e</key><string></string><key>n</key><string/></dict>"),
         "{e=,n=}"},
        {"array of booleans", plist("<dict><key>flags</key><array><true/><false/></array></dict>"),
         "{flags=[1,0]}"},
        {"array in dictionary in array in dictionary",
         plist("<dict><key>list</key><array><dict><key>x</key><array><string>deep</string>"
               "<integer>2</integer></array></dict><string>after</string></array>"
               "<key>z</key><integer>9</integer></dict>"),
         "{list=[{x=[deep,2]},after],z=9}"},
        {"the root is the first dictionary",
         plist("<array><dict><key>k</key><string>v</string></dict><dict/></array>"), "{k=v}"},
        {"a value without a key of its own replaces the previous one",
         plist("<dict><key>a</key><string>1</string><string>2</string></dict>"), "{a=2}"},
        {"a key split in two keeps its second piece",
         plist("<dict><key>first<![CDATA[second]]></key><string>v</string></dict>"), "{second=v}"},
        {"a string split in pieces keeps them all",
         plist("<dict><key>s</key><string>one<![CDATA[two]]>&lt;3</string></dict>"),
         "{s=onetwo<3}"},
        {"other elements and their text are ignored",
         plist("<dict><key>d</key><data>QUJD</data><key>t</key><date>2015-01-24</date>"
               "<key>s</key><string>x</string></dict>"),
         "{s=x}"},
        {"a document that breaks off gives what was built",
         plist("<dict><key>a</key><string>1</string><key>b</key><string>2"), "{a=1}"},
        {"no dictionary at all", plist("<array><string>x</string></array>"), "null"},
        {"not XML", "this is not a plist", "null"},
        {"nothing", "", "null"},
    };
    for (const auto& row : rows) EXPECT_EQ(readDictionary(row.text), row.expected) << row.what;
}

TEST(DictMaker, AValueWithoutAnyKeyIsReportedAndStillStored) {
    // The capture has to exist before the parse, as the message is logged while reading.
    engine::test::LogCapture log;
    // The value ends up under the empty key, which dump() shows as nothing before the equals sign.
    EXPECT_EQ(readDictionary(plist("<dict><integer>5</integer></dict>")), "{=5}");
    EXPECT_TRUE(log.contains("key not found : <integer/real>"));
    EXPECT_TRUE(log.contains("function:textHandler line:"));
}

// A container that nothing holds (a top-level dictionary of a document read
// as an array, a second top-level dictionary) is used until the parse ends
// and then dropped with what it holds.
TEST(DictMaker, ContainersWithoutParentLiveUntilTheParseEndsAndNoLonger) {
    engine::test::TempDir dir;
    const std::string arrayUnderOrphan = dir.file("orphan.plist");
    // The file's top level is a dictionary but it is read as an array, so the result is the first
    // array inside it. The outer dictionary, with its entry "b", belongs to no result.
    const std::string text = plist(
        "<dict><key>a</key><array><string>x</string><dict><key>in</key><true/></dict></array>"
        "<key>b</key><string>kept in the orphan</string></dict>");
    ASSERT_TRUE(engine::Files::instance().writeData(arrayUnderOrphan, text.data(), text.size()));

    // The count is taken just before parsing, after all other set-up, so any later difference
    // comes from the reader's objects.
    const size_t before = engine::EngineObject::liveCount();
    engine::Array* root = DictMaker::arrayWithContentsOfFile(arrayUnderOrphan.c_str());
    EXPECT_EQ(dump(root), "[x,{in=1}]");
    ASSERT_NE(root, nullptr);
    // One reference means that the outer dictionary no longer holds the array after the parse.
    EXPECT_EQ(root->retainCount(), 1u);
    // Releasing the root also frees the string and the dictionary inside it, which the count below
    // confirms.
    root->release();
    EXPECT_EQ(engine::EngineObject::liveCount(), before);

    // The second dictionary and the value after it go into a container that
    // is dropped at the end.
    EXPECT_EQ(readDictionary(plist("<dict><key>a</key><string>1</string></dict>"
                                   "<dict><key>b</key><string>2</string><key>c</key><dict/></dict>"
                                   "<key>late</key><true/>")),
              "{a=1}");
    // readDictionary() has already released its root, so the count must be back where it started,
    // with the second dictionary gone as well.
    EXPECT_EQ(engine::EngineObject::liveCount(), before);
}

TEST(DictMaker, FileFormsReadThroughTheEnginesFileLookup) {
    engine::test::TempDir dir;
    const std::string path = dir.file("sheet.plist");
    // One file serves both readers: as a dictionary it gives the whole tree, as an array only the
    // first <array>, [1].
    const std::string text = plist(
        "<dict><key>frames</key><dict/><key>list</key><array><integer>1</integer></array></dict>");
    ASSERT_TRUE(engine::Files::instance().writeData(path, text.data(), text.size()));

    engine::Dictionary* dict = DictMaker::dictionaryWithContentsOfFile(path.c_str());
    EXPECT_EQ(dump(dict), "{frames={},list=[1]}");
    // Each call parses anew and returns a reference of its own, so both results are released
    // separately.
    if (dict) dict->release();
    engine::Array* array = DictMaker::arrayWithContentsOfFile(path.c_str());
    EXPECT_EQ(dump(array), "[1]");
    if (array) array->release();

    // A missing file and a null path both give a null result, with nothing to release.
    EXPECT_EQ(DictMaker::dictionaryWithContentsOfFile(dir.file("missing.plist").c_str()), nullptr);
    EXPECT_EQ(DictMaker::arrayWithContentsOfFile(nullptr), nullptr);
}

TEST(DictMaker, OneReaderServesOneParseAfterAnother) {
    DictMaker maker;
    const std::string first = plist("<dict><key>a</key><string>1</string></dict>");
    const std::string second = plist("<dict><key>b</key><string>2</string></dict>");
    // The member form is called twice on one object, so state left from the first parse, such as
    // its root or current key, would show up in the second result.
    engine::Dictionary* one = maker._dictionaryWithContents(first.data(), first.size());
    engine::Dictionary* two = maker._dictionaryWithContents(second.data(), second.size());
    // The first result is dumped only after the second parse, which shows that reusing the reader
    // neither changes nor frees a root it has already handed out.
    EXPECT_EQ(dump(one), "{a=1}");
    EXPECT_EQ(dump(two), "{b=2}");
    if (one) one->release();
    if (two) two->release();
}

}  // namespace
