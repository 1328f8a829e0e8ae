/*
 * Writes a component's bonus texts into three label and mark pairs, asking TankManager for each
 * text and for whether it applies to the tank. Callers use hide() and then fill().
 */
#include "ui/window/component_props.h"

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/tank/tank_manager.h"
#include "utils/config/army_tables.h"

namespace ui::window::Private {

namespace {

constexpr engine::Color3 kBonusFits{166, 166, 166};
constexpr engine::Color3 kExtraFits{209, 167, 62};
constexpr engine::Color3 kFitsNot{180, 180, 180};

}  // namespace

void ComponentProps::hide() const {
    for (engine::Text* label : labels) label->setVisible(false);
}

// Shows rows but never hides one, so without hide() first, labels of an earlier component would
// remain.
void ComponentProps::fill(const TankConfig* tank, const TankComponentConfig& component,
                          const std::vector<GeneralHelp>& extras) const {
    const game::tank::TankManager* tanks = game::tank::TankManager::getInstance();
    auto row = [&](int i, const std::string& text, bool fits, engine::Color3 fitColour) {
        labels[i]->setVisible(true);
        labels[i]->setText(text);
        labels[i]->setColor(fits ? fitColour : kFitsNot);
        marks[i]->setVisible(true);
        marks[i]->loadTexture(fits ? OK_MARK : DOT_MARK);
        marks[i]->setScale(fits ? kOkScale : kDotScale);
    };
    // Without a bonus row 0 is left untouched, and the extras still start at row 1.
    if (!component.addProps.empty()) {
        const CompontentAddProp& entry = component.addProps.front();
        row(0, tanks->getComponentProDes(entry, component.percentBonus),
            tanks->isComponentProOk(tank, entry), kBonusFits);
    }
    // Extras 0 and 1 go to rows 1 and 2; further ones are ignored, as there are only three rows.
    for (size_t i = 0; i < extras.size() && i < 2; ++i)
        row(static_cast<int>(i) + 1, tanks->getComponentExtraProDes(extras[i]),
            tanks->isComponentExtraProOk(tank, extras[i]), kExtraFits);
}

}  // namespace ui::window::Private
