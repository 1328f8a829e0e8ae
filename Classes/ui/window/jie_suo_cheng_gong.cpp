/*
 * Fills a pop-up from a tank's config row and keeps it deaf to touches until its entrance
 * animation has ended. post clears ready_ and writes the pictures and texts, onEnter attaches the
 * touch handlers and starts the pop, and the callback at the pop's end sets ready_. Both touch
 * handlers test that flag before they close the window, and onExit undoes what onEnter set up.
 */
#include "ui/window/jie_suo_cheng_gong.h"

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/controls/feedback.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"
#include "ui/window/country_confirm.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"

namespace ui::window {

namespace {

// Grows past full size to 1.1, dips to 0.9 and settles on 1.0; the times add up to 0.6 s, during
// which taps do nothing.
constexpr Private::PopStep kPop[3] = {{1.1f, 0.3f}, {0.9f, 0.15f}, {1.0f, 0.15f}};

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

}  // namespace

JieSuoChengGong* JieSuoChengGong::create() { return Private::createWindow<JieSuoChengGong>(); }

std::string JieSuoChengGong::typeSign(int tankType) {
    // Type 2 gives B_0002.png, while 0 or 7 lies outside 1 to 3 and gives B_0001.png, so the path
    // names one of three pictures.
    const int sign = tankType >= 1 && tankType <= 3 ? tankType : 1;
    return "ui/icon/tankIcon/B_000" + std::to_string(sign) + ".png";
}

bool JieSuoChengGong::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::Widget>("bg");
    tank_ = bind.need<engine::ImageView>("tank_icon", panel_);
    sign_ = bind.need<engine::ImageView>("img_sicon", tank_);
    name_ = bind.need<engine::Text>("txt_name", tank_);
    text1_ = bind.need<engine::Text>("txt1", panel_);
    text2_ = bind.need<engine::Text>("txt2", panel_);
    ok_ = bind.need<engine::Button>("btn_ok", panel_);
    if (!bind.ok()) return false;
    name_->setVisible(false);  // its outline copy shows instead
    return true;
}

bool JieSuoChengGong::post(int tankId) {
    ready_ = false;
    const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(tankId);
    // An unknown id still reports success and leaves the widgets as they were.
    if (!tank) return true;
    tank_->loadTexture(tank->icon);
    sign_->loadTexture(typeSign(tank->type));
    name_->setText(text(tank->name));
    StrokeLabel::addStrock(name_, {0, 0, 0}, 2);
    text1_->setText(text(tank->unlockText1));
    text2_->setText(text(tank->unlockText2));
    return true;
}

void JieSuoChengGong::bindHandlers(bool on) {
    getRoot()->addTouchEventListener(
        on ? this : nullptr, on ? engine::handler(&JieSuoChengGong::onBackground) : nullptr);
    ok_->addTouchEventListener(on ? this : nullptr,
                               on ? engine::handler(&JieSuoChengGong::onOk) : nullptr);
}

void JieSuoChengGong::onEnter() {
    BaseWindow::onEnter();
    bindHandlers(true);
    assert::SoundEngine::getInstance()->playByFunctionId(kSound);
    Private::popIn(panel_, kPop, this, engine::handler(&JieSuoChengGong::onPoppedIn));
}

void JieSuoChengGong::onOk(engine::EngineObject* sender, engine::TouchEventType kind) {
    // ready_ is tested first, so an early press does not even reach pressFeedback.
    if (ready_ && controls::pressFeedback(sender, kind)) close();
}

void JieSuoChengGong::onBackground(engine::EngineObject*, engine::TouchEventType kind) {
    if (ready_ && kind == engine::TouchEventType::Ended) close();
}

void JieSuoChengGong::onExit() {
    bindHandlers(false);
    // Ends a pop that is still running, so onPoppedIn is not called once the window has left.
    panel_->stopAllActions();
    BaseWindow::onExit();
}

}  // namespace ui::window
