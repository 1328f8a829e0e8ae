// The table loaders of the configuration in start-up order, each with the
// key of its file: the one list that the table tests, the table benchmark and
// the table fuzz targets walk. A table joins all of them with its entry here.
//
// Start-up also reads the lists of "gamecfg.ini" (loadCountryCost), between
// the mission table and the chat filter's word list; forEachConfigStep runs
// the tables and that step in start-up order.
#pragma once

#include <cstddef>
#include <cstring>

#include "utils/config/config_manager.h"

namespace test_support {

struct TableStep {
    const char* key;
    bool (utils::ConfigManager::*load)();
    // A word list (one word a line, no header rows) that loads even without
    // its file, rather than a table of records.
    bool wordList = false;
};

inline constexpr TableStep kTableSteps[] = {
    {"TankComponentCfg", &utils::ConfigManager::loadComponentCfg},
    {"EffectCfg", &utils::ConfigManager::loadEffectCfg},
    {"BuffCfg", &utils::ConfigManager::loadBuffCfg},
    {"BulletCfg", &utils::ConfigManager::loadBulletCfg},
    {"SkillCfg", &utils::ConfigManager::loadSkillCfg},
    {"GeneralCfg", &utils::ConfigManager::loadGeneralCfg},
    {"TankCfg", &utils::ConfigManager::loadTankCfg},
    {"TankLevelsCfg", &utils::ConfigManager::loadTankLevelsCfg},
    {"ChatRoleCfg", &utils::ConfigManager::loadChatRoleCfg},
    {"BuildingCfg", &utils::ConfigManager::loadBuildingCfg},
    {"ChapterCfg", &utils::ConfigManager::loadChapterCfg},
    {"PveRewardCfg", &utils::ConfigManager::loadPveRewardCfg},
    {"MaterialCfg", &utils::ConfigManager::loadMaterialCfg},
    {"ChestCfg", &utils::ConfigManager::loadChestCfg},
    {"LoginRewardCfg", &utils::ConfigManager::loadLoginRewardCfg},
    {"QuestionStageCfg", &utils::ConfigManager::loadQuestionStageCfg},
    {"QuestionCfg", &utils::ConfigManager::loadQuestionCfg},
    {"LadderCfg", &utils::ConfigManager::loadLadderCfg},
    {"ChatCfg", &utils::ConfigManager::loadChatCfg},
    {"ExperienceCfg", &utils::ConfigManager::loadExperienceCfg},
    {"GuideCfg", &utils::ConfigManager::loadGuideCfg},
    {"SoundCfg", &utils::ConfigManager::loadSoundCfg},
    {"TransactionCfg", &utils::ConfigManager::loadTransactionCfg},
    {"GuideFirstCfg", &utils::ConfigManager::loadGuideGameShowCfg},
    {"PVPRankRewardCfg", &utils::ConfigManager::loadPvpRankRewardCfg},
    {"GameCfg", &utils::ConfigManager::loadGameCfg},
    {"MissionCfg", &utils::ConfigManager::loadMissionCfg},
    {"ShieldCfg", &utils::ConfigManager::loadShieldCfg, true},
    {"LineupCfg", &utils::ConfigManager::loadLineupCfg},
    {"ShopCfg", &utils::ConfigManager::loadShopCfg},
    {"SkillPoolCfg", &utils::ConfigManager::loadSkillPoolCfg},
    {"TradeCfg", &utils::ConfigManager::loadTradeCfg},
    {"VipCfg", &utils::ConfigManager::loadVipCfg},
    {"ToolCfg", &utils::ConfigManager::loadToolCfg},
    {"DescribeCfg", &utils::ConfigManager::loadDescribeCfg},
    {"UIInfoDataCfg", &utils::ConfigManager::loadUIInfoCfg},
    {"CompanyCfg", &utils::ConfigManager::loadCompanyCfg},
    {"YuanZhengCfg", &utils::ConfigManager::loadYuanZhengCfg},
    {"NoticeCfg", &utils::ConfigManager::loadNoticeCfg},
    {"CampaignCfg", &utils::ConfigManager::loadCampaignCfg},
    {"BattleBuffCfg", &utils::ConfigManager::loadBattleBuffCfg},
};

inline constexpr std::size_t kTableCount = sizeof kTableSteps / sizeof kTableSteps[0];
static_assert(kTableCount == 41);

// The table after which start-up reads the ini lists.
inline constexpr const char* kIniListsAfter = "MissionCfg";

// Runs every configuration step of start-up in order, calling
// each(key, loaded) after each; the ini lists' step has the null key.
template <class F>
void forEachConfigStep(utils::ConfigManager& m, F&& each) {
    for (const TableStep& step : kTableSteps) {
        each(step.key, (m.*step.load)());
        if (std::strcmp(step.key, kIniListsAfter) == 0) each(nullptr, m.loadCountryCost());
    }
}

}  // namespace test_support
