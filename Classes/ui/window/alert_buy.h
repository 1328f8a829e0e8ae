// ui::window::AlertBuy (window 77): the purchase popup for what is limited
// per day or short at hand. It shows what one purchase gives, how many are
// left today and the price; OK buys through the role manager (energy, PvP
// attempts, a stage's boss reset) or leaves the purchase to the caller (raid
// coupons), and the caller hears the outcome once, when the popup leaves.
//
//   ui::window::open<AlertBuy>(AlertBuy::ENERGY, 0, true, this,
//                              engine::handler(&Screen::onAlertEnergyCallback));
//   ui::window::open<AlertBuy>(AlertBuy::RAID, coupons, true, this, ...);
//   ui::window::open<AlertBuy>(AlertBuy::ENERGY, 0, true, nullptr, nullptr);
//
// The callback gets true when OK was pressed and the purchase was made (for
// raid coupons: when the cash is there; the caller buys), false for Cancel,
// the background, a purchase that could not be made (its reason toasted) and
// a popup closed by other means, a second open among them. Without a target
// a confirmed purchase opens the success banner instead. The target is held
// from the open to the callback. An open without the VIP record, its level's
// row or the trade row of the next purchase toasts "DataError" and is
// refused: no popup, no callback.
#pragma once

#include <string>

#include <boost/noncopyable.hpp>

#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class AlertBuy
    : public Private::BaseWindow_5<int, int, bool, engine::EngineObject*, engine::BoolHandler>,
      private boost::noncopyable {
public:
    // What is bought (the first argument, an AlertBuyType): ints, as the
    // typed open takes them.
    static constexpr int ENERGY = 1;
    static constexpr int RAID = 2;  // raid coupons, as many as the argument
    static constexpr int PVP = 3;
    static constexpr int PVE = 4;  // a reset of the boss attempts of the argument's stage

    static constexpr WindowId WINDOW_ID = WindowId::AlertBuy;
    static constexpr const char* FILE_NAME = "ui/AlertBuy.json";
    static inline AlertBuy* instance = nullptr;
    static constexpr int kPressSound = 5;
    static constexpr engine::Color3 kPressedTint{166, 166, 166};
    static constexpr engine::Color3 kReleasedTint{255, 255, 255};

    static AlertBuy* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    using BaseWindow_5::post;
    bool post(int type, int argument, bool showTitle, engine::EngineObject* target,
              engine::BoolHandler callback) override;

    // Fills the popup for the stored type; false when it cannot show.
    bool updateView();
    // After the panel shrank: buys when confirmed and possible, toasts the
    // reason when not, and closes.
    void onScaleEnd();

    bool isBuyable() const { return buyable_; }
    const std::string& getReason() const { return reason_; }

private:
    struct CountLook;
    static const CountLook* countLook(int type);
    bool fillCount(const CountLook& look);
    bool fillRaid();
    bool buy();
    void bindHandlers(bool on);
    void onButton(engine::EngineObject* sender, engine::TouchEventType kind);
    void leave(bool confirmed, float seconds);

    bool confirmed_ = false;
    bool showTitle_ = false;
    int type_ = 0;
    int argument_ = 0;
    bool buyable_ = false;
    std::string reason_;
    engine::Retained<engine::EngineObject> target_;
    engine::BoolHandler callback_ = nullptr;
    // A release started the shrink: later ones do nothing, so one popup
    // buys at most once.
    bool leaving_ = false;

    engine::ImageView* panel_ = nullptr;    // in the root's tree
    engine::Button* ok_ = nullptr;          // in the root's tree
    engine::Button* cancel_ = nullptr;      // in the root's tree
    engine::Text* title_ = nullptr;         // in the root's tree
    engine::Text* okLabel_ = nullptr;       // in the root's tree
    engine::Text* times_ = nullptr;         // in the root's tree
    engine::Text* timesCaption_ = nullptr;  // in the root's tree
    engine::ImageView* icon_ = nullptr;     // in the root's tree
    engine::ImageView* buyItem_ = nullptr;  // in the root's tree
    engine::Text* price_ = nullptr;         // in the root's tree
    engine::Text* itemNum_ = nullptr;       // in the root's tree
};

}  // namespace ui::window
