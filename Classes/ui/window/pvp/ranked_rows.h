// The rows of the ranking (31) and rank-reward (45) lists: a left part and a
// body side by side, a place badge (a medal for the first three, the number
// atlas beyond) and an outlined title, stacked from the top of a scroll
// view 8 points apart.
//
//   RankedRows rows(scroll, n, scroll->getSize().height);  // rows start at the top
//   engine::Sprite* row = rows.add(i);
//   rows.badge(row, i + 1);
//
// Pictures are sprite frames when the sheets hold them, else files; a
// picture that loads neither way is an empty sprite, so a row is always made
// and only shows less.
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace engine {
class AtlasLabel;
class Node;
class ScrollView;
class Sprite;
class Text;
}  // namespace engine

namespace ui::window::pvp {

// A picture by name (see above).
engine::Sprite* rowPicture(const std::string& name);
// The picture on the row at (x, 0) with the anchor; returns it.
engine::Sprite* placeOnRow(engine::Node* row, engine::Sprite* picture, float x,
                           engine::Point anchor = {0.5f, 0.5f});
// A number atlas showing `number`; measures without drawing when the map is missing.
engine::AtlasLabel* numberAtlas(int number, const char* charMap, int width, int height);
// A label on `parent` at (x, 0), anchored left, shown through a black
// outline of width 2 while the label itself stays hidden.
engine::Text* outlinedTitle(engine::Node* parent, const std::string& text, float x, float size,
                            const engine::Color3& color);

class RankedRows {
public:
    static constexpr float kInnerWidth = 1100;
    static constexpr float kGap = 8;
    static constexpr float kTopMargin = 15;

    // Sets the scroll view's inner size for n rows; rows are placed from
    // `top` (the inner height when 0).
    RankedRows(engine::ScrollView* scroll, int n, float top = 0);

    // Row i, added to the scroll view.
    engine::Sprite* add(int i) const;
    // The place badge of a row: medal 1 to 3, else the atlas with the place.
    void badge(engine::Sprite* row, int place) const;

    float rowHeight() const { return h_; }
    float rowWidth() const { return w_; }
    float leftWidth() const { return left_; }

private:
    engine::ScrollView* scroll_;
    float h_ = 0, w_ = 0, left_ = 0, top_ = 0;
};

}  // namespace ui::window::pvp
