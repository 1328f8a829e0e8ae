/*
 * Drives the hub from touches and server messages. init binds the layout's widgets, post resets
 * the state and draws what the managers already hold, and onEnter asks the server for fresh data
 * and starts to listen; onExit takes the listeners and timers away again. A search and an attack
 * both hold ready_ false until they finish, so neither can start inside the other. Candidates come
 * in through onPvpDatas and are kept in candidates_, whose index matches rows_; during a search
 * their drawing waits for the end of the light's sweep.
 */
#include "ui/window/pvp/pvp.h"

#include <cstdlib>
#include <string>

#include "assert/lang_helper.h"
#include "assert/sound_engine.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "game/guide/guide_manager.h"
#include "game/plan/plan_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/money_type.h"
#include "game/root/record_id.h"
#include "net/game_client.h"
#include "net/protocol/codes.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "ui/controls/feedback.h"
#include "ui/controls/resource_looks.h"
#include "ui/prewar_data.h"
#include "ui/typed_open.h"
#include "ui/widget_binder.h"
#include "ui/window/alert.h"
#include "ui/window/succeed_alert.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace ui::window::pvp {

namespace {

namespace proto = net::protocol::game;

// Tint of the stars a step calls for but the player lacks.
constexpr engine::Color3 kBlack{0, 0, 0};
constexpr engine::Color3 kRed{255, 0, 0};
constexpr engine::Color3 kMoneyGreen{183, 200, 183};
constexpr engine::Color3 kPvpMoneyGold{251, 218, 138};
// Start scale of a pop-in: rows and warnings are set to a hundredth of their size, then popIn
// brings them to 1.
constexpr float kSmall = 0.01f;

// The refusals of an attack: whether the opponent's row goes grey, and the alert.
using AttackCode = proto::PvpErrorCode;
// One entry of the lookup in onPvpData. The first entry whose code equals the answer's result
// decides, so a second entry for the same code would have no effect.
struct AttackAnswer {
    AttackCode code;
    bool greysRow;
    const char* key;
};
// A result without an entry here raises no alert and greys no row.
constexpr AttackAnswer kAttackAnswers[] = {
    {AttackCode::ATK_FORBID, false, "PvpErrorForbid"},
    {AttackCode::IS_ATKING, true, "PvpErrorAttacking"},
    {AttackCode::IS_BEEN_ATKING, true, "PvpErrorAttacked"},
    {AttackCode::HAVE_SHIELD, true, "PvpErrorHaveShield"},
    {AttackCode::ERROR, false, "PvpErrorForbid"},
};

// Tutorial buttons of the hub.
enum GuideButton : int {
    // These numbers go to the guide manager together with this window's number, 25, so they must
    // stay in step with what the guide expects.
    kGuideExit = 0,
    kGuideAttack = 1,
    kGuideRanking = 2,
    kGuideDefence = 3,
    kGuideSearched = 4
};

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

// Functions rather than stored pointers, so listen() looks a centre up each time it adds or
// removes, not once when its static table is built.
engine::NotificationCenter* gameClient() { return net::GameClient::getInstance(); }
engine::NotificationCenter* gameEvents() { return game::Game::getInstance()->eventCentre(); }
engine::NotificationCenter* roles() { return game::role::RoleManager::getInstance(); }

// What the hub hears while on the stage.
struct Listening {
    // Both sources are plain functions without arguments, which lets server messages and local
    // events share one table.
    engine::NotificationCenter* (*centre)();
    const char* (*event)();
    void (PVP::*handler)(engine::EngineObject*);
};

// Makes a table entry out of a message type: serverEvent<proto::OnPvpData> is a function that
// returns the event name belonging to OnPvpData's kId.
template <class M>
const char* serverEvent() {
    return proto::_EMSG_ServerEvent::getName(M::kId);
}
const char* rankingEvent() { return game::Game::RANKING_UPDATE; }
const char* vipEvent() { return game::role::RoleManager::VIP_UPDATE; }

// ScaleTo starts from the widget's present scale, so the caller must set the small one first.
engine::Action* popIn(float seconds) {
    return engine::EaseBounceOut::create(engine::ScaleTo::create(seconds, 1.0f));
}

void guide(int button) { game::guide::GuideManager::getInstance()->onWindowBtn(25, button); }

engine::Scheduler* scheduler() { return engine::Director::instance()->getScheduler(); }

}  // namespace

PVP* PVP::create() { return Private::createWindow<PVP>(); }

// A missing required widget does not end init at once: the binder notes it, and bind.ok() turns it
// into a false return before the other widgets are used. The rows are tagged earlier than that,
// hence their own null check.
bool PVP::init(engine::Layout* layout) {
    if (!BaseWindow::init(layout)) return false;
    Private::WidgetBinder bind(getRoot(), FILE_NAME);
    light_ = bind.need<engine::ImageView>("img_light");
    exit_ = bind.need<engine::Widget>("btn_exit");
    help_ = bind.need<engine::Widget>("btn_msg");
    search_ = bind.need<engine::Widget>("btn_search");
    // The parent argument matters: txt_cashNum and img_light each name two widgets of this layout,
    // told apart by where the search for them begins.
    searchCost_ = bind.need<engine::BitmapText>("txt_cashNum", search_);
    searchLight_ = bind.need<engine::ImageView>("img_light", search_);
    links_ = {bind.need<engine::Widget>("btn_set"), bind.need<engine::Widget>("btn_range"),
              bind.need<engine::Widget>("btn_titleReward"), bind.need<engine::Widget>("btn_shop")};
    panel_ = bind.need<engine::Widget>("img_msgBg");
    name_ = bind.need<engine::Text>("txt_name", panel_);
    coins_ = bind.need<engine::AtlasText>("txt_cashNum", panel_);
    pvpMoney_ = bind.need<engine::AtlasText>("txt_coinNum", panel_);
    titleIcon_ = bind.need<engine::ImageView>("img_titleIcon", panel_);
    engine::Widget* attemptsBlock = bind.need<engine::Widget>("img_pvpNumBg", panel_);
    attempts_ = bind.need<engine::BitmapText>("font_num", attemptsBlock);
    reset_ = bind.need<engine::Widget>("btn_reset", attemptsBlock);
    engine::Widget* values = bind.need<engine::Widget>("img_txt", panel_);
    power_ =
        bind.need<engine::Text>("txt_powerNum", bind.need<engine::Widget>("img_powerBg", values));
    rank_ =
        bind.need<engine::Text>("txt_rangeNum", bind.need<engine::Widget>("img_rankBg", values));
    popularity_ =
        bind.need<engine::Text>("txt_repNum", bind.need<engine::Widget>("img_repBg", values));
    for (int i = 0; i < kRows && bind.ok(); ++i) {
        Row& row = rows_[i];
        row.row = bind.need<engine::Widget>(("img_userBg_" + std::to_string(i + 1)).c_str());
        if (!row.row) break;
        // onButton gets the row's index back as tag - kFirstRow, so these tags must stay
        // consecutive and below kExit. A sixth row would get 1006 and act as the exit button.
        row.row->setTag(kFirstRow + i);
        row.name =
            bind.need<engine::Text>("txt_name", bind.need<engine::Widget>("img_bg", row.row));
        row.power = bind.need<engine::AtlasText>("txt_power",
                                                 bind.need<engine::Widget>("img_power", row.row));
        row.done = bind.need<engine::ImageView>("img_isDone", row.row);
        row.icon = bind.need<engine::ImageView>("img_titleIcon", row.row);
    }
    for (int i = 0; i < kPoints; ++i) {
        const std::string n = std::to_string(i + 1);
        points_[i] = bind.need<engine::ImageView>(("img_point_" + n).c_str());
        warnings_[i] = bind.need<engine::ImageView>(("img_warning_" + n).c_str());
    }
    if (!bind.ok()) return false;
    // Only the stars the layout has are used, in order.
    for (int i = 1; i <= 5; ++i) {
        auto* star =
            bind.optional<engine::ImageView>(("img_star" + std::to_string(i)).c_str(), panel_);
        // Stopping at the first gap keeps null pointers out of stars_ and makes its index the
        // star's place. A layout with stars 1, 2 and 4 would use two.
        if (!star) break;
        stars_.push_back(star);
    }
    exit_->setTag(kExit);
    search_->setTag(kSearch);
    // Same order as links_ above. Changing one list without the other would make a button open the
    // wrong window.
    const int linkTags[] = {kDefencePlan, kRanking, kRankRewards, kShop};
    for (size_t k = 0; k < links_.size(); ++k) links_[k]->setTag(linkTags[k]);
    searchCost_->setColor(kMoneyGreen);
    coins_->setColor(kMoneyGreen);
    pvpMoney_->setColor(kPvpMoneyGold);
    return true;
}

// Clears what an earlier showing may have left, as the hub can stay cached between showings. The
// rows get their touch listener here, not in onEnter, so after an onExit they react again only
// once post has run.
bool PVP::post() {
    ready_ = true;
    searching_ = arrived_ = bounce_ = false;
    candidates_ = game::pvp::PvpManager::getInstance()->getUserList();
    light_->stopAllActions();
    light_->setRotation(0);
    angle_ = 0;
    // Without the stop, another showing would add a second endless fade to the same light.
    searchLight_->stopAllActions();
    searchLight_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(0.7f))));
    for (Row& row : rows_) {
        row.row->setVisible(false);
        row.row->setTouchEnabled(false);
        row.row->addTouchEventListener(this, engine::handler(&PVP::onButton));
    }
    for (engine::ImageView* warning : warnings_) warning->setVisible(false);
    updateUserData();
    updatePoints();
    updatePvpTimes();
    // With nothing to draw yet, bounce_ saves the pop-in for the server's list. Otherwise the
    // known candidates pop in now, and the fresh list later replaces them through update(false)
    // without bouncing again.
    if (candidates_.empty())
        bounce_ = true;
    else
        update(true);
    return true;
}

void PVP::onEnter() {
    net::GameClient* client = net::GameClient::getInstance();
    // 0 goes out for the refresh on entering, for which no coins are taken here; search() sends 1.
    client->sendSearchPvpDatas(0);
    client->sendLoadPvpRanking();
    for (engine::Widget* button : {exit_, search_, links_[0], links_[1], links_[2], links_[3]})
        button->addTouchEventListener(this, engine::handler(&PVP::onButton));
    help_->addTouchEventListener(this, engine::handler(&PVP::onHelp));
    reset_->addTouchEventListener(this, engine::handler(&PVP::onReset));
    listen(true);
    // The PvP money may have changed while the hub was away.
    pvpMoney_->setStringValue(std::to_string(game::Game::getInstance()->getPvpMoney()));
}

// Undoes what post and onEnter set up. A sweep under way is dropped, not finished: endSearch does
// not run for it, and the next post sets the flags anew.
void PVP::onExit() {
    ready_ = false;
    listen(false);
    for (engine::Widget* button :
         {exit_, search_, links_[0], links_[1], links_[2], links_[3], help_, reset_})
        button->addTouchEventListener(nullptr, nullptr);
    for (Row& row : rows_) row.row->addTouchEventListener(nullptr, nullptr);
    closeHelp();
    // The third lit point ends its fade by calling updatePoints, so without this the points would
    // keep restarting.
    for (engine::ImageView* point : points_) point->stopAllActions();
    // A sweep cut short must not keep the hub alive from the scheduler.
    scheduler()->unschedule(this, engine::handler(&PVP::tickLight));
    searching_ = false;
    BaseWindow::onExit();
}

// One table serves both directions, so whatever is added on entering is also removed on leaving.
// The event name and target must be the same in both calls for the removal to find its listener.
void PVP::listen(bool on) {
    static const Listening kListening[] = {
        {&gameClient, &serverEvent<proto::OnPvpDatas>, &PVP::onPvpDatas},
        {&gameClient, &serverEvent<proto::OnPvpData>, &PVP::onPvpData},
        {&gameClient, &serverEvent<proto::OnPlayerPvpInfo>, &PVP::onPlayerPvpInfo},
        {&gameEvents, &rankingEvent, &PVP::onRankingUpdate},
        {&roles, &vipEvent, &PVP::onVipUpdate},
    };
    for (const Listening& l : kListening) {
        engine::NotificationCenter* centre = l.centre();
        if (!centre) continue;
        if (on)
            centre->addEventListener(l.event(), this, engine::handler(l.handler));
        else
            centre->removeEventListener(l.event(), this);
    }
}

// ---- the panel ----

void PVP::updateTitleIcon(engine::ImageView* image, const LadderConfig* step, int stars,
                          bool withStars) {
    if (!image || !step) return;
    image->loadTexture(step->titleIcon);
    // The candidate rows stop here: stars_ belongs to the player's panel and must not change when
    // a row is drawn.
    if (!withStars) return;
    // The loop runs over the stars bound, so a step that needs more of them than the layout has
    // shows just those.
    for (int i = 0; i < static_cast<int>(stars_.size()); ++i) {
        engine::ImageView* star = stars_[i];
        // The stars stand 34 apart and centred on x = 13, whatever their number. With needStars 3
        // the first is at 0 + 13 - 2 * 34 / 2 = -21, the next two at 13 and 47.
        star->setPositionX(static_cast<float>(i * 34 + 13 - (step->needStars - 1) * 34 / 2.0));
        star->setVisible(i < step->needStars);
        if (i < step->needStars) star->setColor(i < stars ? controls::kWhite : kBlack);
    }
}

void PVP::updateUserData() {
    game::pvp::PvpManager* ladder = game::pvp::PvpManager::getInstance();
    game::Game* g = game::Game::getInstance();
    const LadderConfig* step =
        utils::ConfigManager::getInstance()->getLadderConfig(ladder->getLevel());
    coins_->setStringValue(std::to_string(g->getCoin()));
    pvpMoney_->setStringValue(std::to_string(g->getPvpMoney()));
    name_->setText(g->getName());
    popularity_->setText(std::to_string(ladder->getPopularity()));
    power_->setText(std::to_string(game::plan::PlanManager::getInstance()->getPvePower()));
    // Shows 0 for a free search, and also when no step matches the player's level; in that second
    // case checkSearchMoney refuses instead of searching for nothing.
    searchCost_->setText(!step || ladder->hasFreeSearch() ? std::string("0")
                                                          : std::to_string(step->searchCost));
    setRankLabel();
    updateTitleIcon(titleIcon_, step, ladder->getStar(), true);
}

void PVP::setRankLabel() {
    const int rank = game::pvp::PvpManager::getInstance()->getPvpRank();
    rank_->setText(rank < 1 ? text("NoRange") : std::to_string(rank));
}

// Lays candidates_ over the rows by index. With three candidates, rows 0 to 2 are filled and rows
// 3 and 4 hidden; a sixth candidate would not be drawn.
void PVP::update(bool bounce) {
    utils::ConfigManager* tables = utils::ConfigManager::getInstance();
    for (int i = 0; i < kRows; ++i) {
        Row& row = rows_[i];
        if (i < static_cast<int>(candidates_.size())) {
            const game::pvp::PvpManager::PvpUserData& c = candidates_[i];
            row.row->setTouchEnabled(true);
            row.row->setVisible(true);
            row.row->setColor(controls::kWhite);
            row.name->setText(c.name);
            row.power->setStringValue(std::to_string(c.power));
            row.done->setVisible(c.attacked > 0);
            // Must follow the enabling above: an opponent already attacked stays in view with the
            // done mark but takes no touch.
            if (c.attacked > 0) row.row->setTouchEnabled(false);
            const LadderConfig* step = tables->getLadderConfig(c.level);
            row.icon->setVisible(step != nullptr);
            updateTitleIcon(row.icon, step, 0, false);
            if (bounce || bounce_) {
                // A pop-in or press effect still running would go on setting the scale against the
                // new one.
                row.row->stopAllActions();
                row.row->setScale(kSmall);
                row.row->runAction(popIn(0.5f));
            }
        } else {
            row.row->stopAllActions();
            row.row->setTouchEnabled(false);
            row.row->setColor(controls::kPressedGrey);
            row.row->setVisible(false);
        }
    }
}

// Swaps places within the array itself, so each image stays in it exactly once. Nothing may rely
// on the order in which init filled it.
void PVP::shuffle(std::array<engine::ImageView*, kPoints>& images) {
    for (int i = 0; i < kPoints; ++i) std::swap(images[i], images[std::rand() % kPoints]);
}

// Lights three of the ten points, drawn anew each round. Two just fade in and out; the third also
// calls this method again at its end, after 0.8 + 0.5 = 1.3 seconds, which keeps the rounds going
// without a timer.
void PVP::updatePoints() {
    shuffle(points_);
    for (int i = 0; i < kPoints; ++i) {
        engine::ImageView* point = points_[i];
        point->stopAllActions();
        point->setVisible(i < 3);
        if (i >= 3) continue;
        if (i < 2)
            point->runAction(engine::Sequence::create(engine::FadeIn::create(0.8f),
                                                      engine::FadeOut::create(0.5f)));
        else
            point->runAction(engine::Sequence::create(
                engine::FadeIn::create(0.8f), engine::FadeOut::create(0.5f),
                engine::CallFunc::create(this, engine::handler(&PVP::updatePoints))));
    }
}

void PVP::updatePvpTimes() {
    // No VIP record yet: 0 until it comes.
    const game::role::RoleManager::VipData* vip =
        game::role::RoleManager::getInstance()->getVipDataPtr();
    const int left = vip ? vip->pvpTimes : 0;
    attempts_->setText(std::to_string(left));
    // Attempts are on offer only when none is left. With 2 left the button is grey and takes no
    // touch and the number is white; with 0 the button works and the number is red.
    const bool canBuy = left <= 0;
    reset_->setTouchEnabled(canBuy);
    reset_->setColor(canBuy ? controls::kWhite : controls::kPressedGrey);
    attempts_->setColor(canBuy ? kRed : controls::kWhite);
}

// ---- touches ----

void PVP::onButton(engine::EngineObject* sender, engine::TouchEventType type) {
    auto* widget = dynamic_cast<engine::Widget*>(sender);
    if (!widget) return;
    const int tag = widget->getTag();
    // Rows and link buttons swell while pressed. kExit and kSearch, 1006 and 1007, lie between the
    // two ranges and keep their size.
    const bool grows =
        (tag >= kFirstRow && tag < kFirstRow + kRows) || (tag >= kRanking && tag <= kShop);
    switch (type) {
        case engine::TouchEventType::Began:
            assert::SoundEngine::getInstance()->playByFunctionId(controls::kPressSound);
            if (grows) widget->runAction(engine::ScaleTo::create(0.1f, 1.06f));
            return;
        case engine::TouchEventType::Moved: return;
        case engine::TouchEventType::Canceled:
        case engine::TouchEventType::Ended:
            // Both endings undo the swelling, but only a finished touch goes on to the action
            // below.
            if (grows) widget->runAction(engine::ScaleTo::create(0.1f, 1.0f));
            exit_->setColor(controls::kWhite);
            if (type == engine::TouchEventType::Canceled) return;
            break;
    }
    WindowManager* windows = WindowManager::getInstance();
    switch (tag) {
        case kExit:
            guide(kGuideExit);
            assert::SoundEngine::getInstance()->stopBackgroundMusic();
            // endSearch normally stops this sound, but leaving in mid-sweep unschedules the ticks
            // that would lead there.
            assert::SoundEngine::getInstance()->stopByFunctionid(kSearchSound);
            windows->close(WINDOW_ID);
            windows->open(WindowId::MainPanel);
            return;
        case kSearch: search(); return;
        case kRanking:
            guide(kGuideRanking);
            windows->open(WindowId::PaiHang);
            return;
        case kDefencePlan: {
            guide(kGuideDefence);
            // Closing frees nothing: the hub stays cached while the editor is open.
            windows->close(WINDOW_ID);
            // The address of a local is handed over, valid only until this case returns.
            PrewarData prewar = PrewarData::ladderDefencePlan();
            windows->open<void*>(WindowId::ZhanQian, &prewar);
            return;
        }
        case kRankRewards: windows->open(WindowId::JunXianJiangLi); return;
        case kShop: windows->open(WindowId::PVPShangCheng); return;
        default:
            if (tag >= kFirstRow && tag < kFirstRow + kRows) attack(tag - kFirstRow);
            return;
    }
}

void PVP::onHelp(engine::EngineObject*, engine::TouchEventType type) {
    if (type != engine::TouchEventType::Ended) return;
    if (helpShown_) {
        closeHelp();
        return;
    }
    // A help key the table lacks is refused: then nothing is shown to close.
    helpShown_ =
        WindowManager::getInstance()->open<const char*, engine::EngineObject*, engine::VoidHandler>(
            WindowId::JieMianJieShao, kHelpKey, this, engine::handler(&PVP::onHelpClosed));
}

void PVP::onHelpClosed() { closeHelp(); }

void PVP::closeHelp() {
    if (!helpShown_) return;
    // Cleared before the close: should closing call back through onHelpClosed, the second
    // closeHelp returns at once.
    helpShown_ = false;
    WindowManager::getInstance()->close(WindowId::JieMianJieShao);
}

void PVP::onReset(engine::EngineObject* sender, engine::TouchEventType type) {
    if (controls::pressFeedback(sender, type)) buyAttempts();
}

// Reached from the reset button and from attack() when no attempt is left; the outcome comes back
// through onBought.
void PVP::buyAttempts() {
    // Type 3: PvP attempts.
    WindowManager::getInstance()->open<int, int, bool, engine::EngineObject*, engine::BoolHandler>(
        WindowId::AlertBuy, 3, 0, true, this, engine::handler(&PVP::onBought));
}

void PVP::onBought(bool bought) {
    if (!bought) return;
    updatePvpTimes();
    const std::string done = text("Charge_OK");
    ui::window::open<SucceedAlert>(done.c_str());
}

// ---- the search ----

void PVP::search() {
    // The order counts: checkSearchMoney spends as well as checks, so it must not run while the
    // hub is busy.
    if (!ready_ || !checkSearchMoney()) return;
    // arrived_ is cleared before the request goes out, so a list that came earlier cannot end this
    // sweep.
    ready_ = arrived_ = false;
    searching_ = true;
    net::GameClient::getInstance()->sendSearchPvpDatas(1);
    assert::SoundEngine::getInstance()->playByFunctionId(kSearchSound, true);
    WindowManager* windows = WindowManager::getInstance();
    if (windows->isOpen(WindowId::XinShouYinDao)) windows->close(WindowId::XinShouYinDao);
    beginSearch();
    updateUserData();
}

// Pays for one search and returns true, or shows why not and takes nothing. A free search is used
// up first, without a look at the step or the coins. Each true return has cost something already,
// so call it once per search.
bool PVP::checkSearchMoney() {
    game::pvp::PvpManager* ladder = game::pvp::PvpManager::getInstance();
    if (ladder->hasFreeSearch()) {
        ladder->setHasFreeSearch(false);
        return true;
    }
    const LadderConfig* step =
        utils::ConfigManager::getInstance()->getLadderConfig(ladder->getLevel());
    if (!step) {
        controls::toast(text("DataError"));
        return false;
    }
    // A negative cost in the table costs nothing rather than wrapping.
    const unsigned cost = step->searchCost > 0 ? static_cast<unsigned>(step->searchCost) : 0u;
    game::Game* g = game::Game::getInstance();
    if (!g->checkMoney(MoneyType::Coin, cost)) {
        controls::toast(text("Source_Not_Enouth"));
        return false;
    }
    g->subMoney(MoneyType::Coin, cost);
    coins_->setStringValue(std::to_string(g->getCoin()));
    return true;
}

// Starts one sweep from angle 0. Payment and request belong to search(), so endSearch can call
// this again for a further round at no cost.
void PVP::beginSearch() {
    for (Row& row : rows_) {
        row.row->setVisible(false);
        row.row->setTouchEnabled(false);
    }
    light_->setVisible(true);
    light_->setRotation(0);
    angle_ = 0;
    // tickLight uses the first five of the ten, so the shuffle picks which warnings can appear.
    shuffle(warnings_);
    scheduler()->schedule(this, engine::handler(&PVP::tickLight), kTickSeconds);
}

// Moves the sweep on by one tick. The light turns until -198 and stands still from -201, the 67th
// tick, where the first warning pops up; the others follow at -243, -282, -321 and -363. At -411,
// the 137th tick, the sweep ends.
void PVP::tickLight(float) {
    if (!searching_) return;
    angle_ -= kSweepStep;
    if (angle_ >= kWarningsFrom) {
        light_->setRotation(static_cast<float>(angle_));
    } else {
        for (int i = 0; i < 5; ++i) {
            if (angle_ >= kWarningsFrom - kWarningEvery * i) break;
            engine::ImageView* warning = warnings_[i];
            // Every later tick passes here again; without the skip a warning shown already would
            // restart its pop-in each time.
            if (warning->isVisible()) continue;
            warning->setScale(kSmall);
            warning->setVisible(true);
            warning->runAction(popIn(0.2f));
        }
    }
    if (angle_ < kSweepEnd) endSearch();
}

void PVP::endSearch() {
    scheduler()->unschedule(this, engine::handler(&PVP::tickLight));
    // No answer yet: the light goes round again, and the hub stays busy until onPvpDatas has set
    // arrived_.
    if (!arrived_) {
        beginSearch();
        return;
    }
    searching_ = false;
    assert::SoundEngine::getInstance()->stopByFunctionid(kSearchSound);
    for (engine::ImageView* warning : warnings_) {
        warning->stopAllActions();
        warning->setVisible(false);
    }
    // Draws the list that onPvpDatas stored but held back during the sweep.
    update(true);
    light_->setVisible(false);
    guide(kGuideSearched);
    game::guide::GuideManager::getInstance()->onWindowOpen(this);
    ready_ = true;
}

// ---- the attack ----

void PVP::attack(int index) {
    if (!ready_) return;
    if (!game::role::RoleManager::getInstance()->checkPvpTimes()) {
        buyAttempts();
        return;
    }
    guide(kGuideAttack);
    if (index < 0 || index >= static_cast<int>(candidates_.size())) return;
    // Stays false until onPvpData hears the answer, so a second touch meanwhile sends nothing.
    ready_ = false;
    net::GameClient::getInstance()->sendSearchPvpDataByUserId(
        game::recordIdText(candidates_[index].id));
}

// Looks the opponent up by id, since the answer names a user and not a row. An id no longer among
// the candidates changes nothing, and the grey lasts until update() next paints the row white.
void PVP::disableRow(game::RecordId userId) {
    for (int i = 0; i < kRows && i < static_cast<int>(candidates_.size()); ++i) {
        if (candidates_[i].id != userId) continue;
        rows_[i].row->setTouchEnabled(false);
        rows_[i].row->setColor(controls::kPressedGrey);
        return;
    }
}

// ---- what the hub hears ----

void PVP::onPvpDatas(engine::EngineObject* object) {
    const auto* m = dynamic_cast<const proto::OnPvpDatas*>(object);
    if (!m) return;
    // The old list goes before the result is read, so a refused request leaves no candidates and
    // the next update() hides all the rows.
    candidates_.clear();
    if (m->result == 0) {
        for (const auto& user : m->users) {
            if (!user) continue;
            game::pvp::PvpManager::PvpUserData c;
            c.id = game::parseRecordId(user->userId);
            c.name = user->name;
            c.level = user->pvpLevel;
            c.stars = user->stars;
            c.power = user->power;
            c.attacked = user->done;
            candidates_.push_back(std::move(c));
        }
    } else if (m->result == 1) {
        controls::toast(text("Source_Not_Enouth"));
    }
    // Set on a refusal too, or the sweep would circle on after it.
    arrived_ = true;
    if (!searching_) update(false);
}

void PVP::onPvpData(engine::EngineObject* object) {
    const auto* m = dynamic_cast<const proto::OnPvpData*>(object);
    if (!m) return;
    for (const AttackAnswer& answer : kAttackAnswers) {
        if (answer.code != AttackCode(m->result)) continue;
        if (answer.greysRow && m->pvp && m->pvp->user)
            disableRow(game::parseRecordId(m->pvp->user->userId));
        const std::string message = text(answer.key);
        ui::window::open<Alert>(message.c_str(), 1, nullptr, nullptr);
        break;
    }
    // Reached with or without a matching entry, so any answer to an attack frees the hub for the
    // next touch.
    ready_ = true;
}

void PVP::onPlayerPvpInfo(engine::EngineObject* object) {
    const auto* m = dynamic_cast<const proto::OnPlayerPvpInfo*>(object);
    if (!m || m->result != 0 || !m->info) return;
    const LadderConfig* step = utils::ConfigManager::getInstance()->getLadderConfig(m->info->level);
    if (step) searchCost_->setText(std::to_string(step->searchCost));
    updateTitleIcon(titleIcon_, step, m->info->star, true);
    // A changed standing may mean another place; the new one reaches the label through
    // onRankingUpdate.
    net::GameClient::getInstance()->sendLoadPvpRanking();
}

void PVP::onRankingUpdate(engine::EngineObject*) { setRankLabel(); }

void PVP::onVipUpdate(engine::EngineObject*) { updatePvpTimes(); }

}  // namespace ui::window::pvp
