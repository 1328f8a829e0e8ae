// ui::window::Shop (window 51): the shop. A row of the shop table's articles
// (energy packs, coin packs, recharges, the month card), a confirmation
// panel for the packs, and the VIP progress panel, whose bar runs across
// the levels a recharge reached.
//
//   ui::WindowManager::getInstance()->open(WindowId::Shop);
//
// A pack goes: touch, confirmation, OK (the purchase is sent and paid at
// once), then its energy or coins fly to the top bar and are credited when
// they land, or at once, exactly once, when the flight is cut short (the
// window leaves the screen). A recharge is settled on the device: the touch
// covers the shop with a mask, and 2 s later the purchase is sent once, the
// VIP charge and the cash with its bonus are credited once, and the banner
// says so; a recharge still waiting when the window leaves is dropped with
// nothing sent or credited. The server must grant every recharge itself.
//
// The articles are built once, at init; each keeps its article id and looks
// its row up again when touched. Two widgets are named "img_bg": the shop
// panel is the root's child of that name, the confirmation's plate the one
// under "panel_alert".
#pragma once

#include <span>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/listening.h"
#include "ui/window/vip_progress_panel.h"
#include "ui/window_ids.h"

struct ShopItemConfig;

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Layout;
class ScrollView;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class Shop : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::Shop;
    static constexpr const char* FILE_NAME = "ui/Shop.json";
    static inline Shop* instance = nullptr;
    static constexpr int kPressSound = 4;
    static constexpr float kItemWidth = 248;
    static constexpr float kItemY = 110;
    static constexpr float kChargeDelay = 2.0f;
    static constexpr float kBarStep = 0.01f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr int kMonthCardTouchableDays = 3;
    static constexpr int kFlyZOrder = 200;
    static constexpr engine::Point kPanelIn{640, 0};
    static constexpr engine::Point kPanelOut{640, -450};
    static constexpr engine::Point kProgressIn{640, 500};
    static constexpr engine::Point kProgressOut{640, 900};
    // The tutorial's buttons of this window.
    static constexpr int kGuideClose = 0;
    static constexpr int kGuideItem = 1;
    static constexpr int kGuideOk = 2;
    static constexpr int kGuideCancel = 3;
    // Article kinds.
    static constexpr int kEnergyPack = 1;
    static constexpr int kCoinPack = 2;
    static constexpr int kRecharge = 3;
    static constexpr int kMonthCard = 4;

    static Shop* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    bool post() override;
    void onEnter() override;
    void onExit() override;

    const std::vector<engine::Widget*>& getItems() const { return items_; }
    // The article being bought; 0 for none.
    int getBuying() const { return buying_; }
    bool isBarRunning() const { return barRunning_; }
    int getBarSteps() const { return barSteps_; }

private:
    static std::span<const Private::Listening> events();
    void buildItems();
    void updateMonthCard();
    const ShopItemConfig* articleOf(const engine::Widget* item) const;
    const ShopItemConfig* buyingArticle() const;
    void onRootTouch(engine::EngineObject*, engine::TouchEventType type);
    void onClosed();
    void onTouchBuy(engine::EngineObject* sender, engine::TouchEventType type);
    void showAlert(bool show);
    void onOk(engine::EngineObject* sender, engine::TouchEventType type);
    void onCancel(engine::EngineObject* sender, engine::TouchEventType type);
    void onFlyEnd();
    void chargeCallBack(float);
    void startBarAction(int steps, int fromPercent, int fromLevel);
    void barActionUpdate();
    void checkBarAction();
    void onVipUpdate(engine::EngineObject*);
    void stopCharge();

    engine::Widget* template_ = nullptr;
    engine::Layout* mask_ = nullptr;
    engine::Layout* alert_ = nullptr;
    engine::ImageView* plate_ = nullptr;  // "img_bg" under "panel_alert"
    engine::Button* ok_ = nullptr;
    engine::Button* cancel_ = nullptr;
    engine::Text* costText_ = nullptr;
    engine::Text* buyText_ = nullptr;
    engine::ImageView* costIcon_ = nullptr;
    engine::ImageView* buyIcon_ = nullptr;
    engine::Widget* text3_ = nullptr;
    engine::Widget* panel_ = nullptr;  // the root's "img_bg"
    engine::ScrollView* scroll_ = nullptr;
    engine::Widget* progress_ = nullptr;
    Private::VipProgressPanel vip_;

    std::vector<engine::Widget*> items_;  // in the scroll view
    std::vector<int> itemIds_;            // the article id of each item
    int buying_ = 0;
    bool closing_ = false;
    bool chargePending_ = false;
    bool barRunning_ = false;
    int barSteps_ = 0;
    int barCounter_ = 0;
    int barLevel_ = 0;
};

}  // namespace ui::window
