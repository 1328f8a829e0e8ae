#include "game/rank/rank_manager.h"

#include <climits>

#include "net/protocol/records.h"
#include "utils/config/config_manager.h"

namespace game::rank {

RankManager::~RankManager() { clear(); }

void RankManager::clear() {
    for (RankingData* entry : ranking_) delete entry;
    ranking_.clear();
}

void RankManager::update(const net::protocol::RecordList<net::protocol::game::PvpUser>& players) {
    clear();
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    int position = 0;
    for (const auto& player : players) {
        // A dropped player still takes its place.
        if (position < INT_MAX) ++position;
        if (!player) continue;
        LadderConfig* ladder = config->getLadderConfig(player->pvpLevel);
        if (ladder == nullptr) continue;
        ranking_.push_back(new RankingData{parseRecordId(player->userId), player->name, position,
                                           player->rankValue, ladder});
    }
}

}  // namespace game::rank
