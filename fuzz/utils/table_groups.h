// The families of tables the table fuzz targets split start-up's tables
// into (table_route.h), each table with the tables its rows look up: every
// table of start-up is in exactly one family, which each target checks once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "config_tables/table_steps.h"
#include "table_route.h"

namespace fuzz_support {

// Units, their skills and generals (fuzz_config_tables); a tank is queried
// for its skill, its skill's buff, its general and the experience table.
inline const TableGroup kArmyTables{{
    {"TankComponentCfg", {}},
    {"EffectCfg", {}},
    {"BuffCfg", {}},
    {"BulletCfg", {}},
    {"SkillCfg", {"BuffCfg", "BulletCfg"}},
    {"GeneralCfg", {"SkillCfg"}},
    {"TankCfg", {"BuffCfg", "BulletCfg", "SkillCfg", "GeneralCfg", "ExperienceCfg"}},
    {"TankLevelsCfg", {"TankCfg"}},
    {"BuildingCfg", {}},
    {"ExperienceCfg", {}},
    {"LineupCfg", {}},
    {"SkillPoolCfg", {}},
    {"BattleBuffCfg", {}},
}};

// Stages and the economy (fuzz_world_tables).
inline const TableGroup kWorldTables{{
    {"ChapterCfg", {}},
    {"PveRewardCfg", {}},
    {"MaterialCfg", {}},
    {"ChestCfg", {}},
    {"LoginRewardCfg", {}},
    {"GameCfg", {"ChatRoleCfg", "GeneralCfg"}},
    {"LadderCfg", {}},
    {"TransactionCfg", {}},
    {"PVPRankRewardCfg", {}},
    {"ShopCfg", {}},
    {"TradeCfg", {}},
    {"VipCfg", {}},
    {"ToolCfg", {"TankComponentCfg", "GeneralCfg", "TankCfg"}},
    {"CompanyCfg", {}},
    {"YuanZhengCfg", {}},
    {"CampaignCfg", {}},
}};

// Texts, sounds, guides and missions (fuzz_text_tables).
inline const TableGroup kTextTables{{
    {"ChatRoleCfg", {}},
    {"QuestionStageCfg", {}},
    {"QuestionCfg", {}},
    {"ChatCfg", {"ChatRoleCfg"}},
    {"GuideCfg", {}},
    {"SoundCfg", {}},
    {"GuideFirstCfg", {"ChatRoleCfg"}},
    {"DescribeCfg", {}},
    {"UIInfoDataCfg", {}},
    {"MissionCfg", {"TankComponentCfg", "GeneralCfg", "TankCfg", "GameCfg"}},
    {"NoticeCfg", {}},
}};

// The chat filter's word list (fuzz_config_lists, for every input).
inline const TableGroup kWordLists{{{"ShieldCfg", {}}}};

// A table of one record that a target loads, from its own file, before the
// input's tables: no table of the family is the first the manager loads.
inline constexpr const char* kEarlierTable = "id\n-\n1\n";

// Aborts unless every table of start-up is in exactly one family, and every
// table a family loads with another is one of start-up's.
inline void checkTableGroups() {
    auto isTable = [](std::string_view key) {
        for (const test_support::TableStep& step : test_support::kTableSteps)
            if (key == step.key) return true;
        return false;
    };
    for (const TableGroup* group : {&kArmyTables, &kWorldTables, &kTextTables, &kWordLists})
        for (const TableGroup::Table& table : group->tables)
            for (std::string_view key : table.with)
                if (!isTable(key)) {
                    std::fprintf(stderr, "table fuzz: no table %.*s\n",
                                 static_cast<int>(key.size()), key.data());
                    std::abort();
                }
    for (const test_support::TableStep& step : test_support::kTableSteps) {
        int in = 0;
        for (const TableGroup* group : {&kArmyTables, &kWorldTables, &kTextTables, &kWordLists})
            for (const TableGroup::Table& table : group->tables) in += table.key == step.key;
        if (in != 1) {
            std::fprintf(stderr, "table fuzz: %s is in %d families\n", step.key, in);
            std::abort();
        }
    }
}

}  // namespace fuzz_support
