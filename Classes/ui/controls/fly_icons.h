// FlyIcons: a gain of money, energy or experience shown as a few copies of
// the resource's icon flying from where the gain was shown to the
// resource's counter in the top bar, fading out on the way. When the last
// one lands the amount is credited on the client, the owner's callback runs
// once, and the widget removes itself. One flight per widget.
//
//   FlyIcons* fly = FlyIcons::create();
//   root->addChild(fly, 200);                 // a full-screen layout at (0, 0)
//   fly->setData(FlyKind::Coin, 5000, root, frame, icon);
//   fly->bind(this, engine::handler(&Shop::onFlyDone));
//   fly->startFly();
//
// A flight cut short (the widget leaves the stage with its window, reset,
// removed or destroyed before landing) credits at that moment, once, with no
// animation and without calling back: the server was told of the gain
// already, and the leaving owner must not be called. An amount of 0 or below
// credits nothing.
//
// Engine thread only.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "engine/ui/widget.h"

namespace engine {
class Array;
class ImageView;
class Layout;
}  // namespace engine

namespace ui::controls {

// What a flight credits. Its own numbers, not those of the wallet, the
// rewards or the icon counts; any other number flies two coin icons and
// credits nothing.
enum class FlyKind : int { None = 0, Cash = 1, Coin = 2, Energy = 3, Experience = 4 };

class FlyIcons : public engine::Widget {
public:
    static constexpr int kIconZOrder = 100;
    static constexpr float kIconScale = 0.8f;

    // Autoreleased; null on failure.
    static FlyIcons* create();
    ~FlyIcons() override;

    void setData(FlyKind kind, int amount, engine::Layout* layout, engine::ImageView* sourceFrame,
                 engine::ImageView* sourceIcon);
    // The end callback; the target is not held.
    void bind(engine::EngineObject* target, engine::VoidHandler callback);
    // Starts the flight; with a widget or the kind missing it finishes at once.
    void startFly();
    // Credits, calls back and removes the widget.
    void stopImmediately();
    void onFlyEnd() { stopImmediately(); }
    // Stops and removes everything, the widget too; a flight under way is
    // credited without callback.
    void reset();
    // Removes the icons and gives up the icon array.
    void clearIcons();

    void onExit() override;

    FlyKind getKind() const { return kind_; }
    int getAmount() const { return amount_; }
    bool isFlying() const { return flying_; }
    // The icons in flight (null before startFly and after clearIcons).
    engine::Array* getIcons() const { return icons_; }

private:
    FlyIcons() = default;
    // The kind's credit, the first time only.
    void credit();
    // A flight under way ends without landing: credit, no callback.
    void cutShort();

    FlyKind kind_ = FlyKind::None;
    int amount_ = 0;
    engine::EngineObject* target_ = nullptr;
    engine::VoidHandler callback_ = nullptr;
    engine::Layout* layout_ = nullptr;
    engine::ImageView* sourceFrame_ = nullptr;
    engine::ImageView* sourceIcon_ = nullptr;
    engine::Array* icons_ = nullptr;  // held
    bool flying_ = false;
    bool credited_ = false;
};

}  // namespace ui::controls
