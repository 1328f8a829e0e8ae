// The game session: the login on the game server, the routing of server
// messages to their owners, and the ends of a connection.
//
// Between connections the game root listens only to
// GameClient::CONNECTED_EVENT. When a connection opens it stops listening to
// that, registers the handlers of the routing table and sends the login. A
// disconnection, a server error, a kick-out and a log-out remove every handler
// again and re-arm the connect handler, so each connection registers each
// handler exactly once.
#include <json/json.h>

#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "engine/base/log.h"
#include "game/bag/bag_manager.h"
#include "game/campaign/campaign_manager.h"
#include "game/general/general_manager.h"
#include "game/mail/mail_manager.h"
#include "game/mission/mission_manager.h"
#include "game/notice/notice_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pve/pve_manager.h"
#include "game/question/question_manager.h"
#include "game/rank/rank_manager.h"
#include "game/record/game_record.h"
#include "game/reward/pve_reward_manager.h"
#include "game/reward/reward_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "game/root/ordered_json.h"
#include "game/shop/shop_manager.h"
#include "game/signin/signin_manager.h"
#include "game/tank/tank_manager.h"
#include "net/chat_client.h"
#include "net/game_client.h"
#include "net/protocol/chat/chat_messages.h"
#include "net/protocol/codes.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "sdk/channel_sdk.h"
#include "sdk/ovra_sdk.h"
#include "settings/build_settings.h"
#include "ui/window_manager.h"
#include "utils/config/cells.h"
#include "utils/config/config_manager.h"
#include "utils/invariant.h"

namespace game {
namespace {

namespace proto = net::protocol::game;

// A handler of a server message.
using Handler = void (Game::*)(engine::EngineObject*);

// Where a routed message is posted: the game client, or (the broadcast
// notice) the chat client and the notice manager.
enum class Source { Game, Chat, Notices };

// An id has a meaning only together with its source: the game and chat schemas number their events
// separately. Game is the default, so only the notice routes name a source.
struct Route {
    int id;  // in the source's schema
    Handler handler;
    Source source = Source::Game;
};

// The chat schema's notice.
constexpr int kChatNotice = 4;
// The bag kind of the raid coupons.
constexpr int kRaidCouponBag = 10;

// The handlers of server messages, in the order they are registered (after
// the disconnect event).
const Route kRoutes[] = {
    {1, &Game::onServerErrorMessage},
    {7, &Game::onKickout},
    {8, &Game::onLoginError},
    {9, &Game::onCreatePlayer},
    {10, &Game::onPlayerData},
    {6, &Game::onServerTime},
    {11, &Game::onTankData},
    {19, &Game::onPveData},
    {20, &Game::onPveRewardData},
    {12, &Game::onGeneralData},
    {15, &Game::onGeneralLottery},
    {16, &Game::onGeneralLotteryData},
    {13, &Game::onUpgradeTank},
    {14, &Game::onUnlockTank},
    {18, &Game::onUpgradeComponentLevel},
    {17, &Game::onGeneralSoldierUpgrade},
    {21, &Game::onPlanData},
    {22, &Game::onPvpData},
    {25, &Game::onGlobalConfig},
    {26, &Game::onQuestionData},
    {28, &Game::onPlayerPvpInfo},
    {29, &Game::onPvpRanking},
    {30, &Game::onUpdateMissionList},
    {27, &Game::onPvpUserList},
    {32, &Game::onMailData},
    {34, &Game::onMailReward},
    {35, &Game::onUpgradeGeneral},
    {37, &Game::onPvpReward},
    {39, &Game::onCountryData},
    {43, &Game::onRecordData},
    {44, &Game::onChapterData},
    {47, &Game::onSignInData},
    {49, &Game::onVipData},
    {50, &Game::onBagData},
    {51, &Game::onPveOver},
    {48, &Game::onRaid},
    {54, &Game::onConquestData},
    {55, &Game::onConquestStart},
    {56, &Game::onConquestOver},
    {57, &Game::onConquestReward},
    {59, &Game::onRobberyData},
    {60, &Game::onOpenCompany},
    {61, &Game::onSearchRobbery},
    {62, &Game::onRobberyReward},
    {63, &Game::onRobberyStart},
    {64, &Game::onRobberyOver},
    {65, &Game::onSearchEnemy},
    {66, &Game::onComponentData},
    {68, &Game::onCampaignData},
    {kChatNotice, &Game::onServerNotice, Source::Chat},
    {kChatNotice, &Game::onServerNotice, Source::Notices},
    {67, &Game::onNoticeData},
    {36, &Game::onExchangeCode},
    {69, &Game::onShopData},
    {70, &Game::onHardData},
    {71, &Game::onStartHard},
    {72, &Game::onHardOver},
    {73, &Game::onHardReward},
};

net::GameClient* client() { return net::GameClient::getInstance(); }

// Registration and removal both ask here, so a route's handler is taken off the same centre it was
// put on.
engine::NotificationCenter* centreOf(const Route& route) {
    switch (route.source) {
        case Source::Chat: return net::ChatClient::getInstance();
        case Source::Notices: return notice::NoticeManager::getInstance();
        case Source::Game: break;
    }
    return client();
}

// The event of a routed message; the ids are this file's own, so one without
// a name is a fault here (its handler then listens to an event never posted).
const char* eventName(const Route& route) {
    // Chat and Notices share the chat schema's names, which is why one notice id serves two
    // routes.
    const char* name = route.source == Source::Game
                           ? proto::_EMSG_ServerEvent::getName(route.id)
                           : net::protocol::chat::_EMSG_ServerEvent::getName(route.id);
    return utils::invariant(name != nullptr, "routed server message id without a name") ? name : "";
}

// Null for a null object or one of another type; the handlers below rely on this for their first
// test.
template <class M>
const M* message(engine::EngineObject* object) {
    return dynamic_cast<const M*>(object);
}

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

void openFatalError(const std::string& message) {
    ui::WindowManager::getInstance()->open(ui::WindowId::FatalError, message.c_str());
}

void closeSpinner() { ui::WindowManager::getInstance()->close(ui::WindowId::JiaZai); }

// The toast texts of the gift-code failures 1 to 6.
constexpr const char* kExchangeFailures[] = {"DataError",         "ExangeWrongCode",
                                             "ExangeBatchUsed",   "ExangeCodeUsed",
                                             "ExangeCodeExpired", "TankWasHave"};

}  // namespace

engine::NotificationCenter* Game::eventCentre() const { return client(); }

// The step is stored at once and sent to the server without waiting for an answer.
void Game::setGuide(int step) {
    guide_ = step;
    client()->sendUpdateGuide(step);
}

// Buys the next general slot: with generalUnlock_ at 2 it looks up entry 3, charges its price and
// leaves the counter at 3. Returns false with nothing changed when there is no entry for that slot
// or the money does not suffice.
bool Game::onGenPortUnlock() {
    // level, money type, price
    const int* price = utils::ConfigManager::getInstance()->getGenPortUnlockCfg(generalUnlock_ + 1);
    if (price == nullptr) return false;
    const MoneyType type = static_cast<MoneyType>(price[1]);
    // A negative price is raised to 0 before it becomes unsigned; -1 would otherwise turn into a
    // charge of over four billion.
    const unsigned amount = price[2] > 0 ? static_cast<unsigned>(price[2]) : 0u;
    if (!checkMoney(type, amount)) return false;
    // The charge and the counter change locally before the server is told, so the caller can show
    // the new slot as soon as this returns.
    subMoney(type, amount);
    ++generalUnlock_;
    client()->sendUnlockGeneralSlot();
    mission::MissionManager::unlockGeneralSlot();
    return true;
}

// Must be paired with removeNetEventListener: a second call without it would register the handlers
// twice. onConnected calls this once per connection.
void Game::addNetEventListener() {
    // The general manager hears the lottery answer from its construction on;
    // made now, it hears it before the game root adds the drawn generals.
    general::GeneralManager::getInstance();
    net::GameClient* c = client();
    c->addEventListener(net::GameClient::DISCONNECTED_EVENT, this,
                        engine::handler(&Game::onDisconnected));
    // The table order is the registration order, so moving a row changes when its handler is
    // added.
    for (const Route& route : kRoutes)
        centreOf(route)->addEventListener(eventName(route), this, engine::handler(route.handler));
}

// Walks the same table as the registration, so a row added to kRoutes is removed again without a
// change here. A listener is identified by event and target, not by its handler.
void Game::removeNetEventListener() {
    net::GameClient* c = client();
    c->removeEventListener(net::GameClient::DISCONNECTED_EVENT, this);
    for (const Route& route : kRoutes) centreOf(route)->removeEventListener(eventName(route), this);
}

// Arms the game root for the next connection; onConnected disarms it again.
void Game::listenForConnection() {
    client()->addEventListener(net::GameClient::CONNECTED_EVENT, this,
                               engine::handler(&Game::onConnected));
}

// Starts a session on a fresh connection. The account id it sends comes from an earlier account
// login.
void Game::onConnected(engine::EngineObject*) {
    net::GameClient* c = client();
    // Dropped first, so a further connect event cannot register the routes a second time during
    // this session.
    c->removeEventListener(net::GameClient::CONNECTED_EVENT, this);
    // Registered before the login is sent, so the answers find their handlers in place.
    addNetEventListener();
    c->sendDoLogin(recordIdText(accountId_), std::to_string(serverId_), settings::client_key,
                   proto::kLoginVersion);
}

// The common end for a lost connection, a server error and a kick-out. As the disconnect handler
// goes with the others, a disconnection that follows a server error does not open a second error
// window. textKey names a language string, not the text itself.
void Game::endSession(const char* textKey) {
    removeNetEventListener();
    listenForConnection();
    openFatalError(text(textKey));
}

void Game::onDisconnected(engine::EngineObject*) { endSession("SERVER_DISCONNECT"); }

// The report is a blocking request, so the session ends only after it returns. A message of an
// unexpected type is not reported but ends the session all the same.
void Game::onServerErrorMessage(engine::EngineObject* object) {
    // The handler is gone once the session ends, so one connection reports at
    // most one server error, however many the server sends.
    if (const auto* m = message<proto::OnServerErrorMessage>(object)) reportProblem(m->message);
    endSession("SERVER_DISCONNECT");
}

// Only a duplicated login gets the "Kickout" text. Other reasons, and a message that cannot be
// read, fall back to "InternalError"; the session ends in each case.
void Game::onKickout(engine::EngineObject* object) {
    const auto* m = message<proto::OnKickout>(object);
    const bool elsewhere =
        m != nullptr && proto::_ECOMMON_SERVER_ERROR_A(m->reason) ==
                            proto::_ECOMMON_SERVER_ERROR_A::KICKED_OUT_BY_OTHER_DUPLICATED_LOGIN;
    endSession(elsewhere ? "Kickout" : "InternalError");
}

void Game::onServerTime(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnServerTime>(object)) updateServerTime(m->time);
}

// Despite its name this handles the answer to a login in general, success included. The downloaded
// announcement is removed whatever the code is.
void Game::onLoginError(engine::EngineObject* object) {
    const auto* m = message<proto::OnLoginError>(object);
    if (m == nullptr) return;
    clearAnnouncement();

    switch (proto::_ELOGIN_ERROR(m->code).code()) {
        case proto::_ELOGIN_ERROR::SUCCESS:
            // The id arrives as text and is kept as a record id. This is the game server's user
            // id, separate from the accountId_ that was sent to log in.
            userId_ = parseRecordId(m->userId);
            engine::log("UserId is %" RECORD_ID_FMT, userId_);
            break;
        case proto::_ELOGIN_ERROR::NEED_CREATE_PLAYER:
            // The account has no player on this server yet. The request repeats the login's four
            // values and adds the account name; onCreatePlayer handles the answer.
            client()->sendCreatePlayer(recordIdText(accountId_), std::to_string(serverId_),
                                       settings::client_key, proto::kLoginVersion,
                                       OvraSdk::s_accountName);
            break;
        default:
            // The root scene logs a refused login out and says why.
            break;
    }
}

// Only result 1 counts as a failure; with another value the player is taken as created and
// reported to the channel SDK.
void Game::onCreatePlayer(engine::EngineObject* object) {
    const auto* m = message<proto::OnCreatePlayer>(object);
    if (m == nullptr) return;
    if (m->result == 1) {
        toast(text("CREATE_PLAYER_FAILED"));
        return;
    }
    engine::log("Player Created - Id:%d Name:%s", m->playerId, m->name.c_str());
    // The role id is written as a JSON string but the server id as a number, so the two calls are
    // not interchangeable.
    const std::string json = OrderedJson()
                                 .text("roleId", std::to_string(m->playerId))
                                 .text("roleName", m->name)
                                 .number("serverId", serverId_)
                                 .text("serverName", serverName_)
                                 .str();
    ChannelSdk::submitExtendData("createGameRole", json.c_str());
}

// Runs for each player record received, so the channel SDK gets a login report each time, not just
// for the first.
void Game::onPlayerData(engine::EngineObject* object) {
    const auto* m = message<proto::OnPlayerData>(object);
    if (m == nullptr || !m->player) return;
    const proto::PlayerData& player = *m->player;
    // Built from the message rather than from the members, because update has not run yet. The
    // server goes under zoneId and zoneName here, where the creation report uses serverId and
    // serverName.
    const std::string json = OrderedJson()
                                 .text("roleId", player.id)
                                 .text("roleName", player.name)
                                 .number("roleLevel", player.level)
                                 .number("zoneId", serverId_)
                                 .text("zoneName", serverName_)
                                 .str();
    ChannelSdk::submitExtendData("loginGameRole", json.c_str());
    update(player);
    // Comes after update, so the mail manager starts with the player's data already in the game
    // root.
    mail::MailManager::getInstance()->setStart();
}

void Game::onQuestionData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnQuestionStagesData>(object))
        question::QuestionManager::getInstance()->update(m->stageIds);
}

void Game::onMailData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadMailTitles>(object))
        mail::MailManager::getInstance()->update(m->mails);
}

// One sign-in record feeds two managers: the sign-in manager and the mission manager's activity. A
// refused or empty answer changes neither.
void Game::onSignInData(engine::EngineObject* object) {
    const auto* m = message<proto::OnLoadSignInData>(object);
    if (m == nullptr || m->result != 0 || !m->signIn) return;
    signin::SignInManager::getInstance()->update(*m->signIn);
    mission::MissionManager::getInstance()->updateActive(*m->signIn);
}

void Game::onNoticeData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnNoticeData>(object))
        notice::NoticeManager::getInstance()->update(m->noticeIds);
}

void Game::onCampaignData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnCampaignData>(object))
        campaign::CampaignManager::getInstance()->update(m->campaigns);
}

// Serves both notice routes, the chat client's and the notice manager's.
void Game::onServerNotice(engine::EngineObject* object) {
    // Filled in by getNoticeDescribe through a reference. It starts at -1 so that a message which
    // leaves it untouched fails the test below and opens nothing.
    int type = -1;
    const std::string describe = getNoticeDescribe(object, type);
    if (type != 0 && type != 1) return;
    ui::WindowManager::getInstance()->open(ui::WindowId::XiTongTiShi, describe.c_str(), type);
}

// The record behind the pointer is optional, so it is tested before it is dereferenced; without it
// the old plan stays.
void Game::onPlanData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnPlanData>(object); m != nullptr && m->plan)
        plan::PlanManager::getInstance()->update(*m->plan);
}

void Game::onGlobalConfig(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnGlobalConfig>(object); m != nullptr && m->config)
        reward::RewardManager::getInstance()->update(*m->config);
}

void Game::onPveRewardData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnPveRewardData>(object))
        reward::PveRewardManager::getInstance()->update(m->rewards);
}

void Game::onPvpRanking(engine::EngineObject* object) {
    const auto* m = message<proto::OnPvpRanking>(object);
    if (m == nullptr) return;
    // The list is in place before RANKING_UPDATE goes out, so listeners that read the manager see
    // the new ranking.
    rank::RankManager::getInstance()->update(m->users);
    post(RANKING_UPDATE);
}

void Game::onVipData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadVipData>(object); m != nullptr && m->vip)
        role::RoleManager::getInstance()->update(*m->vip);
}

// Posts SHOP_UPDATE only after an accepted answer, so listeners are not woken by a refusal.
void Game::onShopData(engine::EngineObject* object) {
    const auto* m = message<proto::OnShopData>(object);
    if (m == nullptr || m->result != 0) return;
    shop::ShopManager::getInstance()->update(m->shops);
    post(SHOP_UPDATE);
}

// A partial value of 0 passes the whole list to the manager in one call; another value updates
// record by record. With partial 1 and two records, the manager gets two single updates.
void Game::onTankData(engine::EngineObject* object) {
    const auto* m = message<proto::OnTankData>(object);
    if (m == nullptr || m->result != 0) return;
    tank::TankManager* tanks = tank::TankManager::getInstance();
    if (m->partial == 0) {
        tanks->update(m->tanks);
        return;
    }
    for (const auto& record : m->tanks)
        if (record) tanks->update(*record, true);
}

void Game::onGeneralData(engine::EngineObject* object) {
    const auto* m = message<proto::OnGeneralData>(object);
    if (m == nullptr || m->result != 0) return;
    general::GeneralManager* generals = general::GeneralManager::getInstance();
    // Negative values count as a whole list too, whereas for tanks only 0 does.
    if (m->partial < 1) {
        generals->update(m->generals);
        return;
    }
    for (const auto& record : m->generals)
        if (record) generals->update(*record, true);
}

// Updates the lottery's own data; the generals that were drawn arrive through onGeneralLottery.
void Game::onGeneralLotteryData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnGeneralLotteryData>(object); m != nullptr && m->lottery)
        general::GeneralManager::getInstance()->update(*m->lottery);
}

// Credits the result of a draw, walking the half-open range from first to end. For a single draw
// with index 2 among five entries the range is 2 to 3, so one entry is credited; a ten draw covers
// 0 to 5.
void Game::onGeneralLottery(engine::EngineObject* object) {
    const auto* m = message<proto::OnGeneralLottery>(object);
    if (m == nullptr || m->result != 0) return;
    const auto& entries = m->generals;
    // The ten draws win every entry, a single draw the entry at its index
    // (none for an index outside the list).
    const bool ten = m->lotteryType == general::GeneralManager::LOTTERY_SILVER_TEN ||
                     m->lotteryType == general::GeneralManager::LOTTERY_GOLD_TEN;
    size_t first = 0;
    size_t end = entries.size();
    if (!ten) {
        // Keeps entries[i] inside the list. With an empty list no index passes, so a single draw
        // then credits nothing.
        if (m->index < 0 || static_cast<size_t>(m->index) >= entries.size()) return;
        first = static_cast<size_t>(m->index);
        end = first + 1;
    }
    for (size_t i = first; i < end; ++i) {
        const auto& entry = entries[i];
        // Empty entries are skipped without ending the loop, so the rest of a ten draw is still
        // credited.
        if (!entry) continue;
        // An entry whose level field is above 1 is an item: its general id
        // is a tool id.
        if (entry->level > 1)
            bag::BagManager::getInstance()->addItem(entry->generalId, 1);
        else
            general::GeneralManager::getInstance()->update(*entry, true);
    }
}

void Game::onCountryData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadCountryData>(object); m != nullptr && m->country)
        tank::TankManager::getInstance()->updateCountry(*m->country);
}

void Game::onBagData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadBagData>(object); m != nullptr && m->bag)
        bag::BagManager::getInstance()->update(*m->bag);
}

// Components belong to the bag manager but have their own message and update, so they do not
// disturb the items from onBagData.
void Game::onComponentData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnComponentData>(object))
        bag::BagManager::getInstance()->updateComponent(m->components);
}

void Game::onRecordData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadRecordData>(object); m != nullptr && m->record)
        record::GameRecord::getInstance()->update(*m->record);
}

void Game::onPveData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnPveData>(object))
        pve::PveManager::getInstance()->update(m->stages);
}

// Goes to the same manager as onPveData but through its own entry, since chapters and stages
// arrive separately.
void Game::onChapterData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadChapterData>(object))
        pve::PveManager::getInstance()->updateChapter(m->chapters);
}

// Charges for a raid when the answer arrives, then hands the results to the PvE manager. A refusal
// by the server and a charge the player cannot cover end the same way: a toast, and nothing taken.
void Game::onRaid(engine::EngineObject* object) {
    const auto* m = message<proto::OnRaid>(object);
    if (m == nullptr) return;
    bag::BagManager* bag = bag::BagManager::getInstance();
    const int couponId = utils::ConfigManager::getInstance()->getInteger("RaidCouponID");
    // Negative amounts count as 0, so an answer cannot add cash or coupons through the subtraction
    // below.
    const unsigned cash = m->cash > 0 ? static_cast<unsigned>(m->cash) : 0u;
    const int coupons = m->coupons > 0 ? m->coupons : 0;
    // Both charges are tested before either is taken, so a refused answer
    // takes nothing.
    const bool payable = cash <= cash_ && bag->getNum(kRaidCouponBag, couponId) >= coupons;
    // With 50 cash and a charge of 60, even result 0 is refused here and the raid results are
    // dropped.
    if (m->result != 0 || !payable) {
        toast(text("Raid_Error"));
        // The spinner is closed here only for the refusal; the accepted path leaves this method
        // without touching it.
        ui::WindowManager::getInstance()->close(ui::WindowId::JiaZai);
        return;
    }
    // A free part is skipped, so no empty charge or deletion is made.
    if (cash > 0) subCash(cash);
    if (coupons > 0) bag->deleteItem(kRaidCouponBag, couponId, coupons);
    // Comes after both charges, so the PvE manager sees cash and coupons already reduced.
    pve::PveManager::getInstance()->onRaidBack(m->raids);
}

void Game::onPveOver(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnPveOver>(object))
        pve::PveManager::getInstance()->onServerPveOver(m->reward);
}

void Game::onUpdateMissionList(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnUpdateMissionList>(object))
        mission::MissionManager::getInstance()->update(m->missions);
}

// These five do nothing, but a row in kRoutes needs a handler to point at; the game root changes
// no state on these answers.
void Game::onUpgradeTank(engine::EngineObject*) {}
void Game::onUnlockTank(engine::EngineObject*) {}
void Game::onUpgradeComponentLevel(engine::EngineObject*) {}
void Game::onMailReward(engine::EngineObject*) {}
void Game::onPvpReward(engine::EngineObject*) {}

void Game::onGeneralSoldierUpgrade(engine::EngineObject* object) {
    const auto* m = message<proto::OnGeneralSoldierUpgrade>(object);
    // soldiers_ is indexed with the server's slot, so only 0 to 3 may pass; slot 4 or a level of 0
    // leaves the levels as they are.
    if (m == nullptr || m->level <= 0 || m->slot < 0 || m->slot >= 4) return;
    soldiers_[m->slot] = m->level;
}

// A failed upgrade opens the disconnect window but does not go through endSession: the handlers
// stay registered and the connect handler is not re-armed. Other results need nothing here.
void Game::onUpgradeGeneral(engine::EngineObject* object) {
    const auto* m = message<proto::OnUpgradeGeneral>(object);
    if (m != nullptr && m->result == 1) openFatalError(text("SERVER_DISCONNECT"));
}

// Both windows close whatever the result. Results 1 to 6 are failures with a text of their own;
// other values are treated as success and lead to the reward popup.
void Game::onExchangeCode(engine::EngineObject* object) {
    const auto* m = message<proto::OnExchangeCode>(object);
    if (m == nullptr) return;
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    windows->close(ui::WindowId::DuiHuanJiangLi);
    closeSpinner();
    if (m->result >= 1 && m->result <= 6) {
        // The results count from 1 and the array from 0, so result 3 picks index 2,
        // "ExangeBatchUsed".
        toast(text(kExchangeFailures[m->result - 1]));
        return;
    }
    // The popup credits the items; the bag data that follows replaces them.
    constexpr int kBagItem = 5;
    // Collects the rewards in the form the popup takes, marking each as a bag item. Null entries
    // are left out, so the list can end up empty although the message had entries.
    std::vector<IdValueNum> rewards;
    for (const auto& item : m->rewards)
        if (item) rewards.push_back({kBagItem, item->id, item->num});
    // A success without usable rewards shows no popup at all.
    if (rewards.empty()) return;
    // Kept in a local because the popup is given only a pointer to its characters, which must stay
    // valid throughout the open call.
    const std::string hint = text("RewardHintExchange");
    // The template arguments are spelled out so that the values are passed as exactly these types,
    // the ones the window has to read them back as.
    windows->open<int, const char*, std::vector<IdValueNum>>(ui::WindowId::LingJiang, 0,
                                                             hint.c_str(), rewards);
}

// The three start answers only close the spinner; the message is not looked at, so a refused start
// closes it too.
void Game::onConquestStart(engine::EngineObject*) { closeSpinner(); }
void Game::onRobberyStart(engine::EngineObject*) { closeSpinner(); }
void Game::onStartHard(engine::EngineObject*) { closeSpinner(); }

// Credits both parts of the reward, the money in the type the server names and the cash, only on
// result 0. The spinner closes on a refusal as well, but not for a message of an unexpected type.
void Game::onRobberyReward(engine::EngineObject* object) {
    const auto* m = message<proto::OnRobberyReward>(object);
    if (m == nullptr) return;
    closeSpinner();
    if (m->result != 0) return;
    addMoney(static_cast<MoneyType>(m->moneyType), nonNegative(m->money));
    addCash(nonNegative(m->cash));
}

// Ends the session at the player's wish, without the error window that endSession opens, and
// returns to the login window.
void Game::userLogout() {
    // Comes before the close, so a disconnection event caused by it finds no handler and cannot
    // open the error window.
    removeNetEventListener();
    client()->close();
    ChannelSdk::showFloatButton(ui::WindowManager::FLOAT_BUTTON_X,
                                ui::WindowManager::FLOAT_BUTTON_Y, false);
    // Armed before the login window opens, so the next connection is sure to reach onConnected.
    listenForConnection();
    // The root scene keeps its own connect handler across sessions.
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    // Has to precede the open at the end, or the login window would be closed with the rest.
    windows->closeAll();
    // The chat window owns the chat connection: freed with it, so that the
    // next login connects to its own server under its own name.
    windows->freeWindow(ui::WindowId::LiaoTian);
    windows->open(ui::WindowId::DengLuSDK, 0);
}

}  // namespace game
