// Any bytes as the chat filter's word list and the text it masks, and their
// first line as the value of the "gamecfg.ini" list their third byte picks,
// then the queries over the lists: reading the lists and masking must never
// fault, overrun or leak.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "config_assets.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace {

// The lists of "gamecfg.ini" that the manager reads.
constexpr const char* kListKeys[] = {"GeneralUnlock2",    "GeneralUnlock3",    "GeneralUnlock4",
                                     "LineupCost",        "UnlockCountryCost", "UpgradeCountryCost",
                                     "SkillLevelAddProp", "ConquestDrops",     "HardRewards",
                                     "HardBoxNeedStar",   "HardTankStage"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test_support::MemoryAssetHelper& assets = fuzz_support::configAssets();
    const std::string input(reinterpret_cast<const char*>(data), size);

    const std::string value = input.substr(0, input.find('\n'));
    const unsigned char pick = size > 2 ? data[2] : 0;
    // The list first: a NUL in it ends the ini text, and the word list has
    // no file.
    assets.data["gamecfg.ini"] = std::string(kListKeys[pick % std::size(kListKeys)]) + "=" + value +
                                 "\nShieldCfg=shield.txt\n";
    assets.data["shield.txt"] = input;

    utils::ConfigManager& m = *utils::ConfigManager::getInstance();
    m.loadCountryCost();
    for (int n = -1; n <= 3; ++n) {
        (void)m.getUnlockCountryCost(n);
        (void)m.getUpgradeCountryCost(n);
        (void)m.getSkillLevelAddProp(n);
        (void)m.getConquestDropList(n).size();
        (void)m.getHardBox(n).size();
        (void)m.getHardBoxNeedStar(n);
        (void)m.getHardNeedTankStages(n).size();
        (void)m.getGenPortUnlockCfg(n + 2);
    }
    (void)m.getLineupUpgradeCost().size();
    (void)m.getCountryMaxLevel();
    m.loadShieldCfg();
    (void)m.changeChatString(input.c_str()).size();

    utils::Singleton::destroy();
    return 0;
}
