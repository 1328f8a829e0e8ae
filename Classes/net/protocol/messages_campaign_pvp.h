// Messages of the campaign (stages, chapters, chests, raids) and the PvP ladder.
//
// Each message is its body fields in wire order (position, type, name); see
// message.h for what a declaration generates. Fields named extra<position> are
// carried and not interpreted by the client.
#pragma once

#include "net/protocol/message.h"

namespace net::protocol::game {

// clang-format off

// id, message
#define NET_PROTOCOL_GAME_CAMPAIGN_PVP_CLIENT_MESSAGES(X) \
    X(18, PveOver)                                         \
    X(19, PveChat)                                         \
    X(20, GetPveReward)                                    \
    X(22, SearchPvpDataByUserId)                           \
    X(23, OpenChest)                                       \
    X(27, SearchPvpDatas)                                  \
    X(28, LoadPlayerPvpInfo)                               \
    X(29, LoadPvpRanking)                                  \
    X(30, PvpStart)                                        \
    X(31, PvpOver)                                         \
    X(32, PvpCancel)                                       \
    X(36, PveStart)                                        \
    X(43, ChapterState)                                    \
    X(45, CheckPvpDailyReward)                             \
    X(52, LoadChapterData)                                 \
    X(60, Raid)                                            \
    X(98, ChangePvpSide)

#define NET_PROTOCOL_GAME_CAMPAIGN_PVP_SERVER_MESSAGES(X) \
    X(19, PveData)                                         \
    X(20, PveRewardData)                                   \
    X(22, PvpData)                                         \
    X(23, OpenChest)                                       \
    X(27, PvpDatas)                                        \
    X(28, PlayerPvpInfo)                                   \
    X(29, PvpRanking)                                      \
    X(37, PvpDailyReward)                                  \
    X(44, LoadChapterData)                                 \
    X(48, Raid)                                            \
    X(51, PveOver)

// ---- client to server ----------------------------------------------------------------
// stageId: a stage configuration id (as decimal text in SendPveStart);
// userId, opponentId: a ladder player's user id as decimal text.

#define NET_PROTOCOL_FIELDS_SendPveOver(F) \
    F(1, RecordPtr<PveResult>, pveResult)

// kind: which of the stage's three dialogues was shown, 1 to 3.
#define NET_PROTOCOL_FIELDS_SendPveChat(F) \
    F(1, int, stageId)                      \
    F(2, int, kind)

// chest: 1 the money chest, 2 the key chest.
#define NET_PROTOCOL_FIELDS_SendGetPveReward(F) \
    F(1, int, chapterId)                         \
    F(2, int, chest)

#define NET_PROTOCOL_FIELDS_SendSearchPvpDataByUserId(F) \
    F(1, std::string, userId)

#define NET_PROTOCOL_FIELDS_SendOpenChest(F) \
    F(1, int, extra1)

// refresh: 0 on opening the ladder, 1 for a new set of candidates.
#define NET_PROTOCOL_FIELDS_SendSearchPvpDatas(F) \
    F(1, int, refresh)

#define NET_PROTOCOL_FIELDS_SendLoadPlayerPvpInfo(F)

#define NET_PROTOCOL_FIELDS_SendLoadPvpRanking(F)

#define NET_PROTOCOL_FIELDS_SendPvpStart(F) \
    F(1, std::string, extra1)

#define NET_PROTOCOL_FIELDS_SendPvpOver(F)   \
    F(1, std::string,          opponentId)  \
    F(2, RecordPtr<PvpResult>, pvpResult)

#define NET_PROTOCOL_FIELDS_SendPvpCancel(F) \
    F(1, std::string, opponentId)

#define NET_PROTOCOL_FIELDS_SendPveStart(F) \
    F(1, std::string, stageId)

// status: 1 the chapter map shows the boss stages, 0 the normal stages.
#define NET_PROTOCOL_FIELDS_SendChapterState(F) \
    F(1, int, chapterId)                         \
    F(2, int, status)

#define NET_PROTOCOL_FIELDS_SendCheckPvpDailyReward(F)

#define NET_PROTOCOL_FIELDS_SendLoadChapterData(F)

// The count comes before the stage id.
#define NET_PROTOCOL_FIELDS_SendRaid(F) \
    F(1, int, count)                     \
    F(2, int, stageId)

#define NET_PROTOCOL_FIELDS_SendChangePvpSide(F) \
    F(1, int, border)

// ---- server to client ----------------------------------------------------------------

#define NET_PROTOCOL_FIELDS_OnPveData(F) \
    F(1, int,                 result)     \
    F(2, RecordList<PveData>, stages)

#define NET_PROTOCOL_FIELDS_OnPveRewardData(F) \
    F(1, int,                       result)     \
    F(2, RecordList<PveRewardData>, rewards)

// result: a PvpErrorCode value.
#define NET_PROTOCOL_FIELDS_OnPvpData(F) \
    F(1, int,                result)      \
    F(2, RecordPtr<PvpData>, pvp)

#define NET_PROTOCOL_FIELDS_OnOpenChest(F) \
    F(1, int, result)                       \
    F(2, int, extra2)

#define NET_PROTOCOL_FIELDS_OnPvpDatas(F) \
    F(1, int,                 result)      \
    F(2, RecordList<PvpUser>, users)

#define NET_PROTOCOL_FIELDS_OnPlayerPvpInfo(F) \
    F(1, int,                result)            \
    F(2, RecordPtr<PvpInfo>, info)

#define NET_PROTOCOL_FIELDS_OnPvpRanking(F) \
    F(1, RecordList<PvpUser>, users)

// rewardId above 0: a daily ladder reward is due.
#define NET_PROTOCOL_FIELDS_OnPvpDailyReward(F) \
    F(1, int, rewardId)

#define NET_PROTOCOL_FIELDS_OnLoadChapterData(F) \
    F(1, int,                     result)         \
    F(2, RecordList<ChapterData>, chapters)

// coupons: raid coupons the server consumed; cash: charged for missing coupons.
#define NET_PROTOCOL_FIELDS_OnRaid(F) \
    F(1, int,                  result) \
    F(2, RecordList<RaidData>, raids)  \
    F(3, int,                  coupons) \
    F(4, int,                  cash)

#define NET_PROTOCOL_FIELDS_OnPveOver(F) \
    F(1, int,                 result)     \
    F(2, RecordPtr<RaidData>, reward)

// clang-format on

NET_PROTOCOL_GAME_CAMPAIGN_PVP_CLIENT_MESSAGES(NET_PROTOCOL_CLIENT_MESSAGE)
NET_PROTOCOL_GAME_CAMPAIGN_PVP_SERVER_MESSAGES(NET_PROTOCOL_SERVER_MESSAGE)

}  // namespace net::protocol::game
