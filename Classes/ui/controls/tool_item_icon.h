// ToolItemIcon: the square cell of one thing the player can own or win: an
// item (tool), a tank component, an amount of a resource, a general (as a
// mini card or a full card) or a tank. Its own picture is the quality
// frame; it carries the item's picture, an amount, a count badge and, when
// asked, signs for a new and a selected item. Children are placed from the
// cell's centre.
//
// The fills add children and never remove earlier ones: callers reusing a
// cell call reset first. An unknown configuration leaves the cell as the
// fill's first step made it.
//
// Engine thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "net/protocol/codes.h"

struct IdValueNum;
struct TankConfig;
struct ToolConfig;
struct TankComponentConfig;

namespace engine {
class AtlasText;
class BitmapText;
class Text;
}  // namespace engine

namespace ui::controls {

class ToolItemIcon : public engine::ImageView {
public:
    // What the cell shows.
    static constexpr int kTypeItem = 0;  // a tool, a component or an amount
    static constexpr int kTypeGeneral = 1;
    static constexpr int kTypeTank = 2;
    static constexpr const char* kEmptyCell = "ui/common/point.png";

    // Autoreleased; null on failure.
    static ToolItemIcon* create();

    void updateInfo(ToolConfig* tool, int count, bool withBg, bool withSigns);
    void updateInfoWithComp(TankComponentConfig* component, bool withBg);
    void updateInfoWithProp(net::protocol::game::BagTypeCode kind, int amount, bool withBg);
    void updateInfoWithGeneral(int generalConfigId);
    // False for an unknown general.
    bool updateInfoWithGeneralCard(int generalConfigId);
    void updateInfoWithTank(int tankConfigId);
    // A reward box cell: coin, cash, energy and experience as amounts, a
    // tank, a general's card, a tool with its count (with itemsAsCards, an
    // item of a general or a tank as that card). False, with nothing drawn,
    // for a reward type or an id without a row.
    bool updateInfoWithReward(const IdValueNum& cell, bool itemsAsCards);

    void setSelected(bool selected);
    void setNew(bool isNew);
    // Hidden below 2, else shown with n; only when the cell has a badge.
    void updateItemNum(int n);
    // The badge's number; 0 without a badge.
    int getNum() const;
    ToolConfig* getToolCfg() const { return tool_; }
    int getType() const { return type_; }
    // Every child removed, the empty cell shown, the tool and the signs
    // forgotten; the type stays.
    void reset();

    engine::BitmapText* getValueLabel() const { return value_; }
    engine::ImageView* getPicture() const { return picture_; }
    engine::ImageView* getBadge() const { return badge_; }
    engine::ImageView* getNewSign() const { return newSign_; }
    engine::ImageView* getSelectedSign() const { return selectedSign_; }

    // The quality (1 to 5) of an amount of a resource kind; 5 for a kind
    // that is not a resource.
    static int amountQuality(net::protocol::game::BagTypeCode kind, int amount);
    // The amount as a cell shows it: above 10000 in thousands with "K".
    static std::string shortAmount(int amount);

private:
    ToolItemIcon() = default;
    // A child at (x, y) from the cell's centre.
    void place(engine::Node* part, float x, float y, int z);
    engine::ImageView* addPicture(const std::string& name, engine::TextureType type, float x,
                                  float y, int z);
    void addValueLabel(net::protocol::game::BagTypeCode kind, int amount, int z);

    int type_ = kTypeItem;
    ToolConfig* tool_ = nullptr;
    engine::ImageView* newSign_ = nullptr;
    engine::ImageView* selectedSign_ = nullptr;
    engine::ImageView* badge_ = nullptr;
    engine::AtlasText* badgeNumber_ = nullptr;
    engine::BitmapText* value_ = nullptr;
    engine::ImageView* picture_ = nullptr;
};

// The marks over a tank's picture of size (w, h), placed from `centre` in
// `on`'s space: the outlined name, the level plate with its red star, the
// level, the stage and the class icon. Returns the name label (null when it
// could not be made).
engine::Text* addTankMarks(engine::Widget* on, engine::Point centre, float w, float h,
                           const TankConfig& tank, const std::string& level,
                           engine::Color3 levelColour);

// An enemy tank's button: its picture at scale 0.85 with its frame (the
// highlighted one for kind 1, else the border of its row) and the marks, the
// name shown only as its outline. Null without the tank's row or with level
// 0 or below. Autoreleased.
engine::ImageView* createEnemyTankButton(int tankId, int level, engine::Color3 levelColour);

}  // namespace ui::controls
