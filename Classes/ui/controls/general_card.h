// GeneralCard: the full-size card of a general (quality background,
// portrait, name, level, skill text and cost, power, country flag and
// advance-stage badge, with signs for a new, an in-plan and a selected
// general) and the general lottery's two effects on it (the turn and the
// burst). It shows a general the player owns (updateInfo, by record id), a
// general from its configuration row alone (updateInfoNotSelfGen) or an
// item of the lottery (updateInfoWithTool); the last two fill it hidden
// until showLotteryCardInfo or the turn effect reveals it.
//
// The card's origin is its centre. It keeps the general's record id, never
// the record, and looks the record up when it acts. Its layout is
// "ui/GeneralCard.json"; a layout without one of the card's named widgets
// gives no card.
//
// Engine thread only.
#pragma once

#include "engine/base/object.h"
#include "engine/ui/widget.h"
#include "game/root/record_id.h"

namespace engine {
class AtlasText;
class BitmapText;
class ImageView;
class Layout;
class Node;
class Text;
}  // namespace engine

namespace battlefield::bullet {
class Effect;
}

namespace ui::controls {

class GeneralCard : public engine::Widget {
public:
    static constexpr const char* FILE_NAME = "ui/GeneralCard.json";
    // The lottery's effects: the card turning over and the burst behind it.
    static constexpr int kTurnEffect = 4005;
    static constexpr int kBombEffect = 4006;
    // The id after a fill from configuration or a tool.
    static constexpr game::RecordId kNoGeneral = static_cast<game::RecordId>(-1);

    // Autoreleased; null when the layout cannot be read or lacks a part.
    static GeneralCard* create();
    ~GeneralCard() override;
    bool init() override;

    // A general the player owns.
    void updateInfo(game::RecordId generalId, bool isNew, bool greyIfUnusable);
    // A general from its configuration row; filled hidden.
    void updateInfoNotSelfGen(int generalConfigId, bool isNew, bool selected);
    // A tool; filled hidden. A tool that is a general card shows that
    // general with the tool's text and the mask.
    void updateInfoWithTool(int toolId);

    game::RecordId getId() const { return id_; }
    int getConfigId() const { return configId_; }
    bool isFromTool() const { return fromTool_; }
    bool isMasked() const { return masked_; }
    bool isNew() const { return new_; }
    bool isSelected() const { return selected_; }

    void setNew(bool isNew);
    void setSelected(bool selected);
    void setTopSelected(bool visible, int unused = 0);
    bool isTopSelected() const;
    // Shown only when `show` and the general is in a plan.
    void setInPlanSign(bool show);
    void setInPlanSignAlways(bool show);
    void setDownShow(bool show);

    // The empty card.
    void reset();
    void showLotteryCardInfo();

    void showTurnEffect();
    void showBombEffect();
    void showTurnEffectEnd(engine::Node* effect);
    void showTurnEffectFadeOutEnd();
    void showBombEffectEnd(engine::Node* effect);

    engine::Layout* getRoot() const { return root_; }
    battlefield::bullet::Effect* getTurnEffect() const { return turnEffect_; }
    battlefield::bullet::Effect* getBombEffect() const { return bombEffect_; }

private:
    GeneralCard() = default;
    bool findParts();
    void showQuality(int quality);
    void showCountry(int country);
    void showPortrait(const std::string& path);
    void showStage(int stage);
    // Stops, removes and releases an effect.
    static void dropEffect(battlefield::bullet::Effect*& effect);

    game::RecordId id_ = kNoGeneral;
    bool fromTool_ = false;
    bool masked_ = false;
    engine::Layout* root_ = nullptr;  // held

    engine::ImageView* toolBg_ = nullptr;
    engine::Text* toolDescribe_ = nullptr;
    engine::ImageView* toolIcon_ = nullptr;
    engine::AtlasText* toolNumber_ = nullptr;
    engine::ImageView* mask_ = nullptr;
    engine::ImageView* inPlan_ = nullptr;
    engine::ImageView* quality_ = nullptr;
    engine::ImageView* defaultFace_ = nullptr;
    engine::ImageView* newSign_ = nullptr;
    engine::ImageView* newLight_ = nullptr;
    engine::ImageView* topSelected_ = nullptr;
    engine::ImageView* chooseLight_ = nullptr;
    engine::ImageView* costBg_ = nullptr;
    engine::AtlasText* cost_ = nullptr;
    engine::ImageView* powerBg_ = nullptr;
    engine::ImageView* powerIcon_ = nullptr;
    engine::Text* power_ = nullptr;
    engine::ImageView* nameBg_ = nullptr;
    engine::BitmapText* name_ = nullptr;
    engine::ImageView* skillBg_ = nullptr;
    engine::Text* skill_ = nullptr;
    engine::ImageView* portrait_ = nullptr;
    engine::ImageView* country_ = nullptr;
    engine::ImageView* levelBg_ = nullptr;
    engine::BitmapText* level_ = nullptr;
    engine::ImageView* star_ = nullptr;

    int configId_ = 0;
    bool new_ = false;
    bool selected_ = false;
    battlefield::bullet::Effect* bombEffect_ = nullptr;  // held
    battlefield::bullet::Effect* turnEffect_ = nullptr;  // held
};

}  // namespace ui::controls
