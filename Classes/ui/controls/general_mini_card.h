// GeneralMiniCard: the small square slot of a general (border by quality,
// portrait, name or skill name, the skill's morale cost), built in code.
// It is in one of four states, each entered from reset: empty (reset),
// inviting (showSetEffect: blinking arrows), locked (setLock: the level is
// too low, or the slot can be bought, then animated for ever) and filled
// (updateInfo, updateInfoNotSelf).
//
// A locked card's touch goes to onBtnUnlock. The slot bought is always the
// next one in order, whichever locked card was touched, and the level, VIP
// and price checks are those of that slot. After a purchase the general
// deployment (17) redraws its slots when open, else the battle
// preparation (14) does (ui/general_slot_hooks.h).
//
// Engine thread only.
#pragma once

#include <string>

#include "engine/base/handlers.h"
#include "engine/ui/widget.h"
#include "game/root/record_id.h"

struct GeneralConfig;
struct GeneralSet;

namespace engine {
class AtlasText;
class BitmapText;
class Button;
class ImageView;
}  // namespace engine

namespace ui::controls {

class GeneralMiniCard : public engine::Widget {
public:
    static constexpr float kWidth = 132;
    static constexpr float kHeight = 128;

    // Autoreleased; null on failure.
    static GeneralMiniCard* create();
    bool init() override;

    void updateInfo(game::RecordId generalId, bool useSkillName);
    void updateInfoNotSelf(GeneralConfig* row);
    void updateInfoNotSelf(GeneralSet& set);
    void reset();
    // Slot 2, 3 or 4.
    void setLock(int slot);
    void showSetEffect();
    void showDownBorder();
    bool isLock() const;
    GeneralConfig* getConfig() const { return config_; }

    void onBtnUnlock(engine::EngineObject* sender, engine::TouchEventType kind);
    void onUnlockCallBack(bool yes);
    void fontAnimation();

    // The parts, for the screens and tests.
    engine::ImageView* getBackground() const { return background_; }
    engine::ImageView* getBorder() const { return border_; }
    engine::ImageView* getPortrait() const { return portrait_; }
    engine::ImageView* getUnlockLight() const { return unlockLight_; }
    engine::ImageView* getMoraleIcon() const { return moraleIcon_; }
    engine::BitmapText* getName() const { return name_; }
    engine::AtlasText* getCost() const { return cost_; }
    engine::Button* getPriceHolder() const { return priceHolder_; }
    engine::AtlasText* getPrice() const { return price_; }
    engine::ImageView* getCurrencyIcon() const { return currencyIcon_; }
    engine::BitmapText* getLockText() const { return lockText_; }
    engine::ImageView* getArrow(int i) const { return arrows_[i]; }
    engine::ImageView* getSign() const { return sign_; }
    engine::ImageView* getLowerBorder() const { return lowerBorder_; }

private:
    GeneralMiniCard() = default;
    // A child at (x, y) from the card's centre.
    void place(engine::Node* part, float x, float y, int z = 0);
    void showBorder(int quality);

    engine::ImageView* background_ = nullptr;
    engine::ImageView* border_ = nullptr;
    engine::ImageView* portrait_ = nullptr;
    engine::ImageView* unlockLight_ = nullptr;
    engine::ImageView* moraleIcon_ = nullptr;
    engine::BitmapText* name_ = nullptr;
    engine::AtlasText* cost_ = nullptr;
    engine::Button* priceHolder_ = nullptr;
    engine::AtlasText* price_ = nullptr;
    engine::ImageView* currencyIcon_ = nullptr;
    engine::BitmapText* lockText_ = nullptr;
    const int* unlockConfig_ = nullptr;  // needed level, money type, price
    engine::ImageView* arrows_[3] = {};
    engine::ImageView* sign_ = nullptr;
    engine::ImageView* lowerBorder_ = nullptr;
    GeneralConfig* config_ = nullptr;
};

// The battle-styled variant (halo, type and border pictures). No screen
// creates it.
class GeneralMiniCardWar : public engine::Widget {
public:
    static constexpr float kWidth = 132;
    static constexpr float kHeight = 159;

    static GeneralMiniCardWar* create();
    bool init() override;
    void updateInfo(int generalConfigId, int skillLevel);
    // 0 hides the halo, 1 and 2 show its two pictures, others only show it.
    void showHalo(int type);
    void getBorderAndSkillPath(std::string& typePath, std::string& borderPath,
                               std::string& skillPath) const;
    void reset();

    engine::ImageView* getHalo() const { return halo_; }
    engine::ImageView* getTypePicture() const { return type_; }
    engine::ImageView* getBorder() const { return border_; }
    engine::ImageView* getPortrait() const { return portrait_; }

private:
    GeneralMiniCardWar() = default;

    engine::ImageView* type_ = nullptr;
    engine::ImageView* border_ = nullptr;
    engine::ImageView* portrait_ = nullptr;
    engine::ImageView* halo_ = nullptr;
    int generalId_ = 0;
    int skillLevel_ = 0;
};

}  // namespace ui::controls
