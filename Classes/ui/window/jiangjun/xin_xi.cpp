/*
 * Presents one general in full: card, skill, level figures, experience bar and the bonus rows of
 * its stages. Only the general's id is kept, and every part looks the record up again, so a part
 * can be refreshed alone after an upgrade. The window pops in with a scale animation and accepts
 * touches only once that has ended; closing unbinds them first and then shrinks the window. The
 * level and skill buttons open further windows that report back through a result handler, which
 * redraws the parts concerned.
 */
#include "ui/window/jiangjun/xin_xi.h"

#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/general_card.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/jiangjun/general_figures.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/config/unit_tables.h"
#include "utils/string_helpers.h"

namespace ui::window::jiangjun {

namespace {

using controls::GeneralCard;
using game::general::GeneralManager;
using General = GeneralManager::GeneralData;

// Together these make the opening: 0.15 s from nothing to 105 percent, then 0.05 s back to full
// size. The touch handlers are therefore bound about 0.2 s after onEnter().
constexpr float kPopScale = 1.05f;
constexpr float kPopSeconds = 0.15f;
constexpr float kSettleSeconds = 0.05f;
constexpr float kShrinkSeconds = 0.1f;
constexpr float kOutline = 2.0f;
constexpr engine::Color3 kBlack{0, 0, 0};

GeneralManager* generals() { return GeneralManager::getInstance(); }
utils::ConfigManager* config() { return utils::ConfigManager::getInstance(); }
std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }
void guide(int button) {
    game::guide::GuideManager::getInstance()->onWindowBtn(toInt(WindowId::XinXi), button);
}

void dropOutline(engine::Text* label) {
    if (StrokeLabel* outline = StrokeLabel::outlineOf(label)) outline->removeFromParent();
}

}  // namespace

XinXi* XinXi::create() { return Private::createWindow<XinXi>(); }

XinXi::~XinXi() {
    // Balances the retain() in init(). The pointer is still null when init() failed before the
    // card was made.
    if (card_) card_->release();
}

bool XinXi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    bg_ = bind.need<engine::Widget>("img_bg");
    close_ = bind.need<engine::Button>("btn_close", bg_);
    upLevel_ = bind.need<engine::Button>("btn_up_level", bg_);
    upSkill_ = bind.need<engine::Button>("btn_up_skill", bg_);
    upStage_ = bind.need<engine::Button>("btn_up_stage", bg_);
    engine::Widget* cardPlace = bind.need<engine::Widget>("img_card", bg_);
    country_ = bind.need<engine::ImageView>("img_country", bg_);
    engine::Widget* exp = bind.need<engine::Widget>("bg_exp", bg_);
    // The name "txt_level" is used under the experience background and again in each stage row, so
    // these lookups must be given their parent to find the right label.
    level_ = bind.need<engine::Text>("txt_level", exp);
    bar_ = bind.need<engine::LoadingBar>("exp_bar", exp);
    head_ = bind.need<engine::Widget>("bar_head", exp);
    jindu_ = bind.need<engine::Text>("txt_jindu", exp);
    hp_ = bind.need<engine::Text>("txt_hp", bg_);
    atk_ = bind.need<engine::Text>("txt_atk", bg_);
    def_ = bind.need<engine::Text>("txt_def", bg_);
    skillName_ = bind.need<engine::Text>("txt_skName", bg_);
    skillDes_ = bind.need<engine::Text>("txt_skillDes", bg_);
    needTank_ = bind.need<engine::Text>("txt_needTank", bg_);
    needTank2_ = bind.need<engine::Text>("txt_needTank2", bg_);
    engine::Widget* passive = bind.need<engine::Widget>("txt_passtive", bg_);
    for (int k = 1; k <= kStageRows; ++k) {
        // Stages count from 1, in the widget names and in general->stage, while the array counts
        // from 0. "img_star_1" is therefore stages_[0], and updateStage() uses the same shift.
        StageRow& row = stages_[size_t(k - 1)];
        row.row = bind.need<engine::Widget>(("img_star_" + std::to_string(k)).c_str(), bg_);
        row.text = bind.need<engine::Text>("txt", row.row);
        row.level = bind.need<engine::Text>("txt_level", row.row);
        row.ok = bind.need<engine::Widget>("ok", row.row);
    }
    if (!bind.ok()) return false;
    card_ = GeneralCard::create();
    if (!card_) return false;
    // The window keeps its own reference besides the place in the widget tree, so card_ stays
    // valid until the destructor whatever happens to the tree.
    card_->retain();
    card_->setScale(1.0f);
    card_->setPosition(cardPlace->getPosition());
    bg_->addChild(card_, kCardZ);
    passive->setVisible(false);
    needTank_->setVisible(false);
    needTank2_->setVisible(false);
    getRoot()->setTouchEnabled(true);
    return true;
}

bool XinXi::post(game::RecordId generalId) {
    const General* general = generals()->getGeneralData(generalId);
    if (!general || !general->config) return true;
    // Has to be set before the updates below, since each of them finds its general through this
    // member.
    generalId_ = generalId;
    updateCard();
    updateSkill();
    updateLevel();
    updateStage();
    country_->loadTexture("ui/icon/country/country_icon_" +
                          std::to_string(general->config->country) + ".png");
    return true;
}

void XinXi::onEnter() {
    BaseWindow::onEnter();
    // Stops a scale action left from an earlier showing, which would otherwise work against this
    // one. The callback comes last in the sequence, so touches during the pop do nothing.
    bg_->stopAllActions();
    bg_->setScale(0);
    bg_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kPopSeconds, kPopScale),
        engine::ScaleTo::create(kSettleSeconds, 1.0f),
        engine::CallFunc::create(this, engine::handler(&XinXi::onPopped))));
}

void XinXi::onPopped() { bindHandlers(true); }

void XinXi::onExit() {
    generalId_ = 0;
    // Also cancels a pending onPopped(), which would bind the handlers again after the next line
    // has removed them.
    bg_->stopAllActions();
    bindHandlers(false);
    BaseWindow::onExit();
}

void XinXi::bindHandlers(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    auto touch = [&](engine::Widget* widget, engine::TouchHandler handler) {
        widget->addTouchEventListener(target, on ? handler : nullptr);
    };
    touch(close_, engine::handler(&XinXi::onCloseTouch));
    // The root shares the close button's handler, so a touch that lands on the root itself closes
    // the window as well.
    touch(getRoot(), engine::handler(&XinXi::onCloseTouch));
    touch(upLevel_, engine::handler(&XinXi::onLevelTouch));
    touch(upSkill_, engine::handler(&XinXi::onSkillTouch));
}

// ---- parts ----

void XinXi::updateCard() { card_->updateInfo(generalId_, false, true); }

void XinXi::updateSkill() {
    const General* general = generals()->getGeneralData(generalId_);
    if (!general || !general->config) return;
    SkillConfig* skill = general->config->skill;
    if (!skill) {
        // A general without a skill gets a blank name and the "skill_nil" text, so nothing of the
        // previously shown general remains in the labels.
        skillName_->setText(" ");
        skillDes_->setText(text("skill_nil"));
        return;
    }
    // The configured name is a key into the language texts, not the text itself. At skill level 3
    // the label reads as that text followed by " Lv.3".
    skillName_->setText(text(skill->name.c_str()) + " Lv." + std::to_string(general->skillLevel));
    skillDes_->setText(
        config()->addLineToDes(config()->getSkillDescribe(skill, general->skillLevel)));
}

void XinXi::updateLevel() {
    const General* general = generals()->getGeneralData(generalId_);
    if (!general || !general->config) return;
    GeneralConfig* c = general->config;
    // Hit points are shown as a tenth of the property with the fraction cut off, so 1259 appears
    // as 125. The other two figures go through figureText() instead. The first argument selects
    // the property: 2 here, 0 for attack and 1 for defence below.
    const int hp = static_cast<int>(
        generals()->getGeneralProperty(2, general->generalId, general->level, general->stage, c) /
        10);
    hp_->setText(std::to_string(hp));
    atk_->setText(figureText(
        generals()->getGeneralProperty(0, general->generalId, general->level, general->stage, c)));
    def_->setText(figureText(
        generals()->getGeneralProperty(1, general->generalId, general->level, general->stage, c)));
    // Below the maximum the percentage comes from the experience. At or above it the bar is simply
    // full and the number hidden, so neededExp() is never asked about a level that has no next
    // one. Both branches set percent_, which placeHead() reads afterwards.
    if (general->level < c->maxLevel) {
        level_->setText(levelText(general->level));
        jindu_->setVisible(true);
        percent_ = expPercent(general->experience, neededExp(*c, general->level));
    } else {
        level_->setText("Lv.MAX");
        jindu_->setVisible(false);
        percent_ = 100;
    }
    jindu_->setText(std::to_string(percent_) + "%");
    bar_->setPercent(percent_);
    placeHead();
    updateNeedTank();
}

void XinXi::placeHead() {
    const float barWidth = bar_->getContentSize().width;
    const float headWidth = head_->getContentSize().width;
    // The filled length in the bar's own units decides whether the head fits. With a bar of 200
    // and a head of 20, 4 percent fills 8, less than half the head, and hides it; 8 percent fills
    // 16 and shows it squeezed to 0.8 of its width. From kHeadHiddenFrom upwards it is hidden as
    // well.
    const float fill = static_cast<float>(percent_) / 100.0f * barWidth;
    if (percent_ >= kHeadHiddenFrom || fill < headWidth / 2) {
        head_->setVisible(false);
        return;
    }
    head_->setVisible(true);
    // The offset is counted from the middle of the bar, so 50 percent adds nothing. On a bar of
    // 200, 25 percent gives 100 * -25 / 50 = -50. The extra 2 shifts the head slightly to the
    // right at every percentage.
    const int x = static_cast<int>(bar_->getPositionX() + 2) +
                  static_cast<int>(barWidth / 2 * static_cast<float>(percent_ - 50) / 50);
    head_->setPositionX(static_cast<float>(x));
    head_->setScaleX(fill < headWidth ? fill / headWidth : 1.0f);
}

void XinXi::updateNeedTank() {
    const General* general = generals()->getGeneralData(generalId_);
    if (!general || !general->config) return;
    const int tankId = general->config->needTank;
    if (tankId < 1) {
        // Without a required tank, outlines left from a general shown earlier are taken off both
        // labels.
        dropOutline(needTank_);
        dropOutline(needTank2_);
        return;
    }
    // A tank without its row shows no name.
    const TankConfig* tank = config()->getTankCfg(tankId);
    std::string hint = text("TankNeedUnlock2");
    // The language text has "_" where the tank's name belongs. The replacement must come before
    // the outline is added, so that the outline is made for the finished text.
    StringReplace(hint, "_", tank ? text(tank->name.c_str()) : std::string());
    needTank_->setText(hint);
    StrokeLabel::addStrock(needTank_, kBlack, kOutline);
    StrokeLabel::addStrock(needTank2_, kBlack, kOutline);
}

void XinXi::updateStage() {
    const General* general = generals()->getGeneralData(generalId_);
    if (!general || !general->config) return;
    const GeneralConfig& c = *general->config;
    for (int k = 1; k <= kStageRows; ++k) {
        StageRow& row = stages_[size_t(k - 1)];
        // Stage levels are equal whole steps, and the last row takes the maximum itself so that
        // the remainder of the division is not lost. With 5 rows and a maximum of 52, for example,
        // the rows would show 10, 20, 30, 40 and 52.
        const int figure = k == kStageRows ? c.maxLevel : k * (c.maxLevel / kStageRows);
        row.level->setText(levelText(figure));
        row.text->setText(stageBonusText(c, k));
        // Every row up to the general's stage counts as reached, so at stage 2 rows 1 and 2 are
        // green with their mark and the later ones grey.
        const bool reached = k <= general->stage;
        WindowManager::colorSprite(row.level, controls::kPressedGrey, reached);
        row.text->setColor(reached ? colGreen : colGray);
        row.ok->setVisible(reached);
        // The mark is placed relative to the bonus text, so this must follow setText() above. Rows
        // not reached hide the mark and need no position.
        if (reached) placeAfter(row.text, row.ok, kOkGap);
    }
}

// ---- touches ----

void XinXi::onCloseTouch(engine::EngineObject*, engine::TouchEventType kind) {
    switch (kind) {
        case engine::TouchEventType::Began:
            // The button is tinted even when the touch began on the root, since both share this
            // handler. Both ways out of the touch set it back to white.
            close_->setColor(controls::kPressedGrey);
            assert::SoundEngine::getInstance()->playByFunctionId(controls::kCloseSound);
            return;
        case engine::TouchEventType::Moved: return;
        case engine::TouchEventType::Canceled: close_->setColor(controls::kWhite); return;
        case engine::TouchEventType::Ended: break;
    }
    guide(kGuideClose);
    close_->setColor(controls::kWhite);
    // Unbinding before the animation keeps a second tap from starting another close, or an upgrade
    // window from opening, during the 0.1 s of shrinking. The close itself runs as the last step
    // of the sequence.
    bindHandlers(false);
    bg_->stopAllActions();
    bg_->runAction(
        engine::Sequence::create(engine::ScaleTo::create(kShrinkSeconds, 0),
                                 engine::CallFunc::create(this, engine::handler(&XinXi::close))));
}

void XinXi::onLevelTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const General* general = generals()->getGeneralData(generalId_);
    if (!general || !general->config) return;
    // The limit is tested before the guide is told, so a refused tap shows a message and does not
    // count as a tutorial step.
    if (general->level >= general->config->maxLevel) {
        controls::toast(text("General_UpLevel_Max"));
        return;
    }
    guide(kGuideLevel);
    // The upgrade window gets the id together with this window and a handler, and its outcome
    // comes back through onLevelUp().
    WindowManager::getInstance()->open<game::RecordId, engine::EngineObject*, engine::IntHandler>(
        WindowId::JiangJunShengJi, generalId_, this, engine::handler(&XinXi::onLevelUp));
}

void XinXi::onSkillTouch(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const General* general = generals()->getGeneralData(generalId_);
    // A general without a skill has nothing to raise.
    if (!general || !general->config || !general->config->skill) return;
    if (general->skillLevel >= general->config->skill->maxLevel) {
        controls::toast(text("General_SkillLevelMax"));
        return;
    }
    guide(kGuideSkill);
    WindowManager::getInstance()->open<game::RecordId, engine::EngineObject*, engine::IntHandler>(
        WindowId::JiNengShengJi, generalId_, this, engine::handler(&XinXi::onSkillUp));
}

void XinXi::onLevelUp(int result) {
    // Only a positive result redraws anything. A level upgrade touches the figures, the card and
    // the stage rows, while the skill texts stay as they are.
    if (result <= 0) return;
    updateLevel();
    updateCard();
    updateStage();
}

void XinXi::onSkillUp(int result) {
    // A raised skill shows on the card and in the skill texts, so the level figures and stage rows
    // are left alone.
    if (result <= 0) return;
    updateCard();
    updateSkill();
}

}  // namespace ui::window::jiangjun
