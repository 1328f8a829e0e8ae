// Messages of the conquest wheel, the hard stages, robbery, the enemy search and
// the robbery energy (oil).
//
// Each message is its body fields in wire order (position, type, name); see
// message.h for what a declaration generates.
#pragma once

#include "net/protocol/message.h"

namespace net::protocol::game {

// clang-format off

// id, message
#define NET_PROTOCOL_GAME_MODES_CLIENT_MESSAGES(X) \
    X(74,  LoadConquestData)                        \
    X(75,  StartConquest)                           \
    X(76,  ConquestOver)                            \
    X(77,  GetConquestReward)                       \
    X(78,  RefreshConquestData)                     \
    X(79,  LoadRobberyData)                         \
    X(80,  OpenCompany)                             \
    X(81,  SearchRobbery)                           \
    X(82,  RobberyReward)                           \
    X(83,  RobberyStart)                            \
    X(84,  RobberyOver)                             \
    X(86,  SearchEnemyData)                         \
    X(87,  UpdateOil)                               \
    X(99,  LoadHardData)                            \
    X(100, StartHard)                               \
    X(101, HardOver)                                \
    X(102, GetHardReward)                           \
    X(103, RefreshHardData)

#define NET_PROTOCOL_GAME_MODES_SERVER_MESSAGES(X) \
    X(54, LoadConquestData)                         \
    X(55, StartConquest)                            \
    X(56, ConquestOver)                             \
    X(57, GetConquestReward)                        \
    X(58, RefreshConquestData)                      \
    X(59, LoadRobberyData)                          \
    X(60, OpenCompany)                              \
    X(61, SearchRobbery)                            \
    X(62, RobberyReward)                            \
    X(63, RobberyStart)                             \
    X(64, RobberyOver)                              \
    X(65, SearchEnemyData)                          \
    X(70, HardData)                                 \
    X(71, StartHard)                                \
    X(72, HardOver)                                 \
    X(73, GetHardReward)                            \
    X(74, RefreshHardData)

// ---- client to server ----------------------------------------------------------------
// targetUserId: the owner's user id of the company found by the last search,
// as decimal text.

#define NET_PROTOCOL_FIELDS_SendLoadConquestData(F)

// The distinct tank configuration ids of the chosen plan, in plan order.
#define NET_PROTOCOL_FIELDS_SendStartConquest(F) \
    F(1, IntList, tankIds)

#define NET_PROTOCOL_FIELDS_SendConquestOver(F) \
    F(1, RecordPtr<PvpResult>, result)

// rewardIndex: the conquest chest 0 to 4.
#define NET_PROTOCOL_FIELDS_SendGetConquestReward(F) \
    F(1, int, rewardIndex)

#define NET_PROTOCOL_FIELDS_SendRefreshConquestData(F)

#define NET_PROTOCOL_FIELDS_SendLoadRobberyData(F)

// companyId: a company configuration id, 1 to 3.
#define NET_PROTOCOL_FIELDS_SendOpenCompany(F) \
    F(1, int, companyId)

#define NET_PROTOCOL_FIELDS_SendSearchRobbery(F)

// recordId: the own company's record id as decimal text.
#define NET_PROTOCOL_FIELDS_SendRobberyReward(F) \
    F(1, std::string, recordId)

#define NET_PROTOCOL_FIELDS_SendRobberyStart(F) \
    F(1, std::string, targetUserId)

#define NET_PROTOCOL_FIELDS_SendRobberyOver(F)   \
    F(1, std::string,          targetUserId)    \
    F(2, RecordPtr<PvpResult>, result)

// searchType: always 1.
#define NET_PROTOCOL_FIELDS_SendSearchEnemyData(F) \
    F(1, std::string, targetUserId)                 \
    F(2, int,         searchType)

#define NET_PROTOCOL_FIELDS_SendUpdateOil(F)

#define NET_PROTOCOL_FIELDS_SendLoadHardData(F)

// The 32-character lower-case MD5 digest of the stage's configuration row.
#define NET_PROTOCOL_FIELDS_SendStartHard(F) \
    F(1, std::string, stageDigest)

#define NET_PROTOCOL_FIELDS_SendHardOver(F) \
    F(1, RecordPtr<PvpResult>, result)

// boxIndex: the star box 0 to 2.
#define NET_PROTOCOL_FIELDS_SendGetHardReward(F) \
    F(1, int, boxIndex)

#define NET_PROTOCOL_FIELDS_SendRefreshHardData(F)

// ---- server to client ----------------------------------------------------------------
// In the chest and box replies the reward's stageId carries the reward index.

#define NET_PROTOCOL_FIELDS_OnLoadConquestData(F) \
    F(1, int,                     result)          \
    F(2, RecordPtr<ConquestData>, conquest)

#define NET_PROTOCOL_FIELDS_OnStartConquest(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnConquestOver(F) \
    F(1, int,                 result)          \
    F(2, RecordPtr<RaidData>, reward)

#define NET_PROTOCOL_FIELDS_OnGetConquestReward(F) \
    F(1, int,                 result)               \
    F(2, RecordPtr<RaidData>, reward)

#define NET_PROTOCOL_FIELDS_OnRefreshConquestData(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnLoadRobberyData(F) \
    F(1, int,                    result)          \
    F(2, RecordPtr<RobberyData>, robbery)

#define NET_PROTOCOL_FIELDS_OnOpenCompany(F) \
    F(1, int,                    result)      \
    F(2, RecordPtr<CompanyData>, company)

#define NET_PROTOCOL_FIELDS_OnSearchRobbery(F) \
    F(1, int,                    result)        \
    F(2, RecordPtr<CompanyData>, company)

// moneyType: a MoneyType.
#define NET_PROTOCOL_FIELDS_OnRobberyReward(F) \
    F(1, int,         result)                   \
    F(2, std::string, extra)                    \
    F(3, int,         moneyType)                \
    F(4, int,         money)                    \
    F(5, int,         cash)

#define NET_PROTOCOL_FIELDS_OnRobberyStart(F) \
    F(1, int, result)

// stars above 0: the robbery was won.
#define NET_PROTOCOL_FIELDS_OnRobberyOver(F) \
    F(1, int, result)                         \
    F(2, int, moneyType)                      \
    F(3, int, money)                          \
    F(4, int, stars)

// found: 1 when an army was found.
#define NET_PROTOCOL_FIELDS_OnSearchEnemyData(F) \
    F(1, int,                  result)            \
    F(2, RecordPtr<EnemyData>, enemy)             \
    F(3, int,                  found)

#define NET_PROTOCOL_FIELDS_OnHardData(F) \
    F(1, int,                 result)      \
    F(2, RecordPtr<HardData>, hard)

#define NET_PROTOCOL_FIELDS_OnStartHard(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnHardOver(F) \
    F(1, int,                 result)      \
    F(2, RecordPtr<RaidData>, reward)

#define NET_PROTOCOL_FIELDS_OnGetHardReward(F) \
    F(1, int,                 result)           \
    F(2, RecordPtr<RaidData>, reward)

#define NET_PROTOCOL_FIELDS_OnRefreshHardData(F) \
    F(1, int, result)

// clang-format on

NET_PROTOCOL_GAME_MODES_CLIENT_MESSAGES(NET_PROTOCOL_CLIENT_MESSAGE)
NET_PROTOCOL_GAME_MODES_SERVER_MESSAGES(NET_PROTOCOL_SERVER_MESSAGE)

}  // namespace net::protocol::game
