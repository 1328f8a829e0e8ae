/*
 * Covers how sprite frames get into the cache and back out by name. A lookup answers from the
 * cache, and on a miss asks the frame hook; whole sheets are parsed from property lists in four
 * formats, read from disk or through the XML hook, and tied to a texture. The helpers build small
 * sheets as text and the fixture writes them under a resource root, so names stay relative. Hooks
 * note the names they are asked for in a global list, which shows when the cache answered without
 * them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/files.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"

namespace {

using namespace engine;

// Hooks are plain function pointers and can't capture a test's locals, so they record here; the
// fixture empties the list before each test.
std::vector<std::string> g_asked;

// Builds a new frame on each call and leaves the caching to the caller, so getting the same
// pointer twice means the cache answered. The name "none.png" plays the part of a frame that
// doesn't exist.
SpriteFrame* freshFrames(const char* name) {
    g_asked.push_back(name);
    if (std::string(name) == "none.png") return nullptr;
    return SpriteFrame::createWithTexture(Texture::create(6, 6), Rect(0, 0, 6, 6));
}

// Caches a 3 by 3 frame but returns one of 9 by 9, so the size tells which of the two the lookup
// handed out.
SpriteFrame* selfCachingFrames(const char* name) {
    g_asked.push_back(name);
    SpriteFrameCache::instance().insert(name, 3, 3);
    return SpriteFrame::createWithTexture(Texture::create(9, 9), Rect(0, 0, 9, 9));
}

// Looks the name up again from inside the hook, as a hook that loads a
// sheet and then answers from the cache does.
SpriteFrame* reentrantFrames(const char* name) {
    g_asked.push_back(name);
    // Runs while the outer lookup of the same name is still inside the hook. It has to come back
    // null and not call the hook again, or the two would recurse without end.
    return SpriteFrameCache::instance().spriteFrameByName(name);
}

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

// The texture name is written only if one is given; otherwise the sheet leaves the choice of
// texture to the plist's own name.
std::string metadata(int format, const std::string& texture = "") {
    std::string m = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
                    "</integer>";
    if (!texture.empty()) m += "<key>textureFileName</key><string>" + texture + "</string>";
    return m + "</dict>";
}

class FrameCacheTest : public ::testing::Test {
protected:
    // The harness member is built before this body runs, so its writable path is ready. Making
    // that path a resource root lets the tests load by relative name, and ui must exist before
    // files are written into it.
    FrameCacheTest() {
        g_asked.clear();
        Files::instance().addResourceRoot(h.writablePath());
        Files::instance().createDirectory(h.writablePath() + "ui");
    }
    void write(const std::string& name, const std::string& text) {
        Files::instance().writeData(h.writablePath() + name, text.data(), text.size());
    }
    SpriteFrameCache& frames() { return SpriteFrameCache::instance(); }
    test::Harness h;
};

TEST_F(FrameCacheTest, AMissAsksTheFrameHookAndCachesWhatItReturns) {
    AssetHooks::setFrameHook(&freshFrames);
    SpriteFrame* frame = frames().spriteFrameByName("ui/a_0001.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getName(), "ui/a_0001.png");
    EXPECT_EQ(frames().spriteFrameByName("ui/a_0001.png"), frame);
    EXPECT_EQ(frames().cachedFrame("ui/a_0001.png"), frame);
    EXPECT_EQ(frames().spriteFrameByName("none.png"), nullptr);
    // The name was looked up twice but asked for once, so the second lookup came from the cache.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"ui/a_0001.png", "none.png"}));
    EXPECT_TRUE(h.log().contains("engine: sprite frame none.png not found"));
}

TEST_F(FrameCacheTest, AFrameTheHookCachedItselfIsTheOneAnswered) {
    AssetHooks::setFrameHook(&selfCachingFrames);
    SpriteFrame* frame = frames().spriteFrameByName("b.png");
    ASSERT_NE(frame, nullptr);
    // The cached frame wins over the returned one, and the count of 1 shows that the latter wasn't
    // stored as well.
    EXPECT_EQ(frame->getOriginalSize(), Size(3, 3));
    EXPECT_EQ(frames().count(), 1u);
}

TEST_F(FrameCacheTest, WithoutAHookOrInsideItAMissIsNullAndTheHookIsNotAskedAgain) {
    EXPECT_EQ(frames().spriteFrameByName("x.png"), nullptr);
    AssetHooks::setFrameHook(&reentrantFrames);
    EXPECT_EQ(frames().spriteFrameByName("x.png"), nullptr);
    // The outer lookup asks once, and the nested one inside the hook doesn't ask again.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"x.png"}));
}

// A sheet in one format, together with the frame it must produce.
struct FormatCase {
    const char* what;
    std::string sheet;
    Rect rect;
    bool rotated;
    Point offset;
    Size original;
};

// Describes one frame in four encodings: origin (2,4), size 10 by 12, offset (1.5,-1), original
// size 14 by 16. They agree on all but rotation, which is honoured only in formats 2 and 3.
TEST_F(FrameCacheTest, SheetsOfTheFourFormatsGiveTheSameFrames) {
    // Shared by formats 1 and 2, so the metadata number alone decides whether the rotated key
    // counts. The blanks in the source size check that the number parser skips them.
    const std::string format1Fields =
        "<key>frame</key><string>{{2,4},{10,12}}</string><key>offset</key><string>{1.5,-1}</string>"
        "<key>rotated</key><true/><key>sourceSize</key><string>{ 14 , 16 }</string>";
    // Two inputs are odd on purpose. Format 0 gives an original width of -14 and must yield 14,
    // and format 3 takes only the origin from textureRect, so its 99 by 99 must give way to the 10
    // by 12 of spriteSize.
    const std::vector<FormatCase> cases = {
        {"format 0 without metadata",
         "<key>frames</key><dict><key>f.png</key><dict><key>x</key><real>2</real><key>y</"
         "key><real>4</real>"
         "<key>width</key><real>10</real><key>height</key><real>12</real><key>offsetX</"
         "key><real>1.5</real>"
         "<key>offsetY</key><real>-1</real><key>originalWidth</key><integer>-14</integer>"
         "<key>originalHeight</key><integer>16</integer></dict></dict>",
         Rect(2, 4, 10, 12), false, Point(1.5f, -1), Size(14, 16)},
        {"format 1 ignores rotated",
         "<key>frames</key><dict><key>f.png</key><dict>" + format1Fields + "</dict></dict>" +
             metadata(1),
         Rect(2, 4, 10, 12), false, Point(1.5f, -1), Size(14, 16)},
        {"format 2",
         "<key>frames</key><dict><key>f.png</key><dict>" + format1Fields + "</dict></dict>" +
             metadata(2),
         Rect(2, 4, 10, 12), true, Point(1.5f, -1), Size(14, 16)},
        {"format 3",
         "<key>frames</key><dict><key>f.png</key><dict><key>spriteSize</key><string>{10,12}</"
         "string>"
         "<key>spriteOffset</key><string>{1.5,-1}</string><key>spriteSourceSize</"
         "key><string>{14,16}</string>"
         "<key>textureRect</key><string>{{2,4},{99,99}}</string><key>textureRotated</key><true/></"
         "dict></dict>" +
             metadata(3),
         Rect(2, 4, 10, 12), true, Point(1.5f, -1), Size(14, 16)},
    };
    // None of the sheets names a texture, so this image is found by swapping the plist's ending.
    h.writePng(h.writablePath() + "sheet.png", 128, 128);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case defines f.png again; without the purge a sheet that added nothing could pass
        // on the frame of the case before.
        frames().purge();
        write("sheet.plist", plist(c.sheet));
        ASSERT_TRUE(frames().addSpriteFramesWithFile("sheet.plist"));
        SpriteFrame* f = frames().spriteFrameByName("f.png");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        EXPECT_EQ(f->getTexture(), TextureCache::instance().textureForKey("sheet.png"));
    }
}

TEST_F(FrameCacheTest, AnUnknownFormatOrASheetWithoutFramesAddsNothing) {
    h.writePng(h.writablePath() + "sheet.png", 8, 8);
    // Format 4 is one past the last supported one. The sheet is refused as a whole, before its
    // empty frame matters.
    write("sheet.plist",
          plist("<key>frames</key><dict><key>f.png</key><dict/></dict>" + metadata(4)));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(h.log().contains("sprite sheet format 4 not supported"));
    // A supported format but no frames dictionary, which also counts as a failure.
    write("sheet.plist", plist(metadata(2)));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_FALSE(frames().addSpriteFramesWithFile("missing.plist"));
    EXPECT_EQ(frames().count(), 0u);
}

// Sheets come from packages: numbers that cut no rectangle are refused frame
// by frame, and a sheet that is there but unreadable is called malformed.
TEST_F(FrameCacheTest, HostileFramesAreRefusedAndABrokenSheetIsMalformedNotMissing) {
    // Only the width and the original width vary; the other numbers are fixed and valid, so a
    // refusal can be traced to one of the two.
    const auto format0 = [](const std::string& width, const std::string& original) {
        return "<key>f.png</key><dict><key>x</key><real>0</real><key>y</key><real>0</real>"
               "<key>width</key><real>" +
               width + "</real><key>height</key><real>4</real><key>originalWidth</key><integer>" +
               original + "</integer><key>originalHeight</key><integer>4</integer></dict>";
    };
    // Values are kept as text because "nan" and "inf" have to reach the parser as a sheet would
    // spell them.
    struct Case {
        const char* width;
        const char* original;
        bool kept;
        Size size;  // the original size of a kept frame
    };
    // The first value is the lowest 32-bit integer, whose positive counterpart doesn't fit in 32
    // bits; the expected size is 2147483648 as a float. A width of zero is kept, while negative,
    // infinite and not-a-number widths are refused.
    const Case cases[] = {
        {"4", "-2147483648", true, Size(2147483648.0f, 4)},
        {"4", "-4", true, Size(4, 4)},
        {"nan", "4", false, {}},
        {"inf", "4", false, {}},
        {"-1", "4", false, {}},
        {"0", "4", true, Size(4, 4)},
    };
    h.writePng(h.writablePath() + "sheet.png", 8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " " + c.original);
        frames().purge();
        // Emptied for each case, so that a message from an earlier one can't satisfy the check.
        h.log().clear();
        write("sheet.plist",
              plist("<key>frames</key><dict>" + format0(c.width, c.original) + "</dict>"));
        // Loading succeeds even if the only frame is refused, because refusal works frame by
        // frame.
        EXPECT_TRUE(frames().addSpriteFramesWithFile("sheet.plist"));
        SpriteFrame* frame = frames().spriteFrameByName("f.png");
        EXPECT_EQ(frame != nullptr, c.kept);
        if (frame != nullptr) {
            EXPECT_EQ(frame->getOriginalSize(), c.size);
        }
        if (!c.kept) {
            EXPECT_TRUE(h.log().contains("sprite frame f.png: rectangle")) << c.width;
        }
    }
    // An empty file and one cut off in the middle of a tag. Both exist, so the log must blame
    // their content and not report them missing.
    for (const std::string& broken : {std::string(), std::string("<plist><dict><key>")}) {
        h.log().clear();
        write("broken.plist", broken);
        EXPECT_FALSE(frames().addSpriteFramesWithFile("broken.plist"));
        EXPECT_TRUE(h.log().contains("engine: sprite sheet broken.plist is malformed"));
        EXPECT_FALSE(h.log().contains("broken.plist not found"));
    }
    EXPECT_FALSE(frames().addSpriteFramesWithFile("missing.plist"));
    EXPECT_TRUE(h.log().contains("engine: sprite sheet missing.plist not found"));
}

TEST_F(FrameCacheTest,
       TheSheetTextureIsTheArgumentElseTheMetadataNameBesideThePlistElseThePlistName) {
    h.writeSheet(h.writablePath() + "ui/named.plist", {{"n.png", Rect(0, 0, 4, 4)}}, "atlas.png");
    h.writePng(h.writablePath() + "ui/atlas.png", 64, 32);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/named.plist"));
    // The metadata says just "atlas.png"; the plist's directory is put in front, giving
    // "ui/atlas.png".
    EXPECT_EQ(frames().spriteFrameByName("n.png")->getTexture()->getKey(), "ui/atlas.png");

    h.writeSheet(h.writablePath() + "ui/plain.plist", {{"p.png", Rect(0, 0, 4, 4)}});
    h.writePng(h.writablePath() + "ui/plain.png", 16, 16);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/plain.plist"));
    // With no name in the metadata the plist's own name is used with the ending changed.
    EXPECT_EQ(frames().spriteFrameByName("p.png")->getTexture()->getKey(), "ui/plain.png");

    h.writeSheet(h.writablePath() + "ui/given.plist", {{"g.png", Rect(0, 0, 4, 4)}}, "atlas.png");
    // The metadata names an atlas that exists, yet the argument wins. It is taken as it stands,
    // with no directory added.
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/given.plist", "ui/plain.png"));
    EXPECT_EQ(frames().spriteFrameByName("g.png")->getTexture()->getKey(), "ui/plain.png");
    Texture* own = TextureCache::instance().insert("own", 2, 2);
    // Loads the same sheet again with a texture object. The new g.png replaces the cached one, so
    // the lookup below sees this texture.
    ASSERT_TRUE(frames().addSpriteFramesWithFile("ui/given.plist", own));
    EXPECT_EQ(frames().spriteFrameByName("g.png")->getTexture(), own);

    h.writeSheet(h.writablePath() + "ui/lost.plist", {{"l.png", Rect(0, 0, 4, 4)}});
    EXPECT_FALSE(frames().addSpriteFramesWithFile("ui/lost.plist"));  // no ui/lost.png
    // The failed load left no frame behind, not even one without a texture.
    EXPECT_EQ(frames().cachedFrame("l.png"), nullptr);
    // The cast selects the overload that takes a texture; a null texture fails and does not fall
    // back to the names.
    EXPECT_FALSE(
        frames().addSpriteFramesWithFile("ui/given.plist", static_cast<Texture*>(nullptr)));
}

// Serves one sheet from memory, as a hook reading from a package would. The result is a malloc
// buffer with its length in size and no terminator; for other names it returns null and leaves
// size alone.
char* packagedSheet(const char* name, unsigned long& size) {
    g_asked.push_back(name);
    static const std::string text = plist(
        "<key>frames</key><dict><key>k.png</key><dict><key>frame</key><string>{{1,1},{2,2}}</"
        "string>"
        "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{2,2}</string></"
        "dict></dict>" +
        metadata(1));
    if (std::string(name) != "pkg/k.plist") return nullptr;
    char* data = static_cast<char*>(std::malloc(text.size()));
    std::memcpy(data, text.data(), text.size());
    size = text.size();
    return data;
}

TEST_F(FrameCacheTest, SheetsAreReadByNameThroughTheXmlHook) {
    AssetHooks::setXmlHook(&packagedSheet);
    // Neither the sheet nor its image is on disk. Caching a texture under the name derived from
    // the plist is enough for the load to succeed.
    TextureCache::instance().insert("pkg/k.png", 4, 4);
    ASSERT_TRUE(frames().addSpriteFramesWithFile("pkg/k.plist"));
    EXPECT_EQ(frames().spriteFrameByName("k.png")->getRect(), Rect(1, 1, 2, 2));
    // The hook gets the name exactly as the caller wrote it, and gets it once.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"pkg/k.plist"}));
}

TEST_F(FrameCacheTest, ALaterFrameOfTheSameNameReplacesTheFirstAndUnusedFramesCanBeDropped) {
    SpriteFrame* first = frames().insert("a.png", 4, 4);
    SpriteFrame* second = frames().insert("a.png", 8, 8, "atlas");
    // The first frame is still held by the pool here, so the second can't have been given the same
    // address.
    EXPECT_NE(first, second);
    EXPECT_EQ(frames().spriteFrameByName("a.png"), second);
    EXPECT_EQ(second->getTexture(), TextureCache::instance().textureForKey("atlas"));
    frames().insert("b.png", 4, 4);
    // Stores the same frame under a second key. The frame keeps the name it had first.
    frames().addSpriteFrame(second, "alias.png");
    EXPECT_EQ(second->getName(), "a.png");

    Retained<Sprite> sprite(Sprite::createWithSpriteFrameName("b.png"));
    // Drops the pool's references, so that only the cache and the sprite still hold frames when
    // unused ones are looked for.
    h.drainPool();
    // A frame cached under two names has two references, both from the cache, and still counts as
    // unused. Afterwards second must not be used, since nothing holds it.
    EXPECT_EQ(frames().removeUnusedSpriteFrames(), 2u);  // a.png and its alias
    EXPECT_EQ(frames().count(), 1u);
    // Removal by name doesn't ask whether the frame is in use; the sprite's own reference keeps it
    // alive.
    frames().removeSpriteFrameByName("b.png");
    EXPECT_EQ(frames().count(), 0u);
    EXPECT_EQ(sprite->getFrameName(), "b.png");  // the sprite still holds it
    frames().insert("c.png", 1, 1);
    frames().purge();
    EXPECT_EQ(frames().count(), 0u);
}

}  // namespace
