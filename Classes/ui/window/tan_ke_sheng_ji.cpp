/*
 * Runs the tank upgrade screen as a shell around four pages that share its root layout. init()
 * binds the shell's widgets and builds the pages, post() picks the tank and draws, and onEnter()
 * and onExit() attach and detach the listeners. page_ decides which pages are visible, and
 * touchEnabled_ holds back the close button. Changes arrive as notifications: a handler updates
 * the game data first where needed, then has the pages draw from it again.
 */
#include "ui/window/tan_ke_sheng_ji.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "assert/lang_helper.h"
#include "assert/resource_manager.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/jia_zai.h"
#include "ui/window/jie_mian_jie_shao.h"
#include "ui/window/listening.h"
#include "ui/window/succeed_alert.h"
#include "ui/window/tan_ke_sheng_ji_compnent.h"
#include "ui/window/tan_ke_sheng_ji_map.h"
#include "ui/window/tan_ke_sheng_ji_msg.h"
#include "ui/window/tan_ke_sheng_ji_upgrade.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

namespace proto = net::protocol::game;

// The skill unlock's answers.
constexpr int kSkillDrawn = 0;
constexpr int kSkillFailed = 1;
// Tutorial button of the close.
constexpr int kGuideClose = 0;

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// The listening table stores the addresses of these functions, so building it touches no
// singleton; each also converts its singleton to the common base type.
engine::NotificationCenter* windowCentre() { return WindowManager::getInstance(); }
engine::NotificationCenter* gameClient() { return net::GameClient::getInstance(); }
engine::NotificationCenter* gameEvents() { return game::Game::getInstance()->eventCentre(); }

// Retained holds the page once the autorelease pool drops the creation reference. The page gets
// the screen as a plain pointer.
template <class Page>
engine::Retained<Page> makePage(engine::Layout* root, TanKeShengJi* owner) {
    return engine::Retained<Page>(engine::autoreleased(new Page(root, owner)));
}

game::guide::GuideManager* guides() { return game::guide::GuideManager::getInstance(); }

}  // namespace

TanKeShengJi* TanKeShengJi::create() { return Private::createWindow<TanKeShengJi>(); }

// Defined here because the header only forward-declares the page types, and releasing the Retained
// members needs them complete.
TanKeShengJi::~TanKeShengJi() = default;

// onEnter() and onExit() both use this one table, so what is added is exactly what is removed. The
// rows are static, which keeps the returned span valid after the call.
std::span<const Private::Listening> TanKeShengJi::events() {
    static const Private::Listening rows[] = {
        {&windowCentre, WindowManager::CLOSE_WINDOW_EVENT,
         engine::handler(&TanKeShengJi::onOkCallBack)},
        {&gameClient, "SMSG_OnLotteryTankSkill",
         engine::handler(&TanKeShengJi::onUnlockSkillCallback)},
        {&gameEvents, game::Game::INDUSTRY_UPDATE,
         engine::handler(&TanKeShengJi::onIndustryUpdate)},
    };
    return rows;
}

bool TanKeShengJi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    engine::Widget* background = bind.need<engine::Widget>("img_bg");
    country_ = bind.need<engine::ImageView>("img_country", background);
    engine::Widget* main = bind.need<engine::Widget>("panel_main");
    title_ = bind.need<engine::ImageView>("img_txt_title", main);
    engine::Widget* coinBg = bind.need<engine::Widget>("img_coinBg", main);
    coin_ = bind.need<engine::BitmapText>("txt_coin", coinBg);
    engine::Widget* industryBg = bind.need<engine::Widget>("img_industryBg", main);
    // The coin and industry labels share the name "txt_coin"; only the parent passed to the lookup
    // tells them apart.
    industry_ = bind.need<engine::BitmapText>("txt_coin", industryBg);
    industryIcon_ = bind.need<engine::ImageView>("icon", industryBg);
    engine::Widget* cashBg = bind.need<engine::Widget>("img_cashBg", main);
    cash_ = bind.need<engine::BitmapText>("txt_cash", cashBg);
    close_ = bind.need<engine::Button>("btn_close", main);
    help_ = bind.need<engine::Button>("btn_msg", main);
    levelButton_ = bind.need<engine::Button>("btn_upgrade", main);
    mapButton_ = bind.need<engine::Button>("btn_map", main);
    if (!bind.ok()) return false;
    coin_->setColor(controls::lookOf(controls::Resource::Coin).color);
    industry_->setColor(controls::lookOf(controls::Resource::Industry).color);
    cash_->setColor(controls::lookOf(controls::Resource::Cash).color);
    // The tags become 1001 and 1003, and onBtnChoose() takes the base off again to get the page.
    levelButton_->setTag(kPageTagBase + kLevelPage);
    mapButton_->setTag(kPageTagBase + kMapPage);

    // Built after the shell's own widgets are known to exist. Each page looks up its widgets under
    // the same root and reports failure through isBuilt(), which fails the whole window.
    msg_ = makePage<TanKeShengJiMsg>(getRoot(), this);
    upgrade_ = makePage<TanKeShengJiUpgrade>(getRoot(), this);
    map_ = makePage<TanKeShengJiMap>(getRoot(), this);
    compnent_ = makePage<TanKeShengJiCompnent>(getRoot(), this);
    if (!msg_->isBuilt() || !upgrade_->isBuilt() || !map_->isBuilt() || !compnent_->isBuilt())
        return false;
    page_ = kLevelPage;
    // The component slots play their glow from this sheet.
    assert::ResourceManager::getInstance()->loadSpriteFramesByPath(GLOW_SHEET);
    return true;
}

// Every opening starts on the level page, whatever page was shown before. page_ has to be set
// before onUpdatePage(), which reads it.
bool TanKeShengJi::post(int tankId) {
    tankId_ = tankId;
    touchEnabled_ = true;
    page_ = kLevelPage;
    updateUserInfo();
    onUpdatePage();
    // Asked for separately because onUpdatePage() shows the component page without redrawing it.
    compnent_->update();
    if (const TankConfig* config = utils::ConfigManager::getInstance()->getTankCfg(tankId)) {
        char picture[64];
        // Country 2 gives "ui/icon/country/upgrade_bg_2.png"; the buffer has room for any int. A
        // tank without a config row keeps the picture already loaded.
        std::snprintf(picture, sizeof picture, COUNTRY_PICTURE, config->country);
        country_->loadTexture(picture);
    }
    return true;
}

void TanKeShengJi::onEnter() {
    Private::listen(this, events());
    bindButtons(true);
    upgrade_->bind();
    compnent_->bind();
    BaseWindow::onEnter();
}

// Undoes onEnter() while the window is still whole, with the base class last. The help window is
// closed here as well, so it does not outlast the screen that opened it.
void TanKeShengJi::onExit() {
    touchEnabled_ = false;
    Private::stopListening(this, events());
    bindButtons(false);
    upgrade_->clean();
    compnent_->clean();
    hideInfo();
    industryIcon_->stopAllActions();
    BaseWindow::onExit();
}

// Attaches or detaches the four buttons in one place; off passes null for both target and handler,
// so no button keeps pointing at this screen.
void TanKeShengJi::bindButtons(bool on) {
    engine::EngineObject* target = on ? this : nullptr;
    close_->addTouchEventListener(target,
                                  on ? engine::handler(&TanKeShengJi::onBtnClose) : nullptr);
    help_->addTouchEventListener(target, on ? engine::handler(&TanKeShengJi::onShowInfo) : nullptr);
    for (engine::Button* page : {levelButton_, mapButton_})
        page->addTouchEventListener(target,
                                    on ? engine::handler(&TanKeShengJi::onBtnChoose) : nullptr);
}

// Shows the level, property and component pages together, or the map alone.
void TanKeShengJi::onUpdatePage() {
    const bool levelPage = page_ == kLevelPage;
    title_->loadTexture(levelPage ? TANK_TITLE : MAP_TITLE, engine::TextureType::Frame);
    if (levelPage) {
        msg_->show(true);
        msg_->update();
        upgrade_->show(true);
        upgrade_->update();
        map_->show(false);
        compnent_->show(true);
    } else {
        map_->show(true);
        // The map is redrawn on each turn to it because onUpgrade() leaves it out.
        map_->update();
        msg_->show(false);
        upgrade_->show(false);
        compnent_->show(false);
    }
}

void TanKeShengJi::onUpgrade() {
    upgrade_->update();
    msg_->update();
    compnent_->update();
    updateUserInfo();
}

void TanKeShengJi::updateUserInfo() {
    const game::Game* wallet = game::Game::getInstance();
    cash_->setText(std::to_string(wallet->getCash()));
    coin_->setText(std::to_string(wallet->getCoin()));
    industry_->setText(std::to_string(wallet->getIndustry()));
}

void TanKeShengJi::updateSkillInfo() { upgrade_->update(); }

void TanKeShengJi::onBtnChoose(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    const int page = static_cast<engine::Node*>(sender)->getTag() - kPageTagBase;
    // A tap on the current page's button ends here, so neither the guide nor the pages hear of it.
    if (page == page_) return;
    guides()->onWindowBtn(toInt(WINDOW_ID), page);
    guides()->onWindowOpen(this);
    page_ = page;
    onUpdatePage();
}

void TanKeShengJi::onBtnClose(engine::EngineObject* sender, engine::TouchEventType kind) {
    // Whoever calls setTouchEnable(false) blocks closing until onOkCallBack() or a new post()
    // gives touches back.
    if (!touchEnabled_) return;
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    guides()->onWindowBtn(toInt(WINDOW_ID), kGuideClose);
    WindowManager* windows = WindowManager::getInstance();
    // From here on the code uses no member of this screen, so it does not depend on the window
    // outliving its own close.
    windows->close(WINDOW_ID);
    guides()->onWindowOpen(windows->getWindow(WindowId::TanKeJieSuo));
}

void TanKeShengJi::onShowInfo(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind != engine::TouchEventType::Ended) return;
    // The help button is a toggle: a second tap closes what the first opened.
    if (helpShown_) {
        hideInfo();
        return;
    }
    // hideInfo() is also the help window's callback, so the flag drops when that window goes away
    // by itself.
    helpShown_ =
        ui::window::open<JieMianJieShao>(HELP_KEY, static_cast<engine::EngineObject*>(this),
                                         engine::handler(&TanKeShengJi::hideInfo));
}

void TanKeShengJi::hideInfo() {
    if (!helpShown_) return;
    // Cleared before the close, so that a callback into hideInfo() during it returns at the first
    // line instead of closing again.
    helpShown_ = false;
    WindowManager::getInstance()->close(WindowId::JieMianJieShao);
}

// The old amount is read back from the label, which serves as the only record of it; text that is
// not a number counts as 0.
void TanKeShengJi::onIndustryUpdate(engine::EngineObject*) {
    const unsigned before =
        static_cast<unsigned>(std::strtoul(industry_->getStringValue().c_str(), nullptr, 10));
    const unsigned now = game::Game::getInstance()->getIndustry();
    industry_->setText(std::to_string(now));
    // Only a gain pulses: 500 to 650 goes on, while 500 to 480 just changes the number.
    if (before >= now) return;
    const float scale = industryIcon_->getScale();
    // Each call makes a new sequence, since a running action keeps its own progress and cannot
    // stand in three places. From a scale of 0.8, a beat goes to 0.88 and back in 0.1 seconds, so
    // three take 0.3.
    auto beat = [&] {
        return engine::Sequence::create(
            engine::EaseElasticOut::create(
                engine::ScaleTo::create(kPulseSeconds, scale * kPulseScale), kPulsePeriod),
            engine::EaseElasticOut::create(engine::ScaleTo::create(kPulseSeconds, scale),
                                           kPulsePeriod));
    };
    industryIcon_->runAction(engine::Sequence::create(beat(), beat(), beat()));
}

// The event comes for any window. The upgrade confirmation redraws because its closing may follow
// a change to the tank; a notification only returns the touches.
void TanKeShengJi::onOkCallBack(engine::EngineObject* window) {
    auto* closed = dynamic_cast<Private::BaseWindow*>(window);
    if (!closed) return;
    if (closed->getTag() == toInt(WindowId::ShengJiQueRen)) {
        touchEnabled_ = true;
        onUpgrade();
        updateUserInfo();
    } else if (closed->getTag() == toInt(WindowId::Notification)) {
        touchEnabled_ = true;
    }
}

void TanKeShengJi::onUnlockSkillCallback(engine::EngineObject* message) {
    const auto* answer = dynamic_cast<const proto::OnLotteryTankSkill*>(message);
    // An answer with unlock at 0 is left alone, before the loading window is touched.
    if (!answer || answer->unlock == 0) return;
    // The loading window goes for either result, ahead of the toast or alert that follows.
    WindowManager::getInstance()->close(WindowId::JiaZai);
    if (answer->result == kSkillFailed) {
        controls::toast(text("DataError"));
    } else if (answer->result == kSkillDrawn) {
        ui::window::open<SucceedAlert>(text("TankSkillUnlockOk").c_str());
        // The manager must hold the new skill before updateSkillInfo(), because the page looks the
        // tank up when it draws.
        game::tank::TankManager::getInstance()->changeTankSkill(tankId_, answer->skillId);
        updateSkillInfo();
    }
}

}  // namespace ui::window
