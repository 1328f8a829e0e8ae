// The asset layer's pictures over packages written by our packer: textures
// and frames through the hooks, sprite sheets of every format and the set of
// loaded sheets, particles, node graphs and the gray shader.
#include <filesystem>
#include <string>
#include <vector>

#include "assert/resource_manager.h"
#include "engine/assets/frame_cache.h"
#include "engine/assets/image.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/director.h"
#include "engine/draw/nine_slice.h"
#include "engine/draw/particle.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "engine/graph/node_graph.h"
#include "package_fixture.h"
#include "sample/sample_packages.h"
#include "utils/config/config_manager.h"

namespace assettest {
namespace {

using assert::ResourceManager;

// Wraps ready-made frame entries in a complete sheet. The format number decides which keys the
// loader reads from each frame, so frames must be written in the keys of that format. Several
// frames are passed by joining their texts.
std::string sheet(int format, const std::string& frames) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(format) + "</integer></dict></dict></plist>";
}

// One entry of the "frames" dictionary. The fields are inserted as they are, so a test can leave
// keys out or use those of another format.
std::string frame(const std::string& name, const std::string& fields) {
    return "<key>" + name + "</key><dict>" + fields + "</dict>";
}

// An unrotated frame with no offset. Its original size is always 8 by 8, whatever the rectangle,
// so tests built on it should check the rectangle or the presence of a frame, not the original
// size.
std::string format2Frame(const std::string& name, const std::string& rect) {
    return frame(name, "<key>frame</key><string>" + rect +
                           "</string><key>offset</key><string>{0,0}</string>"
                           "<key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string>");
}

void expectFrame(const engine::SpriteFrame* frame, engine::Rect rect, bool rotated,
                 engine::Point offset, engine::Size original) {
    // ASSERT leaves only this helper, not the test that called it, and needs the helper to return
    // void. The numbers below are compared exactly, so expected values should be ones a float can
    // hold exactly, such as 1.5.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getRect().origin.x, rect.origin.x);
    EXPECT_EQ(frame->getRect().origin.y, rect.origin.y);
    EXPECT_EQ(frame->getRect().size.width, rect.size.width);
    EXPECT_EQ(frame->getRect().size.height, rect.size.height);
    EXPECT_EQ(frame->isRotated(), rotated);
    EXPECT_EQ(frame->getOffset().x, offset.x);
    EXPECT_EQ(frame->getOffset().y, offset.y);
    EXPECT_EQ(frame->getOriginalSize().width, original.width);
    EXPECT_EQ(frame->getOriginalSize().height, original.height);
}

class AssetPicturesTest : public AssetLayerTest {
protected:
    // The data package, the given art package 1 and empty art packages 2 to 4.
    ResourceManager& open(const Entries& art, const Entries& data = {}) {
        // All five files are written before the manager starts, because it opens all or none. Call
        // open once per test: a second initialize returns false and would not read new packages.
        writeData(data);
        writeArt(1, art);
        for (int n = 2; n <= 4; ++n) writeArt(n, {});
        ResourceManager& rm = manager();
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void
        // and this one returns the manager.
        EXPECT_TRUE(rm.initialize());
        return rm;
    }
    engine::SpriteFrameCache& frames() { return engine::SpriteFrameCache::instance(); }
};

TEST_F(AssetPicturesTest, NamesNoSheetDefinesGetAFrameOfTheWholePicture) {
    ResourceManager& rm = open({{"ui/button.png", pngBytes(40, 20)}});

    // No sheet has been loaded, so the request itself makes the frame: the 40 by 20 picture gives
    // the rectangle (0,0,40,20), no offset and an original size of 40 by 20.
    engine::SpriteFrame* frame = frames().spriteFrameByName("ui/button.png");
    expectFrame(frame, engine::Rect(0, 0, 40, 20), false, engine::Point(0, 0),
                engine::Size(40, 20));
    // The new frame is kept under the name asked for, and its texture under the same key, so the
    // manager's own getter returns the very same frame.
    EXPECT_EQ(frames().cachedFrame("ui/button.png"), frame);
    EXPECT_EQ(frame->getTexture(), engine::TextureCache::instance().textureForKey("ui/button.png"));
    EXPECT_EQ(rm.getSpriteFrame("ui/button.png"), frame);

    engine::Sprite* sprite = rm.getSprite("ui/button.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize().width, 40);
    EXPECT_EQ(sprite->getContentSize().height, 20);
    EXPECT_NE(rm.getScale9Sprite("ui/button.png"), nullptr);

    // Names compare exactly in the caches; the packages ignore case.
    engine::SpriteFrame* other = rm.getSpriteFrame("UI/BUTTON.png");
    ASSERT_NE(other, nullptr);
    // The package finds the picture under either spelling, but each spelling gets a cache entry
    // and a frame of its own. Code that relies on sharing one frame must keep to one spelling.
    EXPECT_NE(other, frame);
    EXPECT_EQ(other->getRect().size.width, 40);

    EXPECT_EQ(rm.getSpriteFrame("ui/missing.png"), nullptr);
    EXPECT_EQ(rm.getSprite("ui/missing.png"), nullptr);
    EXPECT_EQ(rm.getScale9Sprite("ui/missing.png"), nullptr);
    EXPECT_EQ(rm.getTexutre("ui/missing.png"), nullptr);
    // A null name gives null here, while getSpriteFrame answers a null name with a shared empty
    // frame.
    EXPECT_EQ(rm.getTexutre(nullptr), nullptr);
}

TEST_F(AssetPicturesTest, TexturesAreLoadedOnceAndCachedUnderTheirName) {
    ResourceManager& rm =
        open({{"pictures/map.png", pngBytes(300, 200)}, {"pictures/broken.png", "not a picture"}});
    // Made after the packages are open, so it counts only the reads this test causes.
    EntryReadCounter counter;
    engine::Texture* texture = rm.getTexutre("pictures/map.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 300u);
    EXPECT_EQ(texture->getPixelsHigh(), 200u);
    EXPECT_EQ(rm.getTexutre("pictures/map.png"), texture);
    EXPECT_EQ(engine::TextureCache::instance().addImage("pictures/map.png"), texture);
    // Three requests, two through the manager and one through the engine's cache, led to a single
    // read of the entry.
    EXPECT_EQ(counter.reads("pictures/map.png"), 1);

    // The entry is found but cannot be decoded, which gives the same null as a missing picture.
    EXPECT_EQ(rm.getTexutre("pictures/broken.png"), nullptr);
    engine::Image* image = engine::Image::create();
    // loadImage fills an image that the caller provides and reports through its result, so false
    // is the only sign that the picture was missing or broken.
    EXPECT_TRUE(rm.loadImage("pictures/map.png", *image));
    EXPECT_EQ(image->getWidth(), 300u);
    EXPECT_FALSE(rm.loadImage("pictures/broken.png", *image));
    EXPECT_FALSE(rm.loadImage("pictures/none.png", *image));
}

TEST_F(AssetPicturesTest, TheEmptyFrameIsSharedUntilCleanup) {
    ResourceManager& rm = open({});
    engine::SpriteFrame* empty = rm.getSpriteFrame(nullptr);
    ASSERT_NE(empty, nullptr);
    // Each null name gives the same object, with no texture and no size, so callers have a frame
    // to work with but must not change it.
    EXPECT_EQ(rm.getSpriteFrame(nullptr), empty);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getRect().size.width, 0);
    EXPECT_EQ(empty->getRect().size.height, 0);
    // Draining the pool would destroy a frame that only the pool held. That the same one comes
    // back shows that the manager holds a reference of its own.
    harness_.drainPool();
    EXPECT_EQ(rm.getSpriteFrame(nullptr), empty);

    // Without this reference cleanup would destroy the frame, and its count could not be read
    // afterwards.
    empty->retain();
    rm.cleanup();
    EXPECT_EQ(empty->retainCount(), 1u) << "the manager let its reference go";
    empty->release();
}

TEST_F(AssetPicturesTest, SheetsOfEveryFormatAddTheirFrames) {
    // One row per sheet format, with the frame each must give. Every sheet names its frame f.png,
    // so each load also has to replace the frame of the row before.
    const struct {
        const char* plist;
        std::string text;
        // Format 3 takes only the position from textureRect and the size from spriteSize:
        // {{20,30},{99,99}} with {5,6} gives (20,30,5,6). The 99s are there to show up if the
        // wrong size were used.
        engine::Rect rect;
        // The rows for formats 1 and 2 hold the same fields, with rotated set to true. Format 1
        // ignores the key and expects false; format 2 obeys it.
        bool rotated;
        engine::Point offset;
        // Format 0 drops the sign of the original size: the sheet's width of -14 becomes 14.
        engine::Size original;
    } rows[] = {
        {"sheets/f0.plist",
         sheet(0, frame("f.png",
                        "<key>x</key><real>2</real><key>y</key><real>4</real>"
                        "<key>width</key><real>10</real><key>height</key><real>12</real>"
                        "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-1</real>"
                        "<key>originalWidth</key><integer>-14</integer>"
                        "<key>originalHeight</key><integer>16</integer>")),
         engine::Rect(2, 4, 10, 12), false, engine::Point(1.5f, -1), engine::Size(14, 16)},
        {"sheets/f1.plist",
         sheet(1, frame("f.png",
                        "<key>frame</key><string>{{8,0},{16,16}}</string>"
                        "<key>rotated</key><true/><key>offset</key><string>{2,3}</string>"
                        "<key>sourceSize</key><string>{20,18}</string>")),
         engine::Rect(8, 0, 16, 16), false, engine::Point(2, 3), engine::Size(20, 18)},
        {"sheets/f2.plist",
         sheet(2, frame("f.png",
                        "<key>frame</key><string>{{8,0},{16,16}}</string>"
                        "<key>rotated</key><true/><key>offset</key><string>{2,3}</string>"
                        "<key>sourceSize</key><string>{20,18}</string>")),
         engine::Rect(8, 0, 16, 16), true, engine::Point(2, 3), engine::Size(20, 18)},
        {"sheets/f3.plist",
         sheet(3, frame("f.png",
                        "<key>textureRect</key><string>{{20,30},{99,99}}</string>"
                        "<key>spriteSize</key><string>{5,6}</string>"
                        "<key>spriteOffset</key><string>{1,2}</string>"
                        "<key>spriteSourceSize</key><string>{7,8}</string>"
                        "<key>textureRotated</key><true/>")),
         engine::Rect(20, 30, 5, 6), true, engine::Point(1, 2), engine::Size(7, 8)},
    };
    Entries art = {{"sheets/sheet.png", pngBytes(64, 64)}};
    // The sheets join the one 64 by 64 picture in art package 1, and all four are loaded with that
    // same picture.
    for (const auto& row : rows) art.emplace_back(row.plist, row.text);
    ResourceManager& rm = open(art);

    for (const auto& row : rows) {
        // Adds the sheet's name to each failure message, as the checks in expectFrame are the same
        // lines for every row.
        SCOPED_TRACE(row.plist);
        ASSERT_TRUE(rm.loadSpriteFrames(row.plist, "sheets/sheet.png"));
        engine::SpriteFrame* loaded = frames().cachedFrame("f.png");
        expectFrame(loaded, row.rect, row.rotated, row.offset, row.original);
        // The frame must use the cached texture of the picture, not a copy of its own.
        EXPECT_EQ(loaded->getTexture(), rm.getTexutre("sheets/sheet.png"));
        EXPECT_TRUE(harness_.log().contains(std::string("loadSpriteFrames---") + row.plist));
    }
}

TEST_F(AssetPicturesTest, SheetsThatCannotBeReadAddNothing) {
    ResourceManager& rm = open({
        {"sheets/sheet.png", pngBytes(64, 64)},
        {"sheets/good.plist", sheet(2, format2Frame("good.png", "{{0,0},{8,8}}"))},
        {"sheets/format7.plist", sheet(7, format2Frame("seven.png", "{{0,0},{8,8}}"))},
        {"sheets/zero.plist", sheet(0, frame("zero.png",
                                             "<key>width</key><real>4</real>"
                                             "<key>height</key><real>4</real>"))},
    });
    // Taken before the failing loads, so that frames added under any name would show, not just
    // those looked up below.
    const size_t before = frames().count();
    EXPECT_FALSE(rm.loadSpriteFrames("sheets/missing.plist", "sheets/sheet.png"));
    // The sheet itself is good and only its picture is missing. Nothing may be added then, or
    // good.png would be a frame without a texture.
    EXPECT_FALSE(rm.loadSpriteFrames("sheets/good.plist", "sheets/missing.png"));
    EXPECT_EQ(frames().cachedFrame("good.png"), nullptr);

    // Cleared so that the message checked below can only come from the sheet with the unknown
    // format.
    harness_.log().clear();
    EXPECT_FALSE(rm.loadSpriteFrames("sheets/format7.plist", "sheets/sheet.png"));
    EXPECT_TRUE(harness_.log().contains("function:loadSpriteFrames line:"));
    EXPECT_EQ(frames().count(), before);
    // A refused sheet is not remembered: it is read again when asked again.
    EntryReadCounter counter;
    EXPECT_FALSE(rm.loadSpriteFrames("sheets/format7.plist", "sheets/sheet.png"));
    // The counter was made after the first refusal, so 1 stands for the second attempt alone. It
    // would be 0 if the sheet had been marked as loaded.
    EXPECT_EQ(counter.reads("sheets/format7.plist"), 1);

    // Format 0 without the untrimmed size still adds the frame, with a warning.
    EXPECT_TRUE(rm.loadSpriteFrames("sheets/zero.plist", "sheets/sheet.png"));
    EXPECT_TRUE(harness_.log().contains("loadSpriteFrames: WARNING"));
    EXPECT_NE(frames().cachedFrame("zero.png"), nullptr);
    // A null sheet name is refused with false, like a sheet that does not exist.
    EXPECT_FALSE(rm.loadSpriteFrames(nullptr, "sheets/sheet.png"));
}

TEST_F(AssetPicturesTest, ASecondLoadOfASheetDoesNotReadItAgainUntilPurgeCache) {
    ResourceManager& rm = open({
        {"sheets/icons.png", pngBytes(32, 16)},
        {"sheets/icons.plist", sheet(2, format2Frame("coin.png", "{{0,0},{16,16}}") +
                                            format2Frame("cash.png", "{{16,0},{16,16}}"))},
    });
    EntryReadCounter counter;
    // Takes the shared part of the two names and adds the endings itself: "sheets/icons" stands
    // for sheets/icons.plist and sheets/icons.png.
    ASSERT_TRUE(rm.loadSpriteFramesByPath("sheets/icons"));
    ASSERT_TRUE(rm.loadSpriteFrames("sheets/icons.plist", "sheets/icons.png"));
    // Both ways of loading use the same record of loaded sheets, so the second call succeeds
    // without a read.
    EXPECT_EQ(counter.reads("sheets/icons.plist"), 1);

    // A frame replaced by hand stays replaced while the sheet counts as loaded.
    frames().insert("coin.png", 2, 2);
    ASSERT_TRUE(rm.loadSpriteFrames("sheets/icons.plist", "sheets/icons.png"));
    // A real reload would have put the width back to 16.
    EXPECT_EQ(frames().cachedFrame("coin.png")->getRect().size.width, 2);

    // The purge forgets the sheet and drops the frames nothing else holds.
    engine::Sprite* holder =
        engine::Sprite::createWithSpriteFrame(frames().cachedFrame("cash.png"));
    // The sprite comes from the autorelease pool and would go with the drain below. Retained, it
    // keeps the frame of cash.png in use through the purge, while nothing holds coin.png.
    holder->retain();
    // References waiting in the pool would make frames look used, so they have to go before the
    // purge.
    harness_.drainPool();
    rm.purgeCache();
    EXPECT_EQ(frames().cachedFrame("coin.png"), nullptr);
    EXPECT_NE(frames().cachedFrame("cash.png"), nullptr);
    EXPECT_NE(engine::TextureCache::instance().textureForKey("sheets/icons.png"), nullptr)
        << "the texture of a held frame stays";

    ASSERT_TRUE(rm.loadSpriteFrames("sheets/icons.plist", "sheets/icons.png"));
    // The second read shows that the purge forgot the sheet, even though one of its frames and its
    // texture survived.
    EXPECT_EQ(counter.reads("sheets/icons.plist"), 2);
    // 16 comes from the sheet; the frame of width 2 put in by hand is gone.
    EXPECT_EQ(frames().cachedFrame("coin.png")->getRect().size.width, 16);
    // Balances the retain above.
    holder->release();
}

TEST_F(AssetPicturesTest, PurgeListenersLetGoOfTheirFramesBeforeThePurge) {
    ResourceManager& rm = open({
        {"sheets/icons.png", pngBytes(32, 16)},
        {"sheets/icons.plist", sheet(2, format2Frame("coin.png", "{{0,0},{16,16}}"))},
    });
    ASSERT_TRUE(rm.loadSpriteFramesByPath("sheets/icons"));
    engine::SpriteFrame* held = frames().cachedFrame("coin.png");
    // Stands for a screen that keeps a frame. While this reference lasts, the purge would leave
    // coin.png in the cache.
    held->retain();
    harness_.drainPool();
    std::vector<std::string> calls;
    // Only the addresses of these three matter: they tell the listeners apart, and their values
    // are not read.
    int keyA = 0;
    int keyB = 0;
    int keyC = 0;
    // Adding again under the same key replaces the function, so "replaced" must not appear among
    // the calls.
    ResourceManager::addPurgeListener(&keyA, [&] { calls.push_back("replaced"); });
    ResourceManager::addPurgeListener(&keyA, [&] {
        calls.push_back("a");
        // Gives back the reference taken above. Listeners run before unused frames are dropped, so
        // the frame goes in this same purge and held must not be used afterwards.
        held->release();
        // Removed by an earlier listener of the round: not called.
        ResourceManager::removePurgeListener(&keyB);
    });
    ResourceManager::addPurgeListener(&keyB, [&] { calls.push_back("b"); });
    // Comes after the removed listener in the round, so it shows that a removal during the calls
    // does not make the next one get skipped.
    ResourceManager::addPurgeListener(&keyC, [&] { calls.push_back("c"); });
    rm.purgeCache();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(frames().cachedFrame("coin.png"), nullptr) << "released in time for the purge";

    // The listeners belong to the class and refer to locals of this test, so they must be removed
    // before it ends. Left in place, the first one would also release held a second time in the
    // purge below.
    ResourceManager::removePurgeListener(&keyA);
    ResourceManager::removePurgeListener(&keyC);
    calls.clear();
    rm.purgeCache();
    EXPECT_TRUE(calls.empty());
}

TEST_F(AssetPicturesTest, EffectSheetsAreFoundThroughTheEffectTable) {
    // The data package leads to the effect table in two steps: gamecfg.ini maps EffectCfg to a
    // path, and that path holds the rows. Effect 4 names the sheet effect/blast, which art package
    // 1 holds; effect 5 names effect/none, which no package holds.
    ResourceManager& rm =
        open({{"effect/blast.png", pngBytes(32, 16)},
              {"effect/blast.plist",
               sheet(2, format2Frame("effect/blast_0001.png", "{{0,0},{16,16}}"))}},
             {{"gamecfg.ini", "EffectCfg=config/EffectCfg.txt\n"},
              {"config/EffectCfg.txt",
               "id\tframes\tframePrefix\tsheetName\tloop\tanchor\toffset\n"
               "-\t-\t-\t-\t-\t-\t-\n"
               "4\t1;1\teffect/blast_\teffect/blast\t0\t0.5;0.5\t\n"
               "5\t1;1\teffect/none_\teffect/none\t0\t0.5;0.5\t\n"}});
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // Must follow open, as the table is read from the data package.
    ASSERT_TRUE(config->loadEffectCfg());
    EXPECT_TRUE(rm.loadSpriteFramesByEffectId(4));
    EXPECT_NE(frames().cachedFrame("effect/blast_0001.png"), nullptr);
    EXPECT_FALSE(rm.loadSpriteFramesByEffectId(5));
    // No row has the id 99. An unknown effect gives the same false as effect 5, whose row exists
    // but whose sheet does not.
    EXPECT_FALSE(rm.loadSpriteFramesByEffectId(99));
    // Drops the table made from this test's packages before the fixture takes the manager down.
    config->destroy();
}

TEST_F(AssetPicturesTest, ParticleSystemsNeedAnExistingTexture) {
    // Builds a particle description with a fixed particle count and whatever texture entry is
    // passed, so the cases below differ only in that entry.
    auto description = [](const std::string& texture) {
        return "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>40</integer>" +
               texture + "</dict></plist>";
    };
    ResourceManager& rm = open({
        {"fx/spark.png", pngBytes(8, 8)},
        {"fx/spark.plist", description("<key>textureFileName</key><string>fx/spark.png</string>")},
        {"fx/lost.plist", description("<key>textureFileName</key><string>fx/lost.png</string>")},
        {"fx/none.plist", description("")},
        {"fx/odd.plist", description("<key>textureFileName</key><dict/>")},
    });
    engine::ParticleNode* particles = rm.getParticleSystemQuad("fx/spark.plist");
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(particles->getDictionary(), nullptr);
    // The node keeps the parsed description, so its 40 particles can be read back.
    EXPECT_EQ(particles->getDictionary()->valueForKey("maxParticles")->intValue(), 40);
    // Four ways to fail, all answered with null: a texture no package holds, no texture key, a key
    // whose value is a dictionary and not text, and no description at all.
    EXPECT_EQ(rm.getParticleSystemQuad("fx/lost.plist"), nullptr);
    EXPECT_EQ(rm.getParticleSystemQuad("fx/none.plist"), nullptr);
    EXPECT_EQ(rm.getParticleSystemQuad("fx/odd.plist"), nullptr);
    EXPECT_EQ(rm.getParticleSystemQuad("fx/missing.plist"), nullptr);
}

// Notes the nodes that a graph offers to its owner, so a test can see which names were bound.
class GraphOwner : public engine::EngineObject, public engine::NodeGraphOwner {
public:
    bool assignMember(const std::string& name, engine::Node* node) override {
        // The node is not retained, so the pointer is good only while the graph lives; the test
        // below reads just the names.
        members.emplace_back(name, node);
        return true;
    }
    std::vector<std::pair<std::string, engine::Node*>> members;
};

TEST_F(AssetPicturesTest, NodeGraphsComeFromTheDataPackageWithTheLoadedSheets) {
    // The root's class is the name the test registers its loader under, and its one child uses a
    // frame of the listed sheet and asks to be bound to the owner as "icon".
    const std::string graph =
        R"({"format": "nodegraph/1", "sheets": ["sheets/icons.plist"],
            "root": {"class": "Boom", "children": [
                {"class": "Sprite", "frame": "coin.png", "owner": "icon"}]}})";
    // Boom.ccbi is in both package groups. The art copy is an empty object, so a bound child can
    // only come from the data copy.
    ResourceManager& rm =
        open({{"sheets/icons.png", pngBytes(16, 16)},
              {"sheets/icons.plist", sheet(2, format2Frame("coin.png", "{{0,0},{16,16}}"))},
              {"Boom.ccbi", "{}"}},
             {{"Boom.ccbi", graph}});
    ASSERT_TRUE(rm.loadSpriteFrames("sheets/icons.plist", "sheets/icons.png"));

    // The loader is registered under the graph's name.
    int made = 0;
    // The loader's function runs once for each node of its class, and the count shows how many the
    // graph made. The node it returns is left to the autorelease pool.
    engine::NodeLoader* loader = engine::NodeLoader::create([&made] {
        ++made;
        return engine::autoreleased(new engine::Node());
    });
    GraphOwner owner;
    EntryReadCounter counter;
    engine::Node* root = rm.getNodeGraph("Boom", loader, &owner);
    ASSERT_NE(root, nullptr);
    // Only the root is of class Boom; the sprite below it does not pass through this loader.
    EXPECT_EQ(made, 1);
    // The graph gives no size, so the root is expected to be as wide as the window.
    EXPECT_EQ(root->getContentSize().width, engine::Director::instance()->getWinSize().width);
    // ASSERT, because the next line reads the first member and must not run on an empty list.
    ASSERT_EQ(owner.members.size(), 1u);
    EXPECT_EQ(owner.members[0].first, "icon");
    EXPECT_EQ(counter.reads("sheets/icons.plist"), 0) << "a loaded sheet is not read again";

    EXPECT_EQ(rm.getNodeGraph("Missing", loader, &owner), nullptr);
    // A null name is turned down like a graph that does not exist, with null and no crash.
    EXPECT_EQ(rm.getNodeGraph(nullptr, loader, &owner), nullptr);
}

TEST_F(AssetPicturesTest, TheGrayShaderIsMadeOnceFromTheDataPackage) {
    const Entries shaders = {{"shader/gray.vsh", "vertex text"},
                             {"shader/gray.fsh", "fragment text"}};
    // Queued before open because initialize builds the shader. The error must then turn up in the
    // log, as checked below, without stopping the program from being made.
    engine::queueGraphicsError(0x0502);
    open({}, shaders);
    engine::ShaderProgram* gray = engine::ShaderCache::instance().programForKey("ShaderGray");
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->getVertexSource(), "vertex text");
    EXPECT_EQ(gray->getFragmentSource(), "fragment text");
    // The three attributes must sit at slots 0, 1 and 2 in this order; vertex data sent to other
    // slots would not reach them.
    EXPECT_EQ(gray->getAttributes(), (std::vector<std::pair<std::string, int>>{
                                         {"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}));
    EXPECT_TRUE(gray->isLinked());
    // One update and no more: building the program sets its uniforms a single time.
    EXPECT_EQ(gray->getUniformUpdateCount(), 1u);
    EXPECT_TRUE(harness_.log().contains("OpenGL error 0x0502 in "));
    EXPECT_TRUE(harness_.log().contains(" initShaders "));

    // Asking again while the program is in the cache must keep the same object, since sprites may
    // already be using it.
    manager().initShaders();
    EXPECT_EQ(engine::ShaderCache::instance().programForKey("ShaderGray"), gray);
}

TEST_F(AssetPicturesTest, WithoutBothShaderFilesNoProgramIsMade) {
    // Only the vertex text is there. open still expects initialize to succeed, so a missing shader
    // file costs the gray program but not the packages.
    open({}, {{"shader/gray.vsh", "vertex text"}});
    EXPECT_EQ(engine::ShaderCache::instance().programForKey("ShaderGray"), nullptr);
}

// The sample packages the build writes from sample/.
TEST_F(AssetLayerTest, SamplePackagesServeSheetsPicturesEffectsAndTheShader) {
    // Copies the built packages into the writable path before the manager starts. The test uses
    // the plain fixture because open from the pictures fixture would write packages of its own.
    for (const char* name :
         {"data_cn.dat", "assert1.dat", "assert2.dat", "assert3.dat", "assert4.dat"})
        std::filesystem::copy_file(std::string(TANK_SAMPLE_PACKAGE_DIR) + "/" + name,
                                   dir_.file(name));
    ResourceManager& rm = manager();
    ASSERT_TRUE(rm.initialize());
    EXPECT_NE(engine::ShaderCache::instance().programForKey("ShaderGray"), nullptr);

    // Loaded first so that icon_energy.png is found as a frame of the sheet, with its trimmed
    // rectangle, rotation and offset.
    ASSERT_TRUE(rm.loadSpriteFrames("sheets/sample_icons.plist", "sheets/sample_icons.png"));
    expectFrame(rm.getSpriteFrame("icon_energy.png"), engine::Rect(64, 0, 24, 32), true,
                engine::Point(1, -2), engine::Size(28, 36));
    // This name is not a frame of the sheet, so the answer is the whole 40 by 20 picture. Both
    // kinds of name go through the same getter.
    expectFrame(rm.getSpriteFrame("ui/sample_button.png"), engine::Rect(0, 0, 40, 20), false,
                engine::Point(0, 0), engine::Size(40, 20));

    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadEffectCfg());
    EXPECT_TRUE(rm.loadSpriteFramesByEffectId(3));
    // Effect 3 has to lead to the sheet with this frame. It is 14 wide out of an original 16, so
    // the trimming noted in the sheet must survive the way through the table.
    expectFrame(rm.getSpriteFrame("effect/muzzle_0004.png"), engine::Rect(48, 0, 14, 16), false,
                engine::Point(-1, 0), engine::Size(16, 16));
    utils::ConfigManager::getInstance()->destroy();
}

}  // namespace
}  // namespace assettest
