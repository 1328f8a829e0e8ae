// Messages of the login, the player, the countries and the plans.
//
// Each message is its body fields in wire order (position, type, name); see
// message.h for what a declaration generates. Fields named extra<position> are
// carried and not interpreted by the client.
#pragma once

#include "net/protocol/message.h"

namespace net::protocol::game {

// The login and player-creation requests carry the build's client key (a
// setting, given by the caller) and this version text.
inline constexpr char kLoginVersion[] = "20150124";

// clang-format off

// id, message (the login request's wire name drops the "Send" of its class)
#define NET_PROTOCOL_GAME_LOGIN_CLIENT_MESSAGES(X) \
    X(1,  DoLogin, "CMSG_DoLogin")                  \
    X(2,  InternalNotifyByProxy)                    \
    X(3,  Ping)                                     \
    X(4,  CreatePlayer)                             \
    X(16, PlayerPower)                              \
    X(17, UpdatePlayerEnergy)                       \
    X(21, PlayerPlan)                               \
    X(25, PlayerNickName)                           \
    X(35, UpdateGuide)                              \
    X(37, BuyEnergy)                                \
    X(46, GMCommand)                                \
    X(47, LoadCountryData)                          \
    X(48, SetDefaultCountry)                        \
    X(49, UnlockCountry)                            \
    X(50, UpgradeCountry)                           \
    X(51, LoadRecordData)                           \
    X(91, UpgradeLineUp)                            \
    X(94, BuyBattleBuff)

#define NET_PROTOCOL_GAME_LOGIN_SERVER_MESSAGES(X) \
    X(1,  ServerErrorMessage)                       \
    X(2,  PacketAcknowledge)                        \
    X(3,  Pong)                                     \
    X(5,  SendZipData)                              \
    X(6,  ServerTime)                               \
    X(7,  Kickout)                                  \
    X(8,  LoginError)                               \
    X(9,  CreatePlayer)                             \
    X(10, PlayerData)                               \
    X(21, PlanData)                                 \
    X(25, GlobalConfig)                             \
    X(38, PlayerNickName)                           \
    X(39, LoadCountryData)                          \
    X(40, SetDefaultCountry)                        \
    X(41, UnlockCountry)                            \
    X(42, UpgradeCountry)                           \
    X(43, LoadRecordData)

// ---- client to server ----------------------------------------------------------------

// Account and server id as decimal text, the client key, the version text.
#define NET_PROTOCOL_FIELDS_SendDoLogin(F) \
    F(1, std::string, accountId)            \
    F(2, std::string, serverId)             \
    F(3, std::string, clientKey)            \
    F(4, std::string, version)

#define NET_PROTOCOL_FIELDS_SendInternalNotifyByProxy(F) \
    F(1, int, code)

// The local time in seconds as decimal text.
#define NET_PROTOCOL_FIELDS_SendPing(F) \
    F(1, std::string, time)

// As the login request, and the channel account name.
#define NET_PROTOCOL_FIELDS_SendCreatePlayer(F) \
    F(1, std::string, accountId)                 \
    F(2, std::string, serverId)                  \
    F(3, std::string, clientKey)                 \
    F(4, std::string, version)                   \
    F(5, std::string, accountName)

// Ten plan powers, for tank levels 1 to 10.
#define NET_PROTOCOL_FIELDS_SendPlayerPower(F) \
    F(1, IntList, powers)

#define NET_PROTOCOL_FIELDS_SendUpdatePlayerEnergy(F)

// isPve: 1 a PvE plan, 0 a PvP plan; plan: the plan as JSON text.
#define NET_PROTOCOL_FIELDS_SendPlayerPlan(F) \
    F(1, int,         planId)                  \
    F(2, int,         isPve)                   \
    F(3, int,         isChosen)                \
    F(4, std::string, plan)                    \
    F(5, int,         power)

#define NET_PROTOCOL_FIELDS_SendPlayerNickName(F) \
    F(1, std::string, name)

#define NET_PROTOCOL_FIELDS_SendUpdateGuide(F) \
    F(1, int, guide)

#define NET_PROTOCOL_FIELDS_SendBuyEnergy(F)

#define NET_PROTOCOL_FIELDS_SendGMCommand(F) \
    F(1, std::string, command)

#define NET_PROTOCOL_FIELDS_SendLoadCountryData(F)

#define NET_PROTOCOL_FIELDS_SendSetDefaultCountry(F) \
    F(1, int, country)

// useKey: 1 pays with a country key, any other value with money.
#define NET_PROTOCOL_FIELDS_SendUnlockCountry(F) \
    F(1, int, country)                            \
    F(2, int, useKey)

#define NET_PROTOCOL_FIELDS_SendUpgradeCountry(F) \
    F(1, int, country)

#define NET_PROTOCOL_FIELDS_SendLoadRecordData(F)

#define NET_PROTOCOL_FIELDS_SendUpgradeLineUp(F) \
    F(1, int, value)

#define NET_PROTOCOL_FIELDS_SendBuyBattleBuff(F) \
    F(1, int, buffId)

// ---- server to client ----------------------------------------------------------------

// code: an _ECOMMON_SERVER_ERROR_A value; message: GB2312 text.
#define NET_PROTOCOL_FIELDS_OnServerErrorMessage(F) \
    F(1, int,         code)                          \
    F(2, std::string, message)

#define NET_PROTOCOL_FIELDS_OnPacketAcknowledge(F) \
    F(1, RecordList<PacketAcknowledge>, acks)

#define NET_PROTOCOL_FIELDS_OnPong(F) \
    F(1, std::string, time)

// Frames of this id are opened as compressed containers by the transport.
#define NET_PROTOCOL_FIELDS_OnSendZipData(F) \
    F(1, Bytes, bytes)

// The server time as "%Y-%m-%d %H:%M:%S".
#define NET_PROTOCOL_FIELDS_OnServerTime(F) \
    F(1, std::string, time)

// reason: an _ECOMMON_SERVER_ERROR_A value.
#define NET_PROTOCOL_FIELDS_OnKickout(F) \
    F(1, int, reason)

// code: an _ELOGIN_ERROR value; userId: decimal text when code is 0.
#define NET_PROTOCOL_FIELDS_OnLoginError(F) \
    F(1, int,         code)                  \
    F(2, std::string, userId)

#define NET_PROTOCOL_FIELDS_OnCreatePlayer(F) \
    F(1, int,         result)                  \
    F(2, int,         playerId)                \
    F(3, std::string, name)

#define NET_PROTOCOL_FIELDS_OnPlayerData(F) \
    F(1, RecordPtr<PlayerData>, player)

#define NET_PROTOCOL_FIELDS_OnPlanData(F) \
    F(1, int,                 result)      \
    F(2, RecordPtr<PlanData>, plan)

#define NET_PROTOCOL_FIELDS_OnGlobalConfig(F)  \
    F(1, int,                         result) \
    F(2, RecordPtr<GlobalConfigData>, config)

#define NET_PROTOCOL_FIELDS_OnPlayerNickName(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnLoadCountryData(F) \
    F(1, int,                          result)   \
    F(2, RecordPtr<PlayerCountryData>, country)

#define NET_PROTOCOL_FIELDS_OnSetDefaultCountry(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnUnlockCountry(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnUpgradeCountry(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnLoadRecordData(F) \
    F(1, int,                   result)         \
    F(2, RecordPtr<RecordData>, record)

// clang-format on

NET_PROTOCOL_GAME_LOGIN_CLIENT_MESSAGES(NET_PROTOCOL_CLIENT_MESSAGE)
NET_PROTOCOL_GAME_LOGIN_SERVER_MESSAGES(NET_PROTOCOL_SERVER_MESSAGE)

}  // namespace net::protocol::game
