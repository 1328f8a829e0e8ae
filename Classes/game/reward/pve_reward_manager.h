// game::reward::PveRewardManager: the player's records of the campaign's
// star rewards (PveRewardCfg rows), each saying whether it was taken.
// The server's list replaces them; records whose reward has no row are
// dropped. A record can also be made on the device, with an id past the
// largest one seen. Records belong to the manager. Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <vector>

#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "net/protocol/schema.h"
#include "utils/singleton.h"

namespace net::protocol::game {
struct PveRewardData;
}  // namespace net::protocol::game

namespace game::reward {

class PveRewardManager : public engine::EngineObject,
                         public utils::Singleton::Of<PveRewardManager>,
                         private boost::noncopyable {
    friend class utils::Singleton::Of<PveRewardManager>;
    PveRewardManager() = default;

public:
    struct PveRewardData {
        RecordId id = 0;
        RecordId userId = 0;
        int rewardId = 0;  // PveRewardCfg id
        bool taken = false;
    };

    ~PveRewardManager() override;

    using engine::EngineObject::update;
    void update(const net::protocol::RecordList<net::protocol::game::PveRewardData>& records);
    const std::vector<PveRewardData*>& getPveRewardDataList() const { return records_; }
    // The first record of that reward, or null.
    PveRewardData* getPveRewardDataById(int rewardId) const;
    // The reward's record, made here when missing and the reward has a row;
    // null without the row.
    PveRewardData* createPveRewardData(int rewardId);
    void updateChatStaus(int, int) {}
    void pveOver(int, int) {}

private:
    void clear();

    RecordId largestId_ = 0;  // of every record received or made
    std::vector<PveRewardData*> records_;
};

}  // namespace game::reward
