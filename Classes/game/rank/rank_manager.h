// game::rank::RankManager: the PvP ladder ranking the server sends on
// request, in the server's order. Each message replaces the list; a player
// whose ladder level has no LadderCfg row is left out, and the others keep
// their positions in the received list. Entries belong to the manager.
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <string>
#include <vector>

#include "engine/base/object.h"
#include "game/root/record_id.h"
#include "net/protocol/schema.h"
#include "utils/singleton.h"

struct LadderConfig;

namespace net::protocol::game {
struct PvpUser;
}  // namespace net::protocol::game

namespace game::rank {

class RankManager : public engine::EngineObject,
                    public utils::Singleton::Of<RankManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<RankManager>;
    RankManager() = default;

public:
    struct RankingData {
        RecordId userId = 0;
        std::string name;
        int rank = 0;   // 1-based position in the received list
        int value = 0;  // shown beside the entry
        LadderConfig* ladder = nullptr;
    };

    ~RankManager() override;

    using engine::EngineObject::update;
    void update(const net::protocol::RecordList<net::protocol::game::PvpUser>& players);
    const std::vector<RankingData*>& getRankingDataList() const { return ranking_; }

private:
    void clear();

    std::vector<RankingData*> ranking_;
};

}  // namespace game::rank
