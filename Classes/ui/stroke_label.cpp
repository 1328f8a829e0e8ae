/*
 * Bakes outlined text by drawing one label repeatedly into an off-screen canvas and showing the
 * resulting texture through a child sprite. create runs init, which does the whole bake at once,
 * so later changes to the label do not reach a finished picture. addStrock bakes a copy of a
 * layout label, then ties the two together: the node holds a reference to the label, and the
 * label's user data points back, so that user data must carry nothing else.
 */
#include "ui/stroke_label.h"

#include <cmath>
#include <numbers>

#include "engine/assets/texture_cache.h"
#include "engine/draw/label.h"
#include "engine/draw/render_texture.h"
#include "engine/draw/sprite.h"
#include "engine/ui/text.h"

namespace {

constexpr int kFullTurn = 360;
constexpr float kDegreesOfWidthOne = 30;

// Whole pixels of a grown size; a size that is not a number gives 0, which
// the render texture refuses.
int wholePixels(float size) { return std::isfinite(size) ? static_cast<int>(size) : 0; }

}  // namespace

StrokeLabel::StrokeLabel(engine::Label* label, const engine::Color3& outline,
                         const engine::Color3& text, float width)
    : label_(label), outlineColor_(outline), textColor_(text), width_(width) {}

StrokeLabel::~StrokeLabel() {
    // The label may already point at a newer outline, so only a link that still names this node is
    // cleared.
    if (owner_ && owner_->getUserData() == this) owner_->setUserData(nullptr);
}

StrokeLabel* StrokeLabel::create(engine::Label* label, const engine::Color3& outline,
                                 const engine::Color3& text, float width) {
    if (label == nullptr) return nullptr;
    auto* node = new StrokeLabel(label, outline, text, width);
    node->init();
    return engine::autoreleased(node);
}

int StrokeLabel::stepDegrees(float width) {
    // A width of 0 or below (or not a number) would divide by nothing: the
    // finest step stands in.
    if (!(width > 0)) return 1;
    const float step = kDegreesOfWidthOne / width;
    // Width 7 gives 4.28, cut to 4 degrees and 90 passes; width 40 gives 0.75, raised to 1, since
    // a step of 0 would never end the bake's loop.
    return step >= 1 ? static_cast<int>(std::fmin(step, kFullTurn)) : 1;
}

bool StrokeLabel::init() {
    if (!engine::Node::init()) return false;
    engine::Label* label = label_.get();
    const engine::Size textSize = label->getContentSize();
    const int w = wholePixels(textSize.width + 2 * width_);
    const int h = wholePixels(textSize.height + 2 * width_);
    engine::RenderTexture* canvas = engine::RenderTexture::create(w, h);
    if (canvas == nullptr) {
        // Nothing on the label has been changed yet, so the fallback shows it as it was passed in.
        addChild(label);
        return false;
    }
    label->setColor(outlineColor_);
    const engine::BlendFunc blend = label->getBlendFunc();
    // The outline passes add to what the canvas already holds; the saved blend is put back before
    // the centre pass, which must not add the text colour that way.
    label->setBlendFunc({engine::BlendFactor::SrcAlpha, engine::BlendFactor::One});
    label->setAnchorPoint({0.5f, 0.5f});

    const float cx = static_cast<float>(w) / 2, cy = static_cast<float>(h) / 2;
    canvas->begin();
    for (int angle = 0, step = stepDegrees(width_); angle < kFullTurn; angle += step) {
        const double radians = angle * std::numbers::pi / 180;
        // For a 50 by 20 text at width 2 the canvas is 54 by 24, its centre (27, 12), and the
        // first pass lands at (27, 14).
        label->setPosition(cx + static_cast<float>(std::sin(radians)) * width_,
                           cy + static_cast<float>(std::cos(radians)) * width_);
        canvas->visit(label);
    }
    label->setColor(textColor_);
    label->setBlendFunc(blend);
    label->setPosition(cx, cy);
    canvas->visit(label);
    canvas->end();
    draws_ = canvas->getDrawCount();

    canvas->getTexture()->setNearestSampling(true);
    sprite_ = engine::Sprite::createWithTexture(canvas->getTexture());
    if (sprite_ == nullptr) {
        addChild(label);
        return false;
    }
    setContentSize(sprite_->getContentSize());
    sprite_->setAnchorPoint({0, 0});
    sprite_->setPosition(0, 0);
    sprite_->setFlipY(true);
    addChild(sprite_);
    return true;
}

StrokeLabel* StrokeLabel::outlineOf(const engine::Text* label) {
    return label ? static_cast<StrokeLabel*>(label->getUserData()) : nullptr;
}

StrokeLabel* StrokeLabel::addStrock(engine::Text* label, const engine::Color3& outline,
                                    float width) {
    if (label == nullptr) return nullptr;
    // The earlier outline leaves (its going clears the link).
    if (StrokeLabel* earlier = outlineOf(label)) {
        // Both ends are untied before the removal. This happens before the parent is checked, so a
        // null result can still have taken the old outline away.
        label->setUserData(nullptr);
        earlier->owner_.reset();
        earlier->removeFromParent();
    }
    engine::Node* parent = label->getParent();
    if (parent == nullptr) return nullptr;
    const bool visible = label->isVisible();
    label->setVisible(true);

    engine::Label* source = label->getRenderer();
    engine::Label* copy =
        engine::Label::create(source->getString(), source->getFontName(), source->getFontSize());
    copy->setColor(label->getColor());
    StrokeLabel* node = create(copy, outline, label->getColor(), width);
    if (node == nullptr) return nullptr;

    node->setAnchorPoint(label->getAnchorPoint());
    node->setPosition(label->getPositionX() - width / 2, label->getPositionY() - width / 2);
    node->owner_.reset(label);
    label->setUserData(node);
    parent->addChild(node, label->getZOrder() + 1);
    label->setVisible(visible);
    return node;
}
