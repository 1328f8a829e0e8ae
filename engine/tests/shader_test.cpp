/*
 * Checks shader programs, the cache that finds them by key, and the queue of graphics error codes.
 * A program takes on its key when it is added to the cache, and a node reports its shader through
 * that key. The error queue is separate from both, and an engine reset empties it.
 */
#include <gtest/gtest.h>

#include "engine/base/engine_thread.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"

namespace {

using namespace engine;

TEST(Shader, TheCacheStartsWithTheStandardProgramAndKeepsAddedOnesByKey) {
    test::Harness h;
    ShaderCache& cache = ShaderCache::instance();
    ShaderProgram* standard = cache.programForKey(kStandardShaderKey);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->getKey(), kStandardShaderKey);
    EXPECT_EQ(cache.programForKey("ShaderGray"), nullptr);

    ShaderProgram* gray = ShaderProgram::createWithSources("vertex", "fragment");
    ASSERT_NE(gray, nullptr);
    gray->addAttribute("a_position", 0);
    gray->addAttribute("a_color", 1);
    EXPECT_TRUE(gray->link());
    gray->updateUniforms();
    cache.addProgram(gray, "ShaderGray");
    EXPECT_EQ(cache.programForKey("ShaderGray"), gray);
    EXPECT_EQ(gray->getKey(), "ShaderGray");
    // Attributes keep the order of the addAttribute calls, so index 1 is the second pair, a_color
    // with 1.
    EXPECT_EQ(gray->getAttributes().size(), 2u);
    EXPECT_EQ(gray->getAttributes()[1], (std::pair<std::string, int>("a_color", 1)));
    EXPECT_TRUE(gray->isLinked());
    EXPECT_EQ(gray->getUniformUpdateCount(), 1u);

    // One empty source is enough for a null result, whichever of the two it is.
    EXPECT_EQ(ShaderProgram::createWithSources("", "fragment"), nullptr);
    EXPECT_EQ(ShaderProgram::createWithSources("vertex", ""), nullptr);
}

TEST(Shader, ANodeRecordsItsProgramThroughTheKey) {
    test::Harness h;
    ShaderProgram* gray = ShaderProgram::createWithSources("v", "f");
    ShaderCache::instance().addProgram(gray, "ShaderGray");
    Sprite* sprite = Sprite::create();
    sprite->setShaderProgram(gray);
    EXPECT_EQ(sprite->getShaderKey(), "ShaderGray");
    EXPECT_EQ(sprite->getShaderProgram(), gray);
    sprite->setShaderProgram(ShaderCache::instance().programForKey(kStandardShaderKey));
    EXPECT_EQ(sprite->getShaderKey(), kStandardShaderKey);
    // The node still has a program here, but its key comes from the cache, so it reads as empty.
    sprite->setShaderProgram(ShaderProgram::createWithSources("v", "f"));  // never cached
    EXPECT_EQ(sprite->getShaderKey(), "");
}

TEST(Shader, GraphicsErrorsAreZeroUnlessATestQueuesThem) {
    test::Harness h;
    EXPECT_EQ(graphicsError(), 0u);
    queueGraphicsError(0x0500);
    queueGraphicsError(0x0502);
    // Each read takes the oldest code off the queue, and an empty queue reads as 0.
    EXPECT_EQ(graphicsError(), 0x0500u);
    EXPECT_EQ(graphicsError(), 0x0502u);
    EXPECT_EQ(graphicsError(), 0u);
    // This code is left unread so that the reset has something to drop.
    queueGraphicsError(0x0501);
    detail::resetEngineState();
    EXPECT_EQ(graphicsError(), 0u);
}

}  // namespace
