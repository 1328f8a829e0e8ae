// The table loaders of the configuration in start-up order, each with the
// key of its file: the one list that the table tests, the table benchmark and
// the table fuzz target walk. A table joins all of them with its entry here.
#pragma once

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
    {"ChatRoleCfg", &utils::ConfigManager::loadChatRoleCfg},
    {"ChapterCfg", &utils::ConfigManager::loadChapterCfg},
    {"PveRewardCfg", &utils::ConfigManager::loadPveRewardCfg},
    {"MaterialCfg", &utils::ConfigManager::loadMaterialCfg},
    {"ChestCfg", &utils::ConfigManager::loadChestCfg},
    {"LoginRewardCfg", &utils::ConfigManager::loadLoginRewardCfg},
    {"QuestionStageCfg", &utils::ConfigManager::loadQuestionStageCfg},
    {"QuestionCfg", &utils::ConfigManager::loadQuestionCfg},
    {"LadderCfg", &utils::ConfigManager::loadLadderCfg},
    {"ChatCfg", &utils::ConfigManager::loadChatCfg},
    {"GuideCfg", &utils::ConfigManager::loadGuideCfg},
    {"SoundCfg", &utils::ConfigManager::loadSoundCfg},
    {"TransactionCfg", &utils::ConfigManager::loadTransactionCfg},
    {"GuideFirstCfg", &utils::ConfigManager::loadGuideGameShowCfg},
    {"PVPRankRewardCfg", &utils::ConfigManager::loadPvpRankRewardCfg},
    {"GameCfg", &utils::ConfigManager::loadGameCfg},
    {"MissionCfg", &utils::ConfigManager::loadMissionCfg},
    {"ShieldCfg", &utils::ConfigManager::loadShieldCfg, true},
    {"ShopCfg", &utils::ConfigManager::loadShopCfg},
    {"TradeCfg", &utils::ConfigManager::loadTradeCfg},
    {"VipCfg", &utils::ConfigManager::loadVipCfg},
    {"ToolCfg", &utils::ConfigManager::loadToolCfg},
    {"DescribeCfg", &utils::ConfigManager::loadDescribeCfg},
    {"UIInfoDataCfg", &utils::ConfigManager::loadUIInfoCfg},
    {"CompanyCfg", &utils::ConfigManager::loadCompanyCfg},
    {"YuanZhengCfg", &utils::ConfigManager::loadYuanZhengCfg},
    {"NoticeCfg", &utils::ConfigManager::loadNoticeCfg},
    {"CampaignCfg", &utils::ConfigManager::loadCampaignCfg},
};

}  // namespace test_support
