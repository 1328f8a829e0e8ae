// game::tank::TankManager: the client's model of the player's army tanks.
//
// It keeps the roster (the tanks the player owns, highest power first), the
// four countries (default country, levels, keys) and computes every tank's
// properties and power (tank_props.cpp). The game root hands it the server's
// tank and country messages; screens, plans, missions, the battle managers
// and the battle read it.
//
// Records and their lifetime: the roster's TankData belong to the manager. A
// full tank list updates the records in place by record id, so a pointer to
// a tank that stays owned stays valid; a tank that vanished from the list is
// retired: it stays readable (no longer in the roster) until no battle runs,
// and only then is it freed (releaseRetired, at every full list and every
// tick of the game root). Screens keep tank ids and look records up when they
// act.
//
// The same TankData carries enemy tanks: the battle managers build such
// records themselves and free them with cleanTankDataList.
//
// Engine thread only.
#pragma once

#include <array>
#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "battlefield/battle_records.h"
#include "engine/base/notification.h"
#include "game/root/record_id.h"
#include "game/tank/grid_affect.h"
#include "net/protocol/schema.h"
#include "utils/config/general_tables.h"
#include "utils/singleton.h"

struct CompontentAddProp;
struct SkillConfig;
struct TankComponentConfig;
struct TankConfig;
struct TankPropData;

namespace net::protocol::game {
struct ComponentData;
struct ComponentProData;
struct PlayerCountryData;
struct TankData;
}  // namespace net::protocol::game

namespace game::tank {

class TankManager : public engine::NotificationCenter,
                    public utils::Singleton::Of<TankManager>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<TankManager>;
    TankManager() = default;

public:
    // Posted on the manager, with the manager as object, when a new tank has
    // been looked at.
    static constexpr const char* LOOK_TANK_EVENT = "TankManager::LOOK_TANK_EVENT";

    // The records are the battle's (battlefield/battle_records.h), so that
    // the battle fights with them without reading this manager: one
    // component slot, a tank (userId is Game::getUserId() for the player's
    // own tanks, power the cached getTankPower), a damage reduction against
    // attackers of a country and tank type.
    using ComponentSet = battlefield::ComponentSet;
    using TankData = battlefield::TankData;
    using DamageReduceData = battlefield::DamageReduceData;

    ~TankManager() override;

    // ---- roster (tank_manager.cpp) ----
    // The engine's per-frame update stays reachable beside the list updates.
    using engine::NotificationCenter::update;
    // A full tank list: records are updated in place by record id and kept
    // in message order, then stable-sorted by power; records of tanks no
    // longer listed are retired. Rows whose tank id has no configuration are
    // skipped. No event is posted.
    void update(const net::protocol::RecordList<net::protocol::game::TankData>& tanks);
    // One tank of a partial list, when `add` is set: a tank id already owned
    // is left as it is; either way the roster is re-sorted (and the mission
    // progress hears of the tank). Nothing happens when `add` is false.
    void update(const net::protocol::game::TankData& record, bool add);
    // Fills one slot (0-3) from a server component; the slot's extras are
    // replaced, never appended to. Nothing for a null tank or a slot outside
    // 0-3; a null component leaves the slot open and empty.
    void setComponent(TankData* tank,
                      const boost::shared_ptr<net::protocol::game::ComponentData>& component,
                      int slot);
    // The extra properties of a server component as a slot (or the bag)
    // holds them: partnerId is the tank id, tankFilter the country.
    static std::vector<GeneralHelp> componentExtras(
        const net::protocol::RecordList<net::protocol::game::ComponentProData>& props);
    void updateCountry(const net::protocol::game::PlayerCountryData& data);

    const std::vector<TankData*>& getTankDataList() const { return roster_; }
    // The first roster tank of that tank id, or null.
    TankData* getTankDataById(int tankId) const;
    // Deletes every record of the list, from the back, and empties it.
    static void cleanTankDataList(std::vector<TankData*>& list);
    // Frees the retired records when no battle runs.
    void releaseRetired();
    // How many vanished records wait for the end of a battle.
    size_t retiredCount() const { return retired_.size(); }

    // 1 owned, 2 can be unlocked, 3 locked, 4 special (not in the trees).
    int getUserTankState(int tankId) const;
    bool haveTankByType(int tankType) const;
    // Country 1-4; 5: a special tank (kind 3 or 4); anything else: false.
    bool haveTankByCountry(int country) const;
    // New tanks: -1 all, 0 those of kind neither 1 nor 2, c those of country
    // c of kind neither 3 nor 4.
    int getTankNewNum(int filter) const;
    // The first new roster tank of that id becomes seen: the event is posted
    // and the server told. Nothing for a tank that is not new.
    void setLookTank(int tankId);
    // Every roster tank's level (no power, no sort).
    void updateTankLevel(int level);

    // ---- countries ----
    int getDefaultCountry() const { return defaultCountry_; }
    // Country 1-4 also gets level 1; other values change the default only.
    void setDefaultCountry(int country);
    // 0 outside 1-4.
    int getCountryLevel(int country) const;
    int getCountryCount() const;
    bool isCountryLevelMax(int country) const;
    // The player level the next country's unlock needs.
    int getCountryUnlockNeedLevel() const;
    int getCountryKeyNum() const { return countryKeys_; }
    void addCountryKey() { ++countryKeys_; }
    int getCurUIContryID() const { return uiCountry_; }
    void setCurUIContryID(int country) { uiCountry_ = country; }

    // Slots of an owned tank whose component is at its maximum level.
    int getTankCompentMaxNum(int tankId) const;

    // ---- the player's actions (tank_actions.cpp) ----
    // Each checks before it changes anything, pays, changes the model at
    // once and sends one request; the server's next tank, country and bag
    // messages overwrite the local values. Tanks are named by TankConfig id,
    // slots 0-3. Money types as MoneyType; costs -1 where there is none.
    // Each action has answers of its own (one value means different things
    // to two actions), named below.

    // unlockTank's answers.
    static constexpr int UNLOCK_SENT = 1;
    static constexpr int UNLOCK_MONEY_SHORT = 0;
    static constexpr int UNLOCK_NOT_UNLOCKABLE = -1;
    static constexpr int UNLOCK_LEVEL_LOW = -2;
    // upgradeTank's answers.
    static constexpr int UPGRADE_SENT = 2;
    static constexpr int UPGRADE_MATERIAL_SHORT = 1;
    static constexpr int UPGRADE_MONEY_SHORT = 0;
    static constexpr int UPGRADE_AT_MAX = -1;
    static constexpr int UPGRADE_NOT_OWNED = -2;
    // unlockComponent's answers.
    static constexpr int SLOT_UNLOCK_SENT = 1;
    static constexpr int SLOT_UNLOCK_MONEY_SHORT = 0;
    static constexpr int SLOT_UNLOCK_NONE = -2;
    // setupComponent's answers.
    static constexpr int SETUP_SENT = 1;
    static constexpr int SETUP_SAME_PART = 2;
    static constexpr int SETUP_NOT_IN_BAG = 0;
    static constexpr int SETUP_SLOT_LOCKED = -1;
    static constexpr int SETUP_INVALID = -2;
    // unsetComponent's answers.
    static constexpr int UNSET_SENT = 1;
    static constexpr int UNSET_MONEY_SHORT = 0;
    static constexpr int UNSET_SLOT_EMPTY = -1;
    static constexpr int UNSET_INVALID = -2;
    // upgradeComponent's answers.
    static constexpr int COMPONENT_UPGRADE_SENT = 1;
    static constexpr int COMPONENT_UPGRADE_MONEY_SHORT = 0;
    static constexpr int COMPONENT_UPGRADE_AT_MAX = -1;
    static constexpr int COMPONENT_UPGRADE_INVALID = -2;
    // unlockCountry's answers.
    static constexpr int COUNTRY_UNLOCK_SENT = 1;
    static constexpr int COUNTRY_UNLOCK_NOT_UNLOCKABLE = -1;
    static constexpr int COUNTRY_UNLOCK_MONEY_SHORT = -2;
    static constexpr int COUNTRY_UNLOCK_NO_KEY = -3;
    static constexpr int COUNTRY_UNLOCK_LEVEL_LOW = -4;
    // upgradeCountry's answers.
    static constexpr int COUNTRY_UPGRADE_SENT = 1;
    static constexpr int COUNTRY_UPGRADE_LOCKED = -1;
    static constexpr int COUNTRY_UPGRADE_MONEY_SHORT = -2;

    // 1 sent; 0 money short; -1 not unlockable; -2 player level too low.
    int unlockTank(int tankId);
    // 2 done and sent; 0 money short; 1 material short; -1 at the maximum
    // level; -2 not owned. The power is recomputed unless -1 or -2.
    int upgradeTank(int tankId);
    void getUpgradeCost(int tankId, int& moneyType, int& amount, int& toolId, int& toolCount) const;
    // Opens the first locked slot: 1 sent; 0 money short (or no price for
    // the slot); -2 not owned or no slot locked.
    int unlockComponent(int tankId);
    void getComponentUnlockCost(int tankId, int& moneyType, int& amount) const;
    // Installs a bag component: 1 sent; 2 one of the same part kind sits in
    // an earlier slot; 0 no such component in the bag, or it sits in a tank;
    // -1 slot locked; -2 not owned, bad slot or not a tank component. A
    // component in the slot before is uninstalled (kept in the bag).
    int setupComponent(int tankId, int slot, int recordId);
    // Mode 1 destroys the component, mode 2 keeps it in the bag for the
    // removal price: 1 sent; 0 money short; -1 slot empty or component not
    // installed; -2 not owned, bad slot, not a tank component or another mode.
    int unsetComponent(int tankId, int slot, int mode);
    // 1 sent; 0 money short; -1 at the maximum level; -2 not owned, bad slot
    // or not installed.
    int upgradeComponent(int tankId, int slot);
    void getComponentUpgradeCost(int tankId, int slot, int& moneyType, int& amount) const;
    // The sender's result; -1 (nothing sent) for a tank not owned.
    int changeTankSkill(int tankId, int skillId);
    // Draws a skill from pool `poolIndex` of the tank (free: not paid);
    // false, nothing sent, without the pool or the money.
    bool lotteryTankSkill(int tankId, int poolIndex, bool free);
    // Country 1-4, paid with a key when useKey is 1: 1 sent; -1 already
    // unlocked, not a country or none unlocked yet; -2 money short; -3 no
    // key; -4 player level too low.
    int unlockCountry(int country, int useKey);
    // 1 sent; -1 country locked; -2 money short (also at the highest level).
    int upgradeCountry(int country);

    // ---- properties and power (tank_props.cpp) ----
    // A property vector has kPropTypeCount entries; shorter vectors are left
    // alone, indices outside 0-29 ignored.
    static float getTankProperty(int level, const TankPropData& data);
    std::vector<float> getTankBasicProps(const TankConfig* config, int level) const;
    std::vector<float> getTankBasicProps(const TankData* tank) const;
    // Adds the scale, components, passive skill, generals, formation and
    // battle buff into `props`.
    void getTankProps(const TankData* tank, std::vector<float>& props, int battleType, int mapType,
                      float scale) const;
    std::vector<float> getTankProps(const TankData* tank, int battleType, int mapType,
                                    float scale) const;
    // The divisors of the battle's values for one tank, read from the
    // configuration file at once: a unit takes them as it binds, so that its
    // frames read no key.
    using BattleRatios = battlefield::BattleRatios;
    BattleRatios getBattleRatios(const TankData* tank) const;
    // The battle's values; a divisor of 0 or below (or NaN) gives a quotient
    // of 0 before the clamp. Without ratios, the tank's are read.
    void getTankBattleProps(const TankData* tank, std::vector<float>& props) const;
    void getTankBattleProps(const TankData* tank, std::vector<float>& props,
                            const BattleRatios& ratios) const;
    // The power of a tank, as the server is told it (computed here).
    int getTankPower(const TankData* tank, std::vector<GridAffect>& grid, int cell, void* context,
                     float scale) const;
    int getTankPower(const std::vector<float>& battleProps, int tankType) const;

    std::vector<float> getTankShowProps(const TankData* tank) const;
    void getTankShowPropsDepart(const TankData* tank, std::vector<float>& base,
                                std::vector<float>& bonus) const;
    static void changePropsToShow(std::vector<float>& props);

    void addCompnentPropToTank(const TankData* tank, const std::vector<float>& base,
                               std::vector<float>& props) const;
    void addSkillPropToTank(const TankConfig* config, const SkillConfig* skill,
                            const std::vector<float>& base, std::vector<float>& props) const;
    void addGeneralPropToTank(const TankData* tank, const std::vector<float>& base,
                              std::vector<float>& props, int battleType, int mapType) const;
    void addLineupPropToTank(const TankData* tank, int battleType, const std::vector<float>& base,
                             std::vector<float>& props) const;
    void addBattlebuffPropToTank(const TankData* tank, int battleType,
                                 const std::vector<float>& base, std::vector<float>& props) const;

    void addCompnentDamageReduceToTank(const TankData* tank,
                                       std::vector<DamageReduceData>& list) const;
    // Merges into an entry of the same country and tank type.
    static void addDamageReduces(std::vector<DamageReduceData>& list, int country, int tankType,
                                 float percent);
    void addSkillPropToTankByLevel(int skillLevel, int& basePower, int& power) const;

    bool isComponentProOk(const TankConfig* config, const CompontentAddProp& entry) const;
    bool isComponentExtraProOk(const TankConfig* config, const GeneralHelp& extra) const;
    std::string getComponentProDes(const CompontentAddProp& entry, bool percent) const;
    std::string getComponentExtraProDes(const GeneralHelp& extra) const;

private:
    // A record of a server tank; null when its tank id has no configuration.
    // `into` is filled when given (an in-place update), else a new record.
    TankData* makeTank(const net::protocol::game::TankData& record, TankData* into);
    void sortRoster();
    // The tank's power again, and the roster re-sorted.
    void recompute(TankData* tank);
    bool isOwn(const TankData& tank) const;

    std::vector<TankData*> roster_;  // owned
    std::vector<std::unique_ptr<TankData>> retired_;
    int defaultCountry_ = 0;
    std::array<int, 4> countryLevels_{};
    int countryKeys_ = 0;
    int uiCountry_ = 0;
};

}  // namespace game::tank
