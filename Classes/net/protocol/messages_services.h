// Messages of the player's services: bag, shops and trades, VIP and boxes,
// missions, sign-in, mail, gift codes, notices, campaigns and the questionnaire.
//
// Each message is its body fields in wire order (position, type, name); see
// message.h for what a declaration generates. Fields named extra or
// extra<n> are carried and not interpreted by the client.
#pragma once

#include "net/protocol/message.h"

namespace net::protocol::game {

// clang-format off

// id, message
#define NET_PROTOCOL_GAME_SERVICES_CLIENT_MESSAGES(X) \
    X(24, GetLoginReward)                              \
    X(26, QuestionAnswer)                              \
    X(33, LoadMissionList)                             \
    X(34, FinishMission)                               \
    X(38, Trade)                                       \
    X(39, LoadMailTitles)                              \
    X(40, LoadMailContent)                             \
    X(41, GetMailReward)                               \
    X(44, ExchangeCode)                                \
    X(53, BuyThingsByShopID)                           \
    X(58, LoadSignInData)                              \
    X(59, SignIn)                                      \
    X(61, LoadVipData)                                 \
    X(62, LoadBagData)                                 \
    X(67, UpdateMission)                               \
    X(68, SaleBag)                                     \
    X(69, MixBag)                                      \
    X(70, GetActiveReward)                             \
    X(73, GetFirstBuyReward)                           \
    X(85, GetVipReward)                                \
    X(88, LoadNoticeData)                              \
    X(89, ReadNotice)                                  \
    X(92, LoadCampaignData)                            \
    X(93, ReadCampaign)                                \
    X(95, LoadShopData)                                \
    X(96, RefreshShop)                                 \
    X(97, BuyShopGoods)

#define NET_PROTOCOL_GAME_SERVICES_SERVER_MESSAGES(X) \
    X(24, LoginReward)                                 \
    X(26, QuestionStagesData)                          \
    X(30, UpdateMissionList)                           \
    X(31, Trade)                                       \
    X(32, LoadMailTitles)                              \
    X(33, LoadMailContent)                             \
    X(34, GetMailReward)                               \
    X(36, ExchangeCode)                                \
    X(47, LoadSignInData)                              \
    X(49, LoadVipData)                                 \
    X(50, LoadBagData)                                 \
    X(67, NoticeData)                                  \
    X(68, CampaignData)                                \
    X(69, ShopData)

// ---- client to server ----------------------------------------------------------------
// mailId: a mail id as decimal text; shopType: a ShopTypeCode value.

#define NET_PROTOCOL_FIELDS_SendGetLoginReward(F)

// answers: the chosen answers as "[2,1,3]", without blanks.
#define NET_PROTOCOL_FIELDS_SendQuestionAnswer(F) \
    F(1, int,         stageId)                     \
    F(2, std::string, answers)

#define NET_PROTOCOL_FIELDS_SendLoadMissionList(F)

#define NET_PROTOCOL_FIELDS_SendFinishMission(F) \
    F(1, int, missionId)

// tradeType: a TradeTypeCode value; target: the stage's game id for a PvE
// reset, else 0.
#define NET_PROTOCOL_FIELDS_SendTrade(F) \
    F(1, int, tradeType)                  \
    F(2, int, target)

// firstLoad: 1 for the first request after the login, then 0.
#define NET_PROTOCOL_FIELDS_SendLoadMailTitles(F) \
    F(1, int, firstLoad)

#define NET_PROTOCOL_FIELDS_SendLoadMailContent(F) \
    F(1, std::string, mailId)

#define NET_PROTOCOL_FIELDS_SendGetMailReward(F) \
    F(1, std::string, mailId)

// code: the typed gift code without blanks.
#define NET_PROTOCOL_FIELDS_SendExchangeCode(F) \
    F(1, int,         codeType)                  \
    F(2, std::string, code)

#define NET_PROTOCOL_FIELDS_SendBuyThingsByShopID(F) \
    F(1, int, shopItemId)

#define NET_PROTOCOL_FIELDS_SendLoadSignInData(F)

// signType 1 today, 2 a cumulative box (value 1 to 4), 3 the new-player
// sign-in, 4 a make-up sign-in (value the day of the month).
#define NET_PROTOCOL_FIELDS_SendSignIn(F) \
    F(1, int, signType)                    \
    F(2, int, value)

#define NET_PROTOCOL_FIELDS_SendLoadVipData(F)

#define NET_PROTOCOL_FIELDS_SendLoadBagData(F)

#define NET_PROTOCOL_FIELDS_SendUpdateMission(F) \
    F(1, int, kind)                               \
    F(2, int, count)

// bagType: a BagTypeCode value; itemId: a tool id, or a component's record id.
#define NET_PROTOCOL_FIELDS_SendSaleBag(F) \
    F(1, int, bagType)                      \
    F(2, int, itemId)                       \
    F(3, int, count)

#define NET_PROTOCOL_FIELDS_SendMixBag(F) \
    F(1, int, bagType)                     \
    F(2, int, itemId)

#define NET_PROTOCOL_FIELDS_SendGetActiveReward(F) \
    F(1, int, boxIndex)

#define NET_PROTOCOL_FIELDS_SendGetFirstBuyReward(F)

#define NET_PROTOCOL_FIELDS_SendGetVipReward(F) \
    F(1, int, vipLevel)

#define NET_PROTOCOL_FIELDS_SendLoadNoticeData(F)

#define NET_PROTOCOL_FIELDS_SendReadNotice(F) \
    F(1, int, noticeId)

#define NET_PROTOCOL_FIELDS_SendLoadCampaignData(F)

#define NET_PROTOCOL_FIELDS_SendReadCampaign(F) \
    F(1, int, campaignId)

#define NET_PROTOCOL_FIELDS_SendLoadShopData(F) \
    F(1, int, shopType)

#define NET_PROTOCOL_FIELDS_SendRefreshShop(F) \
    F(1, int, shopType)

#define NET_PROTOCOL_FIELDS_SendBuyShopGoods(F) \
    F(1, int, shopType)                          \
    F(2, int, toolId)

// ---- server to client ----------------------------------------------------------------

#define NET_PROTOCOL_FIELDS_OnLoginReward(F) \
    F(1, int, result)                         \
    F(2, int, extra)

#define NET_PROTOCOL_FIELDS_OnQuestionStagesData(F) \
    F(1, int,     result)                            \
    F(2, IntList, stageIds)

#define NET_PROTOCOL_FIELDS_OnUpdateMissionList(F) \
    F(1, RecordList<MissionData>, missions)

// result: a TradeErrorCode value; costType: a MoneyType; crit above 1 a critical hit.
#define NET_PROTOCOL_FIELDS_OnTrade(F) \
    F(1, int, result)                   \
    F(2, int, extra1)                   \
    F(3, int, extra2)                   \
    F(4, int, costType)                 \
    F(5, int, cost)                     \
    F(6, int, gain)                     \
    F(7, int, crit)

#define NET_PROTOCOL_FIELDS_OnLoadMailTitles(F) \
    F(1, int,                  result)           \
    F(2, RecordList<MailData>, mails)

#define NET_PROTOCOL_FIELDS_OnLoadMailContent(F) \
    F(1, int,         result)                     \
    F(2, std::string, mailId)                     \
    F(3, std::string, content)

#define NET_PROTOCOL_FIELDS_OnGetMailReward(F) \
    F(1, int,         result)                   \
    F(2, std::string, mailId)

// result: an ExchangeErrorCode value; rewards: the items granted.
#define NET_PROTOCOL_FIELDS_OnExchangeCode(F) \
    F(1, int,                   result)        \
    F(2, int,                   extra)         \
    F(3, RecordList<StuffData>, rewards)

#define NET_PROTOCOL_FIELDS_OnLoadSignInData(F) \
    F(1, int,                   result)          \
    F(2, RecordPtr<SignInData>, signIn)

#define NET_PROTOCOL_FIELDS_OnLoadVipData(F) \
    F(1, int,                result)          \
    F(2, RecordPtr<VipData>, vip)

#define NET_PROTOCOL_FIELDS_OnLoadBagData(F) \
    F(1, int,                result)          \
    F(2, RecordPtr<BagData>, bag)

// noticeIds: the notices already shown to this player.
#define NET_PROTOCOL_FIELDS_OnNoticeData(F) \
    F(1, int,     result)                    \
    F(2, IntList, noticeIds)

#define NET_PROTOCOL_FIELDS_OnCampaignData(F)  \
    F(1, int,                      result)     \
    F(2, RecordList<CampaignData>, campaigns)

#define NET_PROTOCOL_FIELDS_OnShopData(F) \
    F(1, int,                  result)     \
    F(2, RecordList<ShopData>, shops)

// clang-format on

NET_PROTOCOL_GAME_SERVICES_CLIENT_MESSAGES(NET_PROTOCOL_CLIENT_MESSAGE)
NET_PROTOCOL_GAME_SERVICES_SERVER_MESSAGES(NET_PROTOCOL_SERVER_MESSAGE)

}  // namespace net::protocol::game
