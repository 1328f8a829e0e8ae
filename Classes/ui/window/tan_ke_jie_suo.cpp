/*
 * Draws one country's tank tree in a sideways scroll and handles the touches on it. updateTankView
 * is the centre: it throws the old nodes away, has layOutTankTree compute the places, builds
 * buttons, lines and numbers from them and then refreshes the unlock layer and the glint. Tabs,
 * unlocks, exchange codes and the closing of the upgrade window all lead back to it. post() builds
 * the tree before onEnter, so new buttons wait in lists until onEnter gives them handlers.
 * country_ is the tree on show, and ready_ gates most touches.
 */
#include "ui/window/tan_ke_jie_suo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <boost/algorithm/string/replace.hpp>
#include <boost/format.hpp>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/text_field.h"
#include "game/guide/guide_manager.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/stroke_label.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/game_master_command.h"
#include "ui/window/guo_jia_jie_suo.h"
#include "ui/window/help_toggle.h"
#include "ui/window/jie_suo_cheng_gong.h"
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/window/succeed_alert.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

using engine::TouchEventType;
using game::tank::TankManager;

// Depths in the scroll view: tiles lie at 0, tanks, notes and number plates at 10, digits at 11.
// Inside a tank button the cost stands at 100 and the new mark at 2000, above everything else
// there.
constexpr int kContentZ = 10;
constexpr int kCostZ = 100;
constexpr int kNewZ = 2000;
constexpr int kNameFont = 20;
constexpr float kTankPressScale = 1.1f;
constexpr float kTankScaleSeconds = 0.1f;
constexpr engine::Color3 kPressedTint{166, 166, 166};
constexpr engine::Color3 kWhiteTint{255, 255, 255};
constexpr engine::Color3 kOutline{0, 0, 0};
constexpr engine::Color3 kCostColour{189, 185, 167};
constexpr float kTileStretch = 14;
constexpr float kConnectorStretch = 22;

TankManager* tanks() { return TankManager::getInstance(); }
game::guide::GuideManager* guide() { return game::guide::GuideManager::getInstance(); }
engine::NotificationCenter* clientCentre() { return net::GameClient::getInstance(); }
engine::NotificationCenter* windowCentre() { return WindowManager::getInstance(); }

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

void playSound(int function) { assert::SoundEngine::getInstance()->playByFunctionId(function); }

// True when the current guide step exists and belongs to this window. The tree is then held to the
// home country and its left end.
bool tutorialOnTree() {
    const GuideConfig* step =
        utils::ConfigManager::getInstance()->getGuideConfig(game::Game::getInstance()->getGuide());
    return step != nullptr && step->windowId == toInt(TanKeJieSuo::WINDOW_ID);
}

// A picture of the tree: a widget so that its size is read like any other.
engine::ImageView* picture(const std::string& name, engine::TextureType type) {
    engine::ImageView* image = engine::ImageView::create(name, type);
    // Pictures take no touch, so they do not stand in the way of the button they decorate.
    // createTankBtn turns it back on for the one picture that is pressed.
    image->setTouchEnabled(false);
    return image;
}

// Puts `node` so that its corner (ax, ay) of the anchor square sits at the
// point, the point measured from the centre of a parent of size `parent`.
void placeFromCentre(engine::Node* node, const engine::Size& parent, engine::Point anchor,
                     engine::Point point) {
    // For a parent 200 wide, a point x of -93 becomes 100 - 93 = 7 from the left edge.
    node->setAnchorPoint(anchor);
    node->setPosition({parent.width / 2 + point.x, parent.height / 2 + point.y});
}

// %g writes a whole price without decimals: 500.0 gives "500".
std::string costText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    return buffer;
}

}  // namespace

std::span<const Private::Listener> TanKeJieSuo::listeners() {
    // Static, so the span stays valid after the return. The rows keep functions instead of
    // centres, and onEnter and onExit pass the same table, so each listener added is also removed.
    static const Private::Listener rows[] = {
        {&clientCentre, "SMSG_OnExchangeCode", engine::handler(&TanKeJieSuo::onCallback)},
        {&windowCentre, WindowManager::CLOSE_WINDOW_EVENT,
         engine::handler(&TanKeJieSuo::onWindowClosed)},
    };
    return rows;
}

TanKeJieSuo* TanKeJieSuo::create() { return Private::createWindow<TanKeJieSuo>(); }

bool TanKeJieSuo::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    scroll_ = bind.need<engine::ScrollView>("scroll_tanks_panel");
    unlockLayer_ = bind.need<engine::Widget>("unlock_layer", scroll_);
    unlocked_ = bind.need<engine::Widget>("img_unlock", unlockLayer_);
    unlockNeed_ = bind.need<engine::Widget>("img_unlockneed", unlockLayer_);
    unlockCost_ = bind.need<engine::AtlasText>("txt", unlockNeed_);
    unlockButton_ = bind.need<engine::Widget>("ke_bg", unlockLayer_);
    tabBar_ = bind.need<engine::Widget>("layer_btn");
    // Tab i stands for country i + 1 and is named after it: tabs_[0] is "cbk_1". The same offset
    // applies wherever tabs_ or badges_ is indexed.
    for (int i = 0; i < kCountries; ++i) {
        const std::string name = "cbk_" + std::to_string(i + 1);
        tabs_[i] = bind.need<engine::CheckBox>(name.c_str(), tabBar_);
        badges_[i] = bind.need<engine::Widget>("img_newBg", tabs_[i]);
        badgeNumbers_[i] = bind.need<engine::Text>("txt_num", badges_[i]);
    }
    countryBar_ = bind.need<engine::Button>("btn_country");
    countryPicture_ = bind.need<engine::ImageView>("img_country");
    left_ = bind.need<engine::Widget>("img_left");
    right_ = bind.need<engine::Widget>("img_right");
    help_ = bind.need<engine::Button>("btn_msg");
    close_ = bind.need<engine::Button>("btn_close");
    cash_ = bind.need<engine::AtlasText>("txt_cash");
    coin_ = bind.need<engine::AtlasText>("txt_coin");
    industry_ = bind.need<engine::AtlasText>("txt_industry");
    title_ = bind.need<engine::Widget>("img_title_txt");
    gmBox_ = bind.need<engine::Widget>("gmBg");
    gmInput_ = bind.need<engine::TextField>("input", gmBox_);
    gmSend_ = bind.need<engine::Button>("btn", gmBox_);
    levelPanel_ = bind.need<engine::Widget>("up_layer");
    levelButton_ = bind.need<engine::Widget>("btn_up", levelPanel_);
    // Checked before the widgets are used below; a layout that lacks one makes the window fail to
    // build.
    if (!bind.ok()) return false;
    scroll_->setDirection(engine::ScrollDirection::Horizontal);
    scroll_->setBounceEnabled(true);
    unlockLayer_->setZOrder(kContentZ);
    unlockCost_->setColor(kCostColour);
    cash_->setColor(kCashColour);
    coin_->setColor(kCoinColour);
    industry_->setColor(kIndustryColour);
    gmBox_->setZOrder(1000);
    // The place the tab bar slides back to, taken while it still stands where the layout put it.
    tabBarHome_ = tabBar_->getPosition();
    tabsShown_ = true;
    return true;
}

// Chooses the country and builds its tree. In the guide's step it is the home country, whatever
// was asked for. Otherwise a positive argument wins, then the country the manager remembers, then
// the home country. With an argument of 0 and a remembered 3, the tree opens on 3.
bool TanKeJieSuo::post(int country) {
    touchedTank_ = 0;
    TankManager* manager = tanks();
    country_ = manager->getCurUIContryID();
    left_->setVisible(false);
    right_->setVisible(false);
    ready_ = true;
    firstBuild_ = true;
    // Asked for only while unknown; a value found once is kept for later opens.
    if (homeCountry_ < 1) homeCountry_ = manager->getDefaultCountry();
    if (tutorialOnTree()) {
        country_ = homeCountry_;
    } else {
        if (country > 0) {
            country_ = country;
            manager->setCurUIContryID(country_);
        }
        if (country_ < 1) {
            country_ = homeCountry_;
            manager->setCurUIContryID(country_);
        }
    }
    gmBox_->setPositionY(kGmParkedY);
    refreshWallet();
    // Comes last, because it builds the tree from the country_ settled above.
    initCountrys();
    return true;
}

// Shows a tab for the special tab and for each country with at least one tank below
// kTreeTierLimit, then builds the current tree.
void TanKeJieSuo::initCountrys() {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // Visible tabs close up from the first tab's place. If country 2 is hidden, the tab of country
    // 3 stands one kTabStep after that of country 1.
    engine::Point at = tabs_[0]->getPosition();
    for (int i = 0; i < kCountries; ++i) {
        const int country = i + 1;
        bool shown = country == kSpecialTab;
        if (!shown) {
            for (const TankConfig* tank : config->getTankListByCountry(country))
                shown = shown || (tank != nullptr && tank->needPrevious < kTreeTierLimit);
        }
        engine::CheckBox* tab = tabs_[i];
        tab->setVisible(shown);
        if (!shown) {
            tab->setTouchEnabled(false);
            continue;
        }
        // onTouchTab and onTabToggled read the country back from this tag.
        tab->setTag(country);
        const bool current = country == country_;
        tab->setSelectedState(current);
        // The current tab takes no touch, so pressing it cannot rebuild the same tree.
        tab->setTouchEnabled(!current);
        tab->setPosition(at);
        at.x += kTabStep;
    }
    updateTankView(country_);
}

void TanKeJieSuo::refreshWallet() {
    game::Game* g = game::Game::getInstance();
    cash_->setStringValue(std::to_string(g->getCash()));
    coin_->setStringValue(std::to_string(g->getCoin()));
    industry_->setStringValue(std::to_string(g->getIndustry()));
}

// Whatever a rebuild puts into the scroll view must come through here. content_ is the list
// clearContent removes from, while the unlock layer, a child of the same view, is not in it and so
// survives.
void TanKeJieSuo::addContent(engine::Node* node, int z) {
    scroll_->addChild(node, z);
    content_.push_back(node);
}

// Removes the nodes of the last build and empties each list that points into them. A list left
// filled would hand removed buttons to blinkTank, tankButtonOf or onEnter.
void TanKeJieSuo::clearContent() {
    for (engine::Node* node : content_) {
        node->stopAllActions();
        node->removeAllChildren();
        node->removeFromParent();
    }
    content_.clear();
    tankButtons_.clear();
    owned_.clear();
    waitingTanks_.clear();
    waitingUnlockables_.clear();
    waitingExchanges_.clear();
}

// Rebuilds the tree for country c. It may run before the window enters or at any time while it is
// open, and calling it with country_ redraws the same tree at its saved scroll place.
void TanKeJieSuo::updateTankView(int c) {
    refreshWallet();
    TankManager* manager = tanks();
    if (homeCountry_ < 1) homeCountry_ = manager->getDefaultCountry();
    countryPicture_->loadTexture((boost::format("ui/icon/country/upgrade_bg_%1%.png") % c).str());
    clearContent();
    levelPanel_->setVisible(false);
    levelButton_->setTouchEnabled(false);

    const bool tutorial = tutorialOnTree();
    TankTreeInput input;
    // The input holds a pointer to the config's list and a callback for the state of each tank, so
    // the layout itself needs neither manager.
    input.tanks = &utils::ConfigManager::getInstance()->getTankListByCountry(c);
    input.country = c;
    input.homeCountry = homeCountry_;
    input.tutorial = tutorial;
    input.viewWidth = scroll_->getSize().width;
    input.viewHeight = scroll_->getSize().height;
    input.state = [manager](int id) { return manager->getUserTankState(id); };
    placement_ = layOutTankTree(input);

    // Set before the scroll position is restored further down, since a percentage only has meaning
    // against the new width.
    scroll_->setInnerContainerSize({placement_.innerWidth, placement_.innerHeight});
    for (const TreeTank& placed : placement_.tanks) {
        createTankBtn(placed);
        if (placed.note) createTankExchange(placed);
    }
    for (const TreeLine& line : placement_.lines) {
        // Arrow heads keep their size; only the plain line pieces are stretched to the length the
        // layout asks for.
        const bool arrow = line.part == TreeLine::Part::Arrow;
        engine::ImageView* image =
            picture(arrow ? "ui/common/arrow2.png" : "ui/common/arrow_line.png",
                    engine::TextureType::Frame);
        // The anchor is the end the piece grows from: with anchorLeft it extends to the right of
        // its point, otherwise to the left.
        image->setAnchorPoint({line.anchorLeft ? 0.0f : 1.0f, 0.5f});
        image->setPosition({line.x, line.y});
        if (!arrow) image->setScaleX(line.scaleX);
        if (line.turned) image->setRotation(90);
        image->setColor({line.colour.r, line.colour.g, line.colour.b});
        addContent(image, line.z);
    }
    // Background strips at depth 0, each anchored at its lower left corner and widened 14 times.
    for (const float x : placement_.tiles) {
        engine::ImageView* tile = picture("ui/misc/bg/iii_0001.png", engine::TextureType::File);
        tile->setAnchorPoint({0, 0});
        tile->setPosition({x, 0});
        tile->setScaleX(kTileStretch);
        addContent(tile, 0);
    }
    for (const TreeNumber& number : placement_.numbers) {
        engine::ImageView* back = picture("ui/misc/num_bg.png", engine::TextureType::File);
        back->setPosition({number.x, number.y});
        addContent(back, kContentZ);
        // The digit is part of the file name, so number 3 loads j_0003.png.
        engine::ImageView* digit =
            picture((boost::format("ui/misc/j_000%1%.png") % number.number).str(),
                    engine::TextureType::File);
        digit->setPosition({number.x, number.y});
        addContent(digit, kContentZ + 1);
    }

    // In the guide's step the view is put at its left end without bounce. Outside it the bounce
    // has to be switched on again, because the earlier build may have turned it off.
    if (tutorial) {
        scroll_->jumpToLeft();
        scroll_->setBounceEnabled(false);
    } else {
        scroll_->setBounceEnabled(true);
        // Must be tested before country_ is overwritten below: it tells a redraw, which keeps the
        // player's place, from a change of country, which starts at the left.
        if (c == country_) {
            scroll_->jumpToPercentHorizontal(savedPercent_);
        } else {
            scroll_->scrollToLeft(kScrollLeftSeconds, false);
            savedPercent_ = 0;
        }
    }
    country_ = c;
    manager->setCurUIContryID(c);
    // Reads country_, so it has to follow the assignment above; likewise blinkTank needs the
    // owned_ list filled by this build.
    updateTankTreeInfo();
    firstBuild_ = false;
    blinkTank();
}

// Builds one tank's button with its name, type sign, state marks and border. State 1 is an owned
// tank, state 2 one that can be unlocked at a price, and any other state a locked one.
engine::Button* TanKeJieSuo::createTankBtn(const TreeTank& placed) {
    const TankConfig& config = *placed.tank;
    engine::Button* button = engine::Button::create();
    button->loadTextures(config.icon, config.icon, "");
    button->setTouchEnabled(true);
    // The config row travels with the button; onTouchTank and tankButtonOf read it back as const.
    button->setUserData(const_cast<TankConfig*>(&config));
    button->setPosition({placed.x, placed.y});
    const engine::Size size = button->getSize();

    engine::Text* name = engine::Text::create();
    name->setFontSize(kNameFont);
    name->setText(text(config.name));
    // Takes the text's height off, so the top of the name sits 48 above the centre however tall
    // the text is: a height of 20 puts the lower edge at 28, 24 at 24.
    placeFromCentre(name, size, {0, 0}, {-93, 56 - name->getSize().height - 8});
    button->addChild(name, kContentZ);
    StrokeLabel::addStrock(name, kOutline, 2);

    engine::ImageView* sign =
        picture(JieSuoChengGong::typeSign(config.type), engine::TextureType::File);
    placeFromCentre(sign, size, {0, 0}, {-95, -49});
    button->addChild(sign, kContentZ);
    if (config.kind == 1) {
        engine::ImageView* cash = picture("ui/misc/cashTank.png", engine::TextureType::File);
        placeFromCentre(cash, size, {1, 1}, {93, 49});
        button->addChild(cash, kContentZ);
    }

    switch (placed.state) {
        case 1: {
            engine::ImageView* levelBg =
                picture("ui/common/levelBg.png", engine::TextureType::Frame);
            const engine::Size b = levelBg->getSize();
            placeFromCentre(levelBg, size, {0.5f, 0.5f},
                            {size.width / 2 - b.width / 2 - 2, size.height / 2 - b.height / 2 - 1});
            button->addChild(levelBg, kContentZ);
            const TankManager::TankData* data = tanks()->getTankDataById(config.id);
            // The label is filled and placed here but starts hidden. A tank without data would
            // read "Lv.0".
            engine::Text* level = engine::Text::create();
            level->setFontSize(kNameFont);
            level->setText("Lv." + std::to_string(data ? data->level : 0));
            level->setName("txt_level");
            placeFromCentre(level, size, {1, 0},
                            {size.width / 2 - 4, size.height / 2 - level->getSize().height - 4});
            button->addChild(level, kContentZ);
            StrokeLabel::addStrock(level, kOutline, 1);
            level->setVisible(false);
            if (data && data->isNew) {
                engine::ImageView* fresh =
                    picture("ui/GeneralCard/new.png", engine::TextureType::File);
                // onTouchTank finds the mark by this name and removes it once the tank has been
                // looked at.
                fresh->setName("isNew");
                fresh->setScale(0.5f);
                button->addChild(fresh, kNewZ);
            }
            // Only owned tanks go into this list, so the glint runs over them alone.
            owned_.push_back(button);
            break;
        }
        case 2: {
            button->setColor(kDimmed);
            name->setColor(kDimmed);
            // Exactly enough industry counts as affordable: with a cost of 500, a stock of 499
            // shows the lock and 500 the forward button.
            const bool short_ = static_cast<float>(game::Game::getInstance()->getIndustry()) <
                                config.unlockCost.value;
            if (short_) {
                button->addChild(picture("ui/misc/button/lock.png", engine::TextureType::File),
                                 kContentZ);
            } else {
                engine::ImageView* forward =
                    picture("ui/misc/button/btn.png", engine::TextureType::Frame);
                forward->setName("btn.png");
                // The middle of the forward button lies 5 above the lower edge of the tank button.
                placeFromCentre(forward, size, {0.5f, 0.5f}, {0, 5 - size.height / 2});
                forward->setTouchEnabled(true);
                // Stored as an engine::Button pointer, and onTouchUnlockable must cast it back to
                // that same type. It lets a touch here act as one on the tank.
                forward->setUserData(button);
                button->addChild(forward, kContentZ);
                // Before onEnter the handler is not attached yet; the picture waits in the list
                // that onEnter works through.
                if (entered_)
                    forward->addTouchEventListener(
                        this, engine::handler(&TanKeJieSuo::onTouchUnlockable));
                else
                    waitingUnlockables_.push_back(forward);
            }
            engine::ImageView* costBg =
                picture(short_ ? "ui/misc/tank_costBg1.png" : "ui/misc/tank_costBg2.png",
                        engine::TextureType::File);
            placeFromCentre(costBg, size, {1, 1}, {size.width / 2 - 3, size.height / 2 - 2});
            costBg->setName("costBg");
            button->addChild(costBg, kCostZ);
            // The plate is anchored at its right edge, so its position less its width is its left
            // edge, where the icon and then the price begin.
            const float left = costBg->getPositionX() - costBg->getSize().width;
            engine::ImageView* icon =
                picture("ui/misc/tank_costIcon.png", engine::TextureType::File);
            icon->setAnchorPoint({0, 1});
            icon->setPosition({left, size.height - 2});
            icon->setScale(0.9f);
            button->addChild(icon, kCostZ);
            engine::BitmapText* cost = engine::BitmapText::create();
            cost->setFntFile("ui/font/numberSide2.fnt");
            cost->setText(costText(config.unlockCost.value));
            cost->setName("txt_cost");
            cost->setAnchorPoint({0, 1});
            // The icon is drawn at 0.9 of its size, so the gap uses that width: an icon 30 wide
            // puts the price at left + 27 + 5.
            cost->setPosition({left + icon->getSize().width * 0.9f + 5, size.height - 4});
            cost->setScaleX(0.9f);
            cost->setScaleY(0.95f);
            cost->setColor(kCostColour);
            button->addChild(cost, kCostZ);
            break;
        }
        // A lock without a price. The button still takes touches and opens the tank's window.
        default:
            button->setColor(kDimmed);
            name->setColor(kDimmed);
            button->addChild(picture("ui/misc/button/lock.png", engine::TextureType::File),
                             kContentZ);
            break;
    }
    // Only an owned tank of kind 1 has the special border, which comes from a frame; all others
    // are files chosen by lifeBarStyle. The texture type passed to picture() below repeats this
    // condition and has to change with it.
    const bool owned = placed.state == 1;
    const std::string frame =
        owned && config.kind == 1
            ? std::string("ui/common/tankbg_0003.png")
            : (boost::format(owned ? "ui/icon/tankBorder/tankBorder_unlock%1%.png"
                                   : "ui/icon/tankBorder/tankBorder_lock%1%.png") %
               config.lifeBarStyle)
                  .str();
    engine::ImageView* border = picture(
        frame, owned && config.kind == 1 ? engine::TextureType::Frame : engine::TextureType::File);
    border->setName("border");
    border->setPosition({size.width / 2, size.height / 2});
    // At depth 0 the border lies under the name, signs and prices, and also under the glint at 3.
    button->addChild(border, 0);

    addContent(button, kContentZ);
    tankButtons_.push_back(button);
    bindTankButton(button);
    return button;
}

// Attaches the touch handler at once while the window is entered, otherwise leaves it to onEnter.
void TanKeJieSuo::bindTankButton(engine::Widget* button) {
    if (entered_)
        button->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchTank));
    else
        waitingTanks_.push_back(button);
}

// Puts the exchange note under a tank and, when the layout asks for one, the exchange button below
// it.
void TanKeJieSuo::createTankExchange(const TreeTank& placed) {
    engine::Text* note = engine::Text::create();
    note->setFontSize(kNameFont);
    note->setColor(kNoteColour);
    note->setTextAreaSize({190, 120});
    note->setText(text(placed.tank->exchangeImage));
    note->setAnchorPoint({0, 1});
    // Anchored at its upper left corner, the 190 wide note runs from 96 left of the tank's centre
    // to 94 right of it.
    note->setPosition({placed.x - 96, placed.y - 71});
    addContent(note, kContentZ);
    if (!placed.exchange) return;
    engine::Button* exchange = engine::Button::create();
    exchange->loadTextures("ui/common/upgradebtn.png", "ui/common/upgradebtn.png", "",
                           engine::TextureType::Frame);
    exchange->setTouchEnabled(true);
    exchange->setUserData(const_cast<TankConfig*>(placed.tank));
    exchange->setPosition({placed.x, placed.y - 216});
    exchange->setName("btn_exchange");
    engine::ImageView* label =
        picture("ui/DianJinShou/txt_duihuan.png", engine::TextureType::Frame);
    label->setPosition({exchange->getSize().width / 2, exchange->getSize().height / 2});
    exchange->addChild(label);
    addContent(exchange, kContentZ);
    if (entered_)
        exchange->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchExchange));
    else
        waitingExchanges_.push_back(exchange);
}

// Null when the tree on show has no such tank.
engine::Button* TanKeJieSuo::tankButtonOf(int tankId) const {
    for (engine::Button* button : tankButtons_)
        if (static_cast<const TankConfig*>(button->getUserData())->id == tankId) return button;
    return nullptr;
}

// Shows whether the country is unlocked. The layer starts hidden and untouchable, and stays so for
// the home country, the special tab and any number outside the countries.
void TanKeJieSuo::updateTankTreeInfo() {
    unlockButton_->setTouchEnabled(false);
    unlockLayer_->setVisible(false);
    if (country_ < 1 || country_ >= kSpecialTab || country_ == homeCountry_) return;
    unlockLayer_->setVisible(true);
    TankManager* manager = tanks();
    // A level below 1 means not yet unlocked. The price is looked up by the manager's country
    // count, not by the country shown.
    if (manager->getCountryLevel(country_) < 1) {
        unlockButton_->setTouchEnabled(true);
        unlockNeed_->setVisible(true);
        unlocked_->setVisible(false);
        const CostBaseAddData cost =
            utils::ConfigManager::getInstance()->getUnlockCountryCost(manager->getCountryCount());
        unlockCost_->setStringValue(std::to_string(cost.price));
    } else {
        unlockNeed_->setVisible(false);
        unlocked_->setVisible(true);
    }
}

// Puts the number of new tanks on each tab and hides the badge at 0. The special tab is asked for
// under country 0, not under its own tab number.
void TanKeJieSuo::updateNumbers() {
    TankManager* manager = tanks();
    for (int i = 0; i < kCountries; ++i) {
        const int count = manager->getTankNewNum(i + 1 == kSpecialTab ? 0 : i + 1);
        badges_[i]->setVisible(count >= 1);
        if (count >= 1)
            static_cast<engine::Text*>(badgeNumbers_[i])->setText(std::to_string(count));
    }
}

// Runs a glint over one randomly chosen owned tank and schedules itself again. The country picture
// only serves as the timer's carrier: stopping its actions first leaves one timer running however
// often a rebuild calls this.
void TanKeJieSuo::blinkTank() {
    countryPicture_->stopAllActions();
    // With no owned tank the timer is not set again; the next updateTankView starts it anew.
    if (owned_.empty()) return;
    engine::Button* button = owned_[static_cast<std::size_t>(std::rand()) % owned_.size()];
    // A button gets one glint, found again by its tag. The last run left it faded out on the
    // right, so place and opacity are reset below.
    auto* glint = static_cast<engine::Node*>(button->getChildByTag(kGlintTag));
    if (glint == nullptr) {
        glint = picture("ui/misc/blink.png", engine::TextureType::File);
        glint->setTag(kGlintTag);
        button->addChild(glint, 3);
    }
    const engine::Size size = button->getSize();
    glint->stopAllActions();
    glint->setPosition({size.width / 2 - 82, size.height / 2});
    glint->setOpacity(255);
    glint->setScale(1);
    glint->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.36f, {size.width / 2 + 58, size.height / 2}),
        engine::FadeOut::create(0.05f)));
    // Whole-number division, so the addition is 0 or 1: 7 / 10 gives 0 and 15 / 10 gives 1. The
    // next glint follows after 1.5 or 2.5 s.
    const float extra = static_cast<float>((std::rand() % 20) / 10);
    countryPicture_->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.5f + extra),
        engine::CallFunc::create(this, engine::handler(&TanKeJieSuo::blinkTank))));
}

// Attaches the handlers of the fixed widgets and of the tank buttons that post() built beforehand.
void TanKeJieSuo::onEnter() {
    // From here on a rebuild attaches its handlers directly instead of filling the waiting lists.
    entered_ = true;
    close_->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchClose));
    countryBar_->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchCountryBar));
    unlockButton_->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchUnlock));
    help_->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchHelp));
    title_->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchTitle));
    gmBox_->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchGmBox));
    gmSend_->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchSendGm));
    for (engine::CheckBox* tab : tabs_) {
        tab->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchTab));
        tab->addEventListener(this, engine::handler(&TanKeJieSuo::onTabToggled));
    }
    scroll_->addEventListener(this, engine::handler(&TanKeJieSuo::onTouchScroll));
    for (engine::Widget* w : waitingTanks_)
        w->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchTank));
    for (engine::Widget* w : waitingUnlockables_)
        w->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchUnlockable));
    for (engine::Widget* w : waitingExchanges_)
        w->addTouchEventListener(this, engine::handler(&TanKeJieSuo::onTouchExchange));
    // Emptied once served, because a later rebuild removes these buttons.
    waitingTanks_.clear();
    waitingUnlockables_.clear();
    waitingExchanges_.clear();
    Private::listen(this, listeners());
    updateNumbers();
    BaseWindow::onEnter();
}

// Undoes onEnter: the timer, the tree, the handlers and the listeners all refer to this window and
// are dropped before it leaves. The main panel is then opened in its place.
void TanKeJieSuo::onExit() {
    entered_ = false;
    countryPicture_->stopAllActions();
    clearContent();
    for (engine::Widget* w :
         {static_cast<engine::Widget*>(close_), static_cast<engine::Widget*>(countryBar_),
          unlockButton_, static_cast<engine::Widget*>(help_), title_, gmBox_,
          static_cast<engine::Widget*>(gmSend_)})
        w->addTouchEventListener(nullptr, nullptr);
    for (engine::CheckBox* tab : tabs_) {
        tab->addTouchEventListener(nullptr, nullptr);
        tab->addEventListener(nullptr, nullptr);
    }
    scroll_->addEventListener(nullptr, nullptr);
    Private::unlisten(this, listeners());
    WindowManager::getInstance()->open(WindowId::MainPanel);
    hideHelp();
    BaseWindow::onExit();
}

// The upgrade window can change a tank's state, so its closing redraws the tree. Other windows,
// and an event that carries no window, are ignored.
void TanKeJieSuo::onWindowClosed(engine::EngineObject* window) {
    auto* closed = dynamic_cast<Private::BaseWindow*>(window);
    if (closed != nullptr && closed->getTag() == toInt(WindowId::TanKeShengJi))
        updateTankView(country_);
}

// Press effect for tank and exchange buttons; true only on the release. A cancelled touch shrinks
// the button back without acting, and a move changes nothing.
bool TanKeJieSuo::pressTank(engine::Widget* button, TouchEventType kind) {
    if (kind == TouchEventType::Moved) return false;
    const bool began = kind == TouchEventType::Began;
    // Stops a scaling still under way, so that a quick release does not work against the press.
    button->stopAllActions();
    button->runAction(engine::ScaleTo::create(kTankScaleSeconds, began ? kTankPressScale : 1.0f));
    if (began) playSound(controls::kPressSound);
    return kind == TouchEventType::Ended;
}

// Opens the tank's window on a release, whatever its state. An owned tank is first marked as
// looked at, and the guide hears of the press only in states 1 and 2.
void TanKeJieSuo::onTouchTank(engine::EngineObject* sender, TouchEventType kind) {
    if (!ready_) return;
    auto* button = static_cast<engine::Button*>(sender);
    const auto* config = static_cast<const TankConfig*>(button->getUserData());
    touchedTank_ = config->id;
    if (!pressTank(button, kind)) return;
    TankManager* manager = tanks();
    const int state = manager->getUserTankState(config->id);
    if (state == 1) {
        manager->setLookTank(config->id);
        // Runs after setLookTank, so the badges are counted with this tank already looked at.
        updateNumbers();
        if (engine::Node* fresh = button->getChildByName("isNew")) fresh->removeFromParent();
        guide()->onWindowBtn(toInt(WINDOW_ID), kTankButton);
    } else if (state == 2) {
        guide()->onWindowBtn(toInt(WINDOW_ID), kTankButton);
    }
    WindowManager::getInstance()->open(WindowId::TanKeShengJi, config->id);
}

// Passes the touch on with the tank button as its sender, so both press and release behave as if
// the tank itself had been touched.
void TanKeJieSuo::onTouchUnlockable(engine::EngineObject* sender, TouchEventType kind) {
    if (!ready_) return;
    auto* tank = static_cast<engine::Button*>(static_cast<engine::Node*>(sender)->getUserData());
    onTouchTank(tank, kind);
}

void TanKeJieSuo::onTouchExchange(engine::EngineObject* sender, TouchEventType kind) {
    if (!ready_) return;
    auto* button = static_cast<engine::Widget*>(sender);
    if (!pressTank(button, kind)) return;
    // Holds off the handlers that test ready_ until onCallback sets it again.
    ready_ = false;
    WindowManager::getInstance()->open(WindowId::DuiHuanJiangLi, 0,
                                       static_cast<engine::EngineObject*>(this),
                                       engine::handler(&TanKeJieSuo::onCallback));
}

// Receives both the server's exchange answer and the call from the exchange window. Any call makes
// the tree touchable again, even one with a null or different message; only an answer with result
// 0 rebuilds it.
void TanKeJieSuo::onCallback(engine::EngineObject* message) {
    ready_ = true;
    const auto* answer = dynamic_cast<const net::protocol::game::OnExchangeCode*>(message);
    if (answer != nullptr && country_ > 0 && answer->result == 0) updateTankView(country_);
}

void TanKeJieSuo::onTouchTab(engine::EngineObject* sender, TouchEventType kind) {
    if (!ready_) return;
    auto* tab = static_cast<engine::CheckBox*>(sender);
    if (kind == TouchEventType::Began) playSound(controls::kPressSound);
    if (kind != TouchEventType::Ended) return;
    const int chosen = tab->getTag();
    if (chosen == country_) return;
    // The old tab is released while country_ still names it, as updateTankView replaces the value.
    // The range test keeps the index within tabs_.
    if (country_ >= 1 && country_ <= kCountries) {
        tabs_[country_ - 1]->setSelectedState(false);
        tabs_[country_ - 1]->setTouchEnabled(true);
    }
    tab->setSelectedState(true);
    tab->setTouchEnabled(false);
    updateTankView(chosen);
}

// A check box flips itself after its touch; the shown country's tab stays
// the selected one whatever the flip did.
void TanKeJieSuo::onTabToggled(engine::EngineObject* sender, engine::CheckEvent) {
    auto* tab = static_cast<engine::CheckBox*>(sender);
    tab->setSelectedState(tab->getTag() == country_);
}

void TanKeJieSuo::onTouchClose(engine::EngineObject* sender, TouchEventType kind) {
    if (!ready_) return;
    if (!controls::pressFeedback(sender, kind, controls::kCloseSound)) return;
    guide()->onWindowBtn(toInt(WINDOW_ID), kCloseButton);
    close();
}

// Slides the tab bar out or back. The way back aims at the stored home instead of adding the
// distance again, so it ends in the right place even when pressed during a slide.
void TanKeJieSuo::onTouchCountryBar(engine::EngineObject* sender, TouchEventType kind) {
    if (!ready_) return;
    if (!controls::pressFeedback(sender, kind)) return;
    tabBar_->stopAllActions();
    const engine::Point to =
        tabsShown_ ? engine::Point{tabBar_->getPositionX() - kTabBarSlide, tabBar_->getPositionY()}
                   : tabBarHome_;
    tabBar_->runAction(engine::MoveTo::create(kTabBarSeconds, to));
    tabsShown_ = !tabsShown_;
}

// With a key in stock the country is unlocked at once and the result handled here. Without one
// GuoJiaJieSuo opens and reports through the same callback, so both ways end in the same messages.
void TanKeJieSuo::onTouchUnlock(engine::EngineObject* sender, TouchEventType kind) {
    if (!controls::pressFeedback(sender, kind)) return;
    TankManager* manager = tanks();
    if (manager->getCountryKeyNum() > 0) {
        onUnlockCountryCallback(manager->unlockCountry(country_, 1));
        return;
    }
    ui::window::open<GuoJiaJieSuo>(country_, static_cast<engine::EngineObject*>(this),
                                   engine::handler(&TanKeJieSuo::onUnlockCountryCallback));
}

void TanKeJieSuo::onUnlockCountryCallback(int result) {
    switch (result) {
        case TankManager::COUNTRY_UNLOCK_SENT:
            ui::window::open<SucceedAlert>(text("UnlockCountryOk").c_str());
            ui::window::open<RenWuWanCheng>(RenWuWanCheng::COUNTRY_UNLOCK, country_, 0);
            // country_ has not changed, so the tree is redrawn at its scroll place and the unlock
            // layer turns to its unlocked picture.
            updateTankView(country_);
            break;
        case TankManager::COUNTRY_UNLOCK_NOT_UNLOCKABLE:
            controls::toast(text("UnlockCountryIsUnlock"));
            break;
        case TankManager::COUNTRY_UNLOCK_MONEY_SHORT:
            controls::toast(text("Source_Not_Enouth"));
            break;
        case TankManager::COUNTRY_UNLOCK_LEVEL_LOW: {
            std::string message = text("User_Level_Limit");
            // The text marks the place of the level with "_": a text like "Level _" and a needed
            // level of 20 become "Level 20".
            boost::algorithm::replace_all(message, "_",
                                          std::to_string(tanks()->getCountryUnlockNeedLevel()));
            controls::toast(message);
            break;
        }
        default: break;  // cancelled, or no answer the tree shows
    }
}

void TanKeJieSuo::onTouchHelp(engine::EngineObject*, TouchEventType kind) {
    // hideHelp is handed over as the page's handler, and onExit calls it too, so the page does not
    // outlast the window.
    if (kind == TouchEventType::Ended)
        helpPage_.toggle(kHelpKey, this, engine::handler(&TanKeJieSuo::hideHelp));
}

void TanKeJieSuo::hideHelp() { helpPage_.hide(); }

// Brings the command box into view, for a GM player only; it stays at kGmParkedY otherwise.
void TanKeJieSuo::onTouchTitle(engine::EngineObject*, TouchEventType kind) {
    if (kind != TouchEventType::Ended || !game::Game::getInstance()->isPlayerGM()) return;
    gmBox_->setPositionY(kGmShownY);
}

void TanKeJieSuo::onTouchGmBox(engine::EngineObject*, TouchEventType kind) {
    if (kind == TouchEventType::Ended) gmInput_->attachWithIME();
}

void TanKeJieSuo::onTouchSendGm(engine::EngineObject*, TouchEventType kind) {
    if (kind != TouchEventType::Ended) return;
    // The wallet is read again because a command may have changed it. The input is reset and the
    // box parked whether or not the command ran.
    if (runGameMasterCommand(gmInput_->getStringValue())) {
        refreshWallet();
        ui::window::open<SucceedAlert>(text("GMOK").c_str());
    }
    gmInput_->setText(" ");
    gmBox_->setPositionY(kGmParkedY);
}

// Shows the side arrows while the view moves and stores its place when it stops, for the next
// redraw of the same country.
void TanKeJieSuo::onTouchScroll(engine::EngineObject*, engine::ScrollEvent event) {
    if (!ready_) return;
    if (event == engine::ScrollEvent::Scrolling) {
        left_->setVisible(true);
        right_->setVisible(true);
    } else if (event == engine::ScrollEvent::Stopped) {
        left_->setVisible(false);
        right_->setVisible(false);
        const float width = scroll_->getSize().width;
        if (width > 0) {
            // The inner container moves to negative x as the view scrolls right: at -200 in a view
            // 800 wide this gives 25. The clamp catches a bounce past the left end, where x is
            // positive.
            const float percent = -scroll_->getInnerContainer()->getPositionX() / width * 100;
            savedPercent_ = std::clamp(percent, 0.0f, 100.0f);
        }
    }
}

}  // namespace ui::window
