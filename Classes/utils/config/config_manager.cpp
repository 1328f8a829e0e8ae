/*
 * Reads the list values of "gamecfg.ini" and the word list of the chat filter, and gives the table
 * loaders their raw lines. An ini value is copied by valueOf, cut into views, converted and
 * stored, and the getters then answer by position through entryAt. For a table, readTableLines
 * calls readConfigFile, which loads the bytes and cuts them into lines, and then drops the header
 * rows. Those lines are views into the bytes of the same FileLines, so that object must outlive
 * their use.
 */
#include "utils/config/config_manager.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/base/log.h"
#include "utils/config/detail/pieces.h"
#include "utils/config/table.h"
#include "utils/string_helpers.h"

namespace utils {

using namespace config::detail;

namespace {

// Counted after blank lines are gone, so an empty line above the headers does not use up one of
// the two.
constexpr std::size_t kHeaderRows = 2;

// The value at a position in a list, or the list type's empty value.
template <class T>
const T& entryAt(const std::vector<T>& list, long long index) {
    // Static because callers receive a reference: it must outlive the call, and one object per
    // element type answers every miss.
    static const T kEmpty{};
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return kEmpty;
    return list[static_cast<std::size_t>(index)];
}

bool blank(std::string_view line) { return line.empty() || line == "\r"; }

}  // namespace

// The ini base is constructed before this body runs, so valueOf can already be asked here.
ConfigManager::ConfigManager() : IniReader("gamecfg.ini") {
    // "level-moneyType-price" per general slot; missing pieces read 0.
    const char* const slots[] = {"GeneralUnlock2", "GeneralUnlock3", "GeneralUnlock4"};
    for (int slot = 0; slot < 3; ++slot) {
        const std::string value = valueOf(slots[slot]);
        // The pieces are views into value, which therefore stays a named local. "10-2-500" for the
        // first key fills row 0 with 10, 2, 500.
        const Views pieces = splitViews(value, '-');
        for (int i = 0; i < 3; ++i) genPortUnlock_[slot][i] = integer(at(pieces, i));
    }
    readIntList(valueOf("LineupCost"), lineupCost_);
}

ConfigManager::~ConfigManager() = default;

std::string ConfigManager::valueOf(const char* key) {
    const char* value = get(key);
    return value != nullptr ? value : "";
}

// Lists of "gamecfg.ini" ------------------------------------------------------

bool ConfigManager::loadCountryCost() {
    unlockCountryCost_.clear();
    const std::string unlock = valueOf("UnlockCountryCost");
    for (const std::string_view entry : tokenizeViews(unlock, '|')) {
        // The price and the level pass through a decimal and lose their fraction: "1;99.9;5" is
        // stored as 1, 99, 5.
        const Views p = splitViews(entry, ';');
        unlockCountryCost_.push_back(
            {integer(at(p, 0)), truncated(decimal(at(p, 1))), truncated(decimal(at(p, 2)))});
    }
    upgradeCountryCost_.clear();
    const std::string upgrade = valueOf("UpgradeCountryCost");
    for (const std::string_view entry : tokenizeViews(upgrade, '|')) {
        const Views p = splitViews(entry, ';');
        upgradeCountryCost_.push_back({integer(at(p, 0)), integer(at(p, 1)), integer(at(p, 2))});
    }
    skillLevelAddProp_.clear();
    const std::string skillLevels = valueOf("SkillLevelAddProp");
    for (const std::string_view piece : tokenizeViews(skillLevels, ';'))
        skillLevelAddProp_.push_back(decimal(piece));
    for (auto [key, lists] :
         {std::pair{"ConquestDrops", &conquestDrops_}, std::pair{"HardRewards", &hardRewards_}}) {
        lists->clear();
        const std::string drops = valueOf(key);
        // Two levels of cutting: ";" parts the stages or boxes, "|" the drops inside one.
        // "1_5_30|2_7_70;1_6_100" gives a list of two and a list of one. Empty entries are
        // dropped, so later ones move up a position.
        for (const std::string_view entry : tokenizeViews(drops, ';'))
            readTypeIdPercentList(entry, lists->emplace_back());
    }
    readIntList(valueOf("HardBoxNeedStar"), hardBoxNeedStar_);
    hardTankStage_.clear();
    const std::string hardStages = valueOf("HardTankStage");
    for (const std::string_view entry : tokenizeViews(hardStages, '|'))
        readIntList(entry, hardTankStage_.emplace_back());
    return true;
}

const int* ConfigManager::getGenPortUnlockCfg(int slot) const {
    return slot >= 2 && slot <= 4 ? genPortUnlock_[slot - 2] : nullptr;
}

const std::vector<int>& ConfigManager::getLineupUpgradeCost() const { return lineupCost_; }

CostBaseAddData ConfigManager::getUnlockCountryCost(int n) const {
    // Subtracting in long long keeps even the smallest int from overflowing; it just falls outside
    // the list.
    return entryAt(unlockCountryCost_, n - 1LL);
}

CostBaseAddData ConfigManager::getUpgradeCountryCost(int n) const {
    return entryAt(upgradeCountryCost_, n - 1LL);
}

int ConfigManager::getCountryMaxLevel() const {
    // Each entry pays for one step up from level 1, so four entries give level 5 and an empty list
    // gives 1.
    return static_cast<int>(upgradeCountryCost_.size()) + 1;
}

float ConfigManager::getSkillLevelAddProp(int n) const {
    return entryAt(skillLevelAddProp_, n - 1LL);
}

const std::vector<TypeIdPercent>& ConfigManager::getConquestDropList(int n) const {
    return entryAt(conquestDrops_, n - 1LL);
}

const std::vector<TypeIdPercent>& ConfigManager::getHardBox(int n) const {
    return entryAt(hardRewards_, n);
}

const std::vector<int>& ConfigManager::getHardNeedTankStages(int n) const {
    return entryAt(hardTankStage_, n);
}

int ConfigManager::getHardBoxNeedStar(int n) const { return entryAt(hardBoxNeedStar_, n); }

// Chat filter -----------------------------------------------------------------

bool ConfigManager::loadShieldCfg() {
    FileLines file;
    // Without the list the chat is simply not filtered; start-up goes on.
    if (!readConfigFile("ShieldCfg", file)) {
        engine::log("Load config ShieldCfg failed: the chat filter has no words");
        return true;
    }
    for (std::string_view line : file.lines) {
        // readConfigFile keeps neither empty lines nor a lone "\r", so back() has a character to
        // read and the word left is not empty. No header rows are dropped here: the first line is
        // a word too.
        if (line.back() == '\r') line.remove_suffix(1);
        shieldWords_.emplace_back(line);
    }
    return true;
}

std::string ConfigManager::changeChatString(const char* text) const {
    std::string filtered = text != nullptr ? text : "";
    // A 7-byte word becomes (7 + 2) / 3 = 3 stars. Each word is searched in the text the earlier
    // words have already masked.
    for (const std::string& word : shieldWords_)
        StringReplace(filtered, word, std::string((word.size() + 2) / 3, '*'));
    return filtered;
}

// Table files -----------------------------------------------------------------

bool ConfigManager::readConfigFile(const char* key, FileLines& file, std::string* failure) {
    file.lines.clear();
    const char* name = get(key);
    if (name == nullptr) {
        if (failure) *failure = "\"gamecfg.ini\" names no file for it";
        return false;
    }
    if (dataFiles == nullptr) return false;
    if (!dataFiles->loadData(name, file.bytes)) {
        if (failure) *failure = std::string(name) + ": " + dataFiles->loadFailure();
        return false;
    }
    // A file without bytes counts as read, with no lines; strnlen must not be given a null
    // pointer.
    if (file.bytes.data() == nullptr) return true;
    // The text ends at its first NUL.
    std::string_view text(file.bytes.data(), ::strnlen(file.bytes.data(), file.bytes.size()));
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!blank(line)) file.lines.push_back(line);
        // The last line may lack its "\n". Without this break, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return true;
}

bool ConfigManager::readTableLines(const char* key, FileLines& file) {
    const char* shown = key != nullptr ? key : "";
    engine::log("Load config %s", shown);
    std::string failure;
    if (!readConfigFile(key, file, &failure)) {
        // The reason stays empty when there is no data source to read from; then only the first
        // log line appears.
        if (!failure.empty()) engine::log("Load config %s failed: %s", shown, failure.c_str());
        return false;
    }
    // The minimum keeps the erase within a file that has fewer than two lines.
    file.lines.erase(file.lines.begin(),
                     file.lines.begin() + std::min(kHeaderRows, file.lines.size()));
    return true;
}

void ConfigManager::splitCells(const std::string& line, std::vector<std::string>& cells) {
    cells.clear();
    config::forEachCell(line,
                        [&cells](std::size_t, std::string_view cell) { cells.emplace_back(cell); });
}

}  // namespace utils
