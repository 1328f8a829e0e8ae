// game::battles::RobManager: robbery of other players' companies.
//
// The player owns up to a VIP-dependent number of companies that finish
// after a countdown and then yield a reward to collect; a search (it costs
// coins) finds another player's company, whose owner's stored army the
// player fights for loot. The hub loads the robbery record (own companies
// and the last search), builds, collects and searches; the game root hands
// over the server's records; the game loop's tick counts the companies down.
// The server confirms a robbery's start before the battle is created, and
// its answer carries the loot.
//
// It keeps the robbery energy that robbery battles cost: the player data
// sets the amount and the seconds to its next point, and while the game is
// connected the tick grants one point per "RobberyEnergyBackTime" seconds up
// to the VIP level's maximum, telling the server after each point. At the
// maximum the countdown waits at the full interval.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battles/battle_manager.h"
#include "utils/singleton.h"

struct CompanyConfig;

namespace game::battles {

class RobManager : public BattleManager,
                   public utils::Singleton::Of<RobManager>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<RobManager>;
    RobManager();

public:
    // One company: an own one, or the search target.
    struct CompanyData {
        RecordId id = 0;       // all bits set when there is no search target
        double countdown = 0;  // seconds until production ends
        bool finished = false;
        int32_t count = 0;
        RecordId ownerId = 0;
        std::string name;
        CompanyConfig* config = nullptr;  // null when there is no search target
    };

    ~RobManager() override;

    // ---- from the game root ----
    // Own companies and the search target; returns 0.
    int updata(const net::protocol::game::RobberyData& record);
    // One own company opened or changed; nothing for a kind without a row.
    void updataCompany(const net::protocol::game::CompanyData& record);
    // The search answer; a kind without a row empties the target.
    void updataSearch(const net::protocol::game::CompanyData& record);
    // The enemy is stored through setEnemyDataNet; nothing here.
    void updataSearchEnemy(const net::protocol::game::EnemyData&) {}
    // From the player data: the robbery energy and the seconds to its next
    // point; the refill starts.
    void updataEnergy(int energy, int countdownSeconds);
    // The battle's answer: loot of a positive amount is credited in its
    // currency; the result window opens on the battle's map.
    void onServerOver(int moneyType, int money, int grade);

    // ---- battle ----
    // Nothing without a battle enemy.
    void start(plan::Plan* plan, battlefield::BaseMap* map);
    // Sends the result against the target's owner; the target can be robbed
    // once, and plan 1's battle buff is used up.
    void finish(bool win);

    // ---- hub ----
    // The player data has arrived and the game client is connected.
    bool isActivated() const;
    // The game loop's tick: companies count down, energy refills.
    void run_once(float dt);
    int getEnergyRobbery() const { return energy_; }
    // The battle start takes its cost; items that give energy add to it.
    void setEnergyRobbery(int energy) { energy_ = energy; }
    // Seconds to the next point.
    double getRefreshNeedTime() const { return refillCountdown_; }
    CompanyData* getSearchData() const { return searchData_; }
    // Null outside the list.
    CompanyData* getCompanyDataByIndex(int index) const;
    CompanyData* getCompanyDataById(RecordId id) const;
    int getCompanyNum() const { return static_cast<int>(companies_.size()); }
    // Companies the VIP level allows; 0 without VIP data.
    int getMaxNum() const;
    // False (nothing sent) with fewer coins than "RobberySearchCost".
    bool searchCompany();
    // False (nothing sent) at the VIP level's number of companies.
    bool createCompany(int kind);
    // Collects a finished company; false (nothing sent) for an index outside
    // the list or a company still producing.
    bool finishCompany(int index);

private:
    void clearCompanies();
    void emptySearch();

    CompanyData* searchData_;
    std::vector<CompanyData*> companies_;
    int32_t energy_ = 0;
    double refillCountdown_ = 300.0;
    bool activated_ = false;
    unsigned refillInterval_ = 1;
};

}  // namespace game::battles
