// Who fights a battle and where they stand: both sides' formations, the
// tutorial's own side and plan, and the reinforcements of the commanders.
#include <array>
#include <cstdlib>

#include "assert/resource_manager.h"
#include "battlefield/battle_map.h"
#include "battlefield/battle_random.h"
#include "battlefield/tank/base_tank.h"
#include "utils/config/army_tables.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/lexical_cast.h"

namespace battlefield {

namespace {

// The sheets every battle draws from.
const char* const kBattleSheets[] = {
    "battle/tracks",
    "battle/cartoon/crater",
    "battle/cartoon/bullet/bullet",
    "battle/cartoon/bullet/Bomb",
    "battle/cartoon/bullet/tfkzd",
    "battle/cartoon/bullet_yanwu1",
    "battle/cartoon/prop",
    "battle/cartoon/tank_effect/tank_dead",
    "battle/cartoon/tank_effect/bullet_spg_die",
    "battle/cartoon/tank_effect/bullet_t_die",
    "battle/cartoon/tank_effect/bullet_td_die",
};

// A side's formation starts this many rows from its edge of the map.
constexpr int kFormationDepth = 12;
constexpr int kGuideStepBattle = 4;
// Reinforcements: the formation cell the view turns to, the first cells of
// the two rows they land on (three cells each), and the places in a block.
constexpr int kAssistFocusCell = 17;
// With the three places added, these are formation cells 16 to 18 and 10 to 12. The formation is
// five cells wide, so they lie in its fourth and third rows, and kAssistFocusCell is the middle of
// the first three.
constexpr int kAssistRows[2] = {16, 10};
constexpr int kBlockPlaces = 3;

// An entry with a record is judged by that record's own configuration; one without is looked up by
// its id.
bool hasTankRow(const _BattleMap::FormationEntry& entry) {
    if (entry.source != nullptr) return entry.source->config != nullptr;
    return utils::ConfigManager::getInstance()->getTankCfg(entry.tankId) != nullptr;
}

// The null source makes addTankData build each record from id and level. A set's x is its
// formation cell.
std::vector<_BattleMap::FormationEntry> entriesOf(const std::vector<TankSet>& sets) {
    std::vector<_BattleMap::FormationEntry> entries;
    for (const TankSet& set : sets) entries.push_back({nullptr, set.id, set.level, set.x});
    return entries;
}

}  // namespace

// cell is read as a formation cell and overwritten with the grid column, so callers must set it
// again before each call. k chooses one of three places in the cell's 3 by 3 block; any other k
// gives the block's middle.
void _BattleMap::getTankCreateNode(int k, int team, int& cell, int& j) const {
    const int rows = static_cast<int>(getMapSize().height);
    const int formation = cell;
    int i = 0;
    if (team == 1) {
        // On a map of 40 rows, cell 7 has its middle at column 8, row 32; k = 0, 1 and 2 give (8,
        // 31), (7, 33) and (9, 33).
        j = (formation / 5) * 3 + 1 + rows - kFormationDepth;
        i = (formation % 5) * 3 + 2;
        if (k == 0) {
            j -= 1;
        } else if (k == 1) {
            i -= 1;
            j += 1;
        } else if (k == 2) {
            i += 1;
            j += 1;
        }
    } else {
        // The other side is turned by half a circle: cell 7 has its middle at column 8, row 7, and
        // k = 0, 1 and 2 give (8, 8), (7, 6) and (9, 6). Formation row 0 faces the enemy on both
        // sides.
        j = (3 - formation / 5) * 3 + 1;
        i = (4 - formation % 5) * 3 + 2;
        if (k == 0) {
            j += 1;
        } else if (k == 1) {
            i -= 1;
            j -= 1;
        } else if (k == 2) {
            i += 1;
            j -= 1;
        }
    }
    cell = i;
}

void _BattleMap::placeFormation(int team, const std::vector<FormationEntry>& entries) {
    // Cells come from outside (plan texts from the server, game rows): a
    // cell off the grid or given twice takes the first free one.
    std::array<bool, kFormationCells> taken{};
    std::vector<int> cells(entries.size(), -1);
    std::vector<bool> usable(entries.size(), false);
    // The first pass honours valid cells before the second fills gaps, so a misplaced entry cannot
    // push out a later one that is right. Cells 3, 3, 0 become 3, 1, 0. An entry without a
    // configuration takes no cell.
    for (size_t n = 0; n < entries.size(); ++n) {
        usable[n] = hasTankRow(entries[n]);
        const int cell = entries[n].cell;
        if (!usable[n] || cell < 0 || cell >= kFormationCells || taken[cell]) continue;
        taken[cell] = true;
        cells[n] = cell;
    }
    for (size_t n = 0; n < entries.size(); ++n) {
        if (!usable[n] || cells[n] >= 0) continue;
        // When every cell is taken the entry keeps -1, and the last pass leaves it out.
        for (int cell = 0; cell < kFormationCells; ++cell) {
            if (taken[cell]) continue;
            taken[cell] = true;
            cells[n] = cell;
            break;
        }
    }
    for (size_t n = 0; n < entries.size(); ++n) {
        if (cells[n] < 0) continue;
        const FormationEntry& entry = entries[n];
        TankData* record = nullptr;
        addTankData(team, entry.source, &record, entry.tankId, entry.level);
        if (record == nullptr) continue;
        int i = cells[n], j = 0;
        getTankCreateNode(0, team, i, j);
        addTank(team, record, i, j, cells[n], 0, false);
    }
}

void _BattleMap::initTanks(const std::vector<PlanTank>& planTanks) {
    // Without a game configuration no sheets are loaded and neither side is placed.
    if (gameConfig_ == nullptr) return;
    assert::ResourceManager* resources = assert::ResourceManager::getInstance();
    for (const char* sheet : kBattleSheets) resources->loadSpriteFramesByPath(sheet);

    // In the tutorial the player's side comes from the game row, and planTanks is not read.
    if (!initGuideTanks()) {
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        const BattleSource& source = getSource();
        std::vector<FormationEntry> own;
        for (const PlanTank& tank : planTanks) {
            TankData* record = source.rosterTank(tank.tankId);
            // A planned tank needs both a configuration row and a record in the roster; otherwise
            // its place in the plan is dropped.
            if (config->getTankCfg(tank.tankId) == nullptr || record == nullptr) continue;
            own.push_back({record, 0, 0, tank.cell});
        }
        placeFormation(1, own);
    }

    if (isPveBattle() || isGuideBattle()) {
        placeFormation(2, entriesOf(gameConfig_->enemyTanks));
    } else {
        // The enemy's records, copied by the placement.
        std::vector<TankData> army = getSource().enemyTanks(battleType_);
        std::vector<FormationEntry> entries;
        // The entries point into army, so it must neither grow nor go away before placeFormation
        // returns.
        for (TankData& record : army) entries.push_back({&record, 0, 0, record.cell});
        placeFormation(2, entries);
    }
}

bool _BattleMap::initGuideTanks() {
    if (!isGuideBattle() || gameConfig_ == nullptr) return false;
    placeFormation(1, entriesOf(gameConfig_->guideTanks));
    return true;
}

void _BattleMap::initGuidePlan() {
    BattleSource& source = getSource();
    const GuideConfig* step =
        utils::ConfigManager::getInstance()->getGuideConfig(source.guideStep());
    if (step == nullptr || step->type != kGuideStepBattle) return;
    // From here on the battle counts as a tutorial. initTanks and BattleGeneral::bind choose their
    // sources by this type, so it has to be set before they run.
    battleType_ = BattleType::Guide;
    hasGuidePlan_ = true;
    guidePlan_ = BattlePlan{};
    if (gameConfig_ != nullptr)
        for (const TankSet& set : gameConfig_->guideTanks)
            guidePlan_.tankSets.push_back({set.id, set.x, 0});
    // Each parameter is read as a number and handed to the source; one that yields id 0 adds no
    // general to the plan.
    for (const std::string& text : step->params)
        if (RecordId id = source.addGuideGeneral(utils::lexical_int_cast(text)))
            guidePlan_.generals.push_back(id);
}

// Returns how many units were really placed, which is less than count when the landing cells fill
// up or a record or unit cannot be made.
int _BattleMap::addAssistTank(int tankId, int level, int team, int count) {
    int focus = kAssistFocusCell, focusRow = 0;
    getTankCreateNode(0, team, focus, focusRow);
    // The player sees their reinforcements arrive.
    if (team == 1) setMapFocus(focus, focusRow, true);

    // The 18 grid cells a reinforcement may land on.
    const auto anyFree = [this, team] {
        // Tests the same cells, in the same way, as the random draw below. That draw repeats until
        // it finds a cell without a unit, so it may run only after this has said yes.
        for (int row : kAssistRows)
            for (int c = 0; c < kBlockPlaces; ++c)
                for (int k = 0; k < kBlockPlaces; ++k) {
                    int i = row + c, j = 0;
                    getTankCreateNode(k, team, i, j);
                    const MapNode* node = cellAt(i, j);
                    if (node != nullptr && node->unit == nullptr) return true;
                }
        return false;
    };
    int placed = 0;
    for (int n = 0; n < count; ++n) {
        // Asked anew for each unit, since the one placed before may have taken the last cell.
        if (!anyFree()) break;
        TankData* record = nullptr;
        addTankData(team, nullptr, &record, tankId, level);
        if (record == nullptr) continue;
        int i = 0, j = 0;
        const MapNode* node = nullptr;
        while (node == nullptr || node->unit != nullptr) {
            const int base = kAssistRows[BattleRandom::below(2)];
            // i must be drawn again on each try, because getTankCreateNode has replaced it with a
            // grid column.
            i = base + static_cast<int>(BattleRandom::below(kBlockPlaces));
            const int k = static_cast<int>(BattleRandom::below(kBlockPlaces));
            getTankCreateNode(k, team, i, j);
            node = cellAt(i, j);
        }
        if (addTank(team, record, i, j, 0, 0, true) != nullptr) ++placed;
    }
    return placed;
}

}  // namespace battlefield
