// Game records of battles, game modes and services.
//
// Each record is its wire fields in wire order (position, type, name); see
// schema.h for what a declaration generates. Fields named extra<position> are
// carried for the server and not interpreted by the client. PveResult and
// PvpResult are filled by the client and sent; the rest come from the server.
#pragma once

#include "net/protocol/records_player_army.h"
#include "net/protocol/schema.h"

namespace net::protocol::game {

// clang-format off

// ---- campaign ----------------------------------------------------------------

// The player's record of one campaign stage.
#define NET_PROTOCOL_FIELDS_PveData(F) \
    F(1, std::string, id)              \
    F(2, std::string, userId)          \
    F(3, int,         stageId)         \
    F(4, int,         stars)           \
    F(5, int,         chat1Shown)      \
    F(6, int,         chat2Shown)      \
    F(7, int,         chat3Shown)      \
    F(8, int,         bossTimes)
NET_PROTOCOL_RECORD(PveData);

// configDigest: MD5 of the stage's configuration row, 32 lower-case hex digits.
#define NET_PROTOCOL_FIELDS_PveResult(F) \
    F(1, int,         stageId)           \
    F(2, int,         planId)            \
    F(3, int,         stars)             \
    F(4, IntList,     generals)          \
    F(5, IntList,     destroyedTanks)    \
    F(6, std::string, configDigest)
NET_PROTOCOL_RECORD(PveResult);

#define NET_PROTOCOL_FIELDS_ChapterData(F) \
    F(1, int, chapterId)                   \
    F(2, int, status)                      \
    F(3, int, moneyRewarded)               \
    F(4, int, keyRewarded)
NET_PROTOCOL_RECORD(ChapterData);

#define NET_PROTOCOL_FIELDS_PveRewardData(F) \
    F(1, std::string, id)                    \
    F(2, std::string, userId)                \
    F(3, int,         rewardId)              \
    F(4, int,         extra4)
NET_PROTOCOL_RECORD(PveRewardData);

// What one battle, raid or chest brought.
#define NET_PROTOCOL_FIELDS_RaidData(F)  \
    F(1, RecordList<StuffData>, items)   \
    F(2, int,                   coin)    \
    F(3, int,                   stageId) \
    F(4, int,                   stars)   \
    F(5, int,                   experience)
NET_PROTOCOL_RECORD(RaidData);

// ---- PvP ladder ------------------------------------------------------------------

#define NET_PROTOCOL_FIELDS_PvpUser(F) \
    F(1, std::string, userId)          \
    F(2, std::string, name)            \
    F(3, int,         pvpLevel)        \
    F(4, int,         power)           \
    F(5, int,         stars)           \
    F(6, int,         rankValue)       \
    F(7, IntList,     lineup)          \
    F(8, int,         done)            \
    F(9, int,         border)
NET_PROTOCOL_RECORD(PvpUser);

#define NET_PROTOCOL_FIELDS_PvpGeneralData(F) \
    F(1, std::string, id)                     \
    F(2, int,         generalId)              \
    F(3, int,         level)                  \
    F(4, int,         stage)                  \
    F(5, int,         skillLevel)             \
    F(6, int,         prop1)                  \
    F(7, int,         prop2)                  \
    F(8, int,         prop3)
NET_PROTOCOL_RECORD(PvpGeneralData);

#define NET_PROTOCOL_FIELDS_PvpTankData(F)      \
    F(1, int,                       tankId)     \
    F(2, int,                       skillId)    \
    F(3, int,                       level)      \
    F(4, RecordList<ComponentData>, components) \
    F(5, int,                       position)
NET_PROTOCOL_RECORD(PvpTankData);

// The chosen PvP opponent's army.
#define NET_PROTOCOL_FIELDS_PvpData(F)            \
    F(1, RecordPtr<PvpUser>,         user)        \
    F(2, int,                        extra2)      \
    F(3, int,                        power)       \
    F(4, int,                        lineupId)    \
    F(5, int,                        lineupLevel) \
    F(6, RecordList<PvpGeneralData>, generals)    \
    F(7, RecordList<PvpTankData>,    tanks)
NET_PROTOCOL_RECORD(PvpData);

// The player's own ladder state.
#define NET_PROTOCOL_FIELDS_PvpInfo(F) \
    F(1, int,     level)               \
    F(2, int,     star)                \
    F(3, int,     contineWin)          \
    F(4, int,     popularity)          \
    F(5, int,     score)               \
    F(6, int,     freeSearch)          \
    F(7, int,     rank)                \
    F(8, int,     border)              \
    F(9, IntList, borders)
NET_PROTOCOL_RECORD(PvpInfo);

// The result of a battle against a stored army.
#define NET_PROTOCOL_FIELDS_PvpResult(F) \
    F(1, int,     score)                 \
    F(2, IntList, generals)              \
    F(3, IntList, destroyedTanks)
NET_PROTOCOL_RECORD(PvpResult);

// ---- enemy armies, conquest, hard stages, robbery --------------------------------

#define NET_PROTOCOL_FIELDS_EnemyData(F)       \
    F(1, std::string,             id)          \
    F(2, std::string,             name)        \
    F(3, int,                     power)       \
    F(4, int,                     lineupId)    \
    F(5, int,                     lineupLevel) \
    F(6, RecordList<TankData>,    tanks)       \
    F(7, RecordList<GeneralData>, generals)
NET_PROTOCOL_RECORD(EnemyData);

// rewardStatus: 0 locked, 1 ready to claim, 2 claimed.
#define NET_PROTOCOL_FIELDS_ConquestData(F)   \
    F(1, int,                   progress)     \
    F(2, int,                   refreshNum)   \
    F(3, IntList,               rewardStatus) \
    F(4, RecordList<EnemyData>, enemies)      \
    F(5, RecordList<IdNumData>, tankUsed)
NET_PROTOCOL_RECORD(ConquestData);

// missionInfo: one (stage configuration id, stars) pair per stage.
#define NET_PROTOCOL_FIELDS_HardData(F)       \
    F(1, int,                   progress)     \
    F(2, int,                   star)         \
    F(3, int,                   refreshNum)   \
    F(4, IntList,               rewardStatus) \
    F(5, RecordList<StuffData>, missionInfo)
NET_PROTOCOL_RECORD(HardData);

// time: a decimal number text (seconds left, or a searched owner's ladder level).
#define NET_PROTOCOL_FIELDS_CompanyData(F) \
    F(1, std::string, id)                  \
    F(2, std::string, userId)              \
    F(3, std::string, ownerName)           \
    F(4, int,         companyId)           \
    F(5, int,         count)               \
    F(6, int,         done)                \
    F(7, std::string, time)
NET_PROTOCOL_RECORD(CompanyData);

#define NET_PROTOCOL_FIELDS_RobberyData(F) \
    F(1, RecordPtr<CompanyData>,  search)  \
    F(2, RecordList<CompanyData>, companies)
NET_PROTOCOL_RECORD(RobberyData);

// ---- services --------------------------------------------------------------------

// The whole bag.
#define NET_PROTOCOL_FIELDS_BagData(F)             \
    F(1, int,                       extra1)        \
    F(2, RecordList<StuffData>,     compDebris)    \
    F(3, RecordList<StuffData>,     generalDebris) \
    F(4, RecordList<StuffData>,     tankDebris)    \
    F(5, RecordList<StuffData>,     expend)        \
    F(6, RecordList<StuffCompData>, components)
NET_PROTOCOL_RECORD(BagData);

// The VIP state and today's purchase counters; rewardStatus is (VIP level, status).
#define NET_PROTOCOL_FIELDS_VipData(F)              \
    F(1,  int,                   vipLevel)          \
    F(2,  int,                   firstChargeStatus) \
    F(3,  int,                   pvpTimes)          \
    F(4,  int,                   chargeTotal)       \
    F(5,  int,                   buyCoinNum)        \
    F(6,  int,                   buyEnergyNum)      \
    F(7,  int,                   buyPvpNum)         \
    F(8,  int,                   buyPveNum)         \
    F(9,  int,                   chatNum)           \
    F(10, int,                   monthCardDays)     \
    F(11, RecordList<IdNumData>, rewardStatus)
NET_PROTOCOL_RECORD(VipData);

#define NET_PROTOCOL_FIELDS_GoodsData(F) \
    F(1, int, toolId)                    \
    F(2, int, bought)
NET_PROTOCOL_RECORD(GoodsData);

#define NET_PROTOCOL_FIELDS_ShopData(F)       \
    F(1, int,                   shopId)       \
    F(2, int,                   refreshCount) \
    F(3, RecordList<GoodsData>, goods)
NET_PROTOCOL_RECORD(ShopData);

// The progress of one condition of a mission.
#define NET_PROTOCOL_FIELDS_CompleteData(F) \
    F(1, int, done)                         \
    F(2, int, progress)
NET_PROTOCOL_RECORD(CompleteData);

// The two times are server seconds as decimal text.
#define NET_PROTOCOL_FIELDS_MissionData(F)     \
    F(1, std::string,              extra1)     \
    F(2, std::string,              extra2)     \
    F(3, int,                      missionId)  \
    F(4, int,                      state)      \
    F(5, RecordList<CompleteData>, completes)  \
    F(6, std::string,              acceptTime) \
    F(7, std::string,              finishTime) \
    F(8, int,                      extra8)
NET_PROTOCOL_RECORD(MissionData);

// timeLeft: seconds left as a decimal number text.
#define NET_PROTOCOL_FIELDS_CampaignData(F) \
    F(1, int,         campaignId)           \
    F(2, int,         read)                 \
    F(3, std::string, timeLeft)
NET_PROTOCOL_RECORD(CampaignData);

// A mail title; sendTime is server seconds as decimal text.
#define NET_PROTOCOL_FIELDS_MailData(F)        \
    F(1,  std::string,           id)           \
    F(2,  std::string,           userId)       \
    F(3,  int,                   type)         \
    F(4,  int,                   extra4)       \
    F(5,  std::string,           title)        \
    F(6,  std::string,           summary)      \
    F(7,  RecordList<StuffData>, rewards)      \
    F(8,  int,                   battleResult) \
    F(9,  int,                   state)        \
    F(10, std::string,           senderName)   \
    F(11, std::string,           sendTime)     \
    F(12, int,                   expireTime)   \
    F(13, int,                   expires)
NET_PROTOCOL_RECORD(MailData);

// The monthly sign-in, the new-player sign-in and the daily activity boxes.
#define NET_PROTOCOL_FIELDS_SignInData(F) \
    F(1, int,     month)                  \
    F(2, int,     monthDays)              \
    F(3, int,     today)                  \
    F(4, IntList, signedDays)             \
    F(5, IntList, tierRewards)            \
    F(6, int,     newbieSign)             \
    F(7, int,     newbieDays)             \
    F(8, int,     activePoints)           \
    F(9, IntList, activeBoxes)
NET_PROTOCOL_RECORD(SignInData);

// clang-format on

}  // namespace net::protocol::game
