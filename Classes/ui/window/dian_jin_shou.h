// ui::window::DianJinShou (window 76): the coin exchange. It shows the price
// of today's next coin purchase and how many are left, sends the purchase to
// the server behind the busy spinner, shows the server's result with its
// critical multiplier, and flies the coins into the wallet when the player
// taps the result. Past the day's last purchase it offers the VIP window.
//
//   ui::window::open<DianJinShou>();
//
// The price is today's trade row's, kept as a number: without the row the
// exchange toasts "DataError" and sends nothing. A trade reply counts only
// while the window's own request waits for it; only result 0 debits the
// price, counts the purchase and shows the coins. Coins shown and not yet
// collected, or still flying, are credited once at the latest when the
// window leaves.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/object.h"
#include "game/root/price.h"
#include "ui/base_window.h"
#include "ui/controls/resource_looks.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Text;
}  // namespace engine
namespace ui::controls {
class FlyIcons;
}

namespace ui::window {

class DianJinShou : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::DianJinShou;
    static constexpr const char* FILE_NAME = "ui/DianJinShou.json";
    static inline DianJinShou* instance = nullptr;
    static constexpr engine::Color3 kCoinColour = controls::kCoinText;
    static constexpr engine::Color3 kCashColour = controls::kCashText;
    static constexpr engine::Color3 kCritColour{255, 255, 0};
    static constexpr engine::Color3 kPlainColour{255, 255, 255};

    static DianJinShou* create();
    ~DianJinShou() override;

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow::post;
    bool post() override;

    // The counts, the price and which group shows, from the VIP record.
    void updatePanView();
    // The server's answer to the exchange.
    void onServerBack(engine::EngineObject* message);
    void showResult(int crit);
    // The coins landed.
    void onShowMoneyEnd();

    // Coins received and not yet flown.
    int getPendingAmount() const { return pending_; }
    bool isWaiting() const { return waiting_; }

private:
    void bindHandlers(bool on);
    void onExchange(engine::EngineObject* sender, engine::TouchEventType kind);
    void onVip(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCollect(engine::EngineObject* sender, engine::TouchEventType kind);
    void onBackground(engine::EngineObject* sender, engine::TouchEventType kind);

    bool closing_ = false;
    int pending_ = 0;
    // The exchange was sent and its reply has not come.
    bool waiting_ = false;
    // The price of the next purchase; none without its trade row.
    bool hasPrice_ = false;
    game::Price price_;

    engine::ImageView* panel_ = nullptr;         // in the root's tree
    engine::Text* times_ = nullptr;              // in the root's tree
    engine::Widget* change_ = nullptr;           // in the root's tree
    engine::Widget* vipHint_ = nullptr;          // in the root's tree
    engine::AtlasText* priceLabel_ = nullptr;    // in the root's tree
    engine::AtlasText* coinsLabel_ = nullptr;    // in the root's tree
    engine::Button* ok_ = nullptr;               // in the root's tree
    engine::Button* vipButton_ = nullptr;        // in the root's tree
    engine::Layout* result_ = nullptr;           // in the root's tree
    engine::ImageView* board_ = nullptr;         // in the root's tree
    engine::Text* resultText_ = nullptr;         // in the root's tree
    engine::AtlasText* resultAmount_ = nullptr;  // in the root's tree
    engine::ImageView* coinIcon_ = nullptr;      // in the root's tree
    engine::Retained<controls::FlyIcons> flight_;
};

}  // namespace ui::window
