/*
 * Installs asset hooks and checks when the loaders use their answers and when they turn to the
 * ordinary files. The hooks note the names they are asked for and answer from globals, which the
 * fixture clears before each test. It also puts one document on disk whose text differs from the
 * hook's, so the text that comes back tells which source was used.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/files.h"
#include "engine/assets/hooks.h"
#include "engine/assets/sax.h"
#include "engine/testkit/fixture_writers.h"
#include "fresh_engine.h"

using namespace engine;

namespace {

// The hooks are plain functions, so they report through globals.
std::vector<std::string> g_asked;
std::string g_answer;
// Makes the file hook return null and the font hook an empty string, which is how a string result
// says it has no answer.
bool g_answerNull = false;

// Exactly the answer's bytes, no NUL after them: a reader that relied on one
// would be caught by the address sanitizer.
char* fileHook(const char* name, unsigned long& size) {
    // Noted before the null check, so refused requests count too.
    g_asked.push_back(name);
    if (g_answerNull) return nullptr;
    // malloc(0) may return null, which would look like a refusal. Asking for at least one byte
    // keeps an empty answer a real buffer with size 0.
    char* data = static_cast<char*>(std::malloc(g_answer.size() ? g_answer.size() : 1));
    std::memcpy(data, g_answer.data(), g_answer.size());
    size = g_answer.size();
    return data;
}

std::string fontHook(const char* name) {
    g_asked.push_back(name);
    return g_answerNull ? std::string() : g_answer;
}

// These two are never expected to run here; their addresses serve to check that a setter stores
// what it is given.
SpriteFrame* frameHook(const char*) { return nullptr; }
Texture* textureHook(const char*) { return nullptr; }

class HooksTest : public ::testing::Test {
protected:
    HooksTest() {
        g_asked.clear();
        g_answer.clear();
        g_answerNull = false;
        // The engine member is built before this body runs, so its reset cannot wipe the root
        // added here.
        Files::instance().addResourceRoot(dir_.path());
        std::string onDisk = "<disk/>";
        Files::instance().writeData(dir_.file("doc.xml"), onDisk.data(), onDisk.size());
    }
    std::string load(char* (*loader)(const char*, unsigned long&), const char* name) {
        unsigned long size = 0;
        // The loader's buffer comes from malloc, so it is owned with free as its deleter. Its size
        // is passed on because no NUL need follow the text.
        std::unique_ptr<char, decltype(&std::free)> data(loader(name, size), &std::free);
        return data ? std::string(data.get(), size) : std::string("<null>");
    }

    // Declared first, so it resets the engine before the folder is made and again after the folder
    // is gone.
    testing_support::FreshEngine engine_;
    test::TempDir dir_;
};

TEST_F(HooksTest, XmlAndLayoutHooksAnswerBeforeTheFiles) {
    AssetHooks::setXmlHook(&fileHook);
    AssetHooks::setLayoutHook(&fileHook);
    g_answer = "<hook/>";
    EXPECT_EQ(load(&AssetHooks::loadXmlFile, "doc.xml"), "<hook/>");
    // No such file is on disk, so a hook can supply names the folder lacks.
    EXPECT_EQ(load(&AssetHooks::loadLayoutFile, "ui/main.json"), "<hook/>");
    EXPECT_EQ(g_asked, (std::vector<std::string>{"doc.xml", "ui/main.json"}));
}

TEST_F(HooksTest, ANullOrEmptyAnswerFallsBackToTheOrdinaryFiles) {
    AssetHooks::setXmlHook(&fileHook);
    g_answerNull = true;
    EXPECT_EQ(load(&AssetHooks::loadXmlFile, "doc.xml"), "<disk/>");
    g_answerNull = false;
    g_answer = "";  // an empty buffer is released and ignored
    EXPECT_EQ(load(&AssetHooks::loadXmlFile, "doc.xml"), "<disk/>");
    EXPECT_EQ(load(&AssetHooks::loadXmlFile, "missing.xml"), "<null>");
    // The hook is asked on each of the three loads: a refusal or an empty answer does not switch
    // it off.
    EXPECT_EQ(g_asked.size(), 3u);
}

TEST_F(HooksTest, TheParserReadsAHookBufferWithinItsSizeAndReleasesIt) {
    struct Names : SaxDelegate {
        std::vector<std::string> names;
        // The name is copied into a string, so the list stays valid after the parser releases the
        // buffer.
        void startElement(void*, const char* name, const char**) override { names.push_back(name); }
        void endElement(void*, const char*) override {}
        void textHandler(void*, const char*, int) override {}
    } names;
    AssetHooks::setXmlHook(&fileHook);
    g_answer = "<root><leaf/></root>";
    SaxParser parser;
    parser.setDelegate(&names);
    // This name has no file behind it, so success shows that the hook's buffer was parsed.
    EXPECT_TRUE(parser.parseFile("packaged.xml"));
    EXPECT_EQ(names.names, (std::vector<std::string>{"root", "leaf"}));
    g_answerNull = true;
    EXPECT_TRUE(parser.parseFile("doc.xml"));  // from the resource root
    EXPECT_FALSE(parser.parseFile("missing.xml"));
}

TEST_F(HooksTest, FontDescriptorsComeFromTheHookElseFromTheFile) {
    std::string onDisk = "info face=disk";
    Files::instance().writeData(dir_.file("font.fnt"), onDisk.data(), onDisk.size());
    AssetHooks::setFontDescriptorHook(&fontHook);
    g_answer = "info face=hook";
    EXPECT_EQ(AssetHooks::loadFontDescriptor("font.fnt"), "info face=hook");
    g_answerNull = true;
    EXPECT_EQ(AssetHooks::loadFontDescriptor("font.fnt"), "info face=disk");
    // With neither a hook answer nor a file the result is an empty string; unlike the buffer
    // loaders, this one has no null to return.
    EXPECT_EQ(AssetHooks::loadFontDescriptor("none.fnt"), "");
}

TEST_F(HooksTest, ClearAllAndAResetRemoveEveryHook) {
    AssetHooks::setFrameHook(&frameHook);
    AssetHooks::setTextureHook(&textureHook);
    AssetHooks::setFontDescriptorHook(&fontHook);
    AssetHooks::setLayoutHook(&fileHook);
    AssetHooks::setXmlHook(&fileHook);
    EXPECT_EQ(AssetHooks::frameHook(), &frameHook);
    EXPECT_EQ(AssetHooks::textureHook(), &textureHook);
    EXPECT_EQ(AssetHooks::fontDescriptorHook(), &fontHook);
    EXPECT_EQ(AssetHooks::layoutHook(), &fileHook);
    AssetHooks::clearAll();
    EXPECT_EQ(AssetHooks::frameHook(), nullptr);
    EXPECT_EQ(AssetHooks::xmlHook(), nullptr);

    // Set again because clearAll has just emptied it; otherwise the reset would have nothing to
    // remove and the check would prove nothing.
    AssetHooks::setXmlHook(&fileHook);
    detail::resetEngineState();
    EXPECT_EQ(AssetHooks::xmlHook(), nullptr);
}

}  // namespace
