/*
 * Answers a battle's questions by reading the game's managers at the moment of the call. The
 * roster, property and tutorial calls are passed straight on, while the enemy's tanks and generals
 * are gathered from whichever manager holds the opponent for that battle type. The PvP opponent is
 * converted field by field from its stored form, and the other modes share one path through the
 * BattleManager base. The source has no fields, so a single object serves the whole program.
 */
#include "game/battles/game_battle_source.h"

#include <type_traits>

#include "battlefield/battle_type.h"
#include "game/battles/conquest_manager.h"
#include "game/battles/hard_manager.h"
#include "game/battles/rob_manager.h"
#include "game/general/general_manager.h"
#include "game/guide/guide_manager.h"
#include "game/pvp/pvp_manager.h"
#include "game/root/game.h"
#include "game/root/record_id.h"
#include "game/tank/tank_manager.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/general_tables.h"

namespace game::battles {

// Both sides declare their own RecordId; ids pass between them unconverted, and the overrides
// below match the interface only while the two are one type.
static_assert(std::is_same_v<RecordId, battlefield::RecordId>);

namespace {

using battlefield::Commander;
using battlefield::TankData;

// The values follow the field order of Commander. A general without a configuration gets a null
// skill instead of a read through a null pointer.
Commander commanderOf(const general::GeneralManager::GeneralData& g) {
    return {g.generalId, g.level,  g.skillLevel,
            g.stage,     g.config, g.config ? g.config->skill : nullptr};
}

// The manager whose enemy a conquest, robbery or hard-stage battle fights;
// null for other battles.
const BattleManager* modeManager(int battleType) {
    // The three managers are different types; returning the common base lets the callers read the
    // enemy without knowing the mode.
    switch (battleType) {
        case battlefield::BattleType::Conquest: return ConquestManager::getInstance();
        case battlefield::BattleType::Robbery: return RobManager::getInstance();
        case battlefield::BattleType::Hard: return HardManager::getInstance();
        default: return nullptr;
    }
}

class GameBattleSource final : public battlefield::BattleSource {
public:
    RecordId userId() const override { return Game::getInstance()->getUserId(); }
    int guideStep() const override { return Game::getInstance()->getGuide(); }

    TankData* rosterTank(int tankId) const override {
        return tank::TankManager::getInstance()->getTankDataById(tankId);
    }

    // On false, out is left untouched, so the caller has to test the result before using it.
    bool ownCommander(RecordId id, Commander& out) const override {
        const auto* data = general::GeneralManager::getInstance()->getGeneralData(id);
        if (data == nullptr) return false;
        out = commanderOf(*data);
        return true;
    }

    // The army is returned by value, so the battle works on records of its own. It is empty when
    // the mode has no manager or the manager has no enemy.
    std::vector<TankData> enemyTanks(int battleType) const override {
        std::vector<TankData> army;
        if (battleType == battlefield::BattleType::Pvp) {
            // The opponent's stored army as tank records of its own.
            const pvp::PvpManager::PvpData* opponent = pvp::PvpManager::getInstance()->getPvpData();
            if (opponent == nullptr) return army;
            utils::ConfigManager* config = utils::ConfigManager::getInstance();
            // The army gets its full size first; fields that are not set in the loop keep the
            // defaults of TankData.
            army.resize(opponent->tanks.size());
            for (size_t n = 0; n < opponent->tanks.size(); ++n) {
                const pvp::PvpManager::PvpTank& tank = opponent->tanks[n];
                TankData& record = army[n];
                record.tankId = tank.tankId;
                record.level = tank.level;
                record.config = config->getTankCfg(tank.tankId);
                record.skill = config->getSkillCfg(tank.skillId);
                record.slots = tank.slots;
                record.cell = tank.position;
            }
        } else if (const BattleManager* mode = modeManager(battleType)) {
            if (const BattleManager::EnemyData* enemy = mode->getEnemyData())
                for (const TankData* record : enemy->tanks)
                    if (record != nullptr) army.push_back(*record);
        }
        return army;
    }

    // Follows the same two paths as enemyTanks, so both halves of an army come from the same
    // opponent.
    std::vector<Commander> enemyCommanders(int battleType) const override {
        std::vector<Commander> side;
        if (battleType == battlefield::BattleType::Pvp) {
            const pvp::PvpManager::PvpData* opponent = pvp::PvpManager::getInstance()->getPvpData();
            if (opponent == nullptr) return side;
            utils::ConfigManager* config = utils::ConfigManager::getInstance();
            for (const pvp::PvpManager::PvpGeneral& g : opponent->generals) {
                GeneralConfig* row = config->getGeneralCfg(g.configId);
                // A PvP general is named by its configuration id, which takes the place of the
                // general id that commanderOf uses for the other modes.
                side.push_back(
                    {g.configId, g.level, g.skillLevel, g.stage, row, row ? row->skill : nullptr});
            }
        } else if (const BattleManager* mode = modeManager(battleType)) {
            if (const BattleManager::EnemyData* enemy = mode->getEnemyData())
                for (const auto* g : enemy->generals)
                    if (g != nullptr) side.push_back(commanderOf(*g));
        }
        return side;
    }

    // Adds a general to the real roster for the tutorial battle; guideBattleLeft is the call that
    // takes it out again.
    RecordId addGuideGeneral(int generalId) override {
        return general::GeneralManager::getInstance()->onGuideAddGeneral(generalId);
    }
    void guideBattleStarted() override { guide::GuideManager::getInstance()->dealGuideDone(); }
    void guideBattleLeft() override {
        general::GeneralManager::getInstance()->onRemoveGuideGeneral();
    }

    std::vector<float> tankProps(const TankData* tank, int battleType, int mapType,
                                 float scale) const override {
        return tank::TankManager::getInstance()->getTankProps(tank, battleType, mapType, scale);
    }
    void damageReduces(const TankData* tank,
                       std::vector<battlefield::DamageReduceData>& list) const override {
        tank::TankManager::getInstance()->addCompnentDamageReduceToTank(tank, list);
    }
    battlefield::BattleRatios battleRatios(const TankData* tank) const override {
        return tank::TankManager::getInstance()->getBattleRatios(tank);
    }
    void battleProps(const TankData* tank, std::vector<float>& props,
                     const battlefield::BattleRatios& ratios) const override {
        tank::TankManager::getInstance()->getTankBattleProps(tank, props, ratios);
    }
};

}  // namespace

// The object is made at the first call and lives until the program ends, so the reference may be
// kept.
battlefield::BattleSource& gameBattleSource() {
    static GameBattleSource source;
    return source;
}

}  // namespace game::battles
