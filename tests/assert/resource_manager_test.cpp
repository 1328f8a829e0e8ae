// The asset layer over packages written by our packer: opening all five or
// none, where each kind of file comes from, and the engine's load hooks.
#include <tinyxml2.h>

#include <filesystem>
#include <string>

#include "assert/lang_helper.h"
#include "engine/assets/hooks.h"
#include "engine/assets/image.h"
#include "engine/assets/plist.h"
#include "engine/assets/sax.h"
#include "package_fixture.h"
#include "sample/sample_packages.h"

namespace assettest {
namespace {

using assert::AssertHelper;
using assert::ResourceManager;

// True only when all five hook pointers are null. The tests ask it after an initialize that failed
// and after the manager is destroyed, the two cases in which the engine must be back to its own
// file reading.
bool noHookInstalled() {
    return engine::AssetHooks::frameHook() == nullptr &&
           engine::AssetHooks::textureHook() == nullptr &&
           engine::AssetHooks::fontDescriptorHook() == nullptr &&
           engine::AssetHooks::layoutHook() == nullptr && engine::AssetHooks::xmlHook() == nullptr;
}

// The size is passed along with the pointer, so bytes after an embedded NUL stay in the
// comparison; building from the pointer alone would stop at the first NUL.
std::string text(const AssertHelper::File& file) { return std::string(file.data(), file.size()); }

// A file through one of the engine's buffer hooks, or "(none)".
std::string loadedBy(char* (*load)(const char*, unsigned long&), const char* name) {
    // Starts at 0 because a loader that finds nothing may leave it untouched.
    unsigned long size = 0;
    char* bytes = load(name, size);
    std::string out = bytes != nullptr ? std::string(bytes, size) : "(none)";
    // The caller owns the buffer and gives it back with free, so the loader must hand out malloc
    // memory. The string has copied the bytes by now, and free accepts the null of a miss.
    std::free(bytes);
    return out;
}

std::string xmlFile(const char* name) { return loadedBy(&engine::AssetHooks::loadXmlFile, name); }
std::string layoutFile(const char* name) {
    return loadedBy(&engine::AssetHooks::loadLayoutFile, name);
}

// A small sheet in format 2 with one 8 by 8 frame. The test below reads it only as a dictionary,
// through its "frames" and "metadata" keys, so no picture is needed beside it.
const std::string kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
    "<string>{{0,0},{8,8}}</string></dict></dict>"
    "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";

TEST_F(AssetLayerTest, OpensTheFivePackagesAndServesEachKindOfFile) {
    // Each kind of file goes into a different package, so every lookup below also shows that the
    // package holding it was opened and searched.
    writeData(
        {{"gamecfg.ini", "TankCfg=config/TankCfg.txt\n"}, {"language/zh_CN.tab", "Day\t天\n"}});
    writeArt(1, {{"ui/Main.json", "{\"layout\": 1}"}, {"sheets/a.plist", kSheet}});
    // The length is given because the text holds a NUL: 13 characters, the NUL and "tail" make 18.
    // Without the count the string would end after 13.
    writeArt(2, {{"fonts/digits.fnt", std::string("info face=\"d\"\0tail", 18)}});
    writeArt(3, {{"version.xml", "<version code=\"7\"/>"}});
    writeArt(4, {{"pictures/p.bin", std::string("\x89PNG\0\1", 6)}});

    // The watch has to exist before initialize, as it records only the opens that pass through its
    // hooks.
    PackageFileWatch watch;
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());
    EXPECT_TRUE(rm.isInitialized());
    EXPECT_EQ(assert::helper, &rm);
    // Comparing the whole list fixes the order as well: data first, then art 1 to 4, each opened
    // once.
    EXPECT_EQ(watch.opened(), (std::vector<std::string>{"data_cn.dat", "assert1.dat", "assert2.dat",
                                                        "assert3.dat", "assert4.dat"}));

    AssertHelper::File file;
    ASSERT_TRUE(rm.loadData("gamecfg.ini", file));
    EXPECT_EQ(text(file), "TankCfg=config/TankCfg.txt\n");
    ASSERT_TRUE(rm.loadAssert("pictures/p.bin", file));
    EXPECT_EQ(text(file), std::string("\x89PNG\0\1", 6));
    // Data and art live apart.
    EXPECT_FALSE(rm.loadAssert("gamecfg.ini", file));
    // The name is right but the package group is wrong: loadData looks only in the data package
    // and has no fallback to art.
    EXPECT_FALSE(rm.loadData("ui/Main.json", file));
    // Package names ignore ASCII case and read "\" as "/".
    ASSERT_TRUE(rm.loadAssert("UI\\MAIN.json", file));
    EXPECT_EQ(text(file), "{\"layout\": 1}");

    // The engine's readers take their files from the art packages.
    EXPECT_EQ(layoutFile("ui/main.json"), "{\"layout\": 1}");
    EXPECT_EQ(xmlFile("version.xml"), "<version code=\"7\"/>");
    EXPECT_EQ(engine::AssetHooks::loadFontDescriptor("fonts/digits.fnt"),
              std::string("info face=\"d\"\0tail", 18));
    // This dictionary is only borrowed and not released here, unlike the one from getDictionary
    // further down.
    engine::Dictionary* sheet = engine::Plist::readDictionary("sheets/a.plist");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->objectForKey("frames"), nullptr);

    tinyxml2::XMLDocument document;
    ASSERT_TRUE(rm.getXML("version.xml", document));
    EXPECT_EQ(document.RootElement()->IntAttribute("code"), 7);
    // The entry exists but is not XML, while the next name does not exist at all. Both give the
    // same false, so a caller cannot tell them apart.
    EXPECT_FALSE(rm.getXML("ui/Main.json", document));
    EXPECT_FALSE(rm.getXML("missing.xml", document));

    engine::Dictionary* dict = rm.getDictionary("sheets/a.plist");
    ASSERT_NE(dict, nullptr);
    // A count of 1 means that the caller holds the only reference and must release it.
    EXPECT_EQ(dict->retainCount(), 1u);
    auto* metadata = dynamic_cast<engine::Dictionary*>(dict->objectForKey("metadata"));
    ASSERT_NE(metadata, nullptr);
    EXPECT_EQ(metadata->valueForKey("format")->intValue(), 2);
    // This ends the dictionary, and metadata, which was borrowed from it, must not be used after
    // this line.
    dict->release();
    EXPECT_EQ(rm.getDictionary("ui/Main.json"), nullptr);
    EXPECT_EQ(rm.getDictionary("missing.plist"), nullptr);
}

TEST_F(AssetLayerTest, TheFirstArtPackageThatHoldsAnEntryWins) {
    // A package without entries is still a valid one. It has to be written because initialize
    // needs all five files.
    writeData({});
    writeArt(1, {{"one.txt", "1"}});
    writeArt(2, {{"shared.xml", "<from two/>"}});
    writeArt(3, {{"three.txt", "3"}});
    // shared.xml is also in package 2, so the search, which runs from 1 to 4, must stop there.
    // four.txt exists only here and shows that the search does reach the last package.
    writeArt(4, {{"shared.xml", "<from four/>"}, {"four.txt", "4"}});
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());

    AssertHelper::File file;
    ASSERT_TRUE(rm.loadAssert("shared.xml", file));
    EXPECT_EQ(text(file), "<from two/>");
    EXPECT_EQ(xmlFile("SHARED.xml"), "<from two/>");
    EXPECT_EQ(layoutFile("shared.xml"), "<from two/>");
    ASSERT_TRUE(rm.loadAssert("four.txt", file));
    EXPECT_EQ(text(file), "4");
}

TEST_F(AssetLayerTest, DataEntriesEndWithANulAndArtEntriesAreRawBytes) {
    writeData({{"ten.txt", "0123456789"}, {"empty.txt", ""}});
    // The same name with other text in every art package shows which side answered each load.
    for (int n = 1; n <= 4; ++n) writeArt(n, {{"ten.txt", "abcdefghij"}});
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());

    AssertHelper::File data;
    ASSERT_TRUE(rm.loadData("ten.txt", data));
    EXPECT_EQ(data.size(), 10u);
    // Index 10 is one past the ten bytes counted by size(). Data entries promise a readable NUL
    // there, so text parsers can run on data() directly; the art entry below is checked by its
    // size alone.
    EXPECT_EQ(data.data()[10], '\0');
    EXPECT_EQ(text(data), "0123456789");

    AssertHelper::File art;
    ASSERT_TRUE(rm.loadAssert("ten.txt", art));
    EXPECT_EQ(art.size(), 10u);
    EXPECT_EQ(text(art), "abcdefghij");

    AssertHelper::File empty;
    // An empty entry counts as found: the result is true with size 0, and data() still points at
    // the closing NUL. Only the return value separates it from a missing entry.
    ASSERT_TRUE(rm.loadData("empty.txt", empty));
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.data()[0], '\0');

    // A missing entry leaves the record as it was.
    EXPECT_FALSE(rm.loadData("missing.txt", data));
    EXPECT_EQ(text(data), "0123456789");
    // An arbitrary mark: if a miss wrote to the size, 77 would change.
    unsigned long size = 77;
    EXPECT_EQ(ResourceManager::onGUILoadJsonFile("missing.json", size), nullptr);
    EXPECT_EQ(size, 77u);
    // This hook returns a string, so a miss shows as empty text and not as null.
    EXPECT_EQ(ResourceManager::onParseConfigFile("missing.fnt"), "");
}

TEST_F(AssetLayerTest, SoundsNeverComeFromThePackages) {
    writeAllPackages();
    // Writes assert1.dat a second time, so its one entry is now the sound and only1.txt is gone.
    writeArt(1, {{"sounds/click.ogg", "ogg"}});
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());
    AssertHelper::File file;
    EXPECT_FALSE(rm.loadSound("sounds/click.ogg", file));
    EXPECT_FALSE(rm.loadSound("click.ogg", file));
    // The record was fresh before both misses and must still be empty after them.
    EXPECT_EQ(file.data(), nullptr);
}

TEST_F(AssetLayerTest, AMissingPackageClosesWhatWasOpenedAndInstallsNoHook) {
    writeAllPackages();
    std::filesystem::remove(dir_.file("assert3.dat"));

    PackageFileWatch watch;
    ResourceManager& rm = manager();
    EXPECT_FALSE(rm.initialize());
    // Opening stops at the first failure: assert4.dat exists but is not in the list. A file that
    // could not be opened is not recorded by the watch, so assert3.dat is missing from it too.
    EXPECT_EQ(watch.opened(),
              (std::vector<std::string>{"data_cn.dat", "assert1.dat", "assert2.dat"}));
    EXPECT_TRUE(watch.openNow().empty());
    EXPECT_EQ(assert::helper, nullptr);
    EXPECT_TRUE(noHookInstalled());
    EXPECT_FALSE(rm.isInitialized());
    AssertHelper::File file;
    EXPECT_FALSE(rm.loadData("gamecfg.ini", file));
    EXPECT_FALSE(rm.loadAssert("only1.txt", file));
    EXPECT_EQ(xmlFile("only1.txt"), "(none)");

    // Once the package is there, initialising succeeds.
    writeArt(3, {{"only3.txt", "art"}});
    // The same manager object is used again. A failed initialize must leave it able to start over,
    // whereas a successful one makes the next call return false.
    ASSERT_TRUE(rm.initialize());
    // Counts the files open now. The watch's opened() list keeps its history, so it would hold 8
    // names here: three from the first try and five from the second.
    EXPECT_EQ(watch.openNow().size(), 5u);
    EXPECT_TRUE(rm.loadAssert("only3.txt", file));
}

TEST_F(AssetLayerTest, APackageThatIsNotValidFailsLikeAMissingOne) {
    writeAllPackages();
    // Replaces the last package with 23 zero bytes, which the reader must refuse although the file
    // exists.
    ASSERT_TRUE(packer::writeFile(dir_.file("assert4.dat"), packer::Bytes(23, 0)));
    std::filesystem::remove(dir_.file("data_cn.dat"));
    {
        // The inner scope ends this watch before the next one starts. Watches share one static
        // pointer and the reader's hooks, and the destructor of either would clear them for both.
        PackageFileWatch watch;
        EXPECT_FALSE(manager().initialize());
        EXPECT_TRUE(watch.opened().empty());
    }
    // With the data package back, the failure moves from the first package to the last, so the
    // packages opened before it have to be closed again.
    writeData({});
    PackageFileWatch watch;
    EXPECT_FALSE(manager().initialize());
    EXPECT_TRUE(watch.openNow().empty());
    EXPECT_EQ(assert::helper, nullptr);
    EXPECT_TRUE(noHookInstalled());
}

TEST_F(AssetLayerTest, ASecondInitializeReturnsFalseAndChangesNothing) {
    writeAllPackages();
    PackageFileWatch watch;
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());
    const auto xmlHook = engine::AssetHooks::xmlHook();
    ASSERT_NE(xmlHook, nullptr);

    EXPECT_FALSE(rm.initialize());
    // Five and not ten: the second call returned before opening a file.
    EXPECT_EQ(watch.opened().size(), 5u);
    EXPECT_EQ(watch.openNow().size(), 5u);
    EXPECT_EQ(assert::helper, &rm);
    EXPECT_EQ(engine::AssetHooks::xmlHook(), xmlHook);
    AssertHelper::File file;
    EXPECT_TRUE(rm.loadAssert("only4.txt", file));
}

TEST_F(AssetLayerTest, CleanupClosesEveryPackageAndKeepsTheFlag) {
    writeAllPackages();
    PackageFileWatch watch;
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());
    rm.cleanup();
    EXPECT_TRUE(watch.openNow().empty());
    EXPECT_EQ(assert::helper, nullptr);
    // The flag tells that initialize succeeded once, not that packages are open. After cleanup it
    // is still true while each load fails.
    EXPECT_TRUE(rm.isInitialized());
    AssertHelper::File file;
    EXPECT_FALSE(rm.loadData("gamecfg.ini", file));
    // The hooks answer nothing now, and the engine falls back to its files.
    EXPECT_EQ(xmlFile("only1.txt"), "(none)");
}

TEST_F(AssetLayerTest, DestroyingTheManagerReleasesItsPackagesAndHooks) {
    writeAllPackages();
    PackageFileWatch watch;
    ASSERT_TRUE(manager().initialize());
    // Destroyed by hand because the watch is a local: it is gone before the fixture's destructor
    // runs, so a later teardown could not be observed.
    manager().destroy();
    EXPECT_TRUE(watch.openNow().empty());
    EXPECT_EQ(assert::helper, nullptr);
    EXPECT_TRUE(noHookInstalled());
}

TEST_F(AssetLayerTest, HooksFallBackToTheEnginesFilesForNamesNoPackageHolds) {
    writeAllPackages();
    // A folder apart from the packages, added as a resource root, so plain.xml can only come from
    // the engine's own files.
    engine::test::TempDir roots;
    ASSERT_TRUE(engine::Files::instance().writeData(roots.file("plain.xml"), "<plain/>", 8));
    engine::Files::instance().addResourceRoot(roots.path());
    ASSERT_TRUE(manager().initialize());
    // Drops what initialize logged, so the check at the end sees only the lines of the three
    // loads.
    harness_.log().clear();
    EXPECT_EQ(xmlFile("plain.xml"), "<plain/>");
    EXPECT_EQ(xmlFile("only2.txt"), "art");
    // The layer logs nothing for a missing entry.
    EXPECT_EQ(xmlFile("nowhere.xml"), "(none)");
    EXPECT_TRUE(harness_.log().systemLines().empty());
}

TEST_F(AssetLayerTest, TheWritablePathHasNoLengthLimit) {
    // Grows by 61 characters a round until it has at least 600: a start of 30 takes ten rounds and
    // ends at 640. Many short folder names are used because a single name has a length limit of
    // its own.
    std::string deep = dir_.path();
    while (deep.size() < 600) deep += std::string(60, 'd') + "/";
    ASSERT_TRUE(engine::Files::instance().createDirectory(deep));
    engine::Files::instance().setWritablePath(deep);
    writeData({{"gamecfg.ini", "A=1\n"}});
    for (int n = 1; n <= 4; ++n)
        writePackage(deep + kArtNames[n - 1], ResourceManager::assertTeaKey, {{"x", "y"}});

    ResourceManager& rm = manager();
    EXPECT_EQ(std::string(rm.getDocumentPath()), deep);
    EXPECT_EQ(rm.getPathForFilename("version.xml"), deep + "version.xml");
    // A name that looks like a format placeholder is joined to the path as it is, not expanded.
    EXPECT_EQ(rm.getPathForFilename("%1%"), deep + "%1%");
    // The path is taken once.
    engine::Files::instance().setWritablePath(dir_.path());
    EXPECT_EQ(std::string(rm.getDocumentPath()), deep);

    // The manager keeps the deep path, so the data package must lie there. writeData writes into
    // dir_ itself, and for this reason is not used here.
    writePackage(deep + "data_cn.dat", ResourceManager::dataTeaKey, {{"gamecfg.ini", "A=1\n"}});
    ASSERT_TRUE(rm.initialize());
    AssertHelper::File file;
    EXPECT_TRUE(rm.loadData("gamecfg.ini", file));
    // Unlike getPathForFilename, this returns the name without the writable path in front.
    EXPECT_EQ(rm.getFullPath("ui/a.json"), "ui/a.json");
}

// The sample packages the build writes from sample/.
class SamplePackagesTest : public AssetLayerTest {
protected:
    SamplePackagesTest() {
        for (const char* name :
             {"data_cn.dat", "assert1.dat", "assert2.dat", "assert3.dat", "assert4.dat"}) {
            // The manager opens packages only from the writable path, so the built files are
            // copied there before it is made. copy_file throws when a sample file is missing.
            std::filesystem::copy_file(std::string(TANK_SAMPLE_PACKAGE_DIR) + "/" + name,
                                       dir_.file(name));
        }
    }
    ~SamplePackagesTest() override {
        // Runs before the base destructor, so the language table goes while the manager still
        // exists. getInstancePtr is tested for null because not every test needs the helper.
        if (assert::LangHelper* lang = assert::LangHelper::getInstancePtr()) lang->destroy();
    }
};

TEST_F(SamplePackagesTest, ServeDataTextsArtLayoutsAndXml) {
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());

    AssertHelper::File file;
    ASSERT_TRUE(rm.loadData("gamecfg.ini", file));
    // Looks for the key alone, so the sample's path behind it can change without breaking the
    // test.
    EXPECT_NE(text(file).find("TankCfg="), std::string::npos);

    assert::LangHelper* lang = assert::LangHelper::getInstance();
    ASSERT_TRUE(lang->initialize("language/zh_CN.tab"));
    for (const char* key : {"Day", "Hour", "Min", "Sec", "SERVER_DISCONNECT", "HTTP_DISCONNECT",
                            "LOGIN_FAILED", "ACCOUNT_DISABLED", "INVALID_ACCOUNT", "NoName"})
        EXPECT_FALSE(lang->getString(key).empty()) << key;
    EXPECT_EQ(lang->getString("Day"), "天");

    ASSERT_TRUE(rm.loadAssert("sheets/sample_icons.png", file));
    engine::Image* image = engine::Image::create();
    ASSERT_TRUE(
        image->initWithData(reinterpret_cast<const unsigned char*>(file.data()), file.size()));
    EXPECT_EQ(image->getWidth(), 96u);
    EXPECT_EQ(image->getHeight(), 32u);

    // Owned by this test until the release below; frames is borrowed from it and must be used
    // before that.
    engine::Dictionary* sheet = rm.getDictionary("sheets/sample_icons.plist");
    ASSERT_NE(sheet, nullptr);
    auto* frames = dynamic_cast<engine::Dictionary*>(sheet->objectForKey("frames"));
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->count(), 3u);
    sheet->release();

    EXPECT_NE(layoutFile("ui/placeholder.json").find("placeholder"), std::string::npos);
    EXPECT_NE(engine::Plist::readDictionary("sheets/sample_icons.plist"), nullptr);
}

}  // namespace
}  // namespace assettest
