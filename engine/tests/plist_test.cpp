/*
 * Covers reading and writing property lists: parsing from memory, from a file and through the
 * asset hook, the exact text that is written, and what happens on broken input or a failed write.
 * Scalars come back as strings whatever element they were written in, so the checks compare text,
 * and containers are reached through casts that are tested before use. Files go into a temporary
 * directory owned by the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/assets/files.h"
#include "engine/assets/hooks.h"
#include "engine/assets/plist.h"
#include "engine/base/values.h"
#include "engine/testkit/fixture_writers.h"
#include "fresh_engine.h"

using namespace engine;

namespace {

// Members are destroyed in reverse order, so the pool lets go of its objects while engine_ still
// exists.
class PlistTest : public ::testing::Test {
protected:
    Dictionary* read(const std::string& text) {
        // The length is passed along, so parsing does not depend on a terminating zero.
        return Plist::readDictionaryFromBuffer(text.data(), text.size());
    }
    std::string fileText(const std::string& path) {
        return Files::instance().getStringFromFile(path);
    }

    testing_support::FreshEngine engine_;
    ScopedPool pool_;
    test::TempDir dir_;
};

// A missing key or an object of another type yields the marker text, because dynamic_cast gives
// null for both. A wrong result then shows up as a failed comparison instead of a crash.
std::string text(EngineObject* object) {
    auto* s = dynamic_cast<String*>(object);
    return s ? s->str() : std::string("<not a string>");
}

// Numbers are not normalised: "-05" and "1.50" keep their zeros, and spaces around a string
// survive. Entities are decoded in keys as well as in values, an empty element gives an empty
// string, and the keys keep document order.
TEST_F(PlistTest, ScalarsKeepTheirTextAndBooleansBecomeOneAndZero) {
    Dictionary* d = read(
        "<plist version=\"1.0\"><dict>"
        "<key>s</key><string> spaced &amp; &lt;joined&gt; </string>"
        "<key>i</key><integer>-05</integer>"
        "<key>r</key><real>1.50</real>"
        "<key>t</key><true/><key>f</key><false/>"
        "<key>e</key><string/>"
        "<key>k&amp;y</key><string>x</string>"
        "</dict></plist>");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"s", "i", "r", "t", "f", "e", "k&y"}));
    EXPECT_EQ(text(d->objectForKey("s")), " spaced & <joined> ");
    EXPECT_EQ(text(d->objectForKey("i")), "-05");
    EXPECT_EQ(text(d->objectForKey("r")), "1.50");
    EXPECT_EQ(text(d->objectForKey("t")), "1");
    EXPECT_EQ(text(d->objectForKey("f")), "0");
    EXPECT_EQ(text(d->objectForKey("e")), "");
    EXPECT_EQ(text(d->objectForKey("k&y")), "x");
}

// An element of unknown type loses its key too, so "blob" and "when" are absent from the result.
// The string nested in the data element must not be taken for the value of "blob", and the entry
// after the skipped ones must still pair with its own key.
TEST_F(PlistTest, NestedContainersAreLinkedAndUnknownElementsSkippedWithTheirContent) {
    Dictionary* d = read(
        "<plist><dict>"
        "<key>list</key><array><string>a</string><dict><key>in</key><array><integer>1</integer></"
        "array></dict></array>"
        "<key>blob</key><data>AAAA<string>not me</string></data>"
        "<key>when</key><date>2015-01-24T00:00:00Z</date>"
        "<key>after</key><string>kept</string>"
        "</dict></plist>");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"list", "after"}));
    auto* list = dynamic_cast<Array*>(d->objectForKey("list"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 2u);
    EXPECT_EQ(text(list->objectAtIndex(0)), "a");
    auto* inner = dynamic_cast<Dictionary*>(list->objectAtIndex(1));
    ASSERT_TRUE(inner);
    auto* innerList = dynamic_cast<Array*>(inner->objectForKey("in"));
    ASSERT_TRUE(innerList);
    EXPECT_EQ(text(innerList->objectAtIndex(0)), "1");
    EXPECT_EQ(text(d->objectForKey("after")), "kept");
}

TEST_F(PlistTest, BrokenDocumentsAndNonDictionaryRootsGiveNull) {
    // Taken and compared while the fixture's pool is still open, so a failed parse has to free its
    // partial containers itself and cannot leave them to that pool.
    size_t live = EngineObject::liveCount();
    // The closing tags are missing, so even the complete pair inside is not returned.
    EXPECT_EQ(read("<plist><dict><key>a</key><string>x</string>"), nullptr);
    EXPECT_EQ(read("<plist><array><string>x</string></array></plist>"), nullptr);
    EXPECT_EQ(read("<plist><string>x</string></plist>"), nullptr);
    EXPECT_EQ(read("<plist></plist>"), nullptr);
    EXPECT_EQ(EngineObject::liveCount(), live);  // nothing half-built is left behind
    EXPECT_EQ(Plist::readDictionary(dir_.file("missing.plist")), nullptr);
}

TEST_F(PlistTest, AWrittenDictionaryReadsBackEqual) {
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("a & b < c > d"), "text");
    // XML line-end rules turn a raw CR LF into a plain LF on reading, so this value checks that
    // the carriage return survives the round trip. The bytes after it check that non-ASCII UTF-8
    // passes unchanged.
    d->setObject(String::create("line\r\nnext \xE4\xB8\xAD"), "crlf");
    d->setObject(Integer::create(-42), "number");
    d->setObject(String::create(""), "empty");
    Dictionary* nested = Dictionary::create();
    nested->setObject(String::create("v"), "k<>");
    d->setObject(nested, "nested");
    Array* list = Array::create();
    list->addObject(String::create("one"));
    // An empty container must come back as a container and not vanish, or the list would shrink to
    // one entry.
    list->addObject(Dictionary::create());
    d->setObject(list, "list");

    std::string path = dir_.file("account.dat");
    ASSERT_TRUE(Plist::writeDictionary(d, path));
    // A successful write leaves no .tmp neighbour beside the target.
    EXPECT_FALSE(Files::instance().isFileExist(path + ".tmp"));

    Dictionary* back = Plist::readDictionary(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->allKeys(), d->allKeys());
    EXPECT_EQ(text(back->objectForKey("text")), "a & b < c > d");
    EXPECT_EQ(text(back->objectForKey("crlf")), "line\r\nnext \xE4\xB8\xAD");
    // Written from an Integer but read back as a String, so equality here means equal text and not
    // equal type.
    EXPECT_EQ(text(back->objectForKey("number")), "-42");
    EXPECT_EQ(text(back->objectForKey("empty")), "");
    auto* nestedBack = dynamic_cast<Dictionary*>(back->objectForKey("nested"));
    ASSERT_TRUE(nestedBack);
    EXPECT_EQ(text(nestedBack->objectForKey("k<>")), "v");
    auto* listBack = dynamic_cast<Array*>(back->objectForKey("list"));
    ASSERT_TRUE(listBack);
    ASSERT_EQ(listBack->count(), 2u);
    EXPECT_EQ(text(listBack->objectAtIndex(0)), "one");
    EXPECT_TRUE(dynamic_cast<Dictionary*>(listBack->objectAtIndex(1)));
}

TEST_F(PlistTest, TheWrittenFileHasTheHeaderAndOneTabPerLevel) {
    Dictionary* d = Dictionary::create();
    d->setObject(String::create("x"), "account");
    Array* list = Array::create();
    list->addObject(Integer::create(1));
    d->setObject(list, "l");
    std::string path = dir_.file("small.plist");
    ASSERT_TRUE(Plist::writeDictionary(d, path));
    // Compared byte for byte. The root dict stands at the margin like the plist element, its
    // entries have one tab, and items of the nested array have two. An Integer is written as an
    // integer element, a String as a string element.
    EXPECT_EQ(fileText(path),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>account</key>\n"
              "\t<string>x</string>\n"
              "\t<key>l</key>\n"
              "\t<array>\n"
              "\t\t<integer>1</integer>\n"
              "\t</array>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST_F(PlistTest, AFailedWriteLeavesTheOldFileUntouched) {
    std::string path = dir_.file("account.dat");
    std::string old = "old content";
    ASSERT_TRUE(Files::instance().writeData(path, old.data(), old.size()));

    Dictionary* unwritable = Dictionary::create();
    // A valid entry comes before the bad one, so the failure appears only after part of the
    // dictionary has been handled. None of that part may reach the target file.
    unwritable->setObject(String::create("fine"), "a");
    Array* holes = Array::create();
    holes->addObject(nullptr);  // a plist has no null
    unwritable->setObject(holes, "holes");
    EXPECT_FALSE(Plist::writeDictionary(unwritable, path));
    EXPECT_EQ(fileText(path), old);
    // A failed write must not leave a temporary file behind either.
    EXPECT_FALSE(Files::instance().isFileExist(path + ".tmp"));
    EXPECT_FALSE(Plist::writeDictionary(unwritable, dir_.file("no/dir/x.plist")));
}

// Serves one document by name. For other names it returns null and leaves size alone. The buffer
// comes from malloc and is handed to the caller, since nothing here keeps or frees it.
char* xmlHook(const char* name, unsigned long& size) {
    if (std::strcmp(name, "packaged.plist") != 0) return nullptr;
    static const char kDoc[] = "<plist><dict><key>from</key><string>hook</string></dict></plist>";
    // The size leaves out the literal's terminating zero, so the buffer is not a C string and the
    // reader has to go by size.
    char* data = static_cast<char*>(std::malloc(sizeof kDoc - 1));
    std::memcpy(data, kDoc, sizeof kDoc - 1);
    size = sizeof kDoc - 1;
    return data;
}

// No file of this name is written by the test, so the value "hook" shows that the content came
// from xmlHook.
TEST_F(PlistTest, ReadingByNameGoesThroughTheXmlHook) {
    AssetHooks::setXmlHook(&xmlHook);
    Dictionary* d = Plist::readDictionary("packaged.plist");
    ASSERT_TRUE(d);
    EXPECT_EQ(text(d->objectForKey("from")), "hook");
}

// Writes two frames with the test kit and reads them back with the real plist reader, then parses
// the rect, point and size strings. The first frame is rotated and trimmed from 44x32 to 40x30,
// the second is plain, and its name needs escaping as a key.
TEST_F(PlistTest, AWrittenSheetReadsAsAFormatTwoSheet) {
    std::string path = dir_.file("sheet.plist");
    ASSERT_TRUE(
        test::writeSheet(path,
                         {{"tank_0001.png", Rect(2, 4, 40, 30), true, Point(1, -1), Size(44, 32)},
                          {"a&b.png", Rect(0, 0, 8, 8), false, Point(), Size()}},
                         "sheet.png"));
    Dictionary* sheet = Plist::readDictionary(path);
    ASSERT_TRUE(sheet);
    auto* frames = dynamic_cast<Dictionary*>(sheet->objectForKey("frames"));
    auto* meta = dynamic_cast<Dictionary*>(sheet->objectForKey("metadata"));
    ASSERT_TRUE(frames && meta);
    EXPECT_EQ(meta->valueForKey("format")->str(), "2");
    EXPECT_EQ(meta->valueForKey("textureFileName")->str(), "sheet.png");
    auto* tank = dynamic_cast<Dictionary*>(frames->objectForKey("tank_0001.png"));
    ASSERT_TRUE(tank);
    EXPECT_EQ(rectFromString(tank->valueForKey("frame")->str()), Rect(2, 4, 40, 30));
    EXPECT_EQ(pointFromString(tank->valueForKey("offset")->str()), Point(1, -1));
    EXPECT_EQ(sizeFromString(tank->valueForKey("sourceSize")->str()), Size(44, 32));
    EXPECT_EQ(tank->valueForKey("rotated")->str(), "1");
    auto* plain = dynamic_cast<Dictionary*>(frames->objectForKey("a&b.png"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->valueForKey("rotated")->str(), "0");
    // The frame was given an empty source size, and the writer puts the frame's own 8x8 in its
    // place.
    EXPECT_EQ(sizeFromString(plain->valueForKey("sourceSize")->str()), Size(8, 8));
}

}  // namespace
