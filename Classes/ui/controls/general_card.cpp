/*
 * Shows one general or tool on a card that lies face down or face up, and plays the turn and bomb
 * effects on it. init loads the layout and finds its widgets; after that a fill method sets texts
 * and pictures. updateInfo leaves the card face up, while the other two fills finish with reset,
 * so their content waits behind defaultFace_ until showTurnEffect has played and
 * showLotteryCardInfo reveals it. fromTool_, masked_, new_ and selected_ carry what the fill
 * learned over to that later moment. The card holds a reference to both effects and gives it up
 * through dropEffect.
 */
#include "ui/controls/general_card.h"

#include <initializer_list>
#include <string>

#include "assert/lang_helper.h"
#include "battlefield/bullet/effect.h"
#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "game/plan/plan_manager.h"
#include "net/protocol/codes.h"
#include "ui/controls/resource_looks.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/economy_tables.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/string_helpers.h"

namespace ui::controls {

namespace {

using net::protocol::game::BagTypeCode;

constexpr const char* kToolCountry = "ui/icon/country/country_card_0.png";
constexpr float kTurnEffectX = -94;
constexpr int kTurnEffectZ = 100;
constexpr float kBombScale = 4;
constexpr engine::Point kBombPosition{-478, -10};
constexpr int kBombEffectZ = -2;

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// The picture and number colour of a tool's resource, by its kind; null for
// kinds that keep what the card had.
const ResourceLook* toolLook(BagTypeCode kind) {
    switch (kind.code()) {
        case BagTypeCode::COIN: return &lookOf(Resource::Coin);
        case BagTypeCode::CASH: return &lookOf(Resource::Cash);
        case BagTypeCode::ENERGY: return &lookOf(Resource::Energy);
        default: return nullptr;
    }
}

}  // namespace

GeneralCard* GeneralCard::create() {
    auto* card = new GeneralCard();
    if (!card->init()) {
        card->release();
        return nullptr;
    }
    card->autorelease();
    return card;
}

GeneralCard::~GeneralCard() {
    dropEffect(bombEffect_);
    dropEffect(turnEffect_);
    if (root_) root_->release();
}

bool GeneralCard::init() {
    if (!engine::Widget::init()) return false;
    auto* root =
        dynamic_cast<engine::Layout*>(engine::LayoutReader::instance().widgetFromFile(FILE_NAME));
    if (!root) {
        engine::log("layout %s: no layout root", FILE_NAME);
        return false;
    }
    root_ = root;
    root_->retain();
    // The scaled size centres the layout on the card's origin: a root of 200 by 300 at scale 0.5
    // gives 100 by 150 and the position (-50, -75).
    const engine::Size size = root_->getSize();
    const float width = size.width * root_->getScaleX();
    const float height = size.height * root_->getScaleY();
    root_->setPosition(-width / 2, -height / 2);
    addChild(root_);
    if (!findParts()) return false;
    ignoreContentAdaptWithSize(false);
    setSize(engine::Size(width, height));
    // Touches nearly every widget, so it has to come after findParts. It leaves a new card face
    // down.
    reset();
    return true;
}

bool GeneralCard::findParts() {
    ui::window::Private::WidgetBinder parts(root_, FILE_NAME);
    toolBg_ = parts.need<engine::ImageView>("img_toolBg");
    toolDescribe_ = parts.need<engine::Text>("txt_des", toolBg_);
    toolIcon_ = parts.need<engine::ImageView>("img_icon", toolBg_);
    toolNumber_ = parts.need<engine::AtlasText>("atl_num", toolBg_);
    mask_ = parts.need<engine::ImageView>("img_mask");
    inPlan_ = parts.need<engine::ImageView>("img_inPlan");
    quality_ = parts.need<engine::ImageView>("bg_quality");
    defaultFace_ = parts.need<engine::ImageView>("img_default");
    newSign_ = parts.need<engine::ImageView>("img_new");
    newLight_ = parts.need<engine::ImageView>("img_newLight");
    topSelected_ = parts.need<engine::ImageView>("img_selected");
    chooseLight_ = parts.need<engine::ImageView>("img_chooseLight");
    costBg_ = parts.need<engine::ImageView>("cost_bg");
    cost_ = parts.need<engine::AtlasText>("txt_cost", costBg_);
    powerBg_ = parts.need<engine::ImageView>("power_bg");
    powerIcon_ = parts.need<engine::ImageView>("img_power", powerBg_);
    power_ = parts.need<engine::Text>("txt_power", powerBg_);
    nameBg_ = parts.need<engine::ImageView>("img_nameBg");
    name_ = parts.need<engine::BitmapText>("font_name", nameBg_);
    skillBg_ = parts.need<engine::ImageView>("img_skillBg");
    skill_ = parts.need<engine::Text>("txt_skill", skillBg_);
    country_ = parts.need<engine::ImageView>("img_country");
    levelBg_ = parts.need<engine::ImageView>("bg_level");
    level_ = parts.need<engine::BitmapText>("txt_level", levelBg_);
    star_ = parts.need<engine::ImageView>("img_star");
    // The portrait is the root's own "img_icon", beside the tool's.
    portrait_ = dynamic_cast<engine::ImageView*>(root_->getChildByName("img_icon"));
    if (parts.ok() && !portrait_) engine::log("layout %s: widget img_icon is missing", FILE_NAME);
    // One missing widget makes init, and with it create, fail; this is why the other methods use
    // these pointers without a check.
    return parts.ok() && portrait_;
}

// Quality 4 gives "ui/GeneralCard/cardbg_4.png". It is loaded as a sprite frame, while the
// country, portrait and stage pictures name no texture type.
void GeneralCard::showQuality(int quality) {
    quality_->loadTexture("ui/GeneralCard/cardbg_" + std::to_string(quality) + ".png",
                          engine::TextureType::Frame);
}

void GeneralCard::showCountry(int country) {
    country_->loadTexture("ui/icon/country/country_card_" + std::to_string(country) + ".png");
}

void GeneralCard::showPortrait(const std::string& path) { portrait_->loadTexture(path); }

void GeneralCard::showStage(int stage) {
    star_->loadTexture("ui/icon/general/img_jinjie" + std::to_string(stage) + ".png");
}

void GeneralCard::updateInfo(game::RecordId generalId, bool isNew, bool greyIfUnusable) {
    id_ = generalId;
    fromTool_ = false;
    masked_ = false;
    // reset hides the new sign, the cost and the power, so the setters that may show them have to
    // follow it.
    reset();
    setNew(isNew);
    setTopSelected(false);
    setInPlanSign(false);
    setDownShow(true);
    defaultFace_->setVisible(false);

    game::general::GeneralManager* generals = game::general::GeneralManager::getInstance();
    const game::general::GeneralManager::GeneralData* general = generals->getGeneralData(generalId);
    if (!general || !general->config) return;
    const GeneralConfig* row = general->config;
    configId_ = row->id;

    showQuality(row->quality);
    for (engine::Widget* part : std::initializer_list<engine::Widget*>{
             quality_, nameBg_, skillBg_, powerBg_, country_, portrait_, levelBg_})
        part->setVisible(true);
    toolBg_->setVisible(false);
    mask_->setVisible(false);

    showCountry(row->country);
    showPortrait(row->cardImage);
    // Level 12 of 50 reads "Lv.12"; at 50 or above the text is "MAX".
    level_->setText(general->level < row->maxLevel ? "Lv." + std::to_string(general->level)
                                                   : "MAX");
    name_->setText(text(row->name));
    power_->setText(std::to_string(general->power));

    const utils::ConfigManager* config = utils::ConfigManager::getInstance();
    skill_->setText(
        config->getSkillDescribe(config->getSkillDescribe(row->skill, general->skillLevel)));
    costBg_->setVisible(true);
    cost_->setStringValue(std::to_string(row->skill ? row->skill->cost : 0));

    // reset has already hidden star_, so a row without a badge shows none.
    if (row->stageBadge > 0) {
        showStage(row->stageBadge);
        star_->setVisible(true);
    }
    if (greyIfUnusable) {
        const bool usable = generals->isGeneralCanGo(general);
        ui::WindowManager::colorSprite(portrait_, kPressedGrey, usable);
        ui::WindowManager::colorSprite(country_, kPressedGrey, usable);
    }
}

// Fills the card from a config row alone, with no owned general behind it, hence kNoGeneral. The
// card ends face down, ready for showTurnEffect.
void GeneralCard::updateInfoNotSelfGen(int generalConfigId, bool isNew, bool selected) {
    id_ = kNoGeneral;
    fromTool_ = false;
    masked_ = false;
    setNew(isNew);
    setSelected(selected);
    setTopSelected(false);
    setInPlanSign(false);
    setDownShow(true);

    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    GeneralConfig* row = config->getGeneralCfg(generalConfigId);
    if (!row) return;
    showQuality(row->quality);
    configId_ = row->id;
    showCountry(row->country);
    showPortrait(row->cardImage);
    name_->setText(text(row->name));

    if (row->skill && !row->skill->describe.empty())
        skill_->setText(config->getSkillDescribe(config->getSkillDescribe(row->skill, 1)));
    else
        skill_->setText(" ");
    // A row without a skill leaves the cost empty here, where updateInfo writes 0.
    cost_->setStringValue(row->skill ? std::to_string(row->skill->cost) : std::string());
    if (row->stageBadge > 0) showStage(row->stageBadge);

    // A general of this row as it would be drawn: level 1, skill level 1.
    game::general::GeneralManager::GeneralData draft;
    // getGeneralPower works on a general's data, not on a config row, so a temporary one is filled
    // in for the call.
    draft.generalId = row->id;
    draft.level = 1;
    draft.skillLevel = 1;
    draft.config = row;
    power_->setText(
        std::to_string(game::general::GeneralManager::getInstance()->getGeneralPower(&draft)));
    level_->setText("Lv.1");
    // Comes last because the setters above made parts visible. new_ and selected_ keep their
    // values, which showLotteryCardInfo and showBombEffectEnd read later.
    reset();
}

void GeneralCard::updateInfoWithTool(int toolId) {
    id_ = kNoGeneral;
    fromTool_ = true;
    const ToolConfig* tool = utils::ConfigManager::getInstance()->getToolCfg(toolId);
    if (!tool) return;

    std::string describe = text(tool->describe);
    StringReplace(describe, "_", std::to_string(tool->value));
    // For this kind the value is a general's config id. With value 1203 the call draws general
    // 1203 and turns fromTool_ back to false, so the later reveal takes the branch for generals.
    if (tool->type == BagTypeCode::GENERAL_DEBRIS) {
        updateInfoNotSelfGen(tool->value, false, false);
        // This line and the next must follow the call, which writes the general's own skill text
        // and clears masked_.
        skill_->setText(describe);
        masked_ = true;
        return;
    }

    showQuality(tool->quality);
    configId_ = tool->id;
    showPortrait(tool->icon);
    name_->setText(text(tool->name));
    country_->loadTexture(kToolCountry);
    skill_->setText(" ");
    toolDescribe_->setText(describe);
    toolNumber_->setStringValue(std::to_string(tool->value));
    if (const ResourceLook* look = toolLook(tool->type)) {
        toolIcon_->loadTexture(look->icon, engine::TextureType::Frame);
        toolNumber_->setColor(look->color);
    }
    // Turns the card face down. fromTool_ stays true and sends showLotteryCardInfo into its tool
    // branch.
    reset();
}

void GeneralCard::setNew(bool isNew) {
    new_ = isNew;
    newSign_->setVisible(isNew);
    newLight_->setVisible(isNew);
}

// newLight_ is shared with setNew, so the later of the two calls decides whether it shows.
// selected_ is kept for showBombEffectEnd, where it makes chooseLight_ pulse.
void GeneralCard::setSelected(bool selected) {
    newLight_->setVisible(selected);
    selected_ = selected;
}

void GeneralCard::setTopSelected(bool visible, int) { topSelected_->setVisible(visible); }

bool GeneralCard::isTopSelected() const { return topSelected_->isVisible(); }

// The plan is searched by id_, so that must be set first; with show false the manager is not
// asked. reset does not touch inPlan_, so updateInfo and updateInfoNotSelfGen clear it through
// this method.
void GeneralCard::setInPlanSign(bool show) {
    inPlan_->setVisible(show && game::plan::PlanManager::getInstance()->isGeneralInPlan(id_));
}

void GeneralCard::setInPlanSignAlways(bool show) { inPlan_->setVisible(show); }

void GeneralCard::setDownShow(bool show) {
    costBg_->setVisible(show);
    powerBg_->setVisible(show);
}

// Hides the content without clearing it: texts, pictures and flags stay, so that
// showLotteryCardInfo can bring them back.
void GeneralCard::reset() {
    for (engine::Widget* part : std::initializer_list<engine::Widget*>{
             quality_, country_, portrait_, nameBg_, levelBg_, skillBg_, powerBg_, newSign_,
             newLight_, topSelected_, chooseLight_, costBg_, toolBg_, mask_, star_})
        part->setVisible(false);
    defaultFace_->setVisible(true);
    // A turn cut short has hidden the card; the back shows again.
    root_->setVisible(true);
    // The pulse started by showBombEffectEnd repeats forever and would otherwise go on while the
    // light is hidden.
    chooseLight_->stopAllActions();
    dropEffect(bombEffect_);
    dropEffect(turnEffect_);
}

// Turns a filled card face up, by fromTool_ either as a tool or as a general. Neither branch
// touches levelBg_, so after a fill that finished with reset the level stays hidden.
void GeneralCard::showLotteryCardInfo() {
    if (fromTool_) {
        for (engine::Widget* part : std::initializer_list<engine::Widget*>{
                 portrait_, nameBg_, skillBg_, toolBg_, quality_, country_})
            part->setVisible(true);
        for (engine::Widget* part : std::initializer_list<engine::Widget*>{
                 defaultFace_, newSign_, topSelected_, costBg_, powerBg_, chooseLight_})
            part->setVisible(false);
        return;
    }
    defaultFace_->setVisible(false);
    quality_->setVisible(true);
    country_->setVisible(true);
    portrait_->setVisible(true);
    nameBg_->setVisible(true);
    skillBg_->setVisible(true);
    toolBg_->setVisible(false);
    // reset hid the sign but left new_ alone, so the value given to setNew still decides.
    newSign_->setVisible(new_);
    topSelected_->setVisible(false);
    costBg_->setVisible(true);
    powerBg_->setVisible(true);
    chooseLight_->setVisible(false);
    star_->setVisible(true);
    if (masked_) mask_->setVisible(true);
}

// Takes the member by reference and clears it before stopping the effect, so nothing reached from
// here finds a pointer to an effect on its way out. The release matches the retain made when the
// effect was shown, and keeps the object alive until the last line. A null effect is allowed,
// which lets reset and the destructor call this at any time.
void GeneralCard::dropEffect(battlefield::bullet::Effect*& effect) {
    if (!effect) return;
    battlefield::bullet::Effect* dropped = effect;
    effect = nullptr;
    dropped->stop();
    dropped->removeFromParentAndCleanup(true);
    dropped->release();
}

// Plays the turn over a hidden card; the content appears only in showTurnEffectEnd, so the card
// must have been filled before.
void GeneralCard::showTurnEffect() {
    root_->setVisible(false);
    dropEffect(turnEffect_);
    const EffectData data{kTurnEffect, 0, 0};
    battlefield::bullet::Effect* effect = battlefield::bullet::Effect::create(&data);
    if (!effect) return;  // the owner shows the card
    turnEffect_ = effect;
    turnEffect_->retain();
    turnEffect_->setPositionX(kTurnEffectX);
    turnEffect_->bind(this, engine::handler(&GeneralCard::showTurnEffectEnd));
    // Added to the card and not to root_, because root_ is hidden and would hide the effect with
    // it.
    addChild(turnEffect_, kTurnEffectZ);
    turnEffect_->start(false);
}

// The card is revealed at once, while the effect fades out over it for 0.2 seconds. The effect
// therefore has to stay held until showTurnEffectFadeOutEnd drops it. With a null effect only the
// reveal happens.
void GeneralCard::showTurnEffectEnd(engine::Node* effect) {
    if (effect)
        effect->runAction(engine::Sequence::create(
            engine::FadeOut::create(0.2f),
            engine::CallFunc::create(this,
                                     engine::handler(&GeneralCard::showTurnEffectFadeOutEnd))));
    root_->setVisible(true);
    showLotteryCardInfo();
}

void GeneralCard::showTurnEffectFadeOutEnd() { dropEffect(turnEffect_); }

// A second call drops the effect still playing, so at most one is held. If none can be created,
// showBombEffectEnd is not bound and chooseLight_ stays as it was.
void GeneralCard::showBombEffect() {
    dropEffect(bombEffect_);
    const EffectData data{kBombEffect, 0, 0};
    battlefield::bullet::Effect* effect = battlefield::bullet::Effect::create(&data);
    if (!effect) return;
    bombEffect_ = effect;
    bombEffect_->retain();
    bombEffect_->setScale(kBombScale);
    bombEffect_->setPosition(kBombPosition);
    bombEffect_->bind(this, engine::handler(&GeneralCard::showBombEffectEnd));
    addChild(bombEffect_, kBombEffectZ);
    bombEffect_->start(false);
}

// Swaps the finished effect for chooseLight_. showLotteryCardInfo hides that light, so it stays on
// only if the reveal came earlier.
void GeneralCard::showBombEffectEnd(engine::Node*) {
    dropEffect(bombEffect_);
    chooseLight_->setVisible(true);
    chooseLight_->stopAllActions();
    // Only a selected card pulses: one second up to opacity 255, one second down to 100, a cycle
    // of two seconds. The stop above keeps a repeated call from running two pulses at once.
    if (selected_)
        chooseLight_->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::FadeTo::create(1.0f, 255), engine::FadeTo::create(1.0f, 100))));
}

}  // namespace ui::controls
