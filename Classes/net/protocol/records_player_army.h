// Game records of the player, the army and the items.
//
// Each record is its wire fields in wire order (position, type, name); see
// schema.h for what a declaration generates. Fields named extra<position> are
// carried for the server and not interpreted by the client. Ids the server
// sends as strings are decimal text.
#pragma once

#include "net/protocol/schema.h"

namespace net::protocol::game {

// clang-format off

#define NET_PROTOCOL_FIELDS_PacketAcknowledge(F) \
    F(1, unsigned int, id)                       \
    F(2, int,          code)
// id is unsigned and code is signed, so keep id in an unsigned variable: with a 32-bit int, an id
// above 2147483647 would turn negative.
NET_PROTOCOL_RECORD(PacketAcknowledge);

// The player's account state.
#define NET_PROTOCOL_FIELDS_PlayerData(F) \
    F(1,  std::string, id)                \
    F(2,  std::string, name)              \
    F(3,  std::string, extra3)            \
    F(4,  int,         gm)                \
    F(5,  int,         guide)             \
    F(6,  int,         level)             \
    F(7,  int,         extra7)            \
    F(8,  int,         coin)              \
    F(9,  int,         cash)              \
    F(10, int,         industry)          \
    F(11, int,         missionId)         \
    F(12, int,         hardMissionId)     \
    F(13, int,         power)             \
    F(14, int,         experience)        \
    F(15, int,         energy)            \
    F(16, int,         oil)               \
    F(17, int,         pvpMoney)          \
    F(18, int,         loginReward)       \
    F(19, int,         onlineDays)        \
    F(20, int,         energyQuota)       \
    F(21, int,         energyTime)        \
    F(22, int,         oilTime)           \
    F(23, IntList,     soldiers)          \
    F(24, int,         soldierExperience) \
    F(25, int,         generalUnlock)
// Positions run from 1 to 25 without a gap, and extra3 and extra7 hold their places although the
// client ignores them. Dropping extra7 and renumbering would make coin take position 7 instead of
// 8 and shift everything behind it. soldiers is one list in one position, so its length does not
// move soldierExperience.
NET_PROTOCOL_RECORD(PlayerData);

// The four levels are separate fields, not an IntList, and level n sits at position n + 1, so
// countryLevel3 is at 4. A fifth level placed after them would push countryKeys off position 6.
#define NET_PROTOCOL_FIELDS_PlayerCountryData(F) \
    F(1, int, defaultCountry)                    \
    F(2, int, countryLevel1)                     \
    F(3, int, countryLevel2)                     \
    F(4, int, countryLevel3)                     \
    F(5, int, countryLevel4)                     \
    F(6, int, countryKeys)
NET_PROTOCOL_RECORD(PlayerCountryData);

// Each plan text is one saved plan as JSON; an empty text is no plan.
#define NET_PROTOCOL_FIELDS_PlanData(F) \
    F(1,  int,         pvePlanId)       \
    F(2,  int,         pvpPlanId)       \
    F(3,  int,         pvePower)        \
    F(4,  int,         extra4)          \
    F(5,  int,         lineupLevel)     \
    F(6,  std::string, plan1)           \
    F(7,  std::string, plan2)           \
    F(8,  std::string, plan3)           \
    F(9,  std::string, plan4)           \
    F(10, std::string, plan5)           \
    F(11, std::string, plan6)
// Plan n is at position n + 5: plan1 at 6, plan6 at 11. At this level a plan is plain text, so a
// change inside its JSON leaves the field layout alone, but a reader must check for an empty text
// before parsing.
NET_PROTOCOL_RECORD(PlanData);

// Each ratio is a decimal number text.
#define NET_PROTOCOL_FIELDS_GlobalConfigData(F) \
    F(1, std::string, ratio1)                   \
    F(2, std::string, pvpRatio)                 \
    F(3, std::string, ratio3)                   \
    F(4, std::string, ratio4)                   \
    F(5, std::string, ratio5)
// The numbered names follow the wire position, and pvpRatio takes position 2 among them. The
// values need converting from text before any arithmetic.
NET_PROTOCOL_RECORD(GlobalConfigData);

// A (configuration id, count) pair.
#define NET_PROTOCOL_FIELDS_IdNumData(F) \
    F(1, int, id)                        \
    F(2, int, num)
// Declared before RecordData, which uses it as a list element. What the pair means depends on its
// holder: in VipData's rewardStatus, id is a VIP level and num is a status, not a count.
NET_PROTOCOL_RECORD(IdNumData);

// Lifetime statistics; the lists are (configuration id, count) pairs.
#define NET_PROTOCOL_FIELDS_RecordData(F)                \
    F(1,  int,                   pveWinNum)              \
    F(2,  int,                   pvpWinNum)              \
    F(3,  int,                   gainCoinNum)            \
    F(4,  int,                   gainCashNum)            \
    F(5,  int,                   useCashNum)             \
    F(6,  int,                   useCoinNum)             \
    F(7,  RecordList<IdNumData>, gainGenerals)           \
    F(8,  RecordList<IdNumData>, destroyTanks)           \
    F(9,  RecordList<IdNumData>, generalStageUps)        \
    F(10, RecordList<IdNumData>, generalLevelUps)        \
    F(11, RecordList<IdNumData>, generalLevels)          \
    F(12, RecordList<IdNumData>, gainComponents)         \
    F(13, RecordList<IdNumData>, componentUpgrades)      \
    F(14, RecordList<IdNumData>, unsetComponents)        \
    F(15, int,                   pveNum)                 \
    F(16, int,                   pvpNum)                 \
    F(17, int,                   pvpRank)                \
    F(18, int,                   pvpLevel)               \
    F(19, int,                   lotteryNum)             \
    F(20, int,                   cashLotteryNum)         \
    F(21, int,                   coinLotteryNum)         \
    F(22, int,                   expLotteryNum)          \
    F(23, int,                   chatNum)                \
    F(24, int,                   buyEnergyNum)           \
    F(25, int,                   buyCoinNum)             \
    F(26, int,                   buyCoinHitNum)          \
    F(27, int,                   upgradeSkillGeneralNum) \
    F(28, int,                   upgradeSkillTankNum)    \
    F(29, int,                   sellGain)               \
    F(30, int,                   componentSetNum)        \
    F(31, int,                   robberyNum)             \
    F(32, int,                   robberyWinNum)          \
    F(33, int,                   robberyMoney)           \
    F(34, int,                   conquestNum)            \
    F(35, int,                   conquestWinNum)
// Positions 7 to 14 are pair lists and all others are single numbers. chatNum, buyEnergyNum and
// buyCoinNum also exist in VipData, where they count today's use only, so the two records' values
// are not interchangeable.
NET_PROTOCOL_RECORD(RecordData);

// One extra property of a component; tankId above 0 overrides country and tankType.
#define NET_PROTOCOL_FIELDS_ComponentProData(F) \
    F(1, int, country)                          \
    F(2, int, tankType)                         \
    F(3, int, tankId)                           \
    F(4, int, property)                         \
    F(5, int, percent)                          \
    F(6, int, value)
// With tankId 12, country 1 and tankType 2, the property is for tank 12 and the other two are
// disregarded; with tankId 0, country and tankType decide.
NET_PROTOCOL_RECORD(ComponentProData);

// The component in one slot of a tank; an id below 1 is an empty slot.
#define NET_PROTOCOL_FIELDS_ComponentData(F)        \
    F(1, int,                          id)          \
    F(2, int,                          componentId) \
    F(3, int,                          level)       \
    F(4, RecordList<ComponentProData>, props)
// Check id before reading componentId, level or props, since 0 and negative ids both mean that
// nothing is fitted.
NET_PROTOCOL_RECORD(ComponentData);

// Slot n is at position n + 8, so componentSlot3 is at 11. A slot that holds a record may still be
// empty, because emptiness is told by that record's id. PvpTankData carries its components as one
// list instead.
#define NET_PROTOCOL_FIELDS_TankData(F)             \
    F(1,  std::string,              id)             \
    F(2,  std::string,              userId)         \
    F(3,  int,                      tankId)         \
    F(4,  int,                      level)          \
    F(5,  int,                      skillId)        \
    F(6,  int,                      extra6)         \
    F(7,  int,                      isNew)          \
    F(8,  RecordPtr<ComponentData>, componentSlot0) \
    F(9,  RecordPtr<ComponentData>, componentSlot1) \
    F(10, RecordPtr<ComponentData>, componentSlot2) \
    F(11, RecordPtr<ComponentData>, componentSlot3)
// EnemyData lists this same record, so a changed field alters enemy armies as well as the player's
// own tanks.
NET_PROTOCOL_RECORD(TankData);

// EnemyData reuses this layout, but PvpGeneralData has its own without userId and experience:
// generalId is at 3 here and 2 there, prop1 at 8 here and 6 there.
#define NET_PROTOCOL_FIELDS_GeneralData(F) \
    F(1,  std::string, id)                 \
    F(2,  std::string, userId)             \
    F(3,  int,         generalId)          \
    F(4,  int,         level)              \
    F(5,  int,         stage)              \
    F(6,  int,         skillLevel)         \
    F(7,  int,         experience)         \
    F(8,  int,         prop1)              \
    F(9,  int,         prop2)              \
    F(10, int,         prop3)
NET_PROTOCOL_RECORD(GeneralData);

// The two free-draw times are server seconds as decimal text.
#define NET_PROTOCOL_FIELDS_GeneralLotteryData(F) \
    F(1, std::string, extra1)                     \
    F(2, int,         freeExperience)             \
    F(3, int,         silverFreeTimes)            \
    F(4, std::string, goldFreeTime)               \
    F(5, std::string, silverFreeTime)
// silverFreeTimes is an int and not one of the two text times, despite differing from
// silverFreeTime by one letter. Convert the texts before comparing them: as text, "9" sorts after
// "10".
NET_PROTOCOL_RECORD(GeneralLotteryData);

// An item (tool configuration id) and a count.
#define NET_PROTOCOL_FIELDS_StuffData(F) \
    F(1, int, id)                        \
    F(2, int, num)
// Same shape as IdNumData but a separate record type. HardData's missionInfo borrows it for
// stages, where id 5 with num 3 means stage configuration 5 with 3 stars.
NET_PROTOCOL_RECORD(StuffData);

// A component held in the bag.
#define NET_PROTOCOL_FIELDS_StuffCompData(F)     \
    F(1, int,                          id)       \
    F(2, int,                          toolId)   \
    F(3, int,                          level)    \
    F(4, int,                          equipped) \
    F(5, RecordList<ComponentProData>, props)
// Not interchangeable with ComponentData: position 2 is toolId here and componentId there, and
// equipped moves props from 4 to 5. A record added to this header must also be entered in
// NET_PROTOCOL_GAME_RECORDS to appear in AllRecords, and the asserted count of 39 raised with it.
NET_PROTOCOL_RECORD(StuffCompData);

// clang-format on

}  // namespace net::protocol::game
