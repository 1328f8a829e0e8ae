// The tables of stages, chapters and battle modes: their columns in table
// order, their loaders and the lookups over them.
#include "utils/config/stage_tables.h"

#include <algorithm>

#include "utils/config/detail/dialogue_column.h"
#include "utils/config/table.h"
#include "utils/md5.h"

namespace {

using C = utils::ConfigManager;
using utils::config::Row;
using utils::config::Table;
using utils::config::detail::dialogueColumn;

// clang-format off
const Table<GameConfig> kGameCfg{"GameCfg", {
    // The digest covers the whole line as the file holds it, so any change to
    // a row, even in a column nobody reads, changes it.
    {0, [](GameConfig& r, std::string_view cell, const Row& row) {
         // Column 0 also sets up the digest because a record line that holds any text has a first
         // cell. A short row that ends before later columns therefore still gets its id and its
         // digest source.
         C::readInteger(cell, r.id);
         // The cell is only the id, so the digest takes the whole line from the Row. When the
         // file's bytes are shared, the record copies the shared_ptr and keeps a view, which holds
         // the bytes of the whole file in memory as long as the record lives. A null text turns
         // into an empty shared_ptr, and setRow then copies the line into the record.
         r.rowDigest.setRow(row.text != nullptr ? *row.text : nullptr, row.line);
     }},
    {1,  &GameConfig::name,        C::readText},
    {2,  &GameConfig::timeLimit,   C::readInteger},
    {3,  &GameConfig::mapFile,     C::readText},
    {4,  &GameConfig::guideTanks,  C::readTankSet},
    {5,  &GameConfig::enemyTanks,  C::readTankSet},
    {6,  &GameConfig::mapPicture,  C::readText},
    {7,  &GameConfig::value7,      C::readDecimal},
    {8,  &GameConfig::point8,      C::readLocatePoint},
    {9,  &GameConfig::point9,      C::readLocatePoint},
    {10, &GameConfig::point10,     C::readLocatePoint},
    {11, &GameConfig::point11,     C::readLocatePoint},
    {12, &GameConfig::point12,     C::readLocatePoint},
    {13, &GameConfig::chapter,     C::readInteger},
    {14, &GameConfig::mapPos,      C::readLocatePoint},
    {15, &GameConfig::text15,      C::readText},
    {16, &GameConfig::energy,      C::readInteger},
    {17, &GameConfig::list17,      C::readIntList},
    {18, &GameConfig::value18,     C::readInteger},
    {19, &GameConfig::nextStage,   C::readInteger},
    dialogueColumn(20, &GameConfig::preDialogue),
    dialogueColumn(21, &GameConfig::startDialogue),
    dialogueColumn(22, &GameConfig::endDialogue),
    {23, &GameConfig::text23,      C::readText},
    {24, &GameConfig::isBoss,      C::readFlagAboveZero},
    {25, [](GameConfig& r, std::string_view cell, const Row& row) {
         // The Row's manager is bound as const, so the resolver can look things up but cannot
         // change the tables while one of them is being loaded.
         const C& manager = row.manager;
         // Entries are resolved while the row is being read, not when a stage is later looked up,
         // so whatever the resolver searches has to be loaded before this table.
         C::readGenSet(cell, r.enemyGenerals,
                       [&manager](GeneralSet& entry) { return manager.resolveGeneralSet(entry); });
     }},
    {26, &GameConfig::list26,      C::readIntList},
    {27, &GameConfig::mapBg,       C::readInteger},
    {28, &GameConfig::enemySkills, C::readFlagAboveZero},
    {29, &GameConfig::unlockTank,  C::readDecimalAsInteger},
    {30, &GameConfig::flag30,      C::readFlagAboveZero},
    {31, &GameConfig::music,       C::readInteger},
    {32, &GameConfig::drops,       C::readTypeIdPercentList},
    {33, &GameConfig::smallIcon,   C::readFlagAboveZero},
    {34, &GameConfig::enemyStrength, C::readDecimal},
}};
// clang-format on

// clang-format off
const Table<ChapterConfig> kChapterCfg{"ChapterCfg", {
    {0,  &ChapterConfig::id,          C::readInteger},
    {1,  &ChapterConfig::text1,       C::readText},
    {2,  &ChapterConfig::mapArt,      C::readText},
    {3,  &ChapterConfig::cardImage,   C::readText},
    {4,  &ChapterConfig::nextChapter, C::readInteger},
    {5,  &ChapterConfig::list5,       C::readIntList},
    {6,  &ChapterConfig::country,     C::readInteger},
    {7,  &ChapterConfig::boxStars,    C::readInteger},
    {8,  &ChapterConfig::keyStars,    C::readInteger},
    {9,  &ChapterConfig::boxCoin,     C::readInteger},
    {10, &ChapterConfig::boxCash,     C::readInteger},
    {11, &ChapterConfig::needLevel,   C::readInteger},
    {12, &ChapterConfig::vertical,    C::readInteger},
}};
// clang-format on

// clang-format off
const Table<CampaignConfig> kCampaignCfg{"CampaignCfg", {
    {0, &CampaignConfig::id,        C::readInteger},
    {1, &CampaignConfig::panelKind, C::readInteger},
    {2, &CampaignConfig::headText1, C::readText},
    {3, &CampaignConfig::headText2, C::readText},
    {4, &CampaignConfig::title,     C::readText},
    {5, &CampaignConfig::describes, C::readColorDescribeList},
    {6, &CampaignConfig::missions,  C::readIntList},
    {7, &CampaignConfig::text7,     C::readText},
}};
// clang-format on

// clang-format off
const Table<PveRewardConfig> kPveRewardCfg{"PveRewardCfg", {
    {0, &PveRewardConfig::id,      C::readInteger},
    {1, &PveRewardConfig::kind,    C::readInteger},
    {2, &PveRewardConfig::value2,  C::readInteger},
    {3, &PveRewardConfig::chapter, C::readInteger},
    {4, &PveRewardConfig::rewards, C::readProTypeCostList},
    {5, &PveRewardConfig::point5,  C::readLocatePoint},
    {6, &PveRewardConfig::text6,   C::readText},
}};
// clang-format on

// clang-format off
const Table<LadderConfig> kLadderCfg{"LadderCfg", {
    {0, &LadderConfig::id,          C::readInteger},
    {1, &LadderConfig::text1,       C::readText},
    {2, &LadderConfig::needStars,   C::readInteger},
    {3, &LadderConfig::nextStep,    C::readInteger},
    {4, &LadderConfig::titleIcon,   C::readText},
    {5, &LadderConfig::canLoseStar, C::readInteger},
    {6, &LadderConfig::searchCost,  C::readInteger},
}};
// clang-format on

// clang-format off
const Table<PvpRankRewardConfig> kPvpRankRewardCfg{"PVPRankRewardCfg", {
    {0, &PvpRankRewardConfig::id,        C::readInteger},
    {1, &PvpRankRewardConfig::rangeKind, C::readInteger},
    {2, &PvpRankRewardConfig::range,     C::readIntList},
    {3, &PvpRankRewardConfig::cash,      C::readInteger},
    {4, &PvpRankRewardConfig::text4,     C::readText},
    {5, &PvpRankRewardConfig::title,     C::readText},
}};
// clang-format on

// Columns 8 and 9 are read past: no field takes them.
// clang-format off
const Table<CompanyConfig> kCompanyCfg{"CompanyCfg", {
    {0,  &CompanyConfig::id,         C::readInteger},
    {1,  &CompanyConfig::name,       C::readText},
    {2,  &CompanyConfig::value2,     C::readInteger},
    {3,  &CompanyConfig::output,     C::readInteger},
    {4,  &CompanyConfig::hours,      C::readInteger},
    {5,  &CompanyConfig::robPercent, C::readInteger},
    {6,  &CompanyConfig::value6,     C::readInteger},
    {7,  &CompanyConfig::robCount,   C::readInteger},
    {10, &CompanyConfig::text10,     C::readText},
}};
// clang-format on

// clang-format off
const Table<YuanZhengConfig> kYuanZhengCfg{"YuanZhengCfg", {
    {0, &YuanZhengConfig::id,         C::readInteger},
    {1, &YuanZhengConfig::difficulty, C::readInteger},
    {2, &YuanZhengConfig::flag2,      C::readFlag},
    {3, &YuanZhengConfig::value3,     C::readInteger},
    {4, &YuanZhengConfig::value4,     C::readInteger},
}};
// clang-format on

}  // namespace

// Works out the digest on the first call and returns the stored one after that. The method is
// const but writes the mutable digest_, so first calls on one record from several threads must be
// ordered by the callers. The returned reference shows the current row only until the next setRow,
// which clears the string.
const std::string& RowDigest::text() const {
    // An MD5 hex string is never empty, so an empty digest_ can only mean that it has not been
    // made since the last setRow.
    if (digest_.empty()) digest_ = utils::md5_hex(row());
    return digest_;
}

// A band of 10;20 accepts 10 to 20, a lone 10 accepts only 10, and 10;5 also accepts only 10,
// because an upper end below the lower one is dropped.
bool PvpRankRewardConfig::inRange(int value) const {
    // Must come before range[0] is read, which has no element to give when the cell held no
    // numbers.
    if (range.empty()) return false;
    const int low = range[0];
    // The size test stands first so that range[1] is read only when there is a second value;
    // further values are ignored.
    const int high = range.size() >= 2 && range[1] >= low ? range[1] : low;
    return value >= low && value <= high;
}

namespace utils {

// Returns false for a missing key or file and for a bad column list, and games_ is untouched in
// each case. Rows are appended in file order, which the scans and first-match lookups below depend
// on.
bool ConfigManager::loadGameCfg() { return loadTable(kGameCfg, games_); }
// nextChapter is stored as a plain id and followed only at lookup time, so loading does not check
// that the chapter it names exists.
bool ConfigManager::loadChapterCfg() { return loadTable(kChapterCfg, chapters_); }
bool ConfigManager::loadCampaignCfg() { return loadTable(kCampaignCfg, campaigns_); }
bool ConfigManager::loadPveRewardCfg() { return loadTable(kPveRewardCfg, pveRewards_); }
bool ConfigManager::loadLadderCfg() { return loadTable(kLadderCfg, ladders_); }
bool ConfigManager::loadPvpRankRewardCfg() { return loadTable(kPvpRankRewardCfg, pvpRankRewards_); }
bool ConfigManager::loadCompanyCfg() { return loadTable(kCompanyCfg, companies_); }
bool ConfigManager::loadYuanZhengCfg() { return loadTable(kYuanZhengCfg, yuanZhengs_); }

// The result points at the manager's own record, not a copy: a change made through it is seen by
// all holders of that pointer. Null means no stage has this id, so callers must test for it.
GameConfig* ConfigManager::getGameCfg(int id) const {
    return lookups_.find(games_, &GameConfig::id, id);
}
ChapterConfig* ConfigManager::getChapterConfig(int id) const {
    return lookups_.find(chapters_, &ChapterConfig::id, id);
}
CampaignConfig* ConfigManager::getCampaignConfig(int id) const {
    return lookups_.find(campaigns_, &CampaignConfig::id, id);
}
PveRewardConfig* ConfigManager::getPveRewardConfig(int id) const {
    return lookups_.find(pveRewards_, &PveRewardConfig::id, id);
}
LadderConfig* ConfigManager::getLadderConfig(int id) const {
    return lookups_.find(ladders_, &LadderConfig::id, id);
}
// Searches by the row's id, not by a rank. To find the reward for a rank, walk
// getPvpRankRewardCfgList and test each band with inRange.
PvpRankRewardConfig* ConfigManager::getPvpRankRewardCfg(int id) const {
    return lookups_.find(pvpRankRewards_, &PvpRankRewardConfig::id, id);
}
CompanyConfig* ConfigManager::getCompanyData(int id) const {
    return lookups_.find(companies_, &CompanyConfig::id, id);
}

// Hands out the live vector, so a later load that appends rows can invalidate iterators held by a
// caller.
const std::vector<GameConfig*>& ConfigManager::getGameList() const { return games_; }
const std::vector<PvpRankRewardConfig*>& ConfigManager::getPvpRankRewardCfgList() const {
    return pvpRankRewards_;
}
const std::vector<YuanZhengConfig*>& ConfigManager::getYuanZhengList() const { return yuanZhengs_; }
// Copies the vector but not the records: a caller may sort or trim its list without disturbing the
// row order, yet the pointers still lead to the shared records.
std::vector<ChapterConfig*> ConfigManager::getChapterCfgList() const { return chapters_; }
int ConfigManager::getChapterSize() const { return static_cast<int>(chapters_.size()); }

// Keeps file order and returns an empty list when nothing matches. If chapter 3 holds stages 301
// and 302 and the boss stage 10301, hard false gives 301 and 302, and hard true gives 10301 alone.
std::vector<GameConfig*> ConfigManager::getChapterMissions(int chapter, bool hard) const {
    std::vector<GameConfig*> stages;
    for (GameConfig* stage : games_)
        if (stage->chapter == chapter && stage->isBoss == hard) stages.push_back(stage);
    return stages;
}

// Boss stages count too, and their ids lie 10000 above the normal ones: a chapter with 301 and
// 10301 gives 10301. Starting from 0 makes 0 the answer for a chapter without stages.
int ConfigManager::getChapterMaxMissionId(int chapter) const {
    int largest = 0;
    for (const GameConfig* stage : games_)
        if (stage->chapter == chapter) largest = std::max(largest, stage->id);
    return largest;
}

// Chapters store only a forward link, so the previous one is found by searching for the row whose
// nextChapter is this id. With 1 leading to 2 and 2 to 3, id 2 gives chapter 1; null when no row
// leads here.
ChapterConfig* ConfigManager::getPrevChapterConfig(int id) const {
    return lookups_.find(chapters_, &ChapterConfig::nextChapter, id);
}

// Takes two steps, first to the chapter itself and then to the one it names, and gives null if
// either is absent.
ChapterConfig* ConfigManager::getNextChapterConfig(int id) const {
    const auto self = std::find_if(chapters_.begin(), chapters_.end(),
                                   [id](const ChapterConfig* c) { return c->id == id; });
    // Has to precede the read of nextChapter, since the end iterator cannot be dereferenced.
    if (self == chapters_.end()) return nullptr;
    const int next = (*self)->nextChapter;
    // The search starts at the chapter's own row, so only that row or a later one can be found;
    // the file must list a chapter before its successor. A last chapter with nextChapter 0 gives
    // null as long as no row from there on has id 0.
    const auto found = std::find_if(self, chapters_.end(),
                                    [next](const ChapterConfig* c) { return c->id == next; });
    return found != chapters_.end() ? *found : nullptr;
}

// Filters on kind as well as chapter, so rewards of another kind that name the same chapter are
// left out.
std::vector<PveRewardConfig*> ConfigManager::getPveRewardsByChapterId(int chapter) const {
    std::vector<PveRewardConfig*> rewards;
    for (PveRewardConfig* reward : pveRewards_)
        if (reward->chapter == chapter && reward->kind == 0) rewards.push_back(reward);
    return rewards;
}

// Follows the ladder backwards: with steps 1, 2 and 3 linked in order, id 3 gives 2 and id 1 gives
// 0.
int ConfigManager::getPrevLadderId(int id) const {
    const LadderConfig* step = lookups_.find(ladders_, &LadderConfig::nextStep, id);
    // 0 stands for no lower step, so it can be told apart from a real answer only while no step
    // uses 0 as its id.
    return step != nullptr ? step->id : 0;
}

}  // namespace utils
