#include "game/root/game.h"

#include "engine/base/notification.h"
#include "engine/platform/device.h"
#include "utils/config/config_manager.h"

namespace game {
namespace {

// The device alarm that announces restored energy.
constexpr int kEnergyAlarmId = 0;

// The function-unlock keys of the configuration, in the order their names are
// listed.
constexpr const char* kUnlockKeys[] = {
    "GeneralLotteryGoldUnlock", "TankComponentUpgradeUnlock", "PVPUnlock",
    "GiveUpUnlock",             "GeneralLotteryUnlock",       "FriendUnlock",
    "PrepareUnlock",            "TankUnlock",                 "JunTuanTaskUnlock",
    "DailyTaskUnlock",          "GeneralListUnlock",          "SoldierWinUnlock",
    "JunTuanUnlock",            "ShopUnlock",                 "BagUnlock",
    "FuBenUnlock",              "ReputationUnlock",           "ConquestUnlock",
    "RobberyUnlock",            "AddPower",                   "AddCoin",
    "AddCash",
};

}  // namespace

Game::Game() : events_(new engine::NotificationCenter()) {}

Game::~Game() { events_->release(); }

engine::NotificationCenter* Game::eventCentre() const { return events_; }

void Game::post(const char* event) const { eventCentre()->post(event); }

void Game::onGameStart() { engine::Device::instance().cancelAlarm(kEnergyAlarmId); }

void Game::initialize() {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    maxCoin_ = config->getInteger("MaxCoin");
    maxCash_ = config->getInteger("MaxCash");
}

void Game::run_once(float /*dt*/) {}

void Game::onGameFinish() {}

void Game::cleanup() {}

std::string Game::getUnlockFunction(int level) const {
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    std::string names;
    for (const char* key : kUnlockKeys) {
        if (config->getInteger(key) != level) continue;
        if (!names.empty()) names += ';';
        names += key;
    }
    return names;
}

}  // namespace game
