/*
 * Holds the running campaigns, built from the server's list joined with the configuration rows,
 * and ages them on the tick. The mission manager must hold its missions before update runs,
 * because each campaign keeps just the ids found at that moment. Completion is worked out afresh
 * on each question, from the mission manager's current records.
 */
#include "game/campaign/campaign_manager.h"

#include <algorithm>

#include "game/mission/mission_manager.h"
#include "net/game_client.h"
#include "net/protocol/records.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/lexical_cast.h"

namespace game::campaign {

namespace proto = net::protocol::game;

CampaignManager::~CampaignManager() = default;

// Frees the old records, so pointers from getCampaignData end here. No event is posted for the new
// list.
void CampaignManager::update(const net::protocol::RecordList<proto::CampaignData>& list) {
    activated_ = false;
    campaigns_.clear();
    utils::ConfigManager* config = utils::ConfigManager::getInstance();
    for (const auto& record : list) {
        if (!record) continue;
        CampaignConfig* row = config->getCampaignConfig(record->campaignId);
        if (row == nullptr) continue;
        auto campaign = std::make_unique<CampaignData>();
        campaign->id = row->id;
        campaign->config = row;
        campaign->isNew = record->read < 1;
        // A text that does not read is no time left.
        campaign->timeLeft = utils::lexical_double_cast(record->timeLeft);
        for (const int missionId : row->missions)
            if (mission::MissionManager::getInstance()->getMission(missionId) != nullptr)
                campaign->missions.push_back(missionId);
        campaigns_.push_back(std::move(campaign));
    }
    activated_ = true;
}

bool CampaignManager::isActivated() const {
    return activated_ && net::GameClient::getInstance()->isOpen();
}

void CampaignManager::run_once(float dt) {
    if (!isActivated() || campaigns_.empty()) return;
    const size_t before = campaigns_.size();
    // The predicate also does the counting down; erase_if applies it exactly once to each
    // campaign, so none loses dt twice.
    std::erase_if(campaigns_, [dt](const std::unique_ptr<CampaignData>& campaign) {
        campaign->timeLeft -= dt;
        return campaign->timeLeft <= 0;
    });
    // Posted after the removal, so that listeners already see the shortened list.
    if (campaigns_.size() != before) post(CAMPAIGN_UPDATE_EVENT);
}

CampaignManager::CampaignData* CampaignManager::getCampaignData(int id) const {
    auto it = std::find_if(campaigns_.begin(), campaigns_.end(),
                           [id](const auto& campaign) { return campaign->id == id; });
    return it != campaigns_.end() ? it->get() : nullptr;
}

void CampaignManager::readCampaign(int id) {
    CampaignData* campaign = getCampaignData(id);
    if (campaign == nullptr || !campaign->isNew) return;
    // Cleared before sending, so a second call returns early; a later list sets the flag anew from
    // its read field.
    campaign->isNew = false;
    net::GameClient::getInstance()->sendReadCampaign(id);
}

bool CampaignManager::isCampaignFinished(const CampaignData* campaign) const {
    if (campaign == nullptr || campaign->missions.empty()) return false;
    // Missions are kept by id: a mission list may have replaced the records.
    const mission::MissionManager* missions = mission::MissionManager::getInstance();
    for (const int id : campaign->missions) {
        const mission::MissionManager::MissionData* held = missions->getMission(id);
        // A mission that the manager no longer holds counts as unfinished, not as done.
        if (held == nullptr || !missions->isFinish(held->config)) return false;
    }
    return true;
}

}  // namespace game::campaign
