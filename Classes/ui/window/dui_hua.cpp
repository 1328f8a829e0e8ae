/*
 * Runs a dialogue as a small state machine with two inputs: taps, which call advance, and a
 * repeating timer, which calls typeOn. post copies the lines out of the config tables, puts both
 * panels at their off positions and makes the first advance itself. The two sides share line_,
 * shownBytes_ and complete_: typeOn raises complete_ once a line is fully drawn, and advance reads
 * it to choose between starting the next line and finishing the current one.
 */
#include "ui/window/dui_hua.h"

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// `bytes` leading bytes of a text, moved on to the end of the character they
// cut into.
size_t wholeCharacters(const std::string& text, size_t bytes) {
    // The mask picks out UTF-8 continuation bytes (10xxxxxx). With "a" followed by a three-byte
    // character, a cut at 3 falls inside that character and moves on to 4.
    if (bytes >= text.size()) return text.size();
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) ++bytes;
    return bytes;
}

// A mission id without a config row gives an empty list, as does a kind below 1, so post needs no
// null check.
std::vector<ChatInfo> linesOf(int missionId, int kind) {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    if (kind > 3) {
        const GuideGameShow* show = config->getGameShowConfig(missionId);
        return show ? show->lines : std::vector<ChatInfo>{};
    }
    const GameConfig* game = config->getGameCfg(missionId);
    if (!game) return {};
    switch (kind) {
        case 1: return game->preDialogue;
        case 2: return game->startDialogue;
        case 3: return game->endDialogue;
        default: return {};
    }
}

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

}  // namespace

DuiHua* DuiHua::create() { return Private::createWindow<DuiHua>(); }

bool DuiHua::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    // Both panels use the same child names, so each lookup is limited to its own panel. The
    // position is read only after the lookups succeed and before post moves the panel, so home
    // keeps the layout's place.
    for (auto [panel, name] : {std::pair{&left_, "chatbg1"}, {&right_, "chatbg2"}}) {
        panel->panel = bind.need<engine::Layout>(name);
        panel->chat = bind.need<engine::Text>("txt_chat", panel->panel);
        panel->name = bind.need<engine::Text>("txt_name", panel->panel);
        engine::ImageView* frame = bind.need<engine::ImageView>("facebg", panel->panel);
        panel->portrait = bind.need<engine::ImageView>("img_girl", frame);
        if (!bind.ok()) return false;
        panel->home = panel->panel->getPosition();
    }
    getRoot()->addTouchEventListener(this, engine::handler(&DuiHua::onTap));
    return true;
}

bool DuiHua::post(int missionId, int kind, engine::EngineObject* target,
                  engine::VoidHandler callback) {
    callback_.set(target, callback);
    missionId_ = missionId;
    kind_ = kind;
    shownBytes_ = 0;
    complete_ = false;
    leftIn_ = rightIn_ = false;
    lines_ = linesOf(missionId, kind);
    left_.panel->stopAllActions();
    left_.panel->setPositionX(kLeftOffX);
    left_.panel->setScaleY(kLeftOffScaleY);
    right_.panel->stopAllActions();
    right_.panel->setPositionX(kRightOffX);
    right_.panel->setScaleY(kRightOffScaleY);
    advance();
    return true;
}

void DuiHua::onTap(engine::EngineObject*, engine::TouchEventType kind) {
    if (kind == engine::TouchEventType::Ended) advance();
}

void DuiHua::stopTyping() {
    scheduler()->unschedule(this, engine::handler(&DuiHua::typeOn));
    started_ = false;
}

void DuiHua::advance() {
    if (!scheduler()->isScheduled(this, engine::handler(&DuiHua::typeOn))) {
        scheduler()->schedule(this, engine::handler(&DuiHua::typeOn), kTypingSeconds);
        started_ = true;
        complete_ = true;
        getRoot()->setTouchEnabled(true);
        getRoot()->setVisible(true);
    }
    if (static_cast<size_t>(line_) >= lines_.size() && complete_) {
        stopTyping();
        line_ = 0;
        for (Panel* p : {&left_, &right_}) {
            p->chat->setText(" ");
            p->name->setText(" ");
        }
        // Before the window is shown (an empty list posted) there is nothing
        // to close: the first tap does it.
        close();
        return;
    }
    if (complete_) {
        complete_ = false;
        ++line_;
        shownBytes_ = 0;
        const ChatInfo& line = lines_[static_cast<size_t>(line_ - 1)];
        Panel& p = panelOf(line);
        p.chat->setText(" ");
        p.name->setText(line.speaker ? text(line.speaker->name) : "");
        p.portrait->setVisible(line.speaker != nullptr);
        if (line.speaker) {
            p.portrait->loadTexture(line.speaker->image);
            p.portrait->setFlippedX(line.side);
        }
        // Each side enters once per opening, since post clears both flags. The move and the
        // scaling run one after the other, 0.15 s each, so the entry takes 0.3 s.
        bool& flown = line.side ? rightIn_ : leftIn_;
        if (!flown) {
            flown = true;
            p.panel->runAction(
                engine::Sequence::create(engine::MoveTo::create(kFlySeconds, p.home),
                                         engine::ScaleTo::create(kFlySeconds, 1.0f)));
        }
    } else if (line_ >= 1) {
        // Nothing is drawn here: the next timer step sees the count at the text's end, shows the
        // whole line and marks it complete.
        shownBytes_ = text(lines_[static_cast<size_t>(line_ - 1)].text).size();
    }
}

void DuiHua::typeOn(float) {
    // The timer keeps running between lines. Without the complete_ test a finished line would be
    // typed again, as its count is back at 0.
    if (complete_ || line_ < 1 || static_cast<size_t>(line_) > lines_.size()) return;
    const ChatInfo& line = lines_[static_cast<size_t>(line_ - 1)];
    const std::string full = text(line.text);
    shownBytes_ += kTypingBytes;
    panelOf(line).chat->setText(full.substr(0, wholeCharacters(full, shownBytes_)));
    // The count grows in raw steps of three, not by the rounded cut. A text of 7 bytes passes 3
    // and 6 and completes at 9.
    if (shownBytes_ >= full.size()) {
        shownBytes_ = 0;
        complete_ = true;
    }
}

void DuiHua::onExit() {
    stopTyping();
    line_ = 0;
    callback_.take();
    lines_.clear();
    BaseWindow::onExit();
}

}  // namespace ui::window
