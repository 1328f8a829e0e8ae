/*
 * Spreads the screen's calls over four component slots and carries their requests back to the
 * screen. The constructor binds the images and wraps a slot around each; bind(), clean() and
 * redraw() then pass down to the slots, while updateMoney() and updateMsg() pass up to the owner.
 */
#include "ui/window/tan_ke_sheng_ji_compnent.h"

#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "ui/widget_binder.h"
#include "ui/window/tan_ke_sheng_ji.h"
#include "ui/window/tan_ke_sheng_ji_pro.h"

namespace ui::window {

TanKeShengJiCompnent::TanKeShengJiCompnent(engine::Layout* root, TanKeShengJi* owner)
    : TankPage(root, owner) {
    Private::WidgetBinder bind(root, TanKeShengJi::FILE_NAME);
    panel_ = bind.need<engine::Widget>(PANEL);
    std::array<engine::ImageView*, kSlots> images{};
    for (int i = 0; i < kSlots; ++i) {
        // Image names count from 1 and slots from 0: slot 0 takes "img_imponent1".
        const std::string name = "img_imponent" + std::to_string(i + 1);
        images[i] = bind.need<engine::ImageView>(name.c_str(), panel_);
    }
    built_ = bind.ok();
    // No slot is made unless every image was found, since each slot is built on its image.
    if (!built_) return;
    for (int i = 0; i < kSlots; ++i) {
        slots_[i] = engine::Retained<TanKeShengJiPro>(
            engine::autoreleased(new TanKeShengJiPro(images[i], this)));
        built_ = built_ && slots_[i]->isBuilt();
    }
}

// A slot retained elsewhere can outlive this page, so it must first let go of its pointer back.
TanKeShengJiCompnent::~TanKeShengJiCompnent() {
    for (const auto& slot : slots_)
        if (slot) slot->detach();
}

void TanKeShengJiCompnent::bind() {
    for (const auto& slot : slots_)
        if (slot) slot->bind();
}

void TanKeShengJiCompnent::clean() {
    for (const auto& slot : slots_)
        if (slot) slot->clean();
}

void TanKeShengJiCompnent::redraw() {
    const int id = tankId();
    for (int i = 0; i < kSlots; ++i)
        if (slots_[i]) slots_[i]->updateData(id, i);
}

bool TanKeShengJiCompnent::isVisable() const { return panel_ && panel_->isVisible(); }

void TanKeShengJiCompnent::updateMoney() {
    if (owner_) owner_->updateUserInfo();
}

// This comes round again: onUpgrade() updates this page too, which redraws the slots.
void TanKeShengJiCompnent::updateMsg() {
    if (owner_) owner_->onUpgrade();
}

// An index outside 0 to 3 gives null.
TanKeShengJiPro* TanKeShengJiCompnent::getSlot(int index) const {
    return index >= 0 && index < kSlots ? slots_[index].get() : nullptr;
}

}  // namespace ui::window
