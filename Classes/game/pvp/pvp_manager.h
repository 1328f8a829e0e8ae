// game::pvp::PvpManager: the PvP ladder.
//
// It keeps the player's standing on the ladder (level and stars in it,
// continuous wins, popularity, score, rank, the side badge chosen and those
// owned, the free-search flag), the candidates the ladder screen shows and
// the opponent chosen for the next battle with the stored army it fights
// with. The server's standing replaces the local one whenever it arrives;
// in between the end of a battle moves the stars locally by the ladder's
// star rule.
//
// Ladder battles are fought on the device against the stored army and the
// server is told the outcome afterwards (it confirms no start): the arrival
// of an opponent opens battle preparation, the window manager calls start
// and, when the result window closes, finish.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/battles/battle_run.h"
#include "game/root/record_id.h"
#include "game/tank/grid_affect.h"
#include "game/tank/tank_manager.h"
#include "net/protocol/records.h"
#include "utils/singleton.h"

struct TankConfig;

namespace battlefield {
class BaseMap;
}
namespace game::plan {
struct Plan;
}

namespace game::pvp {

class PvpManager : public battles::BattleRun,
                   public utils::Singleton::Of<PvpManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<PvpManager>;
    PvpManager() = default;

public:
    // One candidate opponent of the ladder screen.
    struct PvpUserData {
        RecordId id = 0;
        std::string name;
        int level = 0;  // LadderConfig id
        int stars = 0;
        int power = 0;
        int attacked = 0;  // above 0: fought already
    };

    // One tank of the opponent's stored army.
    struct PvpTank {
        int tankId = 0;
        int level = 0;
        int position = 0;  // formation cell as sent; the battle set-up places it
        int skillId = 0;
        // Level and configuration per slot; slots the server did not list
        // have no configuration.
        std::array<tank::TankManager::ComponentSet, 4> slots{};
    };

    // One general of the opponent.
    struct PvpGeneral {
        RecordId id = 0;
        int configId = 0;
        int level = 0;
        int stage = 0;
        int skillLevel = 0;
        int stageBonus1 = 0;
        int stageBonus2 = 0;
        int stageBonus3 = 0;
    };

    struct PvpUser {
        RecordId id = 0;
        std::string name;
    };

    // The chosen opponent.
    struct PvpData : PvpUser {
        int level = 0;
        int side = 0;  // side badge id
        std::array<int, 4> lineup{-1, -1, -1, -1};
        int power = 0;
        int extra = 0;  // carried, not used
        int lineupId = 0;
        int lineupLevel = 0;
        std::vector<PvpTank> tanks;
        std::vector<PvpGeneral> generals;
        std::vector<GridAffect> gridAffects;  // stays empty
    };

    ~PvpManager() override;

    // ---- from the game root ----
    using engine::EngineObject::update;
    // The player's standing; statistics and missions hear of rank and level.
    void updateUserPvpInfo(const net::protocol::game::PvpInfo& info);
    // Replaces the candidates; returns 0.
    int updateUserList(const net::protocol::RecordList<net::protocol::game::PvpUser>& users);
    // The chosen opponent replaces the previous one; the ladder hub closes
    // and battle preparation opens on the "PVPMap" battle.
    void update(const net::protocol::game::PvpData& record);

    // ---- battle ----
    // Both do nothing without an opponent; finish acts once per start. A
    // start without a map records nothing.
    void start(plan::Plan* plan, battlefield::BaseMap* map);
    void finish(battlefield::BaseMap* map, bool win);
    // Team 1: the running battle's plan; other teams: the opponent's generals.
    void addGeneralPropToTank(const TankConfig* config, const std::vector<float>& base,
                              std::vector<float>& extra, int team, int mapType) const;
    // The chosen opponent, null before the first.
    PvpData* getPvpData() const { return pvpData_.get(); }
    // The opponent's name ("NoName"'s text for an empty one); empty without
    // an opponent.
    std::string getName() const;
    // 0 without an opponent.
    int getPower() const { return pvpData_ ? pvpData_->power : 0; }
    // The battle's result as it stands (sent by finish).
    const net::protocol::game::PvpResult& getResult() const { return result_; }

    // ---- standing ----
    int getStar() const { return star_; }
    // The ladder's star rule: a rise past the level's stars starts the next
    // level at 1 (the top level stays full); a fall below 0 starts the
    // previous level at 1, or stays at 0 on the lowest; a level that cannot
    // lose stars ignores a loss. Nothing without the level's configuration.
    void addStar(int delta);
    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    int getContineWin() const { return contineWin_; }
    void setContineWin(int wins) { contineWin_ = wins; }
    // Popularity pays for formation upgrades.
    int getPopularity() const { return popularity_; }
    void addPopularity(int delta);
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    int getPvpRank() const { return pvpRank_; }
    int getPvpBorder() const { return pvpBorder_; }
    // Chooses a side badge and tells the server.
    void setPvpBorder(int side);
    // The side badges owned; a badge item adds its badge once.
    const std::vector<int>& getPvpBorderList() const { return pvpBorderList_; }
    void addPvpBorder(int side);
    bool hasFreeSearch() const { return freeSearch_ != 0; }
    void setHasFreeSearch(bool free) { freeSearch_ = free ? 1 : 0; }

    const std::vector<PvpUserData>& getUserList() const { return userList_; }
    // The first candidate of that id counts as fought, won or lost.
    void updateUserStatus(RecordId userId, bool win);
    // Whether the rank reward's band holds the player's rank (kind 1) or
    // ladder level (other kinds); false without the reward or its band.
    bool checkPvpReward(int rewardId) const;

private:
    // The opponent's generals as general records, for the side sums and the
    // bonuses; `records` owns them.
    GeneralList opponentGenerals(std::vector<general::GeneralManager::GeneralData>& records) const;

    std::unique_ptr<PvpData> pvpData_;
    plan::Plan* plan_ = nullptr;
    bool started_ = false;  // a battle started and not finished yet
    std::vector<PvpUserData> userList_;
    int star_ = 0;
    int level_ = 0;
    int contineWin_ = 0;
    int popularity_ = 0;
    int score_ = 0;
    int freeSearch_ = 0;
    int pvpRank_ = 0;
    int pvpBorder_ = 0;
    std::vector<int> pvpBorderList_;
    net::protocol::game::PvpResult result_;
};

}  // namespace game::pvp
