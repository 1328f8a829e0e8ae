/*
 * Checks the drawable nodes: sprites, batches, nine-slice sprites, progress nodes, particles,
 * colour layers, clip nodes, labels and render textures. The tests fill the texture and frame
 * caches with made-up sizes, build nodes from them and read back what the nodes recorded; pixels
 * are not compared. Content size is the common thread, since each kind of node derives it from its
 * frame, texture, rectangle or explicit arguments. Where a test drains the pool, a Retained must
 * hold whatever it reads afterwards.
 */
#include <gtest/gtest.h>

#include "engine/assets/frame_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/core/layer.h"
#include "engine/draw/clip_node.h"
#include "engine/draw/color_layer.h"
#include "engine/draw/label.h"
#include "engine/draw/nine_slice.h"
#include "engine/draw/particle.h"
#include "engine/draw/progress.h"
#include "engine/draw/render_texture.h"
#include "engine/draw/shader.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"

namespace {

using namespace engine;

// GoogleTest builds a new fixture for each test, so the harness member gives every test here its
// own engine, and the textures and frames one test inserts do not reach the next.
class SpriteTest : public ::testing::Test {
protected:
    test::Harness h;
};

TEST_F(SpriteTest, TheContentSizeIsTheFramesUntrimmedSizeTheTextureSizeOrTheRectangle) {
    Texture* sheet = TextureCache::instance().insert("sheet.png", 256, 128);
    // The piece in the sheet is 30 x 40 and rotated, while the last argument gives 50 x 60 as the
    // size before trimming. The sprite takes 50 x 60 as its content size and keeps the 30 x 40
    // rectangle for drawing.
    SpriteFrame* trimmed =
        SpriteFrame::create(sheet, Rect(10, 20, 30, 40), true, Point(2, -3), Size(50, 60));
    SpriteFrameCache::instance().addSpriteFrame(trimmed, "unit_0001.png");

    Sprite* fromFrame = Sprite::createWithSpriteFrameName("unit_0001.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getContentSize(), Size(50, 60));
    EXPECT_EQ(fromFrame->getTextureRect(), Rect(10, 20, 30, 40));
    EXPECT_TRUE(fromFrame->isTextureRectRotated());
    EXPECT_EQ(fromFrame->getTexture(), sheet);
    EXPECT_EQ(fromFrame->getFrameName(), "unit_0001.png");
    EXPECT_TRUE(fromFrame->isFrameDisplayed(trimmed));
    EXPECT_EQ(fromFrame->getAnchorPoint(), Point(0.5f, 0.5f));

    Sprite* fromFile = Sprite::create("sheet.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), Size(256, 128));
    EXPECT_EQ(fromFile->getFrameName(), "");

    Sprite* fromRect = Sprite::createWithTexture(sheet, Rect(0, 0, 16, 8));
    EXPECT_EQ(fromRect->getContentSize(), Size(16, 8));
    // A new rectangle resizes the node too: the content goes from 16 x 8 to 4 x 4.
    fromRect->setTextureRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(fromRect->getContentSize(), Size(4, 4));
    // This sprite was made from a texture and a rectangle, not from a frame, yet it answers with a
    // frame that describes its present rectangle. An empty sprite has nothing to describe and
    // answers null.
    SpriteFrame* asFrame = fromRect->getDisplayFrame();
    ASSERT_NE(asFrame, nullptr);
    EXPECT_EQ(asFrame->getRect(), Rect(0, 0, 4, 4));
    EXPECT_TRUE(fromRect->isFrameDisplayed(asFrame));

    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size::Zero);
    EXPECT_EQ(empty->getDisplayFrame(), nullptr);
}

TEST_F(SpriteTest, AMissingFileFrameOrTextureGivesNull) {
    EXPECT_EQ(Sprite::create("none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("none.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(SpriteBatch::create("none.png"), nullptr);
    EXPECT_EQ(NineSliceSprite::create("none.png", Rect::Zero, Rect::Zero), nullptr);
    EXPECT_EQ(NineSliceSprite::createWithSpriteFrameName("none.png"), nullptr);
    EXPECT_EQ(ProgressNode::create(nullptr), nullptr);
    EXPECT_EQ(ParticleNode::createWithDictionary(nullptr), nullptr);
    EXPECT_TRUE(h.log().contains("engine: sprite image none.png not found"));
}

TEST_F(SpriteTest, ASpriteHoldsItsFrameAndTextureAfterTheCachesLetGo) {
    // The Retained is what keeps the sprite alive through the drain below; the result of a create
    // call is otherwise held by the pool alone.
    Retained<Sprite> sprite(
        Sprite::createWithSpriteFrame(SpriteFrameCache::instance().insert("a.png", 8, 8, "atlas")));
    // A plain pointer, taken while the cache can still find the texture. After the purge and the
    // drain it stays valid only because the sprite holds the texture.
    Texture* atlas = TextureCache::instance().textureForKey("atlas");
    SpriteFrameCache::instance().purge();
    TextureCache::instance().removeAll();
    h.drainPool();
    EXPECT_EQ(sprite->getTexture(), atlas);
    EXPECT_EQ(atlas->getContentSize(), Size(8, 8));
    EXPECT_EQ(sprite->getFrameName(), "a.png");
    unsigned changes = sprite->getFrameChangeCount();
    // A null frame is ignored: it does not count as a change, so the counter must stay where it
    // was.
    sprite->setDisplayFrame(nullptr);
    EXPECT_EQ(sprite->getFrameChangeCount(), changes);
    Texture* other = TextureCache::instance().insert("other.png", 3, 3);
    // Setting a texture directly ends the link to the frame, so the old name a.png must not
    // linger.
    sprite->setTexture(other);
    EXPECT_EQ(sprite->getFrameName(), "");
    EXPECT_EQ(sprite->getTexture(), other);
}

TEST_F(SpriteTest, FlipBlendAndShaderAreRecordedOnTheNode) {
    Sprite* sprite = Sprite::create();
    EXPECT_EQ(sprite->getShaderKey(), kStandardShaderKey);
    sprite->setFlipX(true);
    sprite->setBlendFunc({BlendFactor::SrcAlpha, BlendFactor::One});
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_FALSE(sprite->isFlipY());
    EXPECT_EQ(sprite->getBlendFunc(), (BlendFunc{BlendFactor::SrcAlpha, BlendFactor::One}));
    // A plain node starts with no program and an empty key, unlike a sprite, which starts with the
    // standard one.
    Node* plain = Node::create();
    EXPECT_EQ(plain->getShaderKey(), "");
    EXPECT_EQ(plain->getShaderProgram(), nullptr);
}

TEST_F(SpriteTest, ABatchIsAContainerOverItsImage) {
    TextureCache::instance().insert("effects.png", 64, 64);
    SpriteBatch* batch = SpriteBatch::create("effects.png");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTexture()->getKey(), "effects.png");
    batch->addChild(Sprite::create());
    EXPECT_EQ(batch->getChildrenCount(), 1u);
}

TEST_F(SpriteTest, ANineSliceSpriteTakesThePreferredSize) {
    TextureCache::instance().insert("panel.png", 60, 40);
    // A zero rectangle means the whole image, here 60 x 40. The insets mark the middle part at
    // (10, 10) with size 40 x 20, which leaves a border of 10 on each side: 60 - 10 - 40 = 10 and
    // 40 - 10 - 20 = 10.
    NineSliceSprite* whole = NineSliceSprite::create("panel.png", Rect::Zero, Rect(10, 10, 40, 20));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->getOriginalSize(), Size(60, 40));
    EXPECT_EQ(whole->getContentSize(), Size(60, 40));
    EXPECT_EQ(whole->getCapInsets(), Rect(10, 10, 40, 20));
    // The preferred size changes only the content size. The original size must stay 60 x 40,
    // because it describes the source image.
    whole->setPreferredSize(Size(300, 90));
    EXPECT_EQ(whole->getContentSize(), Size(300, 90));
    EXPECT_EQ(whole->getOriginalSize(), Size(60, 40));

    // The rectangle is 20 x 20 but the untrimmed size is 24 x 24, so the test can tell which of
    // the two becomes the original size.
    SpriteFrameCache::instance().addSpriteFrame(
        SpriteFrame::create(TextureCache::instance().textureForKey("panel.png"), Rect(0, 0, 20, 20),
                            false, Point::Zero, Size(24, 24)),
        "cell.png");
    NineSliceSprite* fromFrame = NineSliceSprite::createWithSpriteFrameName("cell.png");
    ASSERT_NE(fromFrame, nullptr);
    EXPECT_EQ(fromFrame->getOriginalSize(), Size(24, 24));
    EXPECT_EQ(fromFrame->getTextureRect(), Rect(0, 0, 20, 20));
    EXPECT_EQ(
        NineSliceSprite::create("panel.png", Rect(0, 0, 30, 30), Rect::Zero)->getContentSize(),
        Size(30, 30));
}

TEST_F(SpriteTest, AProgressNodeClampsItsPercentageAndTakesTheSpriteSize) {
    TextureCache::instance().insert("bar.png", 400, 20);
    ProgressNode* bar = ProgressNode::create(Sprite::create("bar.png"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(400, 20));
    bar->setType(ProgressType::Bar);
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    EXPECT_EQ(bar->getType(), ProgressType::Bar);
    EXPECT_EQ(bar->getBarChangeRate(), Point(1, 0));
    // Pairs of input and expected percentage. Values are held to 0 to 100, so 150 gives 100 and -3
    // gives 0. NaN needs its own case, since every ordered comparison with it is false and a plain
    // range check can let it through; it must give 0.
    const float cases[][2] = {{0, 0}, {2.5f, 2.5f}, {100, 100}, {150, 100}, {-3, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        bar->setPercentage(c[0]);
        EXPECT_EQ(bar->getPercentage(), c[1]) << c[0];
    }
}

TEST_F(SpriteTest, AParticleSystemKeepsItsDictionaryAndStops) {
    Dictionary* description = Dictionary::create();
    description->setObject(String::create("fire.png"), "textureFileName");
    ParticleNode* fire = ParticleNode::createWithDictionary(description);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getDictionary(), description);
    EXPECT_TRUE(fire->isActive());
    fire->stopSystem();
    EXPECT_FALSE(fire->isActive());
}

TEST_F(SpriteTest, AColourLayerRecordsItsColourOpacityAndSize) {
    // Without a size the layer takes 1280 x 720. The fourth value of the colour, 150, becomes the
    // node's opacity, apart from its three-part colour.
    ColorLayer* cover = ColorLayer::create(Color4{0, 0, 0, 150});
    EXPECT_EQ(cover->getContentSize(), Size(1280, 720));
    EXPECT_EQ(cover->getColor(), (Color3{0, 0, 0}));
    EXPECT_EQ(cover->getOpacity(), 150);
    // Each call changes one side and leaves the other, so both are needed to get 100 x 50.
    cover->changeWidth(100);
    cover->changeHeight(50);
    EXPECT_EQ(cover->getContentSize(), Size(100, 50));
    EXPECT_EQ(ColorLayer::create(Color4{}, 10, 20)->getContentSize(), Size(10, 20));
}

TEST(RenderTexture, RecordsDrawsIntoAPictureOfItsSizeAndRefusesAnEmptyOne) {
    test::Harness h;
    EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
    EXPECT_EQ(RenderTexture::create(5, -1), nullptr);
    // The logged text contains the size, so the refusal of 5 x -1 is not counted here.
    EXPECT_EQ(h.log().count("render texture of 0 x 5 refused"), 1u);

    RenderTexture* rt = RenderTexture::create(300, 200);
    ASSERT_NE(rt, nullptr);
    ASSERT_NE(rt->getSprite(), nullptr);
    EXPECT_EQ(rt->getSprite()->getContentSize(), (Size{300, 200}));
    EXPECT_EQ(rt->getSprite()->getTexture(), rt->getTexture());
    EXPECT_EQ(rt->getSprite()->getParent(), rt);
    // The sprite shares the texture object and has no copy, so a change made through one is seen
    // through the other.
    rt->getTexture()->setNearestSampling(true);
    EXPECT_TRUE(rt->getSprite()->getTexture()->isNearestSampling());

    Node* picture = Sprite::create();
    rt->visit(picture);  // outside begin and end: ignored
    EXPECT_EQ(rt->getDrawCount(), 0u);
    rt->begin();
    // Clearing does not count as a draw: after this and two visits the count is 2.
    rt->clear({0, 0, 0, 0});
    rt->visit(picture);
    rt->visit(picture);
    rt->end();
    EXPECT_EQ(rt->getDrawCount(), 2u);
    // Pixel edits have a counter of their own and leave the picture's size alone.
    rt->setPixelAlpha({0, 0, 200, 200}, 0);
    EXPECT_EQ(rt->getPixelEditCount(), 1u);
    EXPECT_EQ(rt->getSprite()->getContentSize(), (Size{300, 200}));
}

}  // namespace

namespace {

using namespace engine;

TEST(ColorLayer, FadesActOnItsOpacity) {
    test::Harness h;
    ColorLayer* cover = ColorLayer::create(Color4{0, 0, 0, 0});
    EXPECT_EQ(cover->getContentSize(), (Size{1280, 720}));
    Scene* scene = Scene::create();
    scene->addChild(cover);
    h.runScene(scene);
    // The first fade goes from 0 to 150 in 0.5 s, so after 0.25 s it is halfway, at 75. It ends at
    // 150 after 0.5 s, and the second fade reaches 0 after 0.75 s.
    cover->runAction(Sequence::create({FadeTo::create(0.5f, 150), FadeOut::create(0.25f)}));
    h.advance(0.25);
    EXPECT_EQ(cover->getOpacity(), 75);
    h.advance(0.25);
    EXPECT_EQ(cover->getOpacity(), 150);
    h.advance(0.25);
    EXPECT_EQ(cover->getOpacity(), 0);
    cover->changeWidth(300);
    cover->changeHeight(20);
    EXPECT_EQ(cover->getContentSize(), (Size{300, 20}));
}

TEST(ClipNode, RecordsItsStencilWhichGoesOnStageWithIt) {
    test::Harness h;
    Sprite* stencil = Sprite::create();
    ClipNode* clip = ClipNode::create(stencil);
    clip->setInverted(true);
    // The threshold is capped at 1, so 3 is stored as 1.
    clip->setAlphaThreshold(3);
    EXPECT_EQ(clip->getStencil(), stencil);
    EXPECT_TRUE(clip->isInverted());
    EXPECT_EQ(clip->getAlphaThreshold(), 1);
    // The stencil is kept apart from the children, so the count is 0 even though the stencil
    // follows the clip node on and off the stage.
    EXPECT_EQ(clip->getChildrenCount(), 0u);
    Scene* scene = Scene::create();
    h.runScene(scene);
    scene->addChild(clip);
    EXPECT_TRUE(stencil->isOnStage());
    // Taking the stencil away while the clip node is on stage must also take the stencil off
    // stage.
    clip->setStencil(nullptr);
    EXPECT_FALSE(stencil->isOnStage());
}

TEST(RenderTexture, AnOutlineSizedPictureAndATestFailureForTheFallback) {
    test::Harness h;
    // A 100 x 30 label outlined with width 2 is drawn into 104 x 34.
    Label* label = Label::create(std::string(10, 'x'), "", 20);
    // The fixed dimensions decide the label's content size, 100 x 30, whatever its ten letters
    // would measure.
    label->setDimensions({100, 30});
    RenderTexture* rt = RenderTexture::create(static_cast<int>(label->getContentSize().width) + 4,
                                              static_cast<int>(label->getContentSize().height) + 4);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    // Repeated visits of the same node each count as a draw, hence 8.
    for (int i = 0; i < 8; ++i) rt->visit(label);
    rt->end();
    EXPECT_EQ(rt->getSprite()->getContentSize(), (Size{104, 34}));
    EXPECT_EQ(rt->getDrawCount(), 8u);
    EXPECT_EQ(label->getShaderKey(), kStandardShaderKey);

    RenderTexture::failNextCreate();
    EXPECT_EQ(RenderTexture::create(104, 34), nullptr);
    EXPECT_NE(RenderTexture::create(104, 34), nullptr);  // only the next one
    // Leaves a failure request pending on purpose. The next test checks that a new harness drops
    // it, which works because GoogleTest runs the tests of a suite in the order they are defined
    // unless told to shuffle.
    RenderTexture::failNextCreate();
}

// Relies on the request left at the end of the test before. If the new harness did not clear it,
// this create would return null. Run alone, the test passes without proving anything about the
// reset.
TEST(RenderTexture, AnEngineResetForgetsAFailureAsked) {
    test::Harness h;
    EXPECT_NE(RenderTexture::create(4, 4), nullptr);
}

}  // namespace
