/*
 * Builds a taller card from four stacked pictures and fills it from a general's configuration row.
 * updateInfo also keeps the row's id and the skill level, which getBorderAndSkillPath later uses
 * to find the skill's picture. The halo is independent of the general and is switched by showHalo
 * alone until reset hides it.
 */
#include <string>

#include "engine/ui/image_view.h"
#include "game/general/general_manager.h"
#include "ui/controls/general_mini_card.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"

namespace ui::controls {

namespace {

constexpr const char* kDefaultType = "ui/GeneralCard/mini_typeWar_1.png";
constexpr const char* kDefaultBorder = "ui/GeneralCard/mini_borderWar_1.png";

std::string typePathOf(int type) {
    return "ui/GeneralCard/mini_typeWar_" + std::to_string(type) + ".png";
}
std::string borderPathOf(int quality) {
    return "ui/GeneralCard/mini_borderWar_" + std::to_string(quality) + ".png";
}

}  // namespace

GeneralMiniCardWar* GeneralMiniCardWar::create() {
    auto* card = new GeneralMiniCardWar();
    if (!card->init()) {
        card->release();
        return nullptr;
    }
    card->autorelease();
    return card;
}

bool GeneralMiniCardWar::init() {
    if (!engine::Widget::init()) return false;
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(kWidth, kHeight));
    // The halo first, so that it is drawn below the rest.
    halo_ = engine::ImageView::create();
    type_ = engine::ImageView::create();
    border_ = engine::ImageView::create();
    portrait_ = engine::ImageView::create();
    if (!halo_ || !type_ || !border_ || !portrait_) return false;
    for (engine::ImageView* part : {halo_, type_, border_}) {
        part->setPosition(kWidth / 2, kHeight / 2);
        addChild(part);
    }
    // The anchor is the middle of the top edge, so portraits of different heights hang from the
    // same line, at 79.5 + 59 = 138.5 of the card's 159, and the scale of 0.9 shrinks them towards
    // it.
    portrait_->setAnchorPoint(engine::Point(0.5f, 1.0f));
    portrait_->setPosition(kWidth / 2, kHeight / 2 + 59);
    addChild(portrait_);
    reset();
    return true;
}

void GeneralMiniCardWar::updateInfo(int generalConfigId, int skillLevel) {
    skillLevel_ = skillLevel;
    const GeneralConfig* row = utils::ConfigManager::getInstance()->getGeneralCfg(generalConfigId);
    // An unknown id keeps the pictures and generalId_ of the general shown before.
    if (!row) return;
    generalId_ = row->id;
    type_->loadTexture(typePathOf(row->generalType));
    border_->loadTexture(borderPathOf(row->quality));
    portrait_->loadTexture(row->cardImage);
    portrait_->setScale(0.9f);
    portrait_->setVisible(true);
}

void GeneralMiniCardWar::showHalo(int type) {
    if (type == 0) {
        halo_->setVisible(false);
        return;
    }
    // Any other non-zero type loads nothing and shows the halo with the picture it already has.
    if (type == 1) halo_->loadTexture("ui/GeneralCard/mini_bg1.png");
    if (type == 2) halo_->loadTexture("ui/GeneralCard/mini_bg2.png");
    halo_->setVisible(true);
}

void GeneralMiniCardWar::getBorderAndSkillPath(std::string& typePath, std::string& borderPath,
                                               std::string& skillPath) const {
    // The first two paths are read back from the widgets, so before the first successful
    // updateInfo they are the default pictures that reset loaded. The skill path is empty when no
    // skill is found for the kept id and level.
    typePath = type_->getTextureName();
    borderPath = border_->getTextureName();
    const SkillConfig* skill =
        game::general::GeneralManager::getInstance()->getGeneralSkillCfg(generalId_, skillLevel_);
    skillPath = skill ? skill->castImage : std::string();
}

void GeneralMiniCardWar::reset() {
    halo_->setVisible(false);
    type_->loadTexture(kDefaultType);
    border_->loadTexture(kDefaultBorder);
    portrait_->setVisible(false);
}

}  // namespace ui::controls
