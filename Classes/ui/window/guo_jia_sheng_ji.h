// ui::window::GuoJiaShengJi (window 49): confirms raising a country's level
// by one, for the price of the country's current level, showing the level
// names before and after. The opener's callback gets the tank manager's
// answer, or kCancelled. The opener checks the player's level first.
//
//   ui::window::open<GuoJiaShengJi>(country, this, engine::handler(&Tree::onUpgrade));
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "ui/controls/resource_looks.h"
#include "ui/window/country_confirm.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Text;
}  // namespace engine

namespace ui::window {

class GuoJiaShengJi : public Private::CountryConfirm, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::GuoJiaShengJi;
    static constexpr const char* FILE_NAME = "ui/GuoJiaShengJi.json";
    static constexpr const char* LEVEL_KEY = "TankTreeLevel";
    // Coin (money type 2) and, for every other type, cash.
    static constexpr int kCoinType = 2;
    static constexpr const char* COIN_PICTURE = "ui/common/aa_0001.png";
    static constexpr const char* CASH_PICTURE = "ui/common/aa_0002.png";
    static constexpr engine::Color3 kCoinColour = controls::kCoinText;
    static constexpr engine::Color3 kCashColour = controls::kCashText;
    static inline GuoJiaShengJi* instance = nullptr;

    static GuoJiaShengJi* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using CountryConfirm::post;
    bool post(int country, engine::EngineObject* target, engine::IntHandler callback) override;

private:
    void onOk(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void bindHandlers(bool on) override;

    // In the root's tree.
    engine::Button* ok_ = nullptr;
    engine::Button* cancel_ = nullptr;
    engine::AtlasText* cost_ = nullptr;
    engine::ImageView* money_ = nullptr;
    engine::Text* level_ = nullptr;
    engine::Text* nextLevel_ = nullptr;
};

}  // namespace ui::window
