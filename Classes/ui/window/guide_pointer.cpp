/*
 * Finds the arrow images under a pointer image, shows the one for a tutorial step and keeps the
 * pointer moving that way and back. The direction is the common index: it picks both the arrow and
 * the offset.
 */
#include "ui/window/guide_pointer.h"

#include <vector>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/core/node.h"
#include "engine/ui/image_view.h"
#include "ui/widget_binder.h"

namespace ui::window::Private {

GuideArrows bindArrows(WidgetBinder& bind, engine::Node* pointer) {
    GuideArrows arrows{};
    for (size_t i = 0; i < arrows.size(); ++i)
        arrows[i] =
            bind.need<engine::ImageView>(("img_iconBg_" + std::to_string(i)).c_str(), pointer);
    return arrows;
}

void showArrow(const GuideArrows& arrows, int direction) {
    for (size_t i = 0; i < arrows.size(); ++i)
        if (arrows[i]) arrows[i]->setVisible(static_cast<int>(i) == direction);
}

// Both legs end at absolute points, so repeats do not drift. With rest (100, 200) and direction 1
// the pointer reaches (100, 240) in 0.3 s and returns in another 0.3 s. The range check also
// guards the kAway index.
void bobPointer(engine::Node* pointer, const engine::Point& rest, int direction) {
    if (!pointer || !isPointerDirection(direction)) return;
    static constexpr engine::Point kAway[] = {
        {-kPointerReach, 0}, {0, kPointerReach}, {kPointerReach, 0}, {0, -kPointerReach}};
    const engine::Point& d = kAway[direction];
    const engine::Point out{rest.x + d.x, rest.y + d.y};
    pointer->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseSineOut::create(engine::MoveTo::create(kPointerBobSeconds, out)),
        engine::EaseSineIn::create(engine::MoveTo::create(kPointerBobSeconds, rest)))));
}

std::string firstStepText(const std::vector<std::string>& keys) {
    if (keys.empty()) return " ";
    return assert::LangHelper::getInstance()->getString(keys.front().c_str());
}

}  // namespace ui::window::Private
