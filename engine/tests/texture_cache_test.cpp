/*
 * Checks how the texture cache finds, shares and drops textures. addImage looks in the cache
 * first, then asks the texture hook and then the files, and stores what it finds under the
 * requested key; textureForKey only looks. One texture may sit under several keys, which matters
 * both for removal and for deciding what is unused. New textures are also held by the pool for a
 * while, so tests drain it before they ask what is still in use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/files.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/object.h"
#include "engine/core/director.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/counted.h"
#include "engine/testkit/harness.h"

namespace {

using namespace engine;

// The keys the hook was asked for, in order. It is a global, so it outlives each test and the
// fixture's constructor has to clear it.
std::vector<std::string> g_asked;

// Answers every key that starts with "pkg/" with a 32 x 16 texture.
Texture* packageTextures(const char* key) {
    g_asked.push_back(key);
    return std::string(key).rfind("pkg/", 0) == 0 ? Texture::create(32, 16) : nullptr;
}

class TextureCacheTest : public ::testing::Test {
protected:
    // The harness member is already built when this body runs, although it is declared at the end
    // of the class. Its writable folder becomes a resource root, which lets "disk.png" be found by
    // its bare name.
    TextureCacheTest() {
        g_asked.clear();
        Files::instance().addResourceRoot(h.writablePath());
        h.writePng(h.writablePath() + "disk.png", 20, 10);
    }
    TextureCache& cache() { return TextureCache::instance(); }
    // One texture under "first.png" and, through the hook, "second.png".
    Texture* cachedUnderTwoKeys() {
        // The hook answers "second.png" with the texture cached under "first.png", so both entries
        // share one object. The texture keeps its first key.
        Texture* t = cache().insert("first.png", 2, 2);
        AssetHooks::setTextureHook(
            [](const char*) { return TextureCache::instance().textureForKey("first.png"); });
        EXPECT_EQ(cache().addImage("second.png"), t);
        return t;
    }
    test::Harness h;
};

TEST_F(TextureCacheTest, AMissAsksTheHookThenTheFilesAndCachesTheAnswer) {
    AssetHooks::setTextureHook(&packageTextures);
    Texture* packaged = cache().addImage("pkg/bg.png");
    ASSERT_NE(packaged, nullptr);
    EXPECT_EQ(packaged->getKey(), "pkg/bg.png");
    EXPECT_EQ(packaged->getContentSize(), Size(32, 16));
    EXPECT_EQ(cache().addImage("pkg/bg.png"), packaged);  // cached: the hook is not asked again

    Texture* fromDisk = cache().addImage("disk.png");  // the hook answers null: the file
    ASSERT_NE(fromDisk, nullptr);
    EXPECT_EQ(fromDisk->getPixelsWide(), 20u);
    EXPECT_EQ(fromDisk->getPixelsHigh(), 10u);
    EXPECT_EQ(cache().addImage("disk.png"), fromDisk);

    EXPECT_EQ(cache().addImage("missing.png"), nullptr);
    // "pkg/bg.png" appears once although it was loaded twice. "missing.png" was asked for, but a
    // failed load is not cached, so the count is 2.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"pkg/bg.png", "disk.png", "missing.png"}));
    EXPECT_EQ(cache().count(), 2u);
    EXPECT_TRUE(h.log().contains("engine: texture missing.png not found"));
}

TEST_F(TextureCacheTest, TextureForKeyNeverLoads) {
    AssetHooks::setTextureHook(&packageTextures);
    EXPECT_EQ(cache().textureForKey("pkg/bg.png"), nullptr);
    EXPECT_EQ(cache().textureForKey("disk.png"), nullptr);
    EXPECT_TRUE(g_asked.empty());
    Texture* loaded = cache().addImage("disk.png");
    EXPECT_EQ(cache().textureForKey("disk.png"), loaded);
}

TEST_F(TextureCacheTest, OnlyTexturesNothingElseHoldsArePurgedAsUnused) {
    Texture* held = cache().insert("held.png", 8, 8);
    cache().insert("free.png", 8, 8);
    cache().insert("a.png", 4, 4);
    Retained<Sprite> sprite(Sprite::createWithTexture(held));
    // The pool would otherwise still hold the new textures and make all three look used.
    h.drainPool();
    EXPECT_EQ(cache().removeUnusedTextures(), 2u);  // free.png and a.png
    EXPECT_EQ(cache().textureForKey("held.png"), held);
    EXPECT_EQ(cache().textureForKey("free.png"), nullptr);
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(cache().textureForKey("a.png"), nullptr);

    sprite.reset();
    h.drainPool();
    EXPECT_EQ(cache().removeUnusedTextures(), 1u);
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(TextureCacheTest, ATextureCachedUnderTwoKeysIsUnusedWhenOnlyTheCacheHoldsIt) {
    Texture* t = cachedUnderTwoKeys();
    EXPECT_EQ(t->getKey(), "first.png");
    EXPECT_EQ(cache().count(), 2u);
    EXPECT_EQ(cache().removeUnusedTextures(), 0u);  // the pool still holds the new texture
    h.drainPool();
    // The result counts keys, not textures: one texture under two keys gives 2. Both holds are the
    // cache's own and must not make the texture look used.
    EXPECT_EQ(cache().removeUnusedTextures(), 2u);
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(TextureCacheTest, RemovingATextureDropsEveryKeyThatHoldsIt) {
    Texture* t = cachedUnderTwoKeys();
    cache().insert("other.png", 2, 2);
    // Keeps the texture alive through its removal so that its count can be read. The remaining 1
    // is this hold, which proves that both keys let go.
    Retained<Texture> hold(t);
    h.drainPool();
    cache().removeTexture(t);
    EXPECT_EQ(cache().count(), 1u);
    EXPECT_EQ(hold->retainCount(), 1u);
    cache().removeTextureForKey("other.png");
    EXPECT_EQ(cache().count(), 0u);
    cache().insert("x.png", 1, 1);
    cache().removeAll();
    EXPECT_EQ(cache().count(), 0u);
}

TEST_F(TextureCacheTest, TexturesRecordTheirSizeAndSampling) {
    Texture* t = cache().insert("t.png", 640, 360);
    EXPECT_EQ(t->getContentSize(), Size(640, 360));
    EXPECT_FALSE(t->isNearestSampling());
    t->setNearestSampling(true);
    EXPECT_TRUE(t->isNearestSampling());
    EXPECT_EQ(Texture::create(0, 10), nullptr);
    // The cache refuses an empty size as Texture::create does, and gives null.
    EXPECT_EQ(cache().insert("empty.png", 0, 0), nullptr);
}

// Receives the answers of asynchronous loads together with the frame each came in. A failed load
// arrives as null and is recorded too. The texture pointers are not held, so they are good only
// while something else holds the textures.
struct AsyncProbe : EngineObject, test::Counted<AsyncProbe> {
    void loaded(EngineObject* texture) {
        answers.push_back(static_cast<Texture*>(texture));
        frames.push_back(Director::instance()->frameIndex());
    }
    std::vector<Texture*> answers;
    std::vector<uint64_t> frames;
};

TEST_F(TextureCacheTest, AnAsynchronousLoadAnswersOnceInTheNextFrameCachedOrNotAndHoldsItsTarget) {
    Texture* cached = cache().insert("cached.png", 4, 4);
    auto* probe = new AsyncProbe;  // held only by the pending loads
    cache().addImageAsync("cached.png", probe, handler(&AsyncProbe::loaded));
    cache().addImageAsync("disk.png", probe, handler(&AsyncProbe::loaded));
    cache().addImageAsync("missing.png", probe, handler(&AsyncProbe::loaded));
    // Adds a hold for the test before the first one is released. Once the loads have answered they
    // let go of the probe, so `watch` is the last holder and resetting it brings the live count to
    // 0.
    Retained<AsyncProbe> watch(probe);
    probe->release();
    // Even the texture that is already cached is not answered inside the call.
    EXPECT_TRUE(probe->answers.empty());
    h.frame();
    ASSERT_EQ(probe->answers.size(), 3u);
    EXPECT_EQ(probe->answers[0], cached);
    EXPECT_EQ(probe->answers[1], cache().textureForKey("disk.png"));
    EXPECT_NE(probe->answers[1], nullptr);
    EXPECT_EQ(probe->answers[2], nullptr);
    EXPECT_EQ(probe->frames, (std::vector<uint64_t>{1, 1, 1}));
    h.frames(3);
    EXPECT_EQ(probe->answers.size(), 3u);
    watch.reset();
    EXPECT_EQ(AsyncProbe::live(), 0);
}

}  // namespace
