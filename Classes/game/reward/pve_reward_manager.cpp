/*
 * Keeps a flat list of owned reward records, replaced whole from the server's list or extended one
 * at a time on demand. Both ways pass the same row check, so each record had its config row when
 * it was added. Lookups scan the list by reward id.
 */
#include "game/reward/pve_reward_manager.h"

#include <algorithm>

#include "game/root/game.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"

namespace game::reward {
namespace {

bool hasRow(int rewardId) {
    return utils::ConfigManager::getInstance()->getPveRewardConfig(rewardId) != nullptr;
}

}  // namespace

PveRewardManager::~PveRewardManager() { clear(); }

void PveRewardManager::clear() {
    for (PveRewardData* record : records_) delete record;
    records_.clear();
}

void PveRewardManager::update(
    const net::protocol::RecordList<net::protocol::game::PveRewardData>& records) {
    // The old records are deleted here, so pointers obtained earlier from the lookup or create
    // methods must not be kept across an update.
    clear();
    for (const auto& r : records) {
        if (!r || !hasRow(r->rewardId)) continue;
        auto* record = new PveRewardData{parseRecordId(r->id), parseRecordId(r->userId),
                                         r->rewardId, r->extra4 != 0};
        records_.push_back(record);
        // Not reset by clear(): after ids 7 and 12 the next local one is 13.
        largestId_ = std::max(largestId_, record->id);
    }
}

PveRewardManager::PveRewardData* PveRewardManager::getPveRewardDataById(int rewardId) const {
    for (PveRewardData* record : records_)
        if (record->rewardId == rewardId) return record;
    return nullptr;
}

PveRewardManager::PveRewardData* PveRewardManager::createPveRewardData(int rewardId) {
    if (PveRewardData* held = getPveRewardDataById(rewardId)) return held;
    if (!hasRow(rewardId)) return nullptr;
    auto* record =
        new PveRewardData{++largestId_, Game::getInstance()->getUserId(), rewardId, false};
    records_.push_back(record);
    return record;
}

}  // namespace game::reward
