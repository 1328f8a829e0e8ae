/*
 * Builds list rows out of plain sprites and labels. The RankedRows constructor measures the
 * pictures and sizes the scroll view once; add() then computes a row's place from those sizes and
 * its index alone, so rows can be made in any order. Children are placed relative to their row and
 * move with it.
 */
#include "ui/window/pvp/ranked_rows.h"

#include "engine/assets/frame_cache.h"
#include "engine/draw/label.h"
#include "engine/draw/sprite.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/stroke_label.h"

namespace ui::window::pvp {

namespace {

constexpr const char* kLeft = "ui/PaiHang/sbg_left.png";
constexpr const char* kBody = "ui/PaiHang/sbg.png";
constexpr const char* kMedals[] = {"ui/PaiHang/01.png", "ui/PaiHang/02.png", "ui/PaiHang/03.png"};

}  // namespace

// Tries the frame cache, then a file, then an empty sprite. Callers use the result without a null
// check, so the last fallback has to stay.
engine::Sprite* rowPicture(const std::string& name) {
    if (engine::SpriteFrameCache::instance().spriteFrameByName(name))
        return engine::Sprite::createWithSpriteFrameName(name);
    if (engine::Sprite* file = engine::Sprite::create(name)) return file;
    return engine::Sprite::create();
}

engine::Sprite* placeOnRow(engine::Node* row, engine::Sprite* picture, float x,
                           engine::Point anchor) {
    picture->setAnchorPoint(anchor);
    picture->setPosition({x, 0});
    row->addChild(picture);
    return picture;
}

engine::AtlasLabel* numberAtlas(int number, const char* charMap, int width, int height) {
    engine::AtlasLabel* label =
        engine::AtlasLabel::create(std::to_string(number), charMap, width, height, '0');
    // The fallback label has no character map but still gets the number as its string, so badge()
    // can place it like any other.
    if (!label) {
        label = engine::AtlasLabel::create();
        label->setString(std::to_string(number));
    }
    return label;
}

// Returns the hidden label, not the outline that is seen.
engine::Text* outlinedTitle(engine::Node* parent, const std::string& text, float x, float size,
                            const engine::Color3& color) {
    engine::Text* label = engine::Text::create();
    label->setText(text);
    label->setFontSize(size);
    label->setColor(color);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition({x, 0});
    parent->addChild(label);
    StrokeLabel::addStrock(label, {0, 0, 0}, 2);
    label->setVisible(false);
    return label;
}

// The two pictures are loaded here just to be measured. With h_ = 100 and n = 3, the inner height
// is 3 * 108 + 15 = 339.
RankedRows::RankedRows(engine::ScrollView* scroll, int n, float top) : scroll_(scroll) {
    const engine::Size body = rowPicture(kBody)->getContentSize();
    left_ = rowPicture(kLeft)->getContentSize().width;
    h_ = body.height;
    w_ = body.width + left_;
    const float inner = static_cast<float>(n) * (h_ + kGap) + kTopMargin;
    scroll_->setInnerContainerSize({kInnerWidth, inner});
    top_ = top > 0 ? top : inner;
}

engine::Sprite* RankedRows::add(int i) const {
    engine::Sprite* row = rowPicture(kLeft);
    // Anchored at the left middle, hence half a height in y. With h_ = 100 and top_ = 339, row 0
    // sits at 274, row 1 at 166 and row 2 at 58, which leaves the 8 point gap below the last row.
    row->setAnchorPoint({0, 0.5f});
    row->setPosition({(scroll_->getSize().width - w_) / 2,
                      top_ - h_ / 2 - static_cast<float>(i) * (h_ + kGap) - kTopMargin});
    engine::Sprite* body = rowPicture(kBody);
    body->setAnchorPoint({0, 0.5f});
    body->setPosition({left_, 0});
    row->addChild(body);
    scroll_->addChild(row);
    return row;
}

void RankedRows::badge(engine::Sprite* row, int place) const {
    // Place 1 takes kMedals[0]; the range check keeps 0, negatives and 4 upwards out of the array
    // and sends them to the number atlas. The cast gives both branches one type.
    engine::Node* badge = place >= 1 && place <= 3
                              ? static_cast<engine::Node*>(rowPicture(kMedals[place - 1]))
                              : numberAtlas(place, "ui/font/paihang.png", 30, 38);
    badge->setPosition({left_ / 2, 0});
    row->addChild(badge);
}

}  // namespace ui::window::pvp
