// game::record::GameRecord: the player's statistics book.
//
// Running totals of what the player has done since the account was created:
// money gained and spent, battles per mode, lotteries, purchases, generals
// obtained and raised, enemy tanks destroyed, components. The server sends
// its totals as one record, which replaces the book whole; the managers add
// to the local copy between records as things happen. Missions that count
// earlier progress start from these totals. Nothing here is sent or stored.
//
// Keyed lists keep one entry per key in first-seen order when filled
// locally; a server record is taken as it comes, duplicate keys and all, and
// later increments go to the first entry of a key.
//
// Engine thread only.
#pragma once

#include <boost/noncopyable.hpp>
#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "utils/singleton.h"

struct GeneralConfig;
struct TankComponentConfig;

namespace net::protocol::game {
struct RecordData;
}  // namespace net::protocol::game

namespace game::record {

class GameRecord : public engine::EngineObject,
                   public utils::Singleton::Of<GameRecord>,
                   private boost::noncopyable {
    friend class utils::Singleton::Of<GameRecord>;
    GameRecord() = default;

public:
    struct RecordIdValue {
        int32_t id = 0;
        int32_t value = 0;
    };
    using IdValueList = std::vector<RecordIdValue>;

    struct RecordData {
        int32_t gainCoinNum = 0;
        int32_t gainCashNum = 0;
        int32_t useCoinNum = 0;
        int32_t useCashNum = 0;
        int32_t pvpNum = 0;
        int32_t pvpWinNum = 0;
        int32_t pveNum = 0;  // a raid counts one per raided battle
        int32_t pveWinNum = 0;
        int32_t pvpRank = 0;   // best (lowest non-zero) ranking position; 0 none yet
        int32_t pvpLevel = 0;  // best (lowest non-zero) ladder level; 0 none yet
        int32_t lotteryNum = 0;
        int32_t lotteryCashNum = 0;
        int32_t lotteryCoinNum = 0;
        int32_t lotteryExpNum = 0;
        int32_t chatNum = 0;
        int32_t buyEnergyNum = 0;
        int32_t buyCoinNum = 0;
        int32_t buyCoinHitNum = 0;
        int32_t upgradeSkillGeneralNum = 0;
        int32_t upgradeSkillTankNum = 0;
        int32_t sellGainNum = 0;
        int32_t tankCompSetNum = 0;
        int32_t robberyNum = 0;
        int32_t robberyWinNum = 0;
        int32_t robberyMoneyNum = 0;
        int32_t conquestNum = 0;
        int32_t conquestWinNum = 0;

        IdValueList gainGenerals;       // GeneralConfig id -> generals obtained
        IdValueList destroyTanks;       // TankConfig id -> enemy tanks destroyed
        IdValueList gainComponents;     // TankComponentConfig id -> components obtained
        IdValueList componentUpgrades;  // component quality -> upgrades (server only)
        IdValueList unsetComponents;    // component quality -> taken out of tanks
        // Keys country * 10 + quality of the general.
        IdValueList generalStages;      // stage advances
        IdValueList upgradeGenerals;    // levels gained
        IdValueList upgradeGeneralsTo;  // highest level reached
    };

    ~GameRecord() override = default;

    // The engine's per-frame update stays reachable beside the record update.
    using engine::EngineObject::update;
    // The server's totals replace the book whole.
    void update(const net::protocol::game::RecordData& record);

    // ---- counting: every amount is added as it comes, without checks ----
    void addCoin(int n) { record_.gainCoinNum += n; }
    void addCash(int n) { record_.gainCashNum += n; }
    void subCoin(int n) { record_.useCoinNum += n; }
    void subCash(int n) { record_.useCashNum += n; }
    void addPvp() { ++record_.pvpNum; }
    void addPvpWin() { ++record_.pvpWinNum; }
    void addPve() { ++record_.pveNum; }
    void addPveWin() { ++record_.pveWinNum; }
    void addPvpRank(int rank);
    void addPvpLevel(int level);
    // Kind 1 cash, 2 coin, 3 experience; other kinds count nowhere.
    void addLottery(int kind, int n);
    void addSellGain(int coins) { record_.sellGainNum += coins; }
    void addBuyCoin(int n) { record_.buyCoinNum += n; }
    void addBuyCoinHit(int n) { record_.buyCoinHitNum += n; }
    void addBuyEnergy(int n) { record_.buyEnergyNum += n; }
    void addChat() { ++record_.chatNum; }
    void addUpgradeSkillGeneral(int n) { record_.upgradeSkillGeneralNum += n; }
    void addUpgradeSkillTank(int n) { record_.upgradeSkillTankNum += n; }
    void addGeneral(int generalCfgId);
    void addDestroyTank(int tankCfgId);
    void addComponent(const TankComponentConfig* config);
    void unsetComponent(const TankComponentConfig* config);
    // A null config counts nothing.
    void addUpgradeGeneral(const GeneralConfig* config, int levelsGained, int newLevel);
    void addUpgradeGeneralStage(const GeneralConfig* config);

    // ---- reading; a filter of 0 or less matches every value ----
    int getGainCoinNum() const { return record_.gainCoinNum; }
    int getGainCashNum() const { return record_.gainCashNum; }
    int getUseCoinNum() const { return record_.useCoinNum; }
    int getUseCashNum() const { return record_.useCashNum; }
    int getPvpNum() const { return record_.pvpNum; }
    int getPvpWinNum() const { return record_.pvpWinNum; }
    int getPveNum() const { return record_.pveNum; }
    int getPveWinNum() const { return record_.pveWinNum; }
    int getRobberyNum() const { return record_.robberyNum; }
    int getRobberyWinNum() const { return record_.robberyWinNum; }
    int getRobberyMoneyNum() const { return record_.robberyMoneyNum; }
    int getConquestNum() const { return record_.conquestNum; }
    int getConquestWinNum() const { return record_.conquestWinNum; }
    int getTankCompSetNum() const { return record_.tankCompSetNum; }
    const RecordData& getGameRecord() const { return record_; }

    // The highest campaign chapter fully cleared.
    int getMaxChapter() const;
    int getMaxCountryLevel() const;

    // Over the tank roster.
    int getTankUnlockNum() const;
    int getTankUnlockNumByType(int type) const;
    int getTankUnlockNumByCountry(int country) const;
    int getTankUnlockNumByStage(int stage) const;  // stage counted from 1
    int getTankUnlockNumByCountryType(int mix) const;
    int getTankUpgradeNum() const;  // levels above 1, summed
    int getTankUpgradeNumByType(int type) const;
    int getTankUpgradeNumByCountry(int country) const;
    int getTankUpgradeNumByCountryType(int mix) const;
    int getMaxTankLevel() const;
    int getTankUnlockCompentNum() const;
    // Installed components (slot record id above 0) whose bag record's tool
    // is of quality q or more.
    int getTankCompSetNumByQuality(int quality) const;
    int getTankCompUpgradeById(int componentCfgId) const;

    int getTankCompUpgradeNum() const;
    int getTankCompUpgradeByQuality(int quality) const;
    int getUnsetCompNum(int quality) const;
    int getTankCompNum(int componentCfgId, int quality, bool sumCopies) const;
    int getGainGeneralNum(int country, int quality, int generalCfgId, bool sumCopies) const;
    int getDestroyTank(int type, int country, int tankCfgId) const;
    int getUpgradeGeneralNum(int country, int quality) const;
    int getUpgradeGeneralToNum(int country, int quality) const;  // at least 1
    int getUpgradeGeneralStageNum(int country, int quality) const;

private:
    RecordData record_;
};

}  // namespace game::record
