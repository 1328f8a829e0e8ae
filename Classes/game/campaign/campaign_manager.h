// game::campaign::CampaignManager: the timed campaigns running now.
//
// The server's campaign list replaces the list whole; the countdown runs
// while the game client is connected and drops a campaign when its time is
// up, posting CAMPAIGN_UPDATE_EVENT once for a tick that dropped any. Screens
// keep campaign ids and look them up on use, since expiry frees records.
// Engine thread only.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/notification.h"
#include "net/protocol/schema.h"
#include "utils/singleton.h"

struct CampaignConfig;

namespace net::protocol::game {
struct CampaignData;
}

namespace game::campaign {

class CampaignManager : public engine::NotificationCenter,
                        public utils::Singleton::Of<CampaignManager>,
                        private boost::noncopyable {
    friend class utils::Singleton::Of<CampaignManager>;
    CampaignManager() = default;

public:
    ~CampaignManager() override;

    static constexpr const char* CAMPAIGN_UPDATE_EVENT = "CampaignManager::CAMPAIGN_UPDATE_EVENT";

    // The text colours of a description's colour numbers 1 to 5, in order.
    static constexpr std::array<engine::Color3, 5> txtColor{{
        {255, 255, 255},
        {58, 233, 132},
        {255, 243, 52},
        {255, 192, 83},
        {255, 116, 191},
    }};

    // One running campaign (not the protocol record of the same short name).
    struct CampaignData {
        int id = 0;
        double timeLeft = 0;  // seconds
        bool isNew = false;   // not yet looked at
        CampaignConfig* config = nullptr;
        // The ids of its missions that the mission manager held when the list
        // came, in the row's order (ids, since mission lists replace records).
        std::vector<int> missions;
    };
    using CampaignList = std::vector<std::unique_ptr<CampaignData>>;

    using engine::NotificationCenter::update;
    // Replaces the list; a campaign without a configuration row is left out.
    void update(const net::protocol::RecordList<net::protocol::game::CampaignData>& list);
    // A list has arrived and the game client is connected.
    bool isActivated() const;
    void run_once(float dt);

    const CampaignList& getCampaignDataList() const { return campaigns_; }
    // The first campaign with that id, or null.
    CampaignData* getCampaignData(int id) const;
    // A new campaign was looked at: it is new no more and the server is told
    // (once).
    void readCampaign(int id);
    // Every mission of the campaign is finished; never for one without
    // missions.
    bool isCampaignFinished(const CampaignData* campaign) const;

private:
    bool activated_ = false;
    CampaignList campaigns_;
};

}  // namespace game::campaign
