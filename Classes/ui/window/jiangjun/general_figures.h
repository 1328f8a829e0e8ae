// The numbers the general windows draw the same way: figures as text, the
// experience of a level, its percent, and the money look of a price.
#pragma once

#include <cstdio>
#include <string>

#include "engine/base/geometry.h"
#include "engine/core/node.h"
#include "game/general/general_manager.h"
#include "game/root/money_type.h"
#include "ui/controls/resource_looks.h"
#include "utils/config/cells.h"
#include "utils/config/general_tables.h"

namespace ui::window::jiangjun {

// A float figure with six significant digits.
inline std::string figureText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

// The experience from `level` to the next.
inline int neededExp(const GeneralConfig& config, int level) {
    return config.levelCost.expToNext(level);
}

// The whole percent of `exp` of a need; a need of 0 or less shows 0 %.
inline int expPercent(int exp, int need) {
    if (need <= 0) return 0;
    return static_cast<int>(static_cast<long long>(exp) * 100 / need);
}

// The picture and colour of a price: 1 cash, anything else coins.
inline const controls::ResourceLook& moneyLook(int moneyType) {
    return controls::lookOf(static_cast<MoneyType>(moneyType) == MoneyType::Cash
                                ? controls::Resource::Cash
                                : controls::Resource::Coin);
}

inline std::string levelText(int level) { return "Lv." + std::to_string(level); }

// What stage k (1 to 3) adds to the tanks.
inline const GeneralAddProp& stageBonus(const GeneralConfig& config, int k) {
    return k == 1 ? config.soldierProp1 : k == 2 ? config.soldierProp2 : config.soldierProp3;
}

// The text of stage k's bonus.
inline std::string stageBonusText(const GeneralConfig& config, int k) {
    const GeneralAddProp& b = stageBonus(config, k);
    return game::general::GeneralManager::getInstance()->getGeneralAddPropDescribe(
        b.mapType, b.country, b.tankType, b.prop, static_cast<float>(b.value), b.isPercent, false);
}

// A reached stage row's tick, `gap` right of the end of its text, same height.
inline void placeAfter(engine::Node* text, engine::Node* tick, float gap) {
    tick->setPosition(
        {text->getPositionX() + text->getContentSize().width * text->getScaleX() + gap,
         text->getPositionY()});
}

}  // namespace ui::window::jiangjun
