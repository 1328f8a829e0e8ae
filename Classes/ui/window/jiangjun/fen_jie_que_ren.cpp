/*
 * Fills the dialog from the general whose id post receives and routes both buttons through one
 * handler. The id is what carries over from post to a later press, so no pointer to the general is
 * kept between the two. Texts pass through shown before they reach a widget.
 */
#include "ui/window/jiangjun/fen_jie_que_ren.h"

#include <string>

#include "assert/lang_helper.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/general/general_manager.h"
#include "ui/controls/feedback.h"
#include "ui/widget_binder.h"
#include "utils/config/general_tables.h"

namespace ui::window::jiangjun {

namespace {

using game::general::GeneralManager;

// The text as the layout shows it: converted from the data's code page, empty
// when the conversion fails.
std::string shown(const std::string& text) {
    return assert::LangHelper::multiCharToUTF8(FenJieQueRen::kCodePage, text.c_str(),
                                               static_cast<unsigned int>(text.size()));
}

}  // namespace

FenJieQueRen* FenJieQueRen::create() { return Private::createWindow<FenJieQueRen>(); }

bool FenJieQueRen::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    level_ = bind.need<engine::Text>("txt_gLevel");
    name_ = bind.need<engine::Text>("txt_gName");
    getNum_ = bind.need<engine::AtlasText>("txt_getNum");
    get_ = bind.need<engine::Button>("btn_get");
    cancel_ = bind.need<engine::Button>("btn_cancel");
    // The results of these three are dropped; asking for them makes their presence in the layout a
    // condition of bind.ok().
    bind.need<engine::ImageView>("img_gHead");
    bind.need<engine::ImageView>("img_getIcon");
    bind.need<engine::ImageView>("img_bg");
    // Has to come before the listeners are attached, since get_ and cancel_ are dereferenced
    // there.
    if (!bind.ok()) return false;
    get_->addTouchEventListener(this, engine::handler(&FenJieQueRen::onButton));
    cancel_->addTouchEventListener(this, engine::handler(&FenJieQueRen::onButton));
    return true;
}

bool FenJieQueRen::post(game::RecordId generalId) {
    // Stored before the lookup, so the id changes even when the general is unknown and the texts
    // stay as they were.
    generalId_ = generalId;
    const GeneralManager::GeneralData* general =
        GeneralManager::getInstance()->getGeneralData(generalId);
    if (!general || !general->config) return true;
    level_->setText(shown("Lv. " + std::to_string(general->level)));
    // The name key itself, as the dialog has always shown it.
    name_->setText(shown(general->config->name));
    // A quality of 3 shows (3 + 1) * 100 = 400, and a quality of 0 still yields 100.
    getNum_->setStringValue(shown(std::to_string(yieldOf(general->config->quality))));
    return true;
}

void FenJieQueRen::onButton(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    if (sender == cancel_) {
        close();
        return;
    }
    // Reached by btn_get, the only other widget registered with this handler.
    GeneralManager::getInstance()->split(generalId_);
}

}  // namespace ui::window::jiangjun
