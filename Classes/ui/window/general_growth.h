// GeneralGrowth: what the three windows that raise one general by feeding it
// others share (the level-up 41, the stage advance 68 and the skill upgrade
// 69).
//
//   ui::window::open<JiangJunShengJi>(generalRecordId, target, handler(&T::onLevelUp));
//
// post refuses, and the window does not open, for a general the manager does
// not know; otherwise it holds the target until the window leaves the
// screen, and leaving calls it once with 1 when something was upgraded
// during this opening (never with 0). The candidates are built one card per
// 0.01 s tick from onEnter into "scroll_list", two rows, in list order. The
// window keeps record ids and looks the generals up when it acts.
//
// The panel "img_up_bg" holds the close button, the upgrade button (with its
// money icon "img_icon" and price "txt_num"), "txt_need_num",
// "txt_have_num" and "img_card", where the general's own card shows;
// "img_scrollBg" holds the list; "btn_lottery" is on the root. A subclass
// draws its parts and answers the touches through the hooks below.
#pragma once

#include <string>
#include <vector>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "game/general/general_manager.h"
#include "game/root/record_id.h"
#include "ui/base_window.h"
#include "ui/window/held_callback.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::controls {
class GeneralCard;
}

namespace ui::window::Private {

class WidgetBinder;

class GeneralGrowth
    : public BaseWindow_3<game::RecordId, engine::EngineObject*, engine::IntHandler> {
public:
    using General = game::general::GeneralManager::GeneralData;
    static constexpr float kTickSeconds = 0.01f;
    static constexpr float kCardScale = 0.78f;
    static constexpr float kBigCardScale = 0.8f;
    static constexpr int kBigCardZ = 100;
    static constexpr float kTopRow = 375;
    static constexpr float kBottomRow = 125;
    // Tutorial buttons.
    enum GuideButton : int { kGuideClose = 0, kGuideUp = 1, kGuideLottery = 2 };

    ~GeneralGrowth() override;

    using BaseWindow_3::post;
    bool post(game::RecordId generalId, engine::EngineObject* target,
              engine::IntHandler callback) override;
    void onEnter() override;
    void onExit() override;

    void onLoadTick(float dt);

    game::RecordId getGeneralId() const { return generalId_; }
    bool isUpgraded() const { return upgraded_; }
    bool isLoading() const { return loading_; }
    const std::vector<game::RecordId>& getSelectedIds() const { return selectedIds_; }
    const std::vector<controls::GeneralCard*>& cards() const { return cards_; }
    controls::GeneralCard* cardOf(game::RecordId id) const;
    controls::GeneralCard* getBigCard() const { return bigCard_; }
    int getCardWidth() const { return cardWidth_; }

protected:
    // The layout's widgets (the upgrade button by its name) and the big card.
    bool initGrowth(engine::Layout* layout, const char* file, const char* upButton);

    // The general shown, or null.
    General* general() const;
    void guide(int button) const;
    // The candidate generals, in list order.
    virtual std::vector<game::RecordId> candidates(const General& general) const = 0;
    // Draws the window's own parts after the common state was reset.
    virtual void refresh(const General& general) = 0;
    // The touches, on ended.
    virtual void onClose();
    virtual void onLottery();
    virtual void onUpgrade() = 0;
    virtual void onCard(controls::GeneralCard* card) = 0;
    virtual void onPanel() {}
    // Leaving, before the callback.
    virtual void onLeave() {}

    // Money picture and colour of a price: 1 cash, else coins.
    void showMoney(int moneyType);
    // Removes the cards of generals the manager no longer has and places
    // the others again with a fresh slot counter.
    void dropEatenCards();
    // The position of list slot s.
    engine::Point slotPosition(int s) const;
    void select(controls::GeneralCard* card, bool selected);
    void unselectAll();
    // The language text of a key.
    static std::string text(const char* key);
    static void toast(const char* key);

    game::RecordId generalId_ = 0;
    bool upgraded_ = false;
    std::vector<game::RecordId> selectedIds_;
    HeldCallback<engine::IntHandler> callback_;

    engine::Widget* upBg_ = nullptr;  // widgets in the root's tree
    engine::Button* close_ = nullptr;
    engine::Button* up_ = nullptr;
    engine::ImageView* icon_ = nullptr;
    engine::Text* num_ = nullptr;
    engine::Text* needNum_ = nullptr;
    engine::Text* haveNum_ = nullptr;
    engine::Widget* scrollBg_ = nullptr;
    engine::ScrollView* scroll_ = nullptr;
    engine::Button* lottery_ = nullptr;

private:
    void bindHandlers(bool on);
    void removeCards();
    void stopLoading();
    void onButtonTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCardTouch(engine::EngineObject* sender, engine::TouchEventType kind);
    void onPanelTouch(engine::EngineObject* sender, engine::TouchEventType kind);

    std::vector<game::RecordId> candidates_;
    size_t loadIndex_ = 0;
    bool loading_ = false;
    int cardWidth_ = 0;
    std::vector<controls::GeneralCard*> cards_;  // retained, children of scroll_
    controls::GeneralCard* bigCard_ = nullptr;   // retained, child of upBg_
};

}  // namespace ui::window::Private
