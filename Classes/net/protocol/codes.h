// The code enumerations of the game schema: result codes of replies and the
// kinds of things that messages and records name by number.
//
// Messages and records carry these codes as plain int32 fields. Each code
// system is a class of its own, made from an int explicitly and converting to
// nothing, so that systems which reuse the same small numbers (RewardTypeCode
// and MissionRewardType, BagTypeCode and the money types) cannot be mixed up:
//
//     RewardTypeCode::getName(2)       "ENERGY" (null for a number without a name)
//     RewardTypeCode kind(entry.id);   a field turned into a code, deliberately
//     kind.value()  kind.name()        the number and its name
//     kind == RewardTypeCode::TOOL     the named codes are enumerators of the class
//     switch (kind.code())             ... which a switch takes as they are
//
// The names are the protocol's vocabulary and are kept as they are spelled there.
//
// Every result code is 0 for success; any other value is a failure whose kind
// the enumeration names.
#pragma once

#include <cstdint>

namespace net::protocol::game {

// clang-format off

// ---- the server's front proxy and the connection ---------------------------------

// The field of "CMSG_SendInternalNotifyByProxy" (never sent by the client).
#define NET_PROTOCOL_CODES__EINTERNAL_NOTIFY_BY_PROXY_A(V) \
    V(1, CLIENT_DISCONNECT)                                 \
    V(2, CLIENT_NOT_EXIST_WHEN_RESPONSE)                    \
    V(3, CLIENT_WRITE_ERROR)                                \
    V(4, CLIENT_SOCKET_DEAD_ALREADY)

// The code of "SMSG_OnServerErrorMessage" and the reason of "SMSG_OnKickout".
#define NET_PROTOCOL_CODES__ECOMMON_SERVER_ERROR_A(V) \
    V(0, SUCCESS)                                      \
    V(1, PROXY_FASTCGI_INTERAL_ERROR)                  \
    V(2, PROXY_SENDTO_FCGI_FAILED_TOO_MUCH)            \
    V(3, PROXY_FCGI_REQUEST_TIMEOUT)                   \
    V(4, PROXY_FCGI_UNAVAILABLE)                       \
    V(5, KICKED_OUT_BY_OTHER_DUPLICATED_LOGIN)         \
    V(6, KICKED_OUT_FOR_IDLE_TOO_LONG)                 \
    V(7, KICKED_OUT_FOR_BAD_STATE_NOT_LOGIN_YET)       \
    V(8, KICKED_OUT_FOR_BAD_STATE_LOING_ALREADY)       \
    V(9, SERVER_UNDER_MAINTAIN)

// The proxy's acknowledgements ("SMSG_OnPacketAcknowledge").
#define NET_PROTOCOL_CODES__EPACKET_ACK_ERROR(V) \
    V(0, SUCCESS)                                 \
    V(1, TIMEOUT)                                 \
    V(2, FCGI_UNAVAILABLE)

// The answer to the login request ("SMSG_OnLoginError").
#define NET_PROTOCOL_CODES__ELOGIN_ERROR(V) \
    V(0, SUCCESS)                            \
    V(1, ERROR)                              \
    V(2, NEED_CREATE_PLAYER)                 \
    V(3, SIG_EXPIRED)                        \
    V(4, SIG_WRONG)                          \
    V(5, ACCOUNT_DISABLED)                   \
    V(6, INVALID_ACCOUNT)

// The result of "SMSG_OnCreatePlayer".
#define NET_PROTOCOL_CODES__ECREATE_PLAYER_ERROR(V) \
    V(0, SUCCESS)                                    \
    V(1, ERROR)                                      \
    V(2, EXIST)

// ---- result codes with several kinds of failure ----------------------------------

// The answer to a gift code ("SMSG_OnExchangeCode").
#define NET_PROTOCOL_CODES_ExchangeErrorCode(V) \
    V(0, SUCCESS)                                \
    V(1, ERROR)                                  \
    V(2, WRONG_CODE)                             \
    V(3, WRONG_TYPE)                             \
    V(4, CODE_USED)                              \
    V(5, EXPIRED)                                \
    V(6, IS_HAVE)

// The answer when one PvP opponent is chosen ("SMSG_OnPvpData").
#define NET_PROTOCOL_CODES_PvpErrorCode(V) \
    V(0, SUCCESS)                           \
    V(1, ATK_FORBID)                        \
    V(2, IS_ATKING)                         \
    V(3, IS_BEEN_ATKING)                    \
    V(4, HAVE_SHIELD)                       \
    V(5, ERROR)

// The result of "SMSG_OnTrade".
#define NET_PROTOCOL_CODES_TradeErrorCode(V) \
    V(0, SUCCESS)                             \
    V(1, ERROR)                               \
    V(2, NO_CASH)                             \
    V(3, NO_COUNT)

// ---- result codes with one kind of failure, named after their area ----------------

#define NET_PROTOCOL_CODES_SUCCESS_ERROR_(V) \
    V(0, SUCCESS)                             \
    V(1, ERROR)
#define NET_PROTOCOL_CODES_ChangeNameErrorCode NET_PROTOCOL_CODES_SUCCESS_ERROR_  // the name is taken
#define NET_PROTOCOL_CODES_CountryErrorCode    NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_TankErrorCode       NET_PROTOCOL_CODES_SUCCESS_ERROR_  // tanks and components
#define NET_PROTOCOL_CODES_GeneralErrorCode    NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_PveErrorCode        NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_PveRewardErrorCode  NET_PROTOCOL_CODES_SUCCESS_ERROR_  // PvE chest rewards
#define NET_PROTOCOL_CODES_PlanErrorCode       NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_GlobalErrorCode     NET_PROTOCOL_CODES_SUCCESS_ERROR_  // the global configuration
#define NET_PROTOCOL_CODES_RecordErrorCode     NET_PROTOCOL_CODES_SUCCESS_ERROR_  // the player's record
#define NET_PROTOCOL_CODES_MailErrorCode       NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_SignInErrorCode     NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_BagErrorCode        NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_RaidErrorCode       NET_PROTOCOL_CODES_SUCCESS_ERROR_
#define NET_PROTOCOL_CODES_ShopErrorCode       NET_PROTOCOL_CODES_SUCCESS_ERROR_

// ---- kinds -------------------------------------------------------------------------

// What an exchange yields.
#define NET_PROTOCOL_CODES_ExchangeTypeCode(V) \
    V(0, TANK)                                  \
    V(1, GENERAL)

// The kind of a reward (each entry of a reward box).
#define NET_PROTOCOL_CODES_RewardTypeCode(V) \
    V(0, COIN)                                \
    V(1, CASH)                                \
    V(2, ENERGY)                              \
    V(3, TANK)                                \
    V(4, GENERAL)                             \
    V(5, TOOL)                                \
    V(6, EXP)

// Running, conditions met with the reward not yet taken, reward taken.
#define NET_PROTOCOL_CODES_MissionState(V) \
    V(0, PROGRESS)                          \
    V(1, COMPLETE)                          \
    V(2, FINISHED)

#define NET_PROTOCOL_CODES_MissionType(V) \
    V(0, MAIN_TASK)                        \
    V(1, DAILY_TASK)                       \
    V(2, REPUTATION_TASK)                  \
    V(3, CAMPAIGN_TASK)

// The kind of a mission reward, numbered apart from RewardTypeCode.
#define NET_PROTOCOL_CODES_MissionRewardType(V) \
    V(0, COIN)                                   \
    V(1, CASH)                                   \
    V(2, EXP)                                    \
    V(3, TOOL)                                   \
    V(4, GENERAL)                                \
    V(5, TANK)

// A mail counts as unread up to STATE_UNREAD.
#define NET_PROTOCOL_CODES_MailStateCode(V) \
    V(0, STATE_NIL)                          \
    V(1, STATE_UNREAD)                       \
    V(2, STATE_READ)                         \
    V(3, STATE_REWARD)

#define NET_PROTOCOL_CODES_MailFromTypeCode(V) \
    V(0, SYSTEM)                                \
    V(1, USER)                                  \
    V(2, GUILD)

#define NET_PROTOCOL_CODES_MailTypeCode(V) \
    V(0, MAIL_REWARD)                       \
    V(1, MAIL_HIRE)                         \
    V(2, MAIL_DEFEND)                       \
    V(3, MAIL_SYSTEM)                       \
    V(4, MAIL_DEF_REWARD)

// What a trade buys: the first field of "CMSG_SendTrade".
#define NET_PROTOCOL_CODES_TradeTypeCode(V) \
    V(0, COIN)                               \
    V(1, ENERGY)                             \
    V(2, PVP)                                \
    V(3, PVE)                                \
    V(4, PVPSHOP)

// Which shop.
#define NET_PROTOCOL_CODES_ShopTypeCode(V) \
    V(0, SHOP_NIL)                          \
    V(1, SHOP_PVP)                          \
    V(2, SHOP_MAX)

// The kind of an item: the tool type of the item table and the bag type of
// "CMSG_SendSaleBag" and "CMSG_SendMixBag".
#define NET_PROTOCOL_CODES_BagTypeCode(V) \
    V(0,  NIL)                             \
    V(1,  CASH)                            \
    V(2,  COIN)                            \
    V(3,  GENERAL_DEBRIS)                  \
    V(4,  GENERAL_EQUIP)                   \
    V(5,  GENERAL)                         \
    V(6,  COMP_DEBRIS)                     \
    V(7,  COMPONENT)                       \
    V(8,  TANK_DEBRIS)                     \
    V(9,  TANK)                            \
    V(10, EXPEND)                          \
    V(11, ENERGY)                          \
    V(12, EXP)                             \
    V(13, OIL)                             \
    V(14, INDUSTRY)                        \
    V(15, PVP_MONEY)                       \
    V(16, PVP_BORDER)                      \
    V(17, MAX)

// Every code enumeration.
#define NET_PROTOCOL_GAME_CODE_ENUMS(X)                                                     \
    X(_EINTERNAL_NOTIFY_BY_PROXY_A) X(_ECOMMON_SERVER_ERROR_A) X(_EPACKET_ACK_ERROR)       \
    X(_ELOGIN_ERROR) X(_ECREATE_PLAYER_ERROR)                                               \
    X(ExchangeErrorCode) X(PvpErrorCode) X(TradeErrorCode)                                  \
    X(ChangeNameErrorCode) X(CountryErrorCode) X(TankErrorCode) X(GeneralErrorCode)         \
    X(PveErrorCode) X(PveRewardErrorCode) X(PlanErrorCode) X(GlobalErrorCode)               \
    X(RecordErrorCode) X(MailErrorCode) X(SignInErrorCode) X(BagErrorCode)                  \
    X(RaidErrorCode) X(ShopErrorCode)                                                       \
    X(ExchangeTypeCode) X(RewardTypeCode) X(MissionState) X(MissionType)                    \
    X(MissionRewardType) X(MailStateCode) X(MailFromTypeCode) X(MailTypeCode)               \
    X(TradeTypeCode) X(ShopTypeCode) X(BagTypeCode)

// clang-format on

#define NET_PROTOCOL_CODE_ENUMERATOR_(value, name) name = value,
#define NET_PROTOCOL_CODE_NAME_CASE_(value, name) \
    case value:                                   \
        return #name;
#define NET_PROTOCOL_CODE_ENUM_(Name)                                                             \
    class Name {                                                                                  \
    public:                                                                                       \
        enum class Code : int { NET_PROTOCOL_CODES_##Name(NET_PROTOCOL_CODE_ENUMERATOR_) };       \
        using enum Code;                                                                          \
                                                                                                  \
        constexpr Name() = default; /* 0, as the int field it is read from */                     \
        constexpr Name(Code code) : value_(static_cast<int>(code)) {} /* NOLINT: its own codes */ \
        explicit constexpr Name(int value) : value_(value) {}                                     \
                                                                                                  \
        static constexpr const char* getName(int value) {                                         \
            switch (value) {                                                                      \
                NET_PROTOCOL_CODES_##Name(NET_PROTOCOL_CODE_NAME_CASE_) default : return nullptr; \
            }                                                                                     \
        }                                                                                         \
        constexpr int value() const { return value_; }                                            \
        constexpr const char* name() const { return getName(value_); }                            \
        constexpr Code code() const { return static_cast<Code>(value_); }                         \
        friend constexpr bool operator==(Name, Name) = default;                                   \
                                                                                                  \
    private:                                                                                      \
        std::int32_t value_ = 0;                                                                  \
    };

NET_PROTOCOL_GAME_CODE_ENUMS(NET_PROTOCOL_CODE_ENUM_)

#undef NET_PROTOCOL_CODE_ENUM_
#undef NET_PROTOCOL_CODE_NAME_CASE_
#undef NET_PROTOCOL_CODE_ENUMERATOR_

}  // namespace net::protocol::game
