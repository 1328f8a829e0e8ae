// The daily PvP reward popup (46): the rank and the row's cash credited once
// in the open, an unknown row crediting nothing, the pop-in and the tap away.
#include "ui/window/pvp/pvp_ling_jiang.h"

#include <gtest/gtest.h>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "net/protocol/records.h"
#include "shop_fixture.h"
#include "ui/controls/tool_item_icon.h"

namespace {

using ui::WindowId;
using ui::window::pvp::PVPLingJiang;

// Each helper looks its widget up again on every call, so the tests can use them before and after
// a close or a reopen without keeping a stale pointer.
class PvpRewardTest : public shop_test::ShopFixture {
protected:
    // Row 3 pays 500 and row 4 carries the negative amount -40. The player's rank, 17, lies
    // outside row 3's 1;10, yet opening with 3 is expected to pay 500: the row comes from the
    // argument given to open, not from the rank.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            openShop({{"PVPRankRewardCfg",
                       {{{"c0", "3"}, {"c1", "1"}, {"c2", "1;10"}, {"c3", "500"}},
                        {{"c0", "4"}, {"c1", "1"}, {"c2", "11;20"}, {"c3", "-40"}}}}}));
        net::protocol::game::PvpInfo info;
        info.rank = 17;
        game::pvp::PvpManager::getInstance()->updateUserPvpInfo(info);
    }

    // Half a second lets the pop-in finish, so callers see the panel at its full scale. A test of
    // the animation itself has to open the window directly.
    bool openWith(int row) {
        const bool shown = s.windows->open<int>(WindowId::PVPLingJiang, row);
        s.h.advance(0.5);
        return shown;
    }
    PVPLingJiang* popup() { return static_cast<PVPLingJiang*>(s.window(WindowId::PVPLingJiang)); }
    engine::Widget* panel() { return s.find(WindowId::PVPLingJiang, "img_bg"); }
    std::string rank() {
        return static_cast<engine::AtlasText*>(s.find(WindowId::PVPLingJiang, "img_bg/txt_num"))
            ->getStringValue();
    }
};

TEST_F(PvpRewardTest, ARowShowsTheRankAndItsCashAndCreditsItOnce) {
    const unsigned before = game().getCash();
    ASSERT_TRUE(openWith(3));
    EXPECT_EQ(game().getCash() - before, 500u);
    EXPECT_EQ(rank(), "17");
    auto* root = static_cast<engine::Layout*>(popup()->getRoot());
    EXPECT_EQ(root->getBackgroundColorOpacity(), PVPLingJiang::kBackgroundOpacity);
    ui::controls::ToolItemIcon* icon = popup()->getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getParent(), s.find(WindowId::PVPLingJiang, "img_bg/icon_reward"));
    ASSERT_NE(icon->getValueLabel(), nullptr);
    EXPECT_EQ(icon->getValueLabel()->getStringValue(), "500");
    EXPECT_FLOAT_EQ(panel()->getScale(), 1.0f);

    // The tap shrinks the panel and closes; nothing more is credited.
    s.h.touch().tapAt({20, 20});
    // After 0.05 s the shrink is still running and the window counts as open. After 0.15 s in all
    // it has gone.
    s.h.advance(0.05);
    EXPECT_TRUE(s.windows->isOpen(WindowId::PVPLingJiang));
    s.h.advance(0.1);
    EXPECT_FALSE(s.windows->isOpen(WindowId::PVPLingJiang));
    EXPECT_EQ(game().getCash() - before, 500u);
    // The window object outlives its close, which is why the icon and its emptied holder can still
    // be read here.
    EXPECT_EQ(popup()->getIcon(), nullptr);
    EXPECT_EQ(s.find(WindowId::PVPLingJiang, "img_bg/icon_reward")->getChildrenCount(), 0u);
}

TEST_F(PvpRewardTest, AnUnknownOrNegativeRowShowsTheRankAndAnEmptyCellAndCreditsNothing) {
    // 99 has no row in the table and 4 has one with -40. Both must leave the cash as it was, by
    // different routes.
    for (int row : {99, 4}) {
        SCOPED_TRACE(row);
        const unsigned before = game().getCash();
        ASSERT_TRUE(openWith(row));
        EXPECT_EQ(game().getCash(), before);
        EXPECT_EQ(popup()->getCredited(), 0);
        EXPECT_EQ(rank(), "17");
        ASSERT_NE(popup()->getIcon(), nullptr);
        EXPECT_EQ(s.find(WindowId::PVPLingJiang, "img_bg/icon_reward")->getChildrenCount(), 1u);
        // Only the missing row is required to leave the icon without a value label. For row 4 the
        // label is left open.
        if (row == 99) {
            EXPECT_EQ(popup()->getIcon()->getValueLabel(), nullptr);
        }
        s.windows->close(WindowId::PVPLingJiang);
    }
}

TEST_F(PvpRewardTest, ThePanelPopsInFromAHundredthInThreeSteps) {
    // Opened without openWith, whose half second would skip the whole animation.
    ASSERT_TRUE(s.windows->open<int>(WindowId::PVPLingJiang, 3));
    EXPECT_FLOAT_EQ(panel()->getScale(), 0.01f);
    s.h.advance(0.2);
    EXPECT_NEAR(panel()->getScale(), 1.05f, 1e-4);
    s.h.frames(8);
    // The scale overshoots to 1.05 at 0.2 s, dips below 0.975 eight frames later and rests at
    // exactly 1 after six more.
    EXPECT_LT(panel()->getScale(), 0.975f);
    s.h.frames(6);
    EXPECT_FLOAT_EQ(panel()->getScale(), 1.0f);
}

}  // namespace
