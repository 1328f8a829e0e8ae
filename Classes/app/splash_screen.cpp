/*
 * Shows start-up progress and forwards the initializer's events to the nodes on screen. init reads
 * the texts, builds the child nodes and passes the front server's host and port to the game. Once
 * the node is entered, onEnter starts the tips and, after a short delay, doInitialize subscribes
 * to the initializer and posts the launch event. Progress events then move the bar, percentage,
 * edge and tank from one computed value, while finish and error put a fixed text in place of the
 * tips. Node pointers stay null when creation fails, so the handlers test them before use.
 */
#include "app/splash_screen.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/initializer.h"
#include "assert/resource_manager.h"
#include "engine/assets/animation.h"
#include "engine/assets/frame_cache.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/core/action.h"
#include "engine/draw/label.h"
#include "engine/draw/progress.h"
#include "engine/draw/sprite.h"
#include "game/root/game.h"
#include "settings/build_settings.h"

namespace ui::window {
namespace {

constexpr const char* kVersionFile = "version.xml";
constexpr const char* kFont = "Arial";
constexpr float kTipFontSize = 28;
constexpr float kPercentFontSize = 18;
constexpr float kCentreX = 640;
constexpr float kTipY = 260;
constexpr float kBarY = 300;
// Distance of each end cap's position from the background's end, towards the centre.
constexpr float kCapInset = 18;
constexpr float kTankRise = 130;
constexpr int kTankFrames = 9;
// Seconds per frame: nine frames make one round of the tank animation last 2.7 seconds.
constexpr float kTankFrameDelay = 0.3f;
constexpr float kTipFade = 0.15f;
constexpr float kTipShown = 3.0f;
constexpr float kLaunchDelay = 0.1f;
// Includes the terminating zero, so the longest host that fits has 31 characters.
constexpr unsigned kHostBufferBytes = 32;

// A missing node counts as width 0, so positions derived from it fall on the centre.
float widthOf(const engine::Node* node) { return node ? node->getContentSize().width : 0; }

utils::Initializer* initializer() { return utils::Initializer::getInstance(); }

}  // namespace

SplashScreen* SplashScreen::create() { return engine::initialized(new SplashScreen); }

bool SplashScreen::init() {
    if (!engine::Node::init()) return false;
    const std::string path =
        assert::ResourceManager::getInstance()->getPathForFilename(kVersionFile);
    // Start-up must not wait for a file the player cannot fix: without it the
    // screen goes on with no texts.
    readVersionFile(path, texts_, tips_);
    // Must follow readVersionFile, because the first label takes its "loading" text from texts_.
    buildLayout();

    char host[kHostBufferBytes];
    const int port = parseHostIP(host, sizeof host);
    if (port != 0) engine::log("IP:%s Port:%d", host, port);
    // Also runs when the address did not fit: the buffer was zeroed, so the game gets an empty
    // host and port 0.
    game::Game* game = game::Game::getInstance();
    game->setFrontHost(host);
    game->setFrontPort(static_cast<unsigned>(port));
    return true;
}

void SplashScreen::readVersionFile(const std::string& path,
                                   std::unordered_map<std::string, std::string>& texts,
                                   std::vector<std::string>& tips) {
    // Emptied before loading, so a failed read cannot leave the caller with older contents.
    texts.clear();
    tips.clear();
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        engine::log("%s not read (%s): the splash screen shows no texts", kVersionFile,
                    document.ErrorName());
        return;
    }
    // The root may have any name; a missing level makes the rest of the chain null and ends in the
    // return below.
    const tinyxml2::XMLElement* root = document.RootElement();
    const tinyxml2::XMLElement* lang = root ? root->FirstChildElement("lang") : nullptr;
    const tinyxml2::XMLElement* zhCN = lang ? lang->FirstChildElement("zh_CN") : nullptr;
    if (!zhCN) return;
    for (const tinyxml2::XMLElement* e = zhCN->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        // Tips accumulate, even over several "tips" elements, while a repeated text element
        // replaces the earlier text of its name.
        if (std::strcmp(e->Name(), "tips") == 0) {
            for (const tinyxml2::XMLElement* tip = e->FirstChildElement("tip"); tip;
                 tip = tip->NextSiblingElement())
                if (const char* text = tip->GetText()) tips.push_back(text);
        } else {
            // An empty element is stored as empty text, so getText finds it and showText blanks
            // the label instead of leaving the old text.
            const char* text = e->GetText();
            texts[e->Name()] = text ? text : "";
        }
    }
}

void SplashScreen::buildLayout() {
    // The label is made even without a "loading" text, since showTips and showText reuse it later.
    const std::string* loading = getText("loading");
    tipLabel_ = engine::Label::create(loading ? *loading : std::string(), kFont, kTipFontSize);
    if (tipLabel_) {
        tipLabel_->setPosition(kCentreX, kTipY);
        addChild(tipLabel_);
    }

    engine::Sprite* background = engine::Sprite::create("img_barbg.png");
    const float barWidth = widthOf(background);
    if (background) {
        background->setPosition(kCentreX, kBarY);
        addChild(background);
    }
    const float barY = background ? background->getPositionY() : kBarY;
    if (engine::Sprite* left = engine::Sprite::create("img_side.png")) {
        // With a background 600 wide the caps stand at 640 - 300 + 18 = 358 and 640 + 300 - 18 =
        // 922; the right one is the same picture mirrored.
        left->setPosition(kCentreX - barWidth / 2 + kCapInset, barY);
        addChild(left);
    }
    if (engine::Sprite* right = engine::Sprite::create("img_side.png")) {
        right->setPosition(kCentreX + barWidth / 2 - kCapInset, barY);
        right->setFlipX(true);
        addChild(right);
    }

    if (engine::Sprite* bar = engine::Sprite::create("img_bar.png")) {
        progress_ = engine::ProgressNode::create(bar);
        if (progress_) {
            progress_->setType(engine::ProgressType::Bar);
            // The bar grows from its left end and in width alone; onInitProcess relies on this
            // when it places the edge and the tank.
            progress_->setMidpoint(engine::Point{0, 0});
            progress_->setBarChangeRate(engine::Point{1, 0});
            progress_->setPercentage(0);
            progress_->setPosition(kCentreX, kBarY);
            addChild(progress_);
        }
    }

    percentLabel_ = engine::Label::create("0%", kFont, kPercentFontSize);
    if (percentLabel_) {
        percentLabel_->setPosition(progress_ ? progress_->getPosition()
                                             : engine::Point{kCentreX, kBarY});
        addChild(percentLabel_);
    }

    edgeSprite_ = engine::Sprite::create("loading_bar.png");
    if (edgeSprite_) {
        edgeSprite_->setPosition(kCentreX, kBarY);
        // Hidden until onInitProcess reports a value strictly between 0 and 100.
        edgeSprite_->setVisible(false);
        addChild(edgeSprite_);
    }

    // The frames must be in the cache before the sprite and the animation look them up by name.
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("tkjindutiao.plist");
    tankSprite_ = engine::Sprite::createWithSpriteFrameName("tkjindutiao0001.png");
    if (tankSprite_) {
        // The bar's left end, the same x that onInitProcess computes for 0 percent.
        tankSprite_->setPosition(kCentreX - widthOf(progress_) / 2, kBarY + kTankRise);
        addChild(tankSprite_);
        engine::Animation* animation = engine::Animation::create();
        char name[32];
        for (int i = 1; i <= kTankFrames; ++i) {
            // Gives the names ending in 0001 to 0009; a frame that is not found is skipped and the
            // animation gets shorter.
            std::snprintf(name, sizeof name, "tkjindutiao00%02d.png", i);
            if (engine::SpriteFrame* frame =
                    engine::SpriteFrameCache::instance().spriteFrameByName(name))
                animation->addSpriteFrame(frame);
        }
        animation->setDelayPerUnit(kTankFrameDelay);
        tankSprite_->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    }
}

int SplashScreen::parseHostIP(char* buffer, unsigned int length) {
    if (!buffer || length == 0) return 0;
    std::memset(buffer, 0, length);
    const size_t bytes = std::strlen(settings::front_server_host) + 1;
    // An address that is too long is refused whole, not cut, and the buffer stays empty text.
    if (bytes > length) return 0;
    std::memcpy(buffer, settings::front_server_host, bytes);
    return settings::front_server_port;
}

// The pointer refers into texts_, so it must not outlive a change of that entry. Null means no
// such element, which differs from an empty text.
const std::string* SplashScreen::getText(const std::string& name) const {
    auto it = texts_.find(name);
    return it == texts_.end() ? nullptr : &it->second;
}

// Stops the tip cycle first, or its next showTips would overwrite the text. With no text for the
// name, the label keeps its last string and the cycle stays stopped.
void SplashScreen::showText(const char* name) {
    if (!tipLabel_) return;
    tipLabel_->stopAllActions();
    if (const std::string* text = getText(name)) {
        tipLabel_->setString(*text);
        // The tips may have stopped in the middle of a fade.
        tipLabel_->setOpacity(255);
    }
}

void SplashScreen::onEnter() {
    engine::Node::onEnter();
    // Tips start at once; doInitialize follows 0.1 seconds later, outside the onEnter call.
    runAction(engine::Sequence::create(
        engine::CallFunc::create(this, engine::handler(&SplashScreen::showTips)),
        engine::DelayTime::create(kLaunchDelay),
        engine::CallFunc::create(this, engine::handler(&SplashScreen::doInitialize))));
}

// Mirrors the four subscriptions in doInitialize; an event added there needs its removal here,
// since the initializer is given a pointer to this node.
void SplashScreen::onExit() {
    utils::Initializer* sequencer = initializer();
    sequencer->removeEventListener(utils::Initializer::INIT_LAUNCH_EVENT, this);
    sequencer->removeEventListener(utils::Initializer::INIT_FINISH_EVENT, this);
    sequencer->removeEventListener(utils::Initializer::INIT_ERROR_EVENT, this);
    sequencer->removeEventListener(utils::Initializer::INIT_PROCESS_EVENT, this);
    engine::Node::onExit();
}

void SplashScreen::doInitialize() {
    utils::Initializer* sequencer = initializer();
    sequencer->addEventListener(utils::Initializer::INIT_LAUNCH_EVENT, this,
                                engine::handler(&SplashScreen::onInitLaunch));
    sequencer->addEventListener(utils::Initializer::INIT_FINISH_EVENT, this,
                                engine::handler(&SplashScreen::onInitFinish));
    sequencer->addEventListener(utils::Initializer::INIT_ERROR_EVENT, this,
                                engine::handler(&SplashScreen::onInitError));
    sequencer->addEventListener(utils::Initializer::INIT_PROCESS_EVENT, this,
                                engine::handler(&SplashScreen::onInitProcess));
    // Posted last, so that this screen's own listeners are in place when the launch event goes
    // out.
    sequencer->post(utils::Initializer::INIT_LAUNCH_EVENT);
}

// Shows one random tip and ends its sequence by calling itself, so a new round starts about every
// 3.3 seconds (0.15 + 3.0 + 0.15). The same tip can come twice running. Without tips the label
// keeps its "loading" text.
void SplashScreen::showTips() {
    if (tips_.empty() || !tipLabel_) return;
    tipLabel_->stopAllActions();
    tipLabel_->setString(tips_[static_cast<size_t>(std::rand()) % tips_.size()]);
    tipLabel_->setOpacity(0);
    tipLabel_->runAction(engine::Sequence::create(
        engine::FadeIn::create(kTipFade), engine::DelayTime::create(kTipShown),
        engine::FadeOut::create(kTipFade),
        engine::CallFunc::create(this, engine::handler(&SplashScreen::showTips))));
}

void SplashScreen::onInitLaunch(engine::EngineObject*) {
    if (progress_) progress_->setPercentage(0);
}

void SplashScreen::onInitProcess(engine::EngineObject*) {
    utils::Initializer* sequencer = initializer();
    const int total = sequencer->getTotalStep();
    // The cast comes before the division, so 3 steps of 12 give 25 and not 0; a total of 0 counts
    // as no progress.
    const float p =
        total > 0 ? static_cast<float>(sequencer->getCurrentStep()) / total * 100 : 0.0f;
    if (progress_) progress_->setPercentage(p);
    if (percentLabel_) {
        char text[16];
        // Rounds to a whole number: 249 steps of 250 are 99.6 and read "100%" while the edge is
        // still visible.
        std::snprintf(text, sizeof text, "%.0f%%", p);
        percentLabel_->setString(text);
    }
    const float barWidth = widthOf(progress_);
    // For a bar 600 wide at 25 percent: 640 - 300 + 150 = 490. Without a bar the width is 0 and x
    // stays at the centre.
    const float x = kCentreX - barWidth / 2 + barWidth * p / 100;
    if (edgeSprite_) {
        edgeSprite_->setVisible(p > 0 && p < 100);
        edgeSprite_->setPositionX(x);
    }
    if (tankSprite_) tankSprite_->setPositionX(x);
}

// Changes the text alone; bar and percentage keep the values of the last progress event.
void SplashScreen::onInitFinish(engine::EngineObject*) { showText("loading_complete"); }

void SplashScreen::onInitError(engine::EngineObject*) { showText("init_error"); }

}  // namespace ui::window
