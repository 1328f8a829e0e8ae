// The configuration loads of start-up, in the order they run: the one list
// that the start-up sequencer queues (between the resource packages and the
// language table) and that the table tests, benchmark and fuzz targets walk.
// A table joins all of them with its entry here.
#pragma once

#include <cstddef>

#include "utils/config/config_manager.h"

namespace utils {

struct ConfigLoadStep {
    // The code the sequencer reports the step with.
    int code = 0;
    // The key whose value in "gamecfg.ini" names the table's file; null for
    // the step that reads the lists of "gamecfg.ini" itself.
    const char* key = nullptr;
    bool (ConfigManager::*load)() = nullptr;
    // A word list (one word a line, no header rows) that loads even without
    // its file, rather than a table of records.
    bool wordList = false;
};

// clang-format off
inline constexpr ConfigLoadStep kConfigLoadSteps[] = {
    {4,  "TankComponentCfg", &ConfigManager::loadComponentCfg},
    {5,  "EffectCfg",        &ConfigManager::loadEffectCfg},
    {6,  "BuffCfg",          &ConfigManager::loadBuffCfg},
    {7,  "BulletCfg",        &ConfigManager::loadBulletCfg},
    {8,  "SkillCfg",         &ConfigManager::loadSkillCfg},
    {9,  "GeneralCfg",       &ConfigManager::loadGeneralCfg},
    {10, "TankCfg",          &ConfigManager::loadTankCfg},
    {11, "TankLevelsCfg",    &ConfigManager::loadTankLevelsCfg},  // fills tank rows
    {12, "ChatRoleCfg",      &ConfigManager::loadChatRoleCfg},
    {13, "BuildingCfg",      &ConfigManager::loadBuildingCfg},
    {14, "ChapterCfg",       &ConfigManager::loadChapterCfg},
    {15, "PveRewardCfg",     &ConfigManager::loadPveRewardCfg},
    {16, "MaterialCfg",      &ConfigManager::loadMaterialCfg},
    {17, "ChestCfg",         &ConfigManager::loadChestCfg},
    {18, "LoginRewardCfg",   &ConfigManager::loadLoginRewardCfg},
    {19, "QuestionStageCfg", &ConfigManager::loadQuestionStageCfg},
    {20, "QuestionCfg",      &ConfigManager::loadQuestionCfg},
    {21, "LadderCfg",        &ConfigManager::loadLadderCfg},
    {22, "ChatCfg",          &ConfigManager::loadChatCfg},
    {24, "ExperienceCfg",    &ConfigManager::loadExperienceCfg},
    {25, "GuideCfg",         &ConfigManager::loadGuideCfg},
    {26, "SoundCfg",         &ConfigManager::loadSoundCfg},
    {27, "TransactionCfg",   &ConfigManager::loadTransactionCfg},
    {29, "GuideFirstCfg",    &ConfigManager::loadGuideGameShowCfg},
    {30, "PVPRankRewardCfg", &ConfigManager::loadPvpRankRewardCfg},
    {28, "GameCfg",          &ConfigManager::loadGameCfg},
    {23, "MissionCfg",       &ConfigManager::loadMissionCfg},
    {44, nullptr,            &ConfigManager::loadCountryCost},       // always true
    {31, "ShieldCfg",        &ConfigManager::loadShieldCfg, true},   // always true
    {32, "LineupCfg",        &ConfigManager::loadLineupCfg},
    {33, "ShopCfg",          &ConfigManager::loadShopCfg},
    {34, "SkillPoolCfg",     &ConfigManager::loadSkillPoolCfg},
    {35, "TradeCfg",         &ConfigManager::loadTradeCfg},
    {36, "VipCfg",           &ConfigManager::loadVipCfg},
    {37, "ToolCfg",          &ConfigManager::loadToolCfg},
    {38, "DescribeCfg",      &ConfigManager::loadDescribeCfg},
    {45, "UIInfoDataCfg",    &ConfigManager::loadUIInfoCfg},
    {46, "CompanyCfg",       &ConfigManager::loadCompanyCfg},
    {47, "YuanZhengCfg",     &ConfigManager::loadYuanZhengCfg},
    {48, "NoticeCfg",        &ConfigManager::loadNoticeCfg},
    {49, "CampaignCfg",      &ConfigManager::loadCampaignCfg},
    {50, "BattleBuffCfg",    &ConfigManager::loadBattleBuffCfg},
};
// clang-format on

inline constexpr std::size_t kConfigLoadStepCount = std::size(kConfigLoadSteps);
static_assert(kConfigLoadStepCount == 42);

}  // namespace utils
