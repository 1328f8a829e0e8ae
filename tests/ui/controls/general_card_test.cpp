// The general card on "ui/GeneralCard.json": an owned general's level and
// greying, the tool fills and the lottery face, the in-plan sign of a card
// filled from configuration, the two lottery effects, unknown ids and a
// layout that lacks a part.
#include "ui/controls/general_card.h"

#include <gtest/gtest.h>

#include <string>

#include "battlefield/bullet/effect.h"
#include "controls_fixture.h"
#include "engine/draw/shader.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"

namespace {

using controls_test::ControlsFixture;
using ui::controls::GeneralCard;

class GeneralCardTest : public ControlsFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open()); }

    // A card on the stage, in the UI layer's root.
    GeneralCard* card() {
        GeneralCard* c = GeneralCard::create();
        EXPECT_NE(c, nullptr);
        if (c) s.windows->getUILayer()->getRoot()->addChild(c);
        return c;
    }
    // Gives null for a missing path and also for a widget of another class than W, so naming W
    // checks the widget's type as well.
    template <class W = engine::Widget>
    W* part(GeneralCard* c, const std::string& path) {
        return dynamic_cast<W*>(h().find(c->getRoot(), path));
    }
    // A missing widget counts as not shown, so a negative check on a misspelt path passes
    // unnoticed; the positive checks are the ones that prove a path exists.
    bool shown(GeneralCard* c, const std::string& path) {
        engine::Widget* w = h().find(c->getRoot(), path);
        return w && w->isVisible();
    }
    static std::string shaderOf(engine::Widget* w) {
        return w->getVirtualRenderer()->getShaderKey();
    }
    // The icon inside img_toolBg is called img_icon too. Asking the root for its direct child
    // picks the portrait and not that one.
    engine::ImageView* portrait(GeneralCard* c) {
        return dynamic_cast<engine::ImageView*>(c->getRoot()->getChildByName("img_icon"));
    }
    // Effects are children of the card itself, beside its root, which is why they can play while
    // the root is hidden. Each comparison adds 0 or 1 to the count.
    size_t effectsOn(GeneralCard* c) {
        size_t n = 0;
        engine::Array* children = c->getChildren();
        for (unsigned i = 0; i < children->count(); ++i)
            n += dynamic_cast<battlefield::bullet::Effect*>(children->objectAtIndex(i)) != nullptr;
        return n;
    }
};

TEST_F(GeneralCardTest, AnOwnedGeneralShowsLvBelowItsMaximumAndMaxAtIt) {
    giveGenerals({{"41", 1}}, 29);
    GeneralCard* c = card();
    // The second argument controls the "new" marks: img_new is shown here and hidden by the later
    // fill that passes false. The third asks for greying.
    c->updateInfo(41, true, false);
    EXPECT_EQ(c->getId(), 41u);
    EXPECT_EQ(part<engine::BitmapText>(c, "bg_level/txt_level")->getStringValue(), "Lv.29");
    EXPECT_EQ(part<engine::BitmapText>(c, "img_nameBg/font_name")->getStringValue(), "Anna");
    EXPECT_EQ(part<engine::Text>(c, "img_skillBg/txt_skill")->getStringValue(), "Hits hard");
    EXPECT_EQ(part<engine::AtlasText>(c, "cost_bg/txt_cost")->getStringValue(), "3");
    EXPECT_EQ(part<engine::ImageView>(c, "bg_quality")->getTextureName(),
              "ui/GeneralCard/cardbg_2.png");
    EXPECT_EQ(part<engine::ImageView>(c, "img_country")->getTextureName(),
              "ui/icon/country/country_card_1.png");
    EXPECT_EQ(portrait(c)->getTextureName(), "ui/GeneralCard/card_1.png");
    EXPECT_EQ(part<engine::ImageView>(c, "img_star")->getTextureName(),
              "ui/icon/general/img_jinjie2.png");
    for (const char* on : {"bg_quality", "img_nameBg", "img_skillBg", "power_bg", "img_country",
                           "bg_level", "cost_bg", "img_star", "img_new", "img_newLight"})
        EXPECT_TRUE(shown(c, on)) << on;
    EXPECT_TRUE(portrait(c)->isVisible());
    for (const char* off : {"img_default", "img_toolBg", "img_mask", "img_inPlan", "img_selected"})
        EXPECT_FALSE(shown(c, off)) << off;

    // 30 is this general's maximum level, so one level more than before replaces the "Lv." text
    // with "MAX".
    giveGenerals({{"41", 1}}, 30);
    c->updateInfo(41, false, false);
    EXPECT_EQ(part<engine::BitmapText>(c, "bg_level/txt_level")->getStringValue(), "MAX");
    EXPECT_FALSE(shown(c, "img_new"));
}

TEST_F(GeneralCardTest, AnUnusableGeneralIsGreyAndStaysGreyAfterARefillWithoutGreying) {
    giveGenerals({{"41", 1}, {"42", 2}});
    GeneralCard* c = card();
    c->updateInfo(42, false, true);  // needs tank 2001, which the player lacks
    engine::Widget* country = part(c, "img_country");
    EXPECT_EQ(shaderOf(portrait(c)), "ShaderGray");
    EXPECT_EQ(shaderOf(country), "ShaderGray");
    // Without greying the fill leaves the shaders as they are and does not reset them. A card that
    // is reused after a grey general therefore stays grey until a fill with greying finds a usable
    // one.
    c->updateInfo(42, false, false);
    EXPECT_EQ(shaderOf(portrait(c)), "ShaderGray");
    EXPECT_EQ(shaderOf(country), "ShaderGray");
    // A usable general with greying restores the normal shading.
    c->updateInfo(41, false, true);
    EXPECT_EQ(shaderOf(portrait(c)), engine::kStandardShaderKey);
    EXPECT_EQ(shaderOf(country), engine::kStandardShaderKey);
}

TEST_F(GeneralCardTest, ToolsShowTheirResourceIconAndColourOrAGeneralFaceWithTheMask) {
    struct Case {
        int tool;
        const char* icon;
        engine::Color3 colour;
        const char* number;
    };
    // The number appears twice on the face, alone in atl_num and inside the description: tool 12
    // must give "25000" and "Holds 25000 things".
    const Case cases[] = {
        {11, "ui/common/aa_0002.png", {251, 218, 138}, "10"},
        {12, "ui/common/aa_0001.png", {183, 200, 183}, "25000"},
        {13, "ui/common/icon_food.png", {255, 255, 255}, "20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool);
        GeneralCard* c = card();
        // The fill only prepares the tool's face. showLotteryCardInfo() is the step that makes it
        // visible, so the two calls must come in this order.
        c->updateInfoWithTool(k.tool);
        EXPECT_EQ(c->getId(), GeneralCard::kNoGeneral);
        EXPECT_TRUE(c->isFromTool());
        EXPECT_EQ(c->getConfigId(), k.tool);
        EXPECT_FALSE(shown(c, "img_toolBg"));  // filled hidden
        c->showLotteryCardInfo();
        auto* icon = part<engine::ImageView>(c, "img_toolBg/img_icon");
        EXPECT_EQ(icon->getTextureName(), k.icon);
        EXPECT_EQ(icon->getTextureType(), engine::TextureType::Frame);
        auto* number = part<engine::AtlasText>(c, "img_toolBg/atl_num");
        EXPECT_EQ(number->getStringValue(), k.number);
        EXPECT_EQ(number->getColor(), k.colour);
        EXPECT_EQ(part<engine::Text>(c, "img_toolBg/txt_des")->getStringValue(),
                  std::string("Holds ") + k.number + " things");
        EXPECT_EQ(part<engine::ImageView>(c, "img_country")->getTextureName(),
                  "ui/icon/country/country_card_0.png");
        for (const char* on :
             {"img_toolBg", "bg_quality", "img_country", "img_nameBg", "img_skillBg"})
            EXPECT_TRUE(shown(c, on)) << on;
        for (const char* off :
             {"img_default", "cost_bg", "power_bg", "img_chooseLight", "img_mask"})
            EXPECT_FALSE(shown(c, off)) << off;
    }
    // Tool 14 is a card of general 1: the general's face, the tool's text, the mask.
    GeneralCard* c = card();
    // A tool that stands for a general is not reported by isFromTool(), which is true for the
    // resource tools above; isMasked() tells this case apart. The skill text also comes from the
    // tool, not from general 1, whose own text is "Hits hard".
    c->updateInfoWithTool(14);
    EXPECT_TRUE(c->isMasked());
    EXPECT_FALSE(c->isFromTool());
    c->showLotteryCardInfo();
    EXPECT_EQ(portrait(c)->getTextureName(), "ui/GeneralCard/card_1.png");
    EXPECT_EQ(part<engine::Text>(c, "img_skillBg/txt_skill")->getStringValue(), "Holds 1 things");
    EXPECT_EQ(part<engine::BitmapText>(c, "img_nameBg/font_name")->getStringValue(), "Anna");
    for (const char* on : {"img_mask", "cost_bg", "power_bg", "img_star", "bg_quality"})
        EXPECT_TRUE(shown(c, on)) << on;
    EXPECT_FALSE(shown(c, "img_toolBg"));
}

TEST_F(GeneralCardTest, ACardFromConfigurationNeverShowsTheInPlanSign) {
    GeneralCard* c = card();
    // The id is that of a configuration row and not of an owned general, so getId() stays at
    // kNoGeneral.
    c->updateInfoNotSelfGen(1, true, false);
    EXPECT_EQ(c->getId(), GeneralCard::kNoGeneral);
    EXPECT_EQ(part<engine::BitmapText>(c, "bg_level/txt_level")->getStringValue(), "Lv.1");
    // Level 1, skill level 1: the row's hit points, 100.
    EXPECT_EQ(part<engine::Text>(c, "power_bg/txt_power")->getStringValue(), "100");
    // The plain setter has no effect on a card without an owned general; only the "always" variant
    // overrides that.
    c->setInPlanSign(true);
    EXPECT_FALSE(shown(c, "img_inPlan"));
    c->setInPlanSignAlways(true);
    EXPECT_TRUE(shown(c, "img_inPlan"));
    // A general without a skill: a blank skill text and no cost.
    c->updateInfoNotSelfGen(2, false, false);
    EXPECT_EQ(part<engine::Text>(c, "img_skillBg/txt_skill")->getStringValue(), " ");
    EXPECT_EQ(part<engine::AtlasText>(c, "cost_bg/txt_cost")->getStringValue(), "");
}

TEST_F(GeneralCardTest, TwoTurnEffectsInARowLeaveOneThatRevealsTheCardAndGoes) {
    // The sheets must be loaded before an effect is asked for. Without them no effect is made and
    // the card is not revealed by itself.
    ASSERT_NO_FATAL_FAILURE(openEffectSheets());
    GeneralCard* c = card();
    c->updateInfoNotSelfGen(1, true, false);
    c->showTurnEffect();
    // The second call comes while the first effect is still on the card. Two effects side by side
    // would each try to reveal the card, so exactly one may remain.
    c->showTurnEffect();
    EXPECT_EQ(effectsOn(c), 1u);
    ASSERT_NE(c->getTurnEffect(), nullptr);
    EXPECT_EQ(c->getTurnEffect()->getEffectID(), GeneralCard::kTurnEffect);
    EXPECT_FLOAT_EQ(c->getTurnEffect()->getPositionX(), -94);
    EXPECT_EQ(c->getTurnEffect()->getZOrder(), 100);
    EXPECT_FALSE(c->getRoot()->isVisible());
    // Three frames of 1/24 s, then a fade of 0.2 s.
    ASSERT_TRUE(h().advanceUntil([&] { return c->getRoot()->isVisible(); }, 1.0));
    EXPECT_FALSE(shown(c, "img_default"));
    EXPECT_TRUE(shown(c, "img_new"));
    EXPECT_TRUE(shown(c, "cost_bg"));
    EXPECT_EQ(effectsOn(c), 1u);  // fading
    // 0.3 s outlasts the 0.2 s fade, after which the effect has left the card and getTurnEffect()
    // no longer points to it.
    h().advance(0.3);
    EXPECT_EQ(effectsOn(c), 0u);
    EXPECT_EQ(c->getTurnEffect(), nullptr);
}

TEST_F(GeneralCardTest, TheBurstSitsBehindTheCardAndAtItsEndASelectedCardPulses) {
    ASSERT_NO_FATAL_FAILURE(openEffectSheets());
    GeneralCard* c = card();
    // This is the only fill from configuration in these tests that passes true as its third
    // argument, and the light is expected to pulse on this card.
    c->updateInfoNotSelfGen(1, false, true);
    c->showBombEffect();
    ASSERT_NE(c->getBombEffect(), nullptr);
    // The negative order draws the burst behind the card's root, whereas the turn effect sits in
    // front of it at 100.
    EXPECT_EQ(c->getBombEffect()->getZOrder(), -2);
    EXPECT_FLOAT_EQ(c->getBombEffect()->getScale(), 4);
    // The wait ends when the burst does, so the pulse has only just begun and the times below
    // count from its start.
    ASSERT_TRUE(h().advanceUntil([&] { return c->getBombEffect() == nullptr; }, 1.0));
    EXPECT_EQ(effectsOn(c), 0u);
    engine::Widget* light = part(c, "img_chooseLight");
    EXPECT_TRUE(light->isVisible());
    EXPECT_EQ(light->getNumberOfRunningActions(), 1u);
    // One swing lasts 2 s: the light reaches full opacity, 255, after 1 s and is back at 100 after
    // the second.
    h().advance(1.0);
    EXPECT_EQ(light->getOpacity(), 255);
    h().advance(1.0);
    EXPECT_EQ(light->getOpacity(), 100);
}

// The effect sheets are deliberately not opened here. The root is hidden all the same, and since
// no effect exists whose end could reveal it, the card stays hidden however long one waits, until
// the owner calls showLotteryCardInfo().
TEST_F(GeneralCardTest, EffectsThatCannotBeMadeAreSkippedAndTheCardWaitsForItsOwner) {
    GeneralCard* c = card();
    c->updateInfoNotSelfGen(1, false, false);
    c->showTurnEffect();
    c->showBombEffect();
    EXPECT_EQ(effectsOn(c), 0u);
    h().advance(1.0);
    EXPECT_FALSE(c->getRoot()->isVisible());
    c->showLotteryCardInfo();
    EXPECT_TRUE(shown(c, "bg_quality"));
}

TEST_F(GeneralCardTest, AResetDuringATurnShowsTheBackAgain) {
    ASSERT_NO_FATAL_FAILURE(openEffectSheets());
    GeneralCard* c = card();
    c->updateInfoNotSelfGen(1, true, false);
    c->showTurnEffect();
    ASSERT_FALSE(c->getRoot()->isVisible());
    // The reset comes before the first frames are over. It has to drop the effect and also undo
    // the hiding of the root, or the card would stay invisible.
    c->reset();
    EXPECT_EQ(c->getTurnEffect(), nullptr);
    EXPECT_TRUE(c->getRoot()->isVisible());
    EXPECT_TRUE(shown(c, "img_default"));
    // A full turn takes about 0.325 s with its fade, so 1 s is enough to show that nothing left
    // over from the dropped effect still flips the card to its face.
    h().advance(1.0);
    EXPECT_TRUE(shown(c, "img_default"));
}

// The fills do not clean up after a failed lookup. The id 77 is stored although no such general is
// owned, and the cost and power backgrounds stay visible while the quality, name and tool parts
// are hidden. A caller cannot take getId() as proof that the card was filled.
TEST_F(GeneralCardTest, UnknownIdsLeaveTheCardAsItsFirstStepsMadeIt) {
    GeneralCard* c = card();
    c->updateInfo(77, false, true);
    EXPECT_EQ(c->getId(), 77u);
    for (const char* off : {"img_default", "bg_quality", "img_nameBg", "img_toolBg", "img_new"})
        EXPECT_FALSE(shown(c, off)) << off;
    EXPECT_TRUE(shown(c, "cost_bg"));
    EXPECT_TRUE(shown(c, "power_bg"));
    // The same card is filled again: isFromTool() is true even for an unknown tool, and the last
    // fill must replace the 77 left by the first with kNoGeneral although 555 is unknown as well.
    c->updateInfoWithTool(555);
    EXPECT_TRUE(c->isFromTool());
    c->updateInfoNotSelfGen(555, false, false);
    EXPECT_EQ(c->getId(), GeneralCard::kNoGeneral);
}

TEST_F(GeneralCardTest, ALayoutWithoutOneOfTheCardsWidgetsGivesNoCard) {
    // The replacement layout holds the portrait and none of the other parts, so creation has to
    // fail as a whole and not return a card with null widgets.
    s.writeLayout(GeneralCard::FILE_NAME,
                  R"({"format": "layout/1", "root": {"class": "Layout", "size": [188, 260],
                      "children": [{"class": "ImageView", "name": "img_icon"}]}})");
    h().log().clear();
    EXPECT_EQ(GeneralCard::create(), nullptr);
    EXPECT_EQ(h().log().count("ui/GeneralCard.json"), 1u);
}

}  // namespace
