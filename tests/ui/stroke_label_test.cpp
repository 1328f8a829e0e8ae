// StrokeLabel: the baked node's size and passes for a few widths, the
// outline's place beside a layout label, one outline per label, a label
// whose outline was removed by someone else, and the plain label standing
// in when no render texture can be made.
#include "ui/stroke_label.h"

#include <gtest/gtest.h>

#include "engine/assets/texture_cache.h"
#include "engine/core/layer.h"
#include "engine/draw/label.h"
#include "engine/draw/render_texture.h"
#include "engine/draw/sprite.h"
#include "engine/testkit/harness.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace {

const engine::Color3 kBlack{0, 0, 0};
const engine::Color3 kGold{250, 195, 51};

class StrokeLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.failOnLeaks();
        scene = engine::Scene::create();
        h.runScene(scene);
        panel = engine::Layout::create();
        scene->addChild(panel);
    }
    // A 20-point text: 10 px a character, 25 px high.
    engine::Text* text(const std::string& value, engine::Point at, int z = 0) {
        engine::Text* label = engine::Text::create();
        label->setText(value);
        label->setPosition(at);
        panel->addChild(label, z);
        return label;
    }
    // The labels sit in the same panel as their outlines, so the cast picks out the outlines
    // alone.
    size_t outlinesIn(engine::Node* parent) {
        size_t n = 0;
        for (engine::EngineObject* child : *parent->getChildren())
            if (dynamic_cast<StrokeLabel*>(child)) ++n;
        return n;
    }

    engine::test::Harness h;
    engine::Scene* scene = nullptr;
    engine::Layout* panel = nullptr;
};

TEST_F(StrokeLabelTest, TheNodeGrowsByTwiceTheWidthAndTheTextGoesRoundTheCircle) {
    struct Case {
        // May be zero or negative: the node then keeps its size or shrinks, as with -2, where 100
        // by 30 becomes 96 by 26.
        float width;
        engine::Size node;
        unsigned draws;  // outline passes, then the text once at the centre
    };
    // Each side grows by twice the width: for 7, 100 + 14 = 114 and 30 + 14 = 44. The pass counts
    // fit a circle walked in steps of 30 / width whole degrees, at least 1: width 2 gives 15
    // degrees and 24 passes, 7 gives 4 degrees and 90 passes, 30 gives 1 degree and 360. Zero and
    // negative widths are expected to use the 1 degree step too.
    const Case cases[] = {
        {2, {104, 34}, 24 + 1},  {1, {102, 32}, 12 + 1},   {3, {106, 36}, 36 + 1},
        {7, {114, 44}, 90 + 1},  {0.5f, {101, 31}, 6 + 1}, {30, {160, 90}, 360 + 1},
        {0, {100, 30}, 360 + 1}, {-2, {96, 26}, 360 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The size is given outright, so the expected node sizes grow from 100 by 30 and not from
        // the measured letters.
        engine::Label* label = engine::Label::create("HP", "", 20, {100, 30});
        StrokeLabel* node = StrokeLabel::create(label, kBlack, kGold, c.width);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->getSprite(), nullptr);
        EXPECT_EQ(node->getContentSize().width, c.node.width);
        EXPECT_EQ(node->getContentSize().height, c.node.height);
        EXPECT_EQ(node->getDrawCount(), c.draws);
        // The last draw is the text itself, at the centre, in its colour.
        EXPECT_EQ(label->getPosition().x, c.node.width / 2);
        EXPECT_EQ(label->getPosition().y, c.node.height / 2);
        EXPECT_EQ(label->getColor(), kGold);
        engine::Sprite* sprite = node->getSprite();
        EXPECT_TRUE(sprite->isFlipY());
        EXPECT_TRUE(sprite->getTexture()->isNearestSampling());
        // Anchor x and position x are both 0, so the picture starts at the node's left edge
        // instead of being centred on its origin.
        EXPECT_EQ(sprite->getAnchorPoint().x, 0);
        EXPECT_EQ(sprite->getPosition().x, 0);
    }
}

TEST_F(StrokeLabelTest, AnOutlineSitsBesideItsLabelOneZAboveAndKeepsTheLabelsVisibility) {
    engine::Text* level = text("Level 12", {300, 200}, 4);  // 80 x 25
    level->setColor(kGold);
    // Hidden before outlining, so the last check proves that addStrock does not show the label
    // again.
    level->setVisible(false);
    StrokeLabel* outline = StrokeLabel::addStrock(level, kBlack, 2);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getParent(), panel);
    EXPECT_EQ(outline->getZOrder(), 5);
    // The outline stands 1 less than the label's 300 and 200 on both axes, and its size is 80 + 4
    // by 25 + 4 for width 2.
    EXPECT_EQ(outline->getPosition().x, 299);
    EXPECT_EQ(outline->getPosition().y, 199);
    EXPECT_EQ(outline->getAnchorPoint().x, level->getAnchorPoint().x);
    EXPECT_EQ(outline->getContentSize().width, 84);
    EXPECT_EQ(outline->getContentSize().height, 29);
    // addStrock is given the outline's colour only, so the gold must have been taken from the
    // label.
    EXPECT_EQ(outline->getTextColor(), kGold);
    EXPECT_EQ(outline->getOutlineColor(), kBlack);
    EXPECT_EQ(outline->getLabel()->getString(), "Level 12");
    EXPECT_EQ(StrokeLabel::outlineOf(level), outline);
    EXPECT_FALSE(level->isVisible());
}

TEST_F(StrokeLabelTest, OutliningAgainReplacesTheOutline) {
    engine::Text* level = text("7", {100, 100});
    StrokeLabel::addStrock(level, kBlack, 2);
    // An outline holds the text it was made with, so a changed label needs a new addStrock. The
    // second call must show "12", and the one with "7" must be gone from the panel.
    level->setText("12");
    StrokeLabel* second = StrokeLabel::addStrock(level, kBlack, 1);
    h.frame();
    EXPECT_EQ(outlinesIn(panel), 1u);
    EXPECT_EQ(StrokeLabel::outlineOf(level), second);
    EXPECT_EQ(second->getLabel()->getString(), "12");
}

TEST_F(StrokeLabelTest, AnOutlineRemovedByItsWindowLeavesNoLinkBehind) {
    engine::Text* level = text("7", {100, 100});
    // Keeps the label alive while its panel drops it; without this the outlineOf call below could
    // be handed a destroyed label.
    level->retain();
    StrokeLabel::addStrock(level, kBlack, 2);
    // The window clears its panel, the outline with it, and builds it anew.
    panel->removeAllChildren();
    h.frame();
    // The outline went without the label's doing, so the link must have been cleared from the
    // outline's side; a stale one would hand back a dead node here.
    EXPECT_EQ(StrokeLabel::outlineOf(level), nullptr);
    panel->addChild(level);
    // Pays back the retain above, and only after addChild, when the panel holds the label again.
    level->release();
    StrokeLabel* again = StrokeLabel::addStrock(level, kBlack, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(outlinesIn(panel), 1u);
    // The label may go before its outline.
    level->removeFromParent();
    h.frame();
    // The label is already gone, so taking the outline down must not reach back to it.
    again->removeFromParent();
    h.frame();
}

TEST_F(StrokeLabelTest, WithoutARenderTextureThePlainTextStandsInTheNode) {
    // The failure covers a single create, which is why it is set again before addStrock below.
    engine::RenderTexture::failNextCreate();
    engine::Label* label = engine::Label::create("HP", "", 20);
    StrokeLabel* node = StrokeLabel::create(label, kBlack, kGold, 2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getSprite(), nullptr);
    ASSERT_EQ(node->getChildrenCount(), 1u);
    // The very label passed in becomes the node's only child, not a copy of it, so the text still
    // shows without its outline.
    EXPECT_EQ(node->getChildren()->objectAtIndex(0), label);

    // Outlining a layout label still links and places the node.
    engine::Text* level = text("9", {50, 50});
    engine::RenderTexture::failNextCreate();
    StrokeLabel* outline = StrokeLabel::addStrock(level, kBlack, 2);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getParent(), panel);
    EXPECT_EQ(StrokeLabel::outlineOf(level), outline);
}

// An outline is added to its label's parent, so a label without one has nowhere to put it. The
// call must return null and leave no link on the label, and a null label gets the same answer.
TEST_F(StrokeLabelTest, ALabelWithoutAParentIsLeftAlone) {
    engine::Text* loose = engine::Text::create();
    loose->setText("1");
    EXPECT_EQ(StrokeLabel::addStrock(loose, kBlack, 2), nullptr);
    EXPECT_EQ(StrokeLabel::outlineOf(loose), nullptr);
    EXPECT_EQ(StrokeLabel::addStrock(nullptr, kBlack, 2), nullptr);
}

}  // namespace
