// StrokeLabel: a text with an outline, baked once into a render texture and
// shown afterwards as one sprite.
//
//   StrokeLabel::addStrock(txtLevel, {0, 0, 0}, 2);   // outline a layout label
//
// Baking draws a copy of the text in the outline colour, additively, around
// a circle of the outline width (every 30 / width degrees, at least one
// degree: 24 passes at width 2, 12 at width 1), then once in the text colour
// at the centre. The node is the text's size grown by twice the width. When
// no render texture can be made the plain text stands in the node instead.
//
// addStrock puts the outline beside the label, in the label's parent one z
// above it, and hides nothing: the label keeps the visibility it had. The
// label's user data links it to its outline, so outlining again replaces the
// outline; the link is cleared when the outline goes, whoever removes it.
//
// Engine thread only.
#pragma once

#include "engine/base/geometry.h"
#include "engine/base/object.h"
#include "engine/core/node.h"

namespace engine {
class Label;
class Sprite;
class Text;
}  // namespace engine

class StrokeLabel : public engine::Node {
public:
    // Autoreleased; returned whether or not the bake succeeded (null only for
    // a null label).
    static StrokeLabel* create(engine::Label* label, const engine::Color3& outline,
                               const engine::Color3& text, float width);
    // Outlines the layout label in place (see above); the outline node, or
    // null when the label is null or has no parent.
    static StrokeLabel* addStrock(engine::Text* label, const engine::Color3& outline, float width);
    // The outline node a label shows now, or null.
    static StrokeLabel* outlineOf(const engine::Text* label);

    ~StrokeLabel() override;
    // Bakes the texture; false when no render texture could be made (the
    // label is then the node's child).
    bool init() override;

    // The sprite of the baked texture; null when the bake failed.
    engine::Sprite* getSprite() const { return sprite_; }
    engine::Label* getLabel() const { return label_.get(); }
    const engine::Color3& getOutlineColor() const { return outlineColor_; }
    const engine::Color3& getTextColor() const { return textColor_; }
    float getStrokeWidth() const { return width_; }
    // How often the bake drew the text: the outline passes and the centre.
    unsigned getDrawCount() const { return draws_; }
    // The degrees between two outline passes for a width.
    static int stepDegrees(float width);

private:
    StrokeLabel(engine::Label* label, const engine::Color3& outline, const engine::Color3& text,
                float width);

    engine::Sprite* sprite_ = nullptr;  // a child
    engine::Retained<engine::Label> label_;
    engine::Color3 outlineColor_;
    engine::Color3 textColor_;
    float width_;
    unsigned draws_ = 0;
    // The layout label this node outlines (held, so that its link can be
    // cleared when this node goes); null for a node made by create alone.
    engine::Retained<engine::Text> owner_;
};
