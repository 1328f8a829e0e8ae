/*
 * Plays a notice as a chain of timed actions, each ending in a callback that starts the next
 * stage. onEnter pops the panel in, onEnterEnd slides text that is too wide, and onMoveEnd waits,
 * fades and closes. The widgets bound in init and the outlines made in post must exist before that
 * chain starts.
 */
#include "ui/window/xi_tong_ti_shi.h"

#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/stroke_label.h"
#include "ui/widget_binder.h"

namespace ui::window {

XiTongTiShi* XiTongTiShi::create() { return Private::createWindow<XiTongTiShi>(); }

bool XiTongTiShi::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    getRoot()->setTouchEnabled(false);
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("bg");
    title_ = bind.need<engine::Text>("txt_title", panel_);
    scroll_ = bind.need<engine::Layout>("scroll", panel_);
    text_ = bind.need<engine::Text>("txt_des", scroll_);
    if (!bind.ok()) return false;
    // The labels stay hidden but still give the size and position that the outline's slide is
    // worked out from.
    for (engine::Text* label : {title_, text_}) {
        label->setColor(kTextColor);
        label->setVisible(false);
    }
    return true;
}

bool XiTongTiShi::post(const char* text, int) {
    text_->setPositionX(0);
    text_->setText(text ? text : "");
    // onEnterEnd and onMoveEnd find these outlines again through outlineOf and animate them.
    StrokeLabel::addStrock(title_, kOutlineColor, kOutlineWidth);
    StrokeLabel::addStrock(text_, kOutlineColor, kOutlineWidth);
    return true;
}

void XiTongTiShi::onEnter() {
    panel_->setScale(0.01f);
    panel_->setOpacity(255);
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, 1.05f), engine::ScaleTo::create(0.12f, 0.97f),
        engine::ScaleTo::create(0.1f, 1.0f), engine::DelayTime::create(0.5f),
        engine::CallFunc::create(this, engine::handler(&XiTongTiShi::onEnterEnd))));
}

void XiTongTiShi::onEnterEnd() {
    // A 300 px text in a 200 px strip overflows by 100, so it travels 120 px in 1.44 s. Text that
    // fits, or has no outline, goes straight to the hold.
    const float overflow = text_->getSize().width - scroll_->getSize().width;
    StrokeLabel* outline = StrokeLabel::outlineOf(text_);
    if (overflow <= 0 || outline == nullptr) {
        onMoveEnd();
        return;
    }
    const float distance = overflow + kScrollMargin;
    outline->runAction(engine::Sequence::create(
        engine::MoveTo::create(distance * kSecondsPerPixel,
                               {text_->getPositionX() - distance, text_->getPositionY()}),
        engine::CallFunc::create(this, engine::handler(&XiTongTiShi::onMoveEnd))));
}

void XiTongTiShi::onMoveEnd() {
    panel_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kHoldSeconds), engine::FadeOut::create(kFadeSeconds),
        engine::CallFunc::create(this, engine::handler(&XiTongTiShi::close))));
    // The outlines get the same wait and fade as the panel, so all vanish together; only the
    // panel's sequence closes the window.
    for (engine::Text* label : {title_, text_})
        if (StrokeLabel* outline = StrokeLabel::outlineOf(label))
            outline->runAction(engine::Sequence::create(engine::DelayTime::create(kHoldSeconds),
                                                        engine::FadeOut::create(kFadeSeconds)));
}

}  // namespace ui::window
