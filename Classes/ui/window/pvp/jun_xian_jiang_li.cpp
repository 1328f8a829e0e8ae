/*
 * Lists the rank rewards as rows built once from the config table and lights at most one of them
 * for the player. init makes a hidden light in every row, and post, run at each opening, decides
 * which one shows by asking the PvP manager about the row's tag. The plate's scale animates both
 * ways: onEnter restarts it from almost nothing, and onClose shrinks it first and closes the
 * window only when that has ended.
 */
#include "ui/window/pvp/jun_xian_jiang_li.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "ui/window/pvp/ranked_rows.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::pvp {

namespace {

constexpr engine::Color3 kCashGold{251, 218, 138};
// A high order, so that the light is drawn over the cash number, which is added with the default
// order.
constexpr int kLightZ = 100;

}  // namespace

JunXianJiangLi* JunXianJiangLi::create() { return Private::createWindow<JunXianJiangLi>(); }

bool JunXianJiangLi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    plate_ = bind.need<engine::Widget>("img_bg");
    close_ = bind.need<engine::Widget>("btn_close", plate_);
    auto* list = bind.need<engine::ScrollView>("scroll_1", plate_);
    if (!bind.ok()) return false;

    const std::vector<PvpRankRewardConfig*>& table =
        utils::ConfigManager::getInstance()->getPvpRankRewardCfgList();
    const RankedRows rows(list, static_cast<int>(table.size()));
    assert::LangHelper* texts = assert::LangHelper::getInstance();
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        // Entries are used without a null check, so the table must hold no null rows.
        const PvpRankRewardConfig& reward = *table[i];
        engine::Sprite* row = rows.add(i);
        // The tag is the config id that post passes to checkPvpReward, while the badge below shows
        // the position in the table counted from 1. The two need not be equal.
        row->setTag(reward.id);
        rows.badge(row, i + 1);
        outlinedTitle(row, texts->getString(reward.title.c_str()), 180, 24, controls::kWhite);
        placeOnRow(row, rowPicture("ui/PaiHang/titleBg.png"), 135);
        // A title picture that cannot be loaded gives null, and the row is then shown without an
        // icon.
        if (engine::Sprite* icon = engine::Sprite::create(reward.text4))
            placeOnRow(row, icon, 135)->setScale(0.38f);
        placeOnRow(row, rowPicture("ui/common/txt_reward.png"), 400);
        if (reward.cash > 0) {
            // The anchor {0, 0.5} puts the plate's left edge at 430, so 430 plus its width is its
            // right edge: a plate 100 wide puts the next picture at 530.
            engine::Sprite* plate =
                placeOnRow(row, rowPicture("ui/common/bg_number.png"), 430, {0, 0.5f});
            placeOnRow(row, rowPicture("ui/common/aa_0002.png"),
                       430 + plate->getContentSize().width);
            engine::AtlasLabel* cash = numberAtlas(reward.cash, "ui/font/money.png", 12, 18);
            cash->setPosition({500, 0});
            cash->setColor(kCashGold);
            row->addChild(cash);
        }
        engine::Sprite* light = rowPicture("ui/PaiHang/sbg_light.png");
        light->setName(kLightName);
        light->setPosition({rows.rowWidth() / 2, 0});
        // Hidden until post picks the row; the name set above is how post finds the light again.
        light->setVisible(false);
        row->addChild(light, kLightZ);
        rows_.push_back(row);
    }
    return true;
}

// The first matching row in table order wins: if rows 2 and 3 both match, only row 2 is lit. Once
// one is found, checkPvpReward is not called again.
bool JunXianJiangLi::post() {
    game::pvp::PvpManager* ladder = game::pvp::PvpManager::getInstance();
    bool lit = false;
    for (engine::Node* row : rows_) {
        const bool applies = !lit && ladder->checkPvpReward(row->getTag());
        lit = lit || applies;
        // Set on every row, not just the match, because the rows are kept between openings and an
        // old light has to go out.
        if (engine::Node* light = row->getChildByName(kLightName)) light->setVisible(applies);
    }
    return true;
}

void JunXianJiangLi::onEnter() {
    close_->addTouchEventListener(this, engine::handler(&JunXianJiangLi::onClose));
    // Stops whatever still runs on the plate, so that no earlier scaling works against the pop-in.
    plate_->stopAllActions();
    plate_->setScale(0.01f);
    // Overshoots to 1.05, dips to 0.97 and settles at 1.0, in 0.42 seconds altogether.
    plate_->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                               engine::ScaleTo::create(0.12f, 0.97f),
                                               engine::ScaleTo::create(0.1f, 1.0f)));
}

void JunXianJiangLi::onExit() {
    close_->addTouchEventListener(nullptr, nullptr);
    BaseWindow::onExit();
}

void JunXianJiangLi::onClose(engine::EngineObject* sender, engine::TouchEventType type) {
    if (!controls::pressFeedback(sender, type, kCloseSound)) return;
    // close runs as the last step of the sequence; called directly, it would end the window before
    // the shrinking could be seen.
    plate_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::CallFunc::create(this, engine::handler(&JunXianJiangLi::close))));
}

}  // namespace ui::window::pvp
