// The item cell: amounts and their short form, each resource kind's picture,
// colour and quality thresholds, the count badge and the signs, the general
// and tank fills, and unknown ids.
#include "ui/controls/tool_item_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls_fixture.h"
#include "engine/base/values.h"
#include "engine/ui/text.h"
#include "ui/controls/general_card.h"
#include "ui/controls/general_mini_card.h"
#include "ui/stroke_label.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"

namespace {

using controls_test::ControlsFixture;
using net::protocol::game::BagTypeCode;
using ui::controls::ToolItemIcon;

// Each test fills fresh cells through one of the update methods and reads back the cell's type,
// texture, size and children. The helpers list the direct children by class, since much of what a
// cell draws is added to it as child nodes.
class ToolItemIconTest : public ControlsFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open());
        // Quality frames run from 0 to 5 and get a real size of 100 by 100, because the cell takes
        // its size from its frame and the label positions checked below are worked out from that
        // size.
        for (int q = 0; q <= 5; ++q)
            h().assets().registerTexture("ui/icon/quality/quality_" + std::to_string(q) + ".png",
                                         100, 100);
    }
    ToolItemIcon* cell() {
        ToolItemIcon* c = ToolItemIcon::create();
        EXPECT_NE(c, nullptr);
        s.windows->getUILayer()->getRoot()->addChild(c);
        return c;
    }
    static ToolConfig* tool(int id) { return utils::ConfigManager::getInstance()->getToolCfg(id); }
    // The children of the cell of class T.
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* node) {
        // Only direct children are searched, in the order the node holds them. The cast also
        // accepts classes derived from T, so a list can include more specialised widgets.
        std::vector<T*> out;
        engine::Array* children = node->getChildren();
        for (unsigned i = 0; i < children->count(); ++i)
            if (auto* t = dynamic_cast<T*>(children->objectAtIndex(i))) out.push_back(t);
        return out;
    }
    // The picture children's names, by z-order.
    static std::vector<std::string> pictures(engine::Node* node) {
        std::vector<std::string> out;
        for (engine::ImageView* v : childrenOf<engine::ImageView>(node))
            out.push_back(std::to_string(v->getZOrder()) + " " + v->getTextureName());
        return out;
    }
};

TEST_F(ToolItemIconTest, AmountsGetTheirKindsPictureColourAndQuality) {
    struct Case {
        BagTypeCode kind;
        int amount;
        int quality;
        const char* text;
        const char* picture;
        engine::Color3 colour;
    };
    // The coin rows fix where the short form starts: 10000 is still written in full, 25000 becomes
    // "25K", and a million stays in thousands as "1000K". The cash rows step through the
    // qualities, with 49 giving 1, 300 giving 4 and 500 giving 5.
    const Case cases[] = {
        {BagTypeCode::CASH, 49, 1, "49", "ui/ShouChongLi/icon_morecash.png", {251, 218, 138}},
        {BagTypeCode::CASH, 300, 4, "300", "ui/ShouChongLi/icon_morecash.png", {251, 218, 138}},
        {BagTypeCode::CASH, 500, 5, "500", "ui/ShouChongLi/icon_morecash.png", {251, 218, 138}},
        {BagTypeCode::COIN, 25000, 1, "25K", "ui/ShouChongLi/icon_morecoin.png", {183, 200, 183}},
        {BagTypeCode::COIN, 10000, 1, "10000", "ui/ShouChongLi/icon_morecoin.png", {183, 200, 183}},
        {BagTypeCode::COIN,
         1000000,
         5,
         "1000K",
         "ui/ShouChongLi/icon_morecoin.png",
         {183, 200, 183}},
        {BagTypeCode::ENERGY, 10, 2, "10", "ui/common/icon_food.png", {255, 255, 255}},
        {BagTypeCode::EXP, 1999, 4, "1999", "ui/common/icon_exp1.png", {96, 175, 241}},
        {BagTypeCode::OIL, 2, 1, "2", "ui/common/icon_robbery.png", {255, 255, 255}},
        {BagTypeCode::INDUSTRY, 100, 3, "100", "ui/common/icon_industry.png", {189, 185, 167}},
        {BagTypeCode::PVP_MONEY, 50, 5, "50", "ui/misc/icon_pvpLot.png", {251, 218, 138}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.kind.value()) + " x " + std::to_string(k.amount));
        EXPECT_EQ(ToolItemIcon::amountQuality(k.kind, k.amount), k.quality);
        ToolItemIcon* c = cell();
        c->updateInfoWithProp(k.kind, k.amount, true);
        EXPECT_EQ(c->getType(), ToolItemIcon::kTypeItem);
        EXPECT_EQ(c->getTextureName(),
                  "ui/icon/quality/quality_" + std::to_string(k.quality) + ".png");
        ASSERT_NE(c->getValueLabel(), nullptr);
        EXPECT_EQ(c->getValueLabel()->getStringValue(), k.text);
        EXPECT_EQ(c->getValueLabel()->getColor(), k.colour);
        EXPECT_EQ(c->getValueLabel()->getZOrder(), 3);
        EXPECT_FLOAT_EQ(c->getValueLabel()->getScale(), 0.7f);
        // The label sits 32 below the middle of the cell in y: half of the 100 high frame is 50,
        // and 50 - 32 = 18.
        EXPECT_FLOAT_EQ(c->getValueLabel()->getPositionY(), 50 - 32);
        // The whole list is compared, so an extra picture would fail too. The side frame is
        // side0.png for every amount, whatever quality the frame behind it has.
        EXPECT_EQ(pictures(c), (std::vector<std::string>{"-2 ui/junTuanBeiBao/obj_bg.png",
                                                         std::string("2 ") + k.picture,
                                                         "3 ui/icon/quality/side0.png"}));
        // The amount is drawn by the value label alone, so the count stays 0 even for large
        // amounts.
        EXPECT_EQ(c->getNum(), 0);  // no badge
    }
    // Any other kind: quality 5, no picture, white.
    EXPECT_EQ(ToolItemIcon::amountQuality(BagTypeCode::TANK, 1), 5);
}

TEST_F(ToolItemIconTest, ItemsOfEveryAmountKindShowTheirAmountAndPicture) {
    struct Case {
        int tool;
        const char* text;
        const char* picture;
    };
    const Case cases[] = {
        {11, "10", "ui/ShouChongLi/icon_morecash.png"},
        {12, "25K", "ui/ShouChongLi/icon_morecoin.png"},
        {13, "20", "ui/common/icon_food.png"},
        {17, "100", "ui/common/icon_exp1.png"},
        {18, "1000", "ui/common/icon_industry.png"},
        {19, "50", "ui/misc/icon_pvpLot.png"},
        {20, "5", "ui/common/icon_robbery.png"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tool);
        ToolItemIcon* c = cell();
        // The count passed in is 1 for each item, yet tool 12 shows "25K": the amount comes from
        // the item's configuration row and not from the count. The label is also one layer higher
        // than for a plain amount, 4 instead of 3.
        c->updateInfo(tool(k.tool), 1, false, false);
        EXPECT_EQ(c->getToolCfg(), tool(k.tool));
        ASSERT_NE(c->getValueLabel(), nullptr);
        EXPECT_EQ(c->getValueLabel()->getStringValue(), k.text);
        EXPECT_EQ(c->getValueLabel()->getZOrder(), 4);
        ASSERT_NE(c->getPicture(), nullptr);
        EXPECT_EQ(c->getPicture()->getTextureName(), k.picture);
        EXPECT_EQ(c->getPicture()->getZOrder(), 2);
    }
    // A PvP item: its own frame and no side frame.
    ToolItemIcon* border = cell();
    border->updateInfo(tool(16), 1, false, false);
    EXPECT_EQ(border->getTextureName(), "ui/PVPStart/bgDef.png");
    EXPECT_EQ(border->getValueLabel(), nullptr);
    // The side frames' names contain "side", so searching each picture's name for it shows that
    // none was added.
    for (const std::string& p : pictures(border)) EXPECT_EQ(p.find("side"), std::string::npos) << p;
    // A consumable: quality frame, side frame, the corner picture at z 4.
    ToolItemIcon* crate = cell();
    crate->updateInfo(tool(30), 1, true, true);
    EXPECT_EQ(crate->getTextureName(), "ui/icon/quality/quality_2.png");
    const std::vector<std::string> shown = pictures(crate);
    // Each expected picture is looked up on its own, so other pictures in the cell do not matter
    // to this check.
    for (const char* p : {"-2 ui/junTuanBeiBao/obj_bg.png", "2 ui/icon/tool/30.png",
                          "3 ui/icon/quality/side2.png", "4 ui/icon/corner/debris.png"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), p), shown.end()) << p;
    EXPECT_EQ(crate->getValueLabel(), nullptr);
}

TEST_F(ToolItemIconTest, TheBadgeShowsCountsOfTwoOrMoreAndTheSignsFollowTheirSetters) {
    ToolItemIcon* c = cell();
    // The last argument asks for the "new" and "selected" signs. Both are created here, and the
    // new sign starts hidden until its setter shows it.
    c->updateInfo(tool(30), 1, false, true);
    ASSERT_NE(c->getBadge(), nullptr);
    // With a count of 1 the badge exists but is hidden, which is what lets updateItemNum(3) show
    // it later without filling the cell again.
    EXPECT_FALSE(c->getBadge()->isVisible());
    EXPECT_EQ(c->getBadge()->getZOrder(), 11);
    c->updateItemNum(3);
    EXPECT_TRUE(c->getBadge()->isVisible());
    EXPECT_EQ(c->getNum(), 3);
    c->updateItemNum(1);
    EXPECT_FALSE(c->getBadge()->isVisible());
    ASSERT_NE(c->getNewSign(), nullptr);
    ASSERT_NE(c->getSelectedSign(), nullptr);
    EXPECT_EQ(c->getNewSign()->getName(), "btn_new_bg");
    EXPECT_FALSE(c->getNewSign()->isVisible());
    c->setNew(true);
    c->setSelected(true);
    EXPECT_TRUE(c->getNewSign()->isVisible());
    EXPECT_TRUE(c->getSelectedSign()->isVisible());
    // Without signs the setters do nothing; reset forgets the badge.
    c->reset();
    c->setNew(true);
    c->updateItemNum(5);
    EXPECT_EQ(c->getNum(), 0);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(c->getToolCfg(), nullptr);
    EXPECT_EQ(c->getTextureName(), ToolItemIcon::kEmptyCell);
    ToolItemIcon* many = cell();
    // A count of 7 shows the badge straight away, and with the last argument false no signs are
    // created.
    many->updateInfo(tool(30), 7, false, false);
    EXPECT_TRUE(many->getBadge()->isVisible());
    EXPECT_EQ(many->getNum(), 7);
    EXPECT_EQ(many->getNewSign(), nullptr);
}

TEST_F(ToolItemIconTest, AGeneralCardItemIsFittedIntoTheCellUnlessItsPictureHasNoSize) {
    h().assets().registerTexture("ui/icon/tool/14.png", 200, 160);
    ToolItemIcon* c = cell();
    c->updateInfo(tool(14), 1, false, false);
    ASSERT_NE(c->getPicture(), nullptr);
    // The picture is scaled so that its width of 200 becomes 86, a factor of 0.43. Its height of
    // 160 then comes to 68.8, which fits as well.
    EXPECT_FLOAT_EQ(c->getPicture()->getScale(), 86.0f / 200.0f);
    // Tool 15's picture is missing (size 0): as it is.
    ToolConfig* sizeless = tool(14);
    sizeless->icon = "ui/icon/tool/none.png";
    ToolItemIcon* d = cell();
    d->updateInfo(sizeless, 1, false, false);
    ASSERT_NE(d->getPicture(), nullptr);
    EXPECT_FLOAT_EQ(d->getPicture()->getScale(), 1.0f);
}

TEST_F(ToolItemIconTest, GeneralsBecomeMiniCardsOrFullCardsAndTakeTheirSize) {
    ToolItemIcon* c = cell();
    // The item is shown as its general: row 2 goes into one mini card, and the cell takes that
    // card's 132 by 128 in place of a quality frame's size.
    c->updateInfo(tool(15), 1, false, false);  // a general item: general 2
    EXPECT_EQ(c->getType(), ToolItemIcon::kTypeGeneral);
    const auto minis = childrenOf<ui::controls::GeneralMiniCard>(c);
    ASSERT_EQ(minis.size(), 1u);
    EXPECT_EQ(minis[0]->getConfig()->id, 2);
    EXPECT_EQ(c->getSize().width, 132);
    EXPECT_EQ(c->getSize().height, 128);
    // Half of the new height is 64, and the card is placed 20 lower, at 44.
    EXPECT_FLOAT_EQ(minis[0]->getPositionY(), 64 - 20);
    EXPECT_EQ(c->getTextureName(), ToolItemIcon::kEmptyCell);

    ToolItemIcon* full = cell();
    EXPECT_TRUE(full->updateInfoWithGeneralCard(1));
    const auto cards = childrenOf<ui::controls::GeneralCard>(full);
    ASSERT_EQ(cards.size(), 1u);
    // Touch is switched off on the inner card, so it does not take touches of its own inside the
    // cell.
    EXPECT_FALSE(cards[0]->isTouchEnabled());
    EXPECT_EQ(full->getSize().width, cards[0]->getSize().width);
    EXPECT_EQ(full->getSize().height, cards[0]->getSize().height);
    EXPECT_TRUE(h().find(cards[0]->getRoot(), "bg_quality")->isVisible());

    ToolItemIcon* unknown = cell();
    // The type is set even when the general does not exist. An empty cell of type general is
    // therefore possible, and a caller has to use the returned false, not the type, to learn that
    // nothing was drawn.
    EXPECT_FALSE(unknown->updateInfoWithGeneralCard(404));
    unknown->updateInfoWithGeneral(404);
    EXPECT_EQ(unknown->getType(), ToolItemIcon::kTypeGeneral);
    EXPECT_EQ(unknown->getChildrenCount(), 0u);
}

TEST_F(ToolItemIconTest, ATankCellHasTypeTwoItsBackgroundsSizeAndAnOutlinedName) {
    // The tank picture and its background get different sizes on purpose: the cell must end up 180
    // by 120 like the background, while its own texture is still the 160 by 100 tank picture.
    h().assets().registerTexture("ui/icon/tank/2001.png", 160, 100);
    h().assets().registerFrame("ui/common/tankbg_0003.png", 180, 120);
    ToolItemIcon* c = cell();
    c->updateInfoWithTank(2001);
    EXPECT_EQ(c->getType(), ToolItemIcon::kTypeTank);
    EXPECT_EQ(c->getTextureName(), "ui/icon/tank/2001.png");
    EXPECT_EQ(c->getSize().width, 180);
    EXPECT_EQ(c->getSize().height, 120);
    const std::vector<std::string> shown = pictures(c);
    for (const char* p : {"0 ui/common/tankbg_0003.png", "0 battle/info_bg.png",
                          "0 battle/info_starRed.png", "0 ui/icon/tankIcon/B_0002.png"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), p), shown.end()) << p;
    std::vector<std::string> texts;
    engine::Text* name = nullptr;
    for (engine::Text* t : childrenOf<engine::Text>(c)) {
        texts.push_back(t->getStringValue());
        if (t->getStringValue() == "Panther") name = t;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Panther", "1", "Stage 3"}));
    ASSERT_NE(name, nullptr);
    // The name's own text is hidden and its outline label is what the player sees, so both have to
    // be checked: the text for its content and position, the outline for being visible.
    EXPECT_FALSE(name->isVisible());
    ASSERT_NE(StrokeLabel::outlineOf(name), nullptr);
    EXPECT_TRUE(StrokeLabel::outlineOf(name)->isVisible());
    // Name at (6 - W/2, H/2 - label height - 6) from the centre.
    EXPECT_FLOAT_EQ(name->getPositionX(), 90 + 6 - 80);
    EXPECT_FLOAT_EQ(name->getPositionY(), 60 + 50 - 25 - 6);

    ToolItemIcon* unknown = cell();
    unknown->updateInfoWithTank(9);
    EXPECT_EQ(unknown->getType(), ToolItemIcon::kTypeTank);
    EXPECT_EQ(unknown->getChildrenCount(), 0u);
    ToolItemIcon* none = cell();
    // A null item leaves an empty cell of type item, even with a count of 3 and signs asked for,
    // so a caller may pass on a failed lookup without checking it first.
    none->updateInfo(nullptr, 3, true, true);
    EXPECT_EQ(none->getType(), ToolItemIcon::kTypeItem);
    EXPECT_EQ(none->getChildrenCount(), 0u);
    none->updateInfoWithComp(nullptr, true);
    EXPECT_EQ(none->getChildrenCount(), 0u);
}

// A reward box cell by its type: amounts, a tank, a general's card, a tool
// with its count, and (with itemsAsCards) items of generals and tanks as
// their cards; nothing for an unknown type or a row that does not exist.
TEST_F(ToolItemIconTest, ABoxCellDrawsByItsRewardType) {
    // In a reward, id is the reward type, value is an amount or the row to show, and the third
    // number is the count. So {5, 30, 3} means three of tool 30, and {0, 100, 1} is an amount of
    // 100.
    struct Case {
        IdValueNum reward;
        bool itemsAsCards;
        bool drawn;
        int type;
        int toolId;  // the remembered item, 0 for none
    };
    // Tool 15 appears twice to show what itemsAsCards changes. Without it the cell is a general
    // that still remembers item 15; with it the general's card is drawn and no item is remembered.
    // Tool 30 is neither a general nor a tank, so the flag makes no difference to it.
    const Case cases[] = {
        {{0, 100, 1}, false, true, ToolItemIcon::kTypeItem, 0},
        {{1, 7, 1}, false, true, ToolItemIcon::kTypeItem, 0},
        {{2, 5, 1}, false, true, ToolItemIcon::kTypeItem, 0},
        {{6, 30, 1}, false, true, ToolItemIcon::kTypeItem, 0},
        {{3, 2001, 1}, false, true, ToolItemIcon::kTypeTank, 0},
        {{4, 1, 1}, false, true, ToolItemIcon::kTypeGeneral, 0},
        {{5, 30, 3}, false, true, ToolItemIcon::kTypeItem, 30},
        {{5, 15, 1}, false, true, ToolItemIcon::kTypeGeneral, 15},
        {{5, 15, 1}, true, true, ToolItemIcon::kTypeGeneral, 0},
        {{5, 30, 1}, true, true, ToolItemIcon::kTypeItem, 30},
        {{3, 7, 1}, false, false, ToolItemIcon::kTypeTank, 0},
        {{4, 99, 1}, false, false, ToolItemIcon::kTypeGeneral, 0},
        {{5, 999, 1}, false, false, ToolItemIcon::kTypeItem, 0},
        {{9, 1, 1}, false, false, ToolItemIcon::kTypeItem, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.reward.id << "_" << c.reward.value << " " << c.itemsAsCards);
        ToolItemIcon* icon = cell();
        EXPECT_EQ(icon->updateInfoWithReward(c.reward, c.itemsAsCards), c.drawn);
        // For rows that are not drawn only the returned false is checked; their type and toolId
        // columns are not compared.
        if (!c.drawn) continue;
        EXPECT_EQ(icon->getType(), c.type);
        // A cell without a remembered item returns a null configuration, which is mapped to 0 to
        // match the table.
        EXPECT_EQ(icon->getToolCfg() ? icon->getToolCfg()->id : 0, c.toolId);
        if (c.reward.id == 0) {
            EXPECT_EQ(icon->getValueLabel()->getStringValue(), "100");
        }
        // Only the row {5, 30, 3} without itemsAsCards meets this condition, so 3 is that row's
        // own count reaching the badge.
        if (c.toolId == 30 && !c.itemsAsCards) {
            EXPECT_EQ(icon->getNum(), 3);
        }
    }
}

}  // namespace
