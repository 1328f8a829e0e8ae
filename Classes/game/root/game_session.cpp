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

#include "assert/lang_helper.h"
#include "engine/base/log.h"
#include "game/bag/bag_manager.h"
#include "game/general/general_manager.h"
#include "game/mission/mission_manager.h"
#include "game/plan/plan_manager.h"
#include "game/pve/pve_manager.h"
#include "game/record/game_record.h"
#include "game/root/game.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/codes.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "sdk/channel_sdk.h"
#include "sdk/ovra_sdk.h"
#include "settings/build_settings.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/invariant.h"

namespace game {
namespace {

namespace proto = net::protocol::game;

// A handler of a server message.
using Handler = void (Game::*)(engine::EngineObject*);

struct Route {
    int id;
    Handler handler;
};

// The handlers of server messages, in the order they are registered (after
// the disconnect event). The areas whose managers are not built yet join at
// their place in this order: 11, 19 (here), 20 campaign chests, 12 (here),
// 15 lottery, 16 (here), 13, 14, 18 tank actions, 17 soldiers, then 21 (here),
// 22 PvP, 25 (here), 26 questions, 28, 29, 27 PvP and ranking, 30 (here),
// 32, 34 mail, 35 general upgrade, 37 PvP reward, 39 and 43 (here), 44
// chapters, 47 sign-in, 49 VIP, 50 (here), 51 and 48 campaign results and raids,
// 54 to 57 conquest, 59 to 65 robbery, 66 (here), 68 campaigns, the chat
// and notice manager's "SMSG_OnNotice", 67 notices, 36 gift codes, 69 shops,
// 70 to 73 hard stages.
const Route kRoutes[] = {
    {1, &Game::onServerErrorMessage}, {7, &Game::onKickout},
    {8, &Game::onLoginError},         {9, &Game::onCreatePlayer},
    {10, &Game::onPlayerData},        {6, &Game::onServerTime},
    {11, &Game::onTankData},          {19, &Game::onPveData},
    {12, &Game::onGeneralData},       {16, &Game::onGeneralLotteryData},
    {21, &Game::onPlanData},          {25, &Game::onGlobalConfig},
    {30, &Game::onUpdateMissionList}, {39, &Game::onCountryData},
    {43, &Game::onRecordData},        {50, &Game::onBagData},
    {66, &Game::onComponentData},
};

net::GameClient* client() { return net::GameClient::getInstance(); }

// The event of a routed message; the ids are this file's own, so one without
// a name is a fault here (its handler then listens to an event never posted).
const char* eventName(int id) {
    const char* name = proto::_EMSG_ServerEvent::getName(id);
    return utils::invariant(name != nullptr, "routed server message id without a name") ? name : "";
}

template <class M>
const M* message(engine::EngineObject* object) {
    return dynamic_cast<const M*>(object);
}

// Keeps a copy of the record a message carries.
template <class M, class Field, class R>
void keepRecord(engine::EngineObject* object, Field M::*field, std::unique_ptr<R>& copy) {
    if (const M* m = message<M>(object); m != nullptr && m->*field)
        copy = std::make_unique<R>(*(m->*field));
}

std::string text(const char* key) { return assert::LangHelper::getInstance()->getString(key); }

void openFatalError(const std::string& message) {
    ui::WindowManager::getInstance()->open(ui::WindowId::FatalError, message.c_str());
}

// The role texts for the channel SDK: a JSON object, members in the order
// written, every string quoted and escaped by the JSON library.
class RoleJson {
public:
    RoleJson& text(const char* name, const std::string& value) {
        return member(name, Json::valueToQuotedString(value.c_str()));
    }
    RoleJson& number(const char* name, int64_t value) {
        return member(name, Json::valueToString(static_cast<Json::Int64>(value)));
    }
    std::string str() const { return json_ + "}"; }

private:
    RoleJson& member(const char* name, const std::string& value) {
        json_ += json_.size() > 1 ? "," : "";
        json_ += Json::valueToQuotedString(name) + ":" + value;
        return *this;
    }
    std::string json_ = "{";
};

}  // namespace

engine::NotificationCenter* Game::eventCentre() const { return client(); }

void Game::setGuide(int step) {
    guide_ = step;
    client()->sendUpdateGuide(step);
}

bool Game::onGenPortUnlock() {
    // level, money type, price
    const int* price = utils::ConfigManager::getInstance()->getGenPortUnlockCfg(generalUnlock_ + 1);
    if (price == nullptr) return false;
    const MoneyType type = static_cast<MoneyType>(price[1]);
    const unsigned amount = price[2] > 0 ? static_cast<unsigned>(price[2]) : 0u;
    if (!checkMoney(type, amount)) return false;
    subMoney(type, amount);
    ++generalUnlock_;
    client()->sendUnlockGeneralSlot();
    mission::MissionManager::unlockGeneralSlot();
    return true;
}

void Game::addNetEventListener() {
    net::GameClient* c = client();
    c->addEventListener(net::GameClient::DISCONNECTED_EVENT, this,
                        engine::handler(&Game::onDisconnected));
    for (const Route& route : kRoutes)
        c->addEventListener(eventName(route.id), this, engine::handler(route.handler));
}

void Game::removeNetEventListener() {
    net::GameClient* c = client();
    c->removeEventListener(net::GameClient::DISCONNECTED_EVENT, this);
    for (const Route& route : kRoutes) c->removeEventListener(eventName(route.id), this);
}

void Game::listenForConnection() {
    client()->addEventListener(net::GameClient::CONNECTED_EVENT, this,
                               engine::handler(&Game::onConnected));
}

void Game::onConnected(engine::EngineObject*) {
    net::GameClient* c = client();
    c->removeEventListener(net::GameClient::CONNECTED_EVENT, this);
    addNetEventListener();
    c->sendDoLogin(recordIdText(accountId_), std::to_string(serverId_), settings::client_key,
                   proto::kLoginVersion);
}

void Game::endSession(const char* textKey) {
    removeNetEventListener();
    listenForConnection();
    openFatalError(text(textKey));
}

void Game::onDisconnected(engine::EngineObject*) { endSession("SERVER_DISCONNECT"); }

void Game::onServerErrorMessage(engine::EngineObject* object) {
    // The handler is gone once the session ends, so one connection reports at
    // most one server error, however many the server sends.
    if (const auto* m = message<proto::OnServerErrorMessage>(object)) reportProblem(m->message);
    endSession("SERVER_DISCONNECT");
}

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

void Game::onLoginError(engine::EngineObject* object) {
    const auto* m = message<proto::OnLoginError>(object);
    if (m == nullptr) return;
    clearAnnouncement();

    switch (proto::_ELOGIN_ERROR(m->code).code()) {
        case proto::_ELOGIN_ERROR::SUCCESS:
            userId_ = parseRecordId(m->userId);
            engine::log("UserId is %" RECORD_ID_FMT, userId_);
            break;
        case proto::_ELOGIN_ERROR::NEED_CREATE_PLAYER:
            client()->sendCreatePlayer(recordIdText(accountId_), std::to_string(serverId_),
                                       settings::client_key, proto::kLoginVersion,
                                       OvraSdk::s_accountName);
            break;
        default:
            // A refused login goes back to the login window, so that a retry
            // connects afresh and its answer is heard.
            userLogout();
            break;
    }
}

void Game::onCreatePlayer(engine::EngineObject* object) {
    const auto* m = message<proto::OnCreatePlayer>(object);
    if (m == nullptr) return;
    if (m->result == 1) {
        toast(text("CREATE_PLAYER_FAILED"));
        return;
    }
    engine::log("Player Created - Id:%d Name:%s", m->playerId, m->name.c_str());
    const std::string json = RoleJson()
                                 .text("roleId", std::to_string(m->playerId))
                                 .text("roleName", m->name)
                                 .number("serverId", serverId_)
                                 .text("serverName", serverName_)
                                 .str();
    ChannelSdk::submitExtendData("createGameRole", json.c_str());
}

void Game::onPlayerData(engine::EngineObject* object) {
    const auto* m = message<proto::OnPlayerData>(object);
    if (m == nullptr || !m->player) return;
    const proto::PlayerData& player = *m->player;
    const std::string json = RoleJson()
                                 .text("roleId", player.id)
                                 .text("roleName", player.name)
                                 .number("roleLevel", player.level)
                                 .number("zoneId", serverId_)
                                 .text("zoneName", serverName_)
                                 .str();
    ChannelSdk::submitExtendData("loginGameRole", json.c_str());
    update(player);
    // Hand-off: game::mail::MailManager::setStart() (lands with mail).
}

void Game::onPlanData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnPlanData>(object); m != nullptr && m->plan)
        plan::PlanManager::getInstance()->update(*m->plan);
}

void Game::onGlobalConfig(engine::EngineObject* object) {
    // Hand-off: game::reward::RewardManager::update(config) takes this copy
    // over (lands with the reward multipliers).
    keepRecord(object, &proto::OnGlobalConfig::config, globalConfig_);
}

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
    if (m->partial < 1) {
        generals->update(m->generals);
        return;
    }
    for (const auto& record : m->generals)
        if (record) generals->update(*record, true);
}

void Game::onGeneralLotteryData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnGeneralLotteryData>(object); m != nullptr && m->lottery)
        general::GeneralManager::getInstance()->update(*m->lottery);
}

void Game::onCountryData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadCountryData>(object); m != nullptr && m->country)
        tank::TankManager::getInstance()->updateCountry(*m->country);
}

void Game::onBagData(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnLoadBagData>(object); m != nullptr && m->bag)
        bag::BagManager::getInstance()->update(*m->bag);
}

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

void Game::onUpdateMissionList(engine::EngineObject* object) {
    if (const auto* m = message<proto::OnUpdateMissionList>(object))
        mission::MissionManager::getInstance()->update(m->missions);
}

void Game::userLogout() {
    removeNetEventListener();
    client()->close();
    ChannelSdk::showFloatButton(ui::WindowManager::FLOAT_BUTTON_X,
                                ui::WindowManager::FLOAT_BUTTON_Y, false);
    listenForConnection();
    // The root scene keeps its own connect handler across sessions.
    // Hand-off: the chat window (LiaoTian) is freed here, so that the next login
    // builds the chat connection afresh (lands with the chat window).
    ui::WindowManager* windows = ui::WindowManager::getInstance();
    windows->closeAll();
    windows->open(ui::WindowId::DengLuSDK, 0);
}

}  // namespace game
