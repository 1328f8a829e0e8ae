/*
 * Drives the game root's life cycle and its tick, and builds some texts and numbers shown to the
 * player. Initialization copies the currency caps out of the configuration and starts listening
 * for the connection; each tick then runs the network client, frees retired records and advances
 * the managers, in that order. The unlock, icon and notice helpers work from the configuration and
 * language tables and leave the player's fields as they are.
 */
#include "game/root/game.h"

#include <json/json.h>

#include "assert/lang_helper.h"
#include "engine/base/notification.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "game/battles/rob_manager.h"
#include "game/campaign/campaign_manager.h"
#include "game/energy/energy_manager.h"
#include "game/general/general_manager.h"
#include "game/mail/mail_manager.h"
#include "game/mission/mission_manager.h"
#include "game/notice/notice_manager.h"
#include "game/plan/plan_manager.h"
#include "game/role/role_manager.h"
#include "game/root/account_reply.h"
#include "game/tank/tank_manager.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "ui/window_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"
#include "utils/string_helpers.h"

namespace game {
namespace {

// The function-unlock keys of the configuration, in the order their names are
// listed.
constexpr const char* kUnlockKeys[] = {
    "GeneralLotteryGoldUnlock",
    "TankComponentUpgradeUnlock",
    "PVPUnlock",
    "GiveUpUnlock",
    "GeneralLotteryUnlock",
    "FriendUnlock",
    "PrepareUnlock",
    "TankUnlock",
    "JunTuanTaskUnlock",
    "DailyTaskUnlock",
    "GeneralListUnlock",
    "SoldierWinUnlock",
    "JunTuanUnlock",
    "ShopUnlock",
    "BagUnlock",
    "FuBenUnlock",
    "ReputationUnlock",
    "ConquestUnlock",
    "RobberyUnlock",
    "AddPower",
    "AddCoin",
    "AddCash",
};

}  // namespace

Game::Game() = default;

Game::~Game() = default;

void Game::post(const char* event) const { eventCentre()->post(event); }

void Game::toast(const std::string& text) {
    ui::WindowManager::getInstance()->open(ui::WindowId::Notification, text.c_str(), true);
}

void Game::onGameStart() {
    // Counterpart of onGameFinish, which registers this alarm again when the game is left.
    engine::Device::instance().cancelAlarm(energy::EnergyManager::ALARM_ID);
}

void Game::initialize() {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    // Each table entry names its own cap member, so a currency added to the table gets its cap
    // here without further code. The caps are copied once, so the configuration has to be loaded
    // before this runs.
    for (const Currency& c : CURRENCIES) this->*c.cap = config->getInteger(c.capKey);
    listenForConnection();
}

void Game::run_once(float dt) {
    // Server messages first, so that an answer of this tick reaches the
    // managers before their timers run.
    net::GameClient::getInstance()->run_once();
    // Tank, general and plan records that vanished during a battle are freed
    // once it is over.
    tank::TankManager::getInstance()->releaseRetired();
    general::GeneralManager::getInstance()->releaseRetired();
    plan::PlanManager::getInstance()->releaseRetired();
    energy::EnergyManager::getInstance()->run_once(dt);
    mail::MailManager::getInstance()->run_once(dt);
    mission::MissionManager::getInstance()->run_once(dt);
    notice::NoticeManager::getInstance()->run_once(dt);
    battles::RobManager::getInstance()->run_once(dt);
    role::RoleManager::getInstance()->run_once(dt);
    campaign::CampaignManager::getInstance()->run_once(dt);
}

void Game::onGameFinish() {
    // A zero user id means nobody is logged in, so there is no player whose energy the alarm could
    // concern.
    if (userId_ != 0) energy::EnergyManager::getInstance()->registerAlarm();
}

void Game::cleanup() { removeNetEventListener(); }

bool Game::checkFunctionLimit(int level) {
    // Both sides are widened to 64 bits because the player's level is unsigned and the argument
    // signed. At player level 9, a requirement of 9 passes and one of 10 goes on to the toast.
    if (level >= 0 && static_cast<int64_t>(level) <= static_cast<int64_t>(level_)) return true;
    const assert::LangHelper* lang = assert::LangHelper::getInstance();
    std::string text;
    if (level < 0) {
        text = lang->getString("FunctionUnable");
    } else {
        text = lang->getString("FunctionUnable_1");
        // The required level goes into the text, not the player's own.
        StringReplace(text, "_", std::to_string(level));
    }
    toast(text);
    return false;
}

std::string Game::getUnlockFunction(int level) const {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    std::string names;
    for (const char* key : kUnlockKeys) {
        // Equality, not "at most": the result names what opens exactly at this level, not
        // everything open by then.
        if (config->getInteger(key) != level) continue;
        // The separator goes in front of every name but the first, so there is no trailing ";".
        // With PVPUnlock and TankUnlock both set to this level the result is
        // "PVPUnlock;TankUnlock"; with no match it is empty.
        if (!names.empty()) names += ';';
        names += key;
    }
    return names;
}

int Game::getFlyIconNum(FlyIconCode code, int amount) {
    switch (code) {
        case FlyIconCode::Coin:
            // The tests run from the largest step down and the first match wins: 999 coins fly 2
            // icons, 1000 fly 4, 5000 fly 6 and 10000 fly 10.
            return amount > 9999 ? 10 : amount > 4999 ? 6 : amount >= 1000 ? 4 : 2;
        case FlyIconCode::Cash: return amount > 99 ? 10 : amount > 19 ? 6 : amount > 9 ? 4 : 2;
        case FlyIconCode::Energy: return 4;
        case FlyIconCode::Experience:
            return amount >= 1000 ? 10 : amount > 199 ? 6 : amount > 99 ? 4 : 2;
        case FlyIconCode::Kind14: return amount > 19 ? 5 : amount > 9 ? 3 : 2;
        case FlyIconCode::Kind15: return amount > 99 ? 5 : amount > 49 ? 3 : 2;
    }
    // Reached by codes cast from numbers that have no enumerator, such as 5.
    return 2;
}

std::string Game::getNoticeDescribe(engine::EngineObject* text, int& type) const {
    // A null object and an object of another class both give null here, so one test covers the
    // two.
    const auto* notice = dynamic_cast<const engine::String*>(text);
    if (notice == nullptr) return std::string();
    Json::Value root;
    if (!readJsonObject(notice->str().data(), notice->str().size(), root)) return std::string();
    const Json::Value& typeMember = root["type"];
    const Json::Value& valueMember = root["value"];
    const Json::Value& nameMember = root["name"];
    // Checked before the output is written, so a notice without a text name also leaves the
    // caller's type alone.
    if (!typeMember.isInt() || !nameMember.isString()) return std::string();
    // Set before the switch: a notice of type 9 returns an empty text, yet the caller still
    // receives 9.
    type = typeMember.asInt();
    // Only types 2 and 3 read the value; a missing or non-integer one names
    // nothing, and the "+" stays.
    const int value = valueMember.isInt() ? valueMember.asInt() : 0;
    const std::string name = nameMember.asString();

    const assert::LangHelper* lang = assert::LangHelper::getInstance();
    const utils::ConfigManager* config = utils::ConfigManager::getInstance();
    std::string describe;
    switch (type) {
        case 0: return name;
        case 1:
            describe = lang->getString("NoticePVP");
            // The language text is a template in which "_" marks the place of the name from the
            // notice.
            StringReplace(describe, "_", name);
            return describe;
        case 2:
            describe = lang->getString("NoticeGetComp");
            StringReplace(describe, "_", name);
            // The value is a component id here; the row's name is itself a language key, so it is
            // looked up before it replaces "+".
            if (const TankComponentConfig* component = config->getComponentCfg(value))
                StringReplace(describe, "+", lang->getString(component->name.c_str()));
            return describe;
        case 3:
            describe = lang->getString("NoticeGetGeneral");
            StringReplace(describe, "_", name);
            // Same scheme as type 2, but the value is looked up among the generals.
            if (const GeneralConfig* general = config->getGeneralCfg(value))
                StringReplace(describe, "+", lang->getString(general->name.c_str()));
            return describe;
        default: return std::string();
    }
}

}  // namespace game
