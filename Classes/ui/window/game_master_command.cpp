/*
 * Turns a typed text into a change of the local game state and a message to the server.
 * runGameMasterCommand strips the spaces, checks the player's flag and splits the text at
 * underscores; applyLocally then matches the first piece and applies the second as its value. A
 * first piece that matches no branch changes nothing locally, yet the text is still sent.
 */
#include "ui/window/game_master_command.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include <boost/algorithm/string/split.hpp>

#include "game/bag/bag_manager.h"
#include "game/battles/rob_manager.h"
#include "game/plan/plan_manager.h"
#include "game/role/role_manager.h"
#include "game/root/game.h"
#include "net/game_client.h"
#include "utils/lexical_cast.h"

namespace ui::window {
namespace {

// Values arrive unsigned (a "-5" wraps); those going to an int take its top.
int clampToInt(std::int64_t v) {
    // The cut happens in 64 bits, before narrowing: 4294967291, the wrapped -5, becomes
    // 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Needs at least two pieces; the caller handles the single-piece case before it gets here.
void applyLocally(const std::vector<std::string>& pieces) {
    const std::string& command = pieces[0];
    const unsigned value = utils::lexical_uint_cast(pieces[1]);
    game::Game* g = game::Game::getInstance();
    if (command == "COIN") {
        g->addCoin(value);
    } else if (command == "CASH") {
        g->addCash(value);
    } else if (command == "PM") {
        g->addPvpMoney(value);
    } else if (command == "INDUSTRY") {
        g->addIndustry(value);
    } else if (command == "ENERGY") {
        g->addEnergy(value);
    } else if (command == "PVE") {
        g->setMissionId(value);
    } else if (command == "PVEBOSS") {
        g->setHardMissionId(value);
    } else if (command == "LEVEL") {
        g->setLevel(value);
    } else if (command == "EXP") {
        game::role::RoleManager::getInstance()->addExperience(clampToInt(value));
    } else if (command == "OIL") {
        game::battles::RobManager* rob = game::battles::RobManager::getInstance();
        // Added in 64 bits, so a huge value ends at INT_MAX instead of overflowing the int.
        rob->setEnergyRobbery(clampToInt(std::int64_t{rob->getEnergyRobbery()} + value));
    } else if (command == "TOOL") {
        // TOOL_12_3 adds three of item 12, TOOL_12 adds one.
        const unsigned count = pieces.size() == 3 ? utils::lexical_uint_cast(pieces[2]) : 1u;
        game::bag::BagManager::getInstance()->addItem(static_cast<int>(value), clampToInt(count));
    }
}

}  // namespace

bool runGameMasterCommand(const std::string& text) {
    std::string command = text;
    std::erase(command, ' ');
    if (command.empty() || !game::Game::getInstance()->isPlayerGM()) return false;
    std::vector<std::string> pieces;
    boost::algorithm::split(pieces, command, [](char c) { return c == '_'; });
    if (pieces.size() == 1) {
        // The one command without a value; it runs locally and is not sent.
        if (pieces[0] != "PL") return false;
        game::plan::PlanManager::getInstance()->makePlanPower();
        return true;
    }
    applyLocally(pieces);
    net::GameClient::getInstance()->sendGMCommand(command);
    return true;
}

}  // namespace ui::window
