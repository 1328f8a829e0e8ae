/*
 * Draws the sign-in boxes from the manager's data and takes the reward on a tap. init binds the
 * widgets and fills the labels once, parsing each box's language text with parseSegments. onEnter
 * attaches one shared handler, onTake, and calls updateAll, which reads the day count afresh, so
 * the window keeps no sign-in state of its own.
 */
#include "ui/window/xin_shou_qian_dao.h"

#include <charconv>
#include <string_view>

#include "assert/lang_helper.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "game/signin/signin_manager.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/ling_jiang.h"

namespace ui::window {
namespace {

using game::signin::SignInManager;

constexpr const char* kReadyStatus = "ui/common/txt_enable.png";
constexpr const char* kTakenStatus = "ui/common/txt_already2.png";
constexpr float kLightTurnSeconds = 10;

// Keeps empty parts: "a||b" gives "a", "" and "b", and an empty text gives one empty part. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Writes color only when all three parts pass, so a failed parse leaves it untouched. "250,195,51"
// is accepted; "1,2" fails on the count and "1, 2,3" on the space, which from_chars does not skip.
bool parseColor(std::string_view text, engine::Color3& color) {
    const std::vector<std::string_view> parts = split(text, ',');
    if (parts.size() != 3) return false;
    int rgb[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        const auto [end, error] =
            std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), rgb[i]);
        // The end check rejects a number with something after it, such as "12x".
        if (error != std::errc() || end != parts[i].data() + parts[i].size() || rgb[i] < 0 ||
            rgb[i] > 255)
            return false;
    }
    color = {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
             static_cast<unsigned char>(rgb[2])};
    return true;
}

}  // namespace

// "Day 1;255,0,0|Gold" gives "Day 1" in red and "Gold" in the default white.
std::vector<XinShouQianDao::Segment> XinShouQianDao::parseSegments(const std::string& line) {
    std::vector<Segment> segments;
    // Needed because split would return one empty part, and so one empty segment.
    if (line.empty()) return segments;
    for (std::string_view part : split(line, '|')) {
        Segment segment;
        const size_t semicolon = part.find(';');
        segment.text = std::string(part.substr(0, semicolon));
        if (semicolon != std::string_view::npos) {
            engine::Color3 color;
            if (parseColor(part.substr(semicolon + 1), color)) segment.color = color;
        }
        segments.push_back(std::move(segment));
    }
    return segments;
}

bool XinShouQianDao::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    engine::Widget* panel = bind.need<engine::Widget>("img_bg");
    signIn_ = bind.need<engine::Button>("btn_signIn", panel);
    progress_ = bind.need<engine::ImageView>("img_progress", panel);
    // Only init uses the icons and labels, so they stay local; the window keeps just the widgets
    // it changes later.
    engine::ImageView* icons[kBoxes] = {};
    engine::Text* labels[kBoxes][kLabels] = {};
    for (int k = 0; k < kBoxes; ++k) {
        Box& box = boxes_[k];
        box.box = bind.need<engine::ImageView>(("img_sign_" + std::to_string(k)).c_str(), panel);
        icons[k] = bind.need<engine::ImageView>("img_icon", box.box);
        box.light = bind.need<engine::ImageView>("img_light", box.box);
        box.status = bind.need<engine::ImageView>("img_status", box.box);
        for (int j = 0; j < kLabels; ++j)
            labels[k][j] = bind.need<engine::Text>(("txt_" + std::to_string(j)).c_str(), box.box);
    }
    if (!bind.ok()) return false;
    // The bar's full width, by which updateAll divides to get its scale.
    barWidth_ = progress_->getSize().width;
    for (int k = 0; k < kBoxes; ++k) {
        // Boxes count from 0 but files and text keys from 1: box 0 uses icon_box_1.png and
        // SignInDay_1.
        icons[k]->loadTexture("ui/icon/signin/icon_box_" + std::to_string(k + 1) + ".png");
        const std::string key = "SignInDay_" + std::to_string(k + 1);
        const std::vector<Segment> segments =
            parseSegments(assert::LangHelper::getInstance()->getString(key.c_str()));
        for (int j = 0; j < kLabels; ++j) {
            engine::Text* label = labels[k][j];
            // Labels without a segment are hidden; segments beyond kLabels are not shown.
            if (static_cast<size_t>(j) >= segments.size()) {
                label->setVisible(false);
                continue;
            }
            label->setText(segments[static_cast<size_t>(j)].text);
            label->setColor(segments[static_cast<size_t>(j)].color);
            StrokeLabel::addStrock(label, {0, 0, 0}, 3);
        }
    }
    return true;
}

void XinShouQianDao::onEnter() {
    signIn_->addTouchEventListener(this, engine::handler(&XinShouQianDao::onTake));
    for (Box& box : boxes_)
        box.box->addTouchEventListener(this, engine::handler(&XinShouQianDao::onTake));
    updateAll();
    BaseWindow::onEnter();
}

void XinShouQianDao::onExit() {
    signIn_->addTouchEventListener(nullptr, nullptr);
    for (Box& box : boxes_) {
        box.box->addTouchEventListener(nullptr, nullptr);
        // The light's turn repeats forever, so it has to be stopped here.
        box.light->stopAllActions();
    }
    BaseWindow::onExit();
}

// newbieDays is also the index of the box due. With 2 days, boxes 0 and 1 are greyed as taken, box
// 2 turns its light and the rest show neither light nor status. From kBoxes days on, every box is
// shown as taken.
void XinShouQianDao::updateAll() {
    const SignInManager::SignInData& data = SignInManager::getInstance()->getSignInData();
    signIn_->setTouchEnabled(data.newbieReady);
    signIn_->setColor(data.newbieReady ? controls::kWhite : kDoneTint);
    const int d = data.newbieDays;
    for (int k = 0; k < kBoxes; ++k) {
        Box& box = boxes_[k];
        box.box->setTouchEnabled(false);
        box.box->setColor(controls::kWhite);
        if (k == d) {
            box.box->setTouchEnabled(true);
            box.status->setVisible(true);
            box.status->loadTexture(kReadyStatus);
            box.light->setVisible(true);
            // Stops the earlier turn first, so that repeated updates do not stack rotations and
            // speed the light up.
            box.light->stopAllActions();
            box.light->runAction(
                engine::RepeatForever::create(engine::RotateBy::create(kLightTurnSeconds, 360)));
        } else if (k < d) {
            box.status->setVisible(true);
            box.status->loadTexture(kTakenStatus);
            box.light->stopAllActions();
            box.light->setVisible(false);
            box.box->setColor(controls::kPressedGrey);
        } else {
            box.light->setVisible(false);
            box.status->setVisible(false);
        }
    }
    // Three days give 141 * 3 - 21 = 402 px. Zero days give -21, which would mirror the bar, so it
    // becomes 1 px.
    float width = kBoxStep * static_cast<float>(d) - kBarTrim;
    if (width < 0) width = 1;
    // A bar without width gets scale 0 instead of a division by zero.
    progress_->setScaleX(barWidth_ > 0 ? width / barWidth_ : 0);
}

// Serves the button and the boxes alike; which one was tapped does not affect the sign-in.
void XinShouQianDao::onTake(engine::EngineObject* sender, engine::TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    const int box = SignInManager::getInstance()->signIn(SignInManager::Newbie, 0);
    // A positive result is the box handed to the popup; with any other result the window closes
    // without one.
    if (box > 0) {
        const std::string hint = assert::LangHelper::getInstance()->getString("RewardHintSignIn");
        open<LingJiang>(box, hint.c_str());
    }
    close();
}

}  // namespace ui::window
