/*
 * Shows the player's own name, title and place above a ranking list that is rebuilt whole whenever
 * the ranking changes. post fills the header, draws the list and subscribes to the ranking event;
 * the event only calls updateView, which drops the old rows and reads the current data again.
 * onExit unsubscribes and removes the rows, so each opening starts from an empty list.
 */
#include "ui/window/pvp/pai_hang.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/pvp/pvp_manager.h"
#include "game/rank/rank_manager.h"
#include "game/root/game.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "ui/window/pvp/ranked_rows.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::pvp {

namespace {

constexpr engine::Color3 kNameColour{0, 128, 128};

}  // namespace

PaiHang* PaiHang::create() { return Private::createWindow<PaiHang>(); }

bool PaiHang::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    engine::Widget* plate = bind.need<engine::Widget>("img_bg");
    close_ = bind.need<engine::Widget>("btn_close", plate);
    icon_ = bind.need<engine::ImageView>("img_icon", plate);
    name_ = bind.need<engine::Text>("txt_mame", plate);
    place_ = bind.need<engine::Text>("txt_2", plate);
    list_ = bind.need<engine::ScrollView>("scroll_1", plate);
    nobody_ = bind.need<engine::Widget>("txt_nobody", plate);
    if (!bind.ok()) return false;
    // Set once for the life of the window, unlike the ranking listener, which lasts from post to
    // onExit.
    close_->addTouchEventListener(this, engine::handler(&PaiHang::onClose));
    return true;
}

bool PaiHang::post() {
    name_->setText(game::Game::getInstance()->getName());
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(
        game::pvp::PvpManager::getInstance()->getLevel());
    // Without a ladder entry for the player's level, the icon keeps the picture it had.
    if (step) icon_->loadTexture(step->titleIcon);
    updateView();
    // The flag keeps a second post before an exit from registering the same listener twice, and
    // lets onExit skip the removal when post never ran.
    if (!listening_) {
        game::Game::getInstance()->eventCentre()->addEventListener(
            game::Game::RANKING_UPDATE, this, engine::handler(&PaiHang::onRankingUpdate));
        listening_ = true;
    }
    return true;
}

void PaiHang::onExit() {
    if (listening_) {
        // The event centre was given this window as its target, so the entry must go before the
        // window does.
        game::Game::getInstance()->eventCentre()->removeEventListener(game::Game::RANKING_UPDATE,
                                                                      this);
        listening_ = false;
    }
    removeRows();
    BaseWindow::onExit();
}

void PaiHang::onRankingUpdate(engine::EngineObject*) { updateView(); }

void PaiHang::removeRows() {
    for (engine::Node* row : rows_) row->removeFromParentAndCleanup(true);
    // The pointers are of no use once their nodes are removed, so the list is cleared at once. The
    // next call then removes whatever else is left in the scroll view.
    rows_.clear();
    list_->removeAllChildrenWithCleanup(true);
}

void PaiHang::updateView() {
    // Must come first: the rows below are added to the same list, and old ones would otherwise
    // stay among them.
    removeRows();
    const std::vector<game::rank::RankManager::RankingData*>& ranking =
        game::rank::RankManager::getInstance()->getRankingDataList();
    const int n = static_cast<int>(ranking.size());
    nobody_->setVisible(n == 0);
    // Short rankings pass the list's own height and longer ones pass 0; the choice depends only on
    // the number of rows.
    const RankedRows rows(list_, n, n <= kRowsFromTheTop ? list_->getSize().height : 0);
    const game::RecordId self = game::Game::getInstance()->getUserId();
    int ownPlace = 0;
    for (int i = 0; i < n; ++i) {
        const game::rank::RankManager::RankingData& player = *ranking[i];
        engine::Sprite* row = rows.add(i);
        rows_.push_back(row);
        // The badge shows the rank from the data, not the row's index, so the two may differ.
        rows.badge(row, player.rank);
        outlinedTitle(row, player.name, 190, 34, kNameColour);
        placeOnRow(row, rowPicture("ui/PaiHang/titleBg.png"), 140);
        // A player without a ladder entry, or whose icon cannot be loaded, gets a row without the
        // icon.
        if (player.ladder)
            if (engine::Sprite* icon = engine::Sprite::create(player.ladder->titleIcon))
                placeOnRow(row, icon, 140)->setScale(0.4f);
        placeOnRow(row, rowPicture("ui/common/bg_number.png"), 460, {0, 0.5f});
        placeOnRow(row, rowPicture("ui/PaiHang/icon.png"), 460);
        engine::AtlasLabel* value = numberAtlas(player.value, "ui/font/money.png", 12, 18);
        value->setPosition({540, 0});
        row->addChild(value);
        // Only the row with the player's own id gets a light, and the same match supplies the
        // place shown in the header.
        if (player.userId == self) {
            engine::Sprite* light = rowPicture("ui/PaiHang/sbg_light.png");
            light->setPosition({rows.rowWidth() / 2, 0});
            row->addChild(light, kLightZ);
            ownPlace = player.rank;
        }
    }
    // ownPlace stays 0 when the player is not in the ranking, which selects the "NoRange" text; a
    // rank of 12 reads "12th".
    place_->setText(ownPlace >= 1 ? std::to_string(ownPlace) + "th"
                                  : assert::LangHelper::getInstance()->getString("NoRange"));
}

void PaiHang::onClose(engine::EngineObject* sender, engine::TouchEventType type) {
    if (controls::pressFeedback(sender, type, kCloseSound)) close();
}

}  // namespace ui::window::pvp
