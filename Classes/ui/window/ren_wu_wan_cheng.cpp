/*
 * Shows a result popup whose pictures, texts and visible parts depend on a kind, and pays out the
 * rewards that come with a mission or a level-up. The post resets the state, fills in the kind's
 * parts and starts the pop-in, whose end lets taps through. A tap either shrinks the panel and
 * closes, or sends reward icons across the root and closes after the last landing. The payout
 * hangs on one flag, owed_, set while filling in and cleared by the first payout, so the flight's
 * end and onExit can both ask for it without paying twice.
 */
#include "ui/window/ren_wu_wan_cheng.h"
#include "ui/controls/resource_looks.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/bag/bag_manager.h"
#include "game/guide/guide_manager.h"
#include "game/mission/mission_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/codes.h"
#include "ui/widget_binder.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace ui::window {

namespace {

using engine::TextureType;
using net::protocol::game::MissionRewardType;

// Loaded wherever a post brings no card or frame, so the widget does not keep the picture it had
// before.
constexpr const char* kEmpty = "ui/common/point.png";
// The mission category whose popup shows the reputation pictures.
constexpr int kReputationTask = 2;
// The tutorial's code for a level-up's energy flight; it flies the default count.
constexpr int kLevelUpEnergyFlight = 11;
// An icon's move and its fade both take this long, on top of the icon's random wait.
constexpr float kFlightSeconds = 1.0f;
// The end of the flight waits a moment past the last landing.
constexpr float kLandingMargin = 0.01f;

// The popup kinds' sounds (function ids); every other kind plays 8.
int soundOf(int kind) {
    // A new kind needs a case here if it has a sound of its own; without one it still plays the
    // default.
    switch (kind) {
        case RenWuWanCheng::TANK_UPGRADE: return 18;
        case RenWuWanCheng::COUNTRY_UNLOCK: return 20;
        case RenWuWanCheng::COUNTRY_UPGRADE: return 21;
        default: return 8;
    }
}

std::string text(const std::string& key) {
    return assert::LangHelper::getInstance()->getString(key.c_str());
}

// The level-up amounts are read by key three times, for the texts, the flight and the payout, so
// the three places must use the same keys.
int iniInteger(const char* key) { return utils::ConfigManager::getInstance()->getInteger(key); }

// The amount of the mission's last reward of a type; 0 without one.
int lastAmount(const MissionConfig& mission, MissionRewardType type) {
    // A later row of the type overwrites an earlier one, just as the number texts are overwritten
    // in showMission, so the flight is sized by the amount on screen.
    int amount = 0;
    for (const IdValue& reward : mission.rewards)
        if (MissionRewardType(reward.id) == type) amount = reward.value;
    return amount;
}

// The first text must already have its string, since its width is used: a first text at x 40 that
// is 120 wide puts the second at 160.
void placeAfter(engine::Text* second, const engine::Text* first) {
    second->setPositionX(first->getPositionX() + first->getContentSize().width);
}

}  // namespace

// What the popup shows, before the kind changes it.
struct RenWuWanCheng::Look {
    // The title and kind picture suit TANK_UPGRADE and stay for a kind that does not replace them,
    // such as TANK.
    std::string title = "ui/misc/done/tankupgrade.png";
    std::string kindPicture = "ui/misc/done/icon_tank.png";
    std::string card;     // none: the empty picture
    std::string frame;    // a sprite-sheet frame; none: the empty picture
    std::string quality;  // none: no quality ring
};

RenWuWanCheng* RenWuWanCheng::create() { return Private::createWindow<RenWuWanCheng>(); }

// The icons hang on the root, so they are stopped and detached here before the array that lists
// them goes.
RenWuWanCheng::~RenWuWanCheng() { removeIcons(); }

bool RenWuWanCheng::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    panel_ = bind.need<engine::ImageView>("bg");
    title_ = bind.need<engine::ImageView>("img_txt", panel_);
    kindPicture_ = bind.need<engine::ImageView>("img_icon", panel_);
    rewards_ = bind.need<engine::Widget>("reward_bg");
    // The three rows each have a child called "num", so each number is searched for under its own
    // row.
    engine::Widget* coin = bind.need<engine::Widget>("img_coin", rewards_);
    engine::Widget* cash = bind.need<engine::Widget>("img_cash", rewards_);
    engine::Widget* exp = bind.need<engine::Widget>("img_exp", rewards_);
    coinNum_ = bind.need<engine::Text>("num", coin);
    cashNum_ = bind.need<engine::Text>("num", cash);
    expNum_ = bind.need<engine::Text>("num", exp);
    coinFrom_ = bind.need<engine::Widget>("icon_coin", rewards_);
    cashFrom_ = bind.need<engine::Widget>("icon_cash", rewards_);
    expFrom_ = bind.need<engine::Widget>("icon_exp", rewards_);
    upTank_ = bind.need<engine::Widget>("up_tank");
    engine::Text* upTankText = bind.need<engine::Text>("txt", upTank_);
    card_ = bind.need<engine::ImageView>("icon");
    border_ = bind.need<engine::ImageView>("border", card_);
    levels_ = bind.need<engine::Widget>("upgrade", card_);
    levelBefore_ = bind.need<engine::Text>("txt1", levels_);
    levelAfter_ = bind.need<engine::Text>("txt2", levels_);
    country_ = bind.need<engine::Widget>("txt_country", card_);
    countryName_ = bind.need<engine::Text>("txt1", country_);
    countryText_ = bind.need<engine::Text>("txt2", country_);
    user_ = bind.need<engine::Widget>("user");
    userCash_ = bind.need<engine::Text>("txt_caption", user_);
    userEnergy_ = bind.need<engine::Text>("txt_energy", user_);
    userFrom_ = bind.need<engine::Widget>("icon1", user_);
    // Checked before the widgets are used below, so the rest of the class can work with the
    // pointers without null checks.
    if (!bind.ok()) return false;
    coinNum_->setColor(controls::kCoinText);
    cashNum_->setColor(controls::kCashText);
    expNum_->setColor(controls::kExpText);
    upTankText->setColor({189, 185, 167});
    // The card's place in the layout: a level-up moves the card away from it and the next post
    // puts it back.
    home_ = card_->getPosition();
    icons_.reset(engine::Array::create());
    return true;
}

// Brings the popup into a fresh state for a kind. What an earlier post or tap may have changed is
// reset first, then the kind's case turns on its parts and fills the Look, and the textures are
// loaded from that Look at the end.
bool RenWuWanCheng::post(int kind, int id, int extra) {
    kind_ = kind;
    id_ = id;
    extra_ = extra;
    // A tap with money sets this opacity to 0, so a later post has to restore it.
    getRoot()->setBackgroundColorOpacity(kBackgroundOpacity);
    money_ = false;
    owed_ = false;
    mission_ = nullptr;
    ready_ = false;
    closing_ = false;
    flightTime_ = 0;
    // Hides the parts that depend on the kind, so a case in showKind has just to turn on what it
    // needs.
    for (engine::Widget* part :
         {rewards_, static_cast<engine::Widget*>(card_), levels_, user_, country_, upTank_})
        part->setVisible(false);
    card_->setPosition(home_);

    Look look;
    // Must follow the resets, since the kind's case sets money_, owed_ and mission_ and may move
    // the card, and must precede the textures, which are read from look.
    showKind(id, look);
    // extra is the level reached, so 5 shows as 4 and 5. A mission posts 0 and keeps the levels
    // hidden.
    if (extra > 0) {
        levelBefore_->setText(std::to_string(extra - 1));
        levelAfter_->setText(std::to_string(extra));
    }
    title_->loadTexture(look.title);
    kindPicture_->loadTexture(look.kindPicture);
    // The quality ring is a child of the border, so the ring of an earlier post has to go before
    // another is added.
    border_->removeAllChildren();
    if (!look.frame.empty()) {
        border_->loadTexture(look.frame, TextureType::Frame);
        if (!look.quality.empty()) border_->addChild(engine::ImageView::create(look.quality), -2);
    } else {
        border_->loadTexture(kEmpty, TextureType::Frame);
    }
    // The empty picture is a sprite-sheet frame while a card is not, so the two calls differ in
    // the texture type.
    if (look.card.empty())
        card_->loadTexture(kEmpty, TextureType::Frame);
    else
        card_->loadTexture(look.card);

    // A scale action still running from an earlier showing would work against the new one.
    panel_->stopAllActions();
    panel_->setScale(0.01f);
    // The panel overshoots and settles in 0.3 + 0.15 + 0.15 = 0.6 seconds; until then ready_ stays
    // false and taps are ignored.
    panel_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.15f, 0.9f),
        engine::ScaleTo::create(0.15f, 1.0f),
        engine::CallFunc::create(this, engine::handler(&RenWuWanCheng::onPopInEnd))));
    // An earlier tap may have shrunk these parts to 0, so they are brought back to full scale
    // whether or not this kind shows them.
    for (engine::Widget* part : {rewards_, static_cast<engine::Widget*>(card_), user_}) {
        part->stopAllActions();
        part->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    }
    assert::SoundEngine::getInstance()->playByFunctionId(soundOf(kind));
    return true;
}

// Turns on the parts of the kind and replaces the Look's defaults. If a TANK_UPGRADE or COMPONENT
// id has no configuration row, the card part is still shown, with the empty picture in place of
// the card.
void RenWuWanCheng::showKind(int id, Look& look) {
    if (kind_ == TANK_UPGRADE || kind_ == TANK) {
        if (const TankConfig* tank = utils::ConfigManager::getInstance()->getTankCfg(id)) {
            look.card = tank->icon;
            look.frame = "ui/common/tankbg_0001.png";
        }
    }
    switch (kind_) {
        case TANK_UPGRADE:
            card_->setVisible(true);
            levels_->setVisible(true);
            break;
        case COMPONENT:
            look.title = "ui/misc/done/comp.png";
            look.kindPicture = "ui/misc/done/icon_com.png";
            card_->setVisible(true);
            levels_->setVisible(true);
            look.frame = "ui/common/component_bg.png";
            if (const TankComponentConfig* part =
                    utils::ConfigManager::getInstance()->getComponentCfg(id)) {
                look.card = part->icon;
                // The grade picks the file: grade 3 gives quality_3.png.
                look.quality = "ui/icon/quality/quality_" + std::to_string(part->grade) + ".png";
            }
            break;
        case MISSION: showMission(id, look); break;
        case LEVEL_UP: showLevelUp(look); break;
        case COUNTRY_UNLOCK:
        case COUNTRY_UPGRADE:
            look.kindPicture = "ui/misc/done/country.png";
            look.title = kind_ == COUNTRY_UNLOCK ? "ui/misc/done/countryOK.png"
                                                 : "ui/misc/done/countryUpOK.png";
            card_->setVisible(true);
            country_->setVisible(true);
            showCountry(kind_, id);
            break;
        default: break;
    }
}

void RenWuWanCheng::showMission(int id, Look& look) {
    money_ = true;
    rewards_->setVisible(true);
    const game::mission::MissionManager::MissionData* mission =
        game::mission::MissionManager::getInstance()->getMission(id);
    // For an unknown mission owed_ stays false and mission_ null, so the tap still takes the route
    // with money but flies and pays nothing.
    if (!mission || !mission->config) return;
    mission_ = mission->config;
    owed_ = true;
    const bool reputation = mission_->category == kReputationTask;
    look.title = reputation ? "ui/misc/done/rep.png" : "ui/misc/done/mission.png";
    look.kindPicture = reputation ? "ui/misc/done/icon_rep.png" : "ui/misc/done/icon_mission.png";
    // A mission need not have all three reward types, and a text without a row would otherwise
    // keep the amount of an earlier post.
    for (engine::Text* number : {coinNum_, cashNum_, expNum_}) number->setText("0");
    for (const IdValue& reward : mission_->rewards) {
        switch (MissionRewardType(reward.id).code()) {
            case MissionRewardType::COIN: coinNum_->setText(std::to_string(reward.value)); break;
            case MissionRewardType::CASH: cashNum_->setText(std::to_string(reward.value)); break;
            case MissionRewardType::EXP: expNum_->setText(std::to_string(reward.value)); break;
            // A TOOL reward has no number in the popup, yet credit still hands it out.
            default: break;
        }
    }
}

// Shows the level-up rewards, which come from the configuration and not from a mission: mission_
// stays null, and fly and credit take their LEVEL_UP branches.
void RenWuWanCheng::showLevelUp(Look& look) {
    money_ = true;
    owed_ = true;
    look.title = "ui/misc/done/user.png";
    look.kindPicture = "ui/misc/done/icon_user.png";
    card_->setVisible(true);
    // Counted from home_ and not from the card's present place, so repeated level-ups do not add
    // up.
    card_->setPosition({home_.x, home_.y + kLevelUpRise});
    levels_->setVisible(true);
    user_->setVisible(true);
    userCash_->setText(std::to_string(iniInteger("UserUpCash")));
    userEnergy_->setText(std::to_string(iniInteger("UserUpEnergy")));
    game::role::RoleManager::getInstance()->showUpgrade();
    // The overlay of a tutorial step elsewhere must not stay over the popup.
    const auto level = static_cast<int>(std::min<unsigned>(game::Game::getInstance()->getLevel(),
                                                           static_cast<unsigned>(INT32_MAX)));
    // The clamp above keeps an unsigned level beyond the int range from turning negative in the
    // cast.
    const GuideConfig* step = utils::ConfigManager::getInstance()->getGuideConfig(level);
    WindowManager* windows = WindowManager::getInstance();
    // A step that belongs to this popup keeps its overlay, and so does a level without any step.
    if (step && step->windowId != toInt(WINDOW_ID) && windows->isOpen(WindowId::XinShouYinDao))
        windows->close(WindowId::XinShouYinDao);
}

// An unlock names the country itself, while an upgrade names the level the country has now: level
// 4 reads the text TankStage4.
void RenWuWanCheng::showCountry(int kind, int country) {
    if (kind == COUNTRY_UNLOCK) {
        countryName_->setText(text("Country_Name_" + std::to_string(country)));
        countryText_->setText(text("UnlockTankCountry"));
    } else {
        const int level = game::tank::TankManager::getInstance()->getCountryLevel(country);
        countryName_->setText(text("TankStage" + std::to_string(level)));
        countryText_->setText(text("UpgradeTankCountry"));
    }
    // Comes last because the second text's place depends on the width of the first one's new
    // string.
    placeAfter(countryText_, countryName_);
}

void RenWuWanCheng::onEnter() {
    // The listener sits on the root and not on the panel, so a tap beside the panel closes the
    // popup too.
    getRoot()->addTouchEventListener(this, engine::handler(&RenWuWanCheng::onTouch));
}

void RenWuWanCheng::onTouch(engine::EngineObject*, engine::TouchEventType kind) {
    // Taps count once the pop-in has settled, and only the first closes.
    if (!ready_ || closing_) return;
    if (kind == engine::TouchEventType::Began) {
        assert::SoundEngine::getInstance()->playByFunctionId(kTapSound);
        return;
    }
    // A cancelled touch ends here, so it does not close the popup.
    if (kind != engine::TouchEventType::Ended) return;
    closing_ = true;
    // These vanish at once, while user_ stays visible and is seen to shrink.
    for (engine::Widget* part : {rewards_, static_cast<engine::Widget*>(card_), upTank_})
        part->setVisible(false);
    for (engine::Widget* part : {rewards_, static_cast<engine::Widget*>(card_), user_})
        part->runAction(engine::ScaleTo::create(0.1f, 0.0f));
    if (!money_) {
        panel_->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.1f, 0.0f),
            engine::CallFunc::create(this, engine::handler(&RenWuWanCheng::close))));
        return;
    }
    // The icons fly with the root's background cleared; the panel shrinks meanwhile.
    getRoot()->setBackgroundColorOpacity(0);
    panel_->runAction(engine::ScaleTo::create(0.2f, 0.0f));
    // Must run before the sequence below is built, since it works out the flightTime_ used in the
    // delay.
    fly();
    // With a longest wait of 0.198 seconds the delay is 0.198 + 1 + 0.01 = 1.208; without any icon
    // it is 0.01, so the popup still closes. onExit stops the actions of rewards_, which drops
    // this callback when the popup leaves early.
    rewards_->runAction(engine::Sequence::create(
        engine::DelayTime::create(flightTime_ + kLandingMargin),
        engine::CallFunc::create(this, engine::handler(&RenWuWanCheng::onFlightEnd))));
}

void RenWuWanCheng::fly() {
    using game::FlyIconCode;
    // Old icons and the old time go first, because flyIcons can raise flightTime_ but not lower
    // it.
    removeIcons();
    flightTime_ = 0;
    if (kind_ == LEVEL_UP) {
        const int energy = iniInteger("UserUpEnergy");
        const int cash = iniInteger("UserUpCash");
        flyIcons("ui/common/icon_food.png", false,
                 game::Game::getFlyIconNum(static_cast<FlyIconCode>(kLevelUpEnergyFlight), energy),
                 userFrom_, {510, 705});
        flyIcons("ui/common/aa_0002.png", false, game::Game::getFlyIconNum(FlyIconCode::Cash, cash),
                 userFrom_, {990, 705});
    }
    // Null for a level-up, whose icons are all launched above.
    if (!mission_) return;
    struct Row {
        MissionRewardType type;
        const char* picture;
        FlyIconCode code;
        engine::Node* from;
        engine::Point to;
    };
    // Each row ties a reward type to its picture, its start widget and its end point in the root.
    // A reward type without a row is left out of the flight.
    const Row rows[] = {
        {MissionRewardType::COIN,
         "ui/common/aa_0001.png",
         FlyIconCode::Coin,
         coinFrom_,
         {745, 705}},
        {MissionRewardType::CASH,
         "ui/common/aa_0002.png",
         FlyIconCode::Cash,
         cashFrom_,
         {990, 705}},
        {MissionRewardType::EXP,
         "ui/common/icon_exp1.png",
         FlyIconCode::Experience,
         expFrom_,
         {150, 705}},
    };
    for (const Row& row : rows) {
        // A missing type gives 0, and a negative amount is skipped as well.
        const int amount = lastAmount(*mission_, row.type);
        if (amount > 0)
            flyIcons(row.picture, true, game::Game::getFlyIconNum(row.code, amount), row.from,
                     row.to);
    }
}

// Launches count icons from around a widget towards one point and stretches flightTime_ to cover
// the slowest of them.
void RenWuWanCheng::flyIcons(const char* picture, bool frame, int count, engine::Node* from,
                             engine::Point to) {
    // The icons are added to the root and not to the widget's parent, so the start is first
    // converted out of the parent's coordinates.
    const engine::Point start = from->getParent()->convertToWorldSpace(from->getPosition());
    for (int i = 0; i < count; ++i) {
        engine::ImageView* icon =
            engine::ImageView::create(picture, frame ? TextureType::Frame : TextureType::File);
        // A picture that could not be made is left out and adds nothing to flightTime_.
        if (!icon) continue;
        icon->setScale(kIconScale);
        getRoot()->addChild(icon, kIconZOrder);
        // Listed here as well, so that removeIcons can tell the icons from the root's other
        // children.
        icons_->addObject(icon);
        // The starts are scattered by 0 to 49 units each way, so the icons do not lie exactly on
        // top of each other.
        const int dx = std::rand() % 50;
        const int dy = std::rand() % 50;
        icon->setPosition(start.x + static_cast<float>(dx), start.y + static_cast<float>(dy));
        // Gives a wait of 0 to 99 * 0.002 = 0.198 seconds, so the icons leave as a stream.
        const float wait = static_cast<float>(std::rand() % 100) * 0.002f;
        // Move and fade run side by side, so an icon has faded out as it lands; it stays attached
        // until removeIcons takes it away.
        icon->runAction(engine::Sequence::create(
            engine::DelayTime::create(wait),
            engine::Spawn::create(
                engine::EaseSineInOut::create(engine::MoveTo::create(kFlightSeconds, to)),
                engine::FadeOut::create(kFlightSeconds))));
        // With waits of 0.05 and 0.15 seconds the flight lasts 1.15, the time of the later icon.
        flightTime_ = std::max(flightTime_, wait + kFlightSeconds);
    }
}

void RenWuWanCheng::onFlightEnd() {
    removeIcons();
    // Paid before close, so the rewards are already in when the window goes; the payout in onExit
    // then finds owed_ cleared.
    credit();
    close();
}

void RenWuWanCheng::removeIcons() {
    // The array is still null if init failed before making it, and the destructor calls this in
    // that case too.
    if (!icons_) return;
    for (size_t i = 0; i < icons_->count(); ++i) {
        auto* icon = static_cast<engine::Node*>(icons_->objectAtIndex(i));
        icon->stopAllActions();
        icon->removeFromParentAndCleanup(true);
    }
    // Emptied after the loop, which walks by index and would skip icons if entries were taken out
    // on the way.
    icons_->removeAllObjects();
}

void RenWuWanCheng::credit() {
    if (!owed_) return;
    // Cleared before anything is added, so a further call, even one made during the payout, pays
    // nothing.
    owed_ = false;
    game::Game* game = game::Game::getInstance();
    if (kind_ == LEVEL_UP) {
        game->addEnergy(nonNegative(iniInteger("UserUpEnergy")));
        game->addCash(nonNegative(iniInteger("UserUpCash")));
    }
    if (!mission_) return;
    for (const IdValue& reward : mission_->rewards) {
        // Zero and negative values pay nothing, whatever the type.
        if (reward.value <= 0) continue;
        switch (MissionRewardType(reward.id).code()) {
            case MissionRewardType::COIN: game->addCoin(nonNegative(reward.value)); break;
            case MissionRewardType::CASH: game->addCash(nonNegative(reward.value)); break;
            case MissionRewardType::EXP:
                game::role::RoleManager::getInstance()->addExperience(reward.value);
                break;
            case MissionRewardType::TOOL:
                // For a tool the value says which item it is, and one piece is added.
                game::bag::BagManager::getInstance()->addItem(reward.value, 1);
                break;
            default: break;  // generals and tanks come with the server's lists
        }
    }
}

void RenWuWanCheng::onExit() {
    getRoot()->addTouchEventListener(nullptr, nullptr);
    // The sequences on the panel and on rewards_ end in calls to this object, so they must not
    // outlast a popup that is cut short.
    for (engine::Widget* part : {static_cast<engine::Widget*>(panel_), rewards_,
                                 static_cast<engine::Widget*>(card_), user_})
        part->stopAllActions();
    // Cut short (or never tapped): the shown rewards are the player's now.
    removeIcons();
    credit();
    // Comes after credit, so the next window or tutorial step starts with the energy and cash
    // already added.
    if (kind_ == LEVEL_UP) handOverLevelUp();
    BaseWindow::onExit();
}

void RenWuWanCheng::handOverLevelUp() {
    WindowManager* windows = WindowManager::getInstance();
    game::guide::GuideManager* guide = game::guide::GuideManager::getInstance();
    // While either window is up, the unlocked functions are not shown and just the tutorial is
    // told.
    if (windows->isOpen(WindowId::JieSuan) || windows->isOpen(WindowId::ZhanDou)) {
        guide->onWindowOpen(windows->getWindow(WindowId::JieSuan));
        return;
    }
    const std::string unlocked = game::role::RoleManager::getInstance()->getUnlockFunctionTotal();
    // With something unlocked, its window opens with the text as argument and the tutorial is not
    // called from here.
    if (!unlocked.empty())
        windows->open<std::string>(WindowId::JieSuoGongNeng, unlocked);
    else
        guide->onWindowOpen(windows->getWindow(WindowId::MainPanel));
}

}  // namespace ui::window
