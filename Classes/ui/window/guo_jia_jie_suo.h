// ui::window::GuoJiaJieSuo (window 50): confirms unlocking a foreign country
// with money, for the price of the next country unlock. The opener's
// callback gets the tank manager's answer, or kCancelled.
//
//   ui::window::open<GuoJiaJieSuo>(country, this, engine::handler(&Tree::onUnlock));
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "ui/window/country_confirm.h"
#include "ui/window_ids.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
}  // namespace engine

namespace ui::window {

class GuoJiaJieSuo : public Private::CountryConfirm, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::GuoJiaJieSuo;
    static constexpr const char* FILE_NAME = "ui/GuoJiaJieSuo.json";
    static constexpr const char* MONEY_PICTURE = "ui/common/icon_industry.png";
    static constexpr engine::Color3 kPriceColour{189, 185, 167};
    static inline GuoJiaJieSuo* instance = nullptr;

    static GuoJiaJieSuo* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    int getTag() const override { return toInt(WINDOW_ID); }

    using CountryConfirm::post;
    bool post(int country, engine::EngineObject* target, engine::IntHandler callback) override;

private:
    void onOk(engine::EngineObject* sender, engine::TouchEventType kind);
    void onCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    void bindHandlers(bool on) override;

    engine::Button* ok_ = nullptr;        // in the root's tree
    engine::AtlasText* price_ = nullptr;  // in the root's tree
    engine::ImageView* icon_ = nullptr;   // in the root's tree
};

}  // namespace ui::window
