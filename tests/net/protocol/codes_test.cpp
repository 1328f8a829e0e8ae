#include "net/protocol/codes.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace net::protocol::game;

// The names of codes 0, 1, 2, ... of an enumeration, "" for a number without a
// name, up to the first number past the last name.
template <class E>
std::vector<std::string> namesOf() {
    std::vector<std::string> names;
    int misses = 0;
    for (int v = 0; misses < 3; ++v) {
        const char* n = getName(static_cast<E>(v));
        names.push_back(n ? n : "");
        misses = n ? 0 : misses + 1;
    }
    while (!names.empty() && names.back().empty()) names.pop_back();
    return names;
}

using Names = std::vector<std::string>;
const Names kSuccessError = {"SUCCESS", "ERROR"};

TEST(CodeEnumerations, theProxyAndConnectionCodesHaveTheirExactNames) {
    EXPECT_EQ(namesOf<_EINTERNAL_NOTIFY_BY_PROXY_A>(),
              (Names{"", "CLIENT_DISCONNECT", "CLIENT_NOT_EXIST_WHEN_RESPONSE",
                     "CLIENT_WRITE_ERROR", "CLIENT_SOCKET_DEAD_ALREADY"}));
    EXPECT_EQ(getName(static_cast<_EINTERNAL_NOTIFY_BY_PROXY_A>(0)), nullptr);
    EXPECT_EQ(namesOf<_ECOMMON_SERVER_ERROR_A>(),
              (Names{"SUCCESS", "PROXY_FASTCGI_INTERAL_ERROR", "PROXY_SENDTO_FCGI_FAILED_TOO_MUCH",
                     "PROXY_FCGI_REQUEST_TIMEOUT", "PROXY_FCGI_UNAVAILABLE",
                     "KICKED_OUT_BY_OTHER_DUPLICATED_LOGIN", "KICKED_OUT_FOR_IDLE_TOO_LONG",
                     "KICKED_OUT_FOR_BAD_STATE_NOT_LOGIN_YET",
                     "KICKED_OUT_FOR_BAD_STATE_LOING_ALREADY", "SERVER_UNDER_MAINTAIN"}));
    EXPECT_STREQ(getName(_ECOMMON_SERVER_ERROR_A::KICKED_OUT_FOR_BAD_STATE_LOING_ALREADY),
                 "KICKED_OUT_FOR_BAD_STATE_LOING_ALREADY");
    EXPECT_EQ(getName(static_cast<_ECOMMON_SERVER_ERROR_A>(10)), nullptr);
    EXPECT_EQ(namesOf<_EPACKET_ACK_ERROR>(), (Names{"SUCCESS", "TIMEOUT", "FCGI_UNAVAILABLE"}));
    EXPECT_EQ(namesOf<_ELOGIN_ERROR>(),
              (Names{"SUCCESS", "ERROR", "NEED_CREATE_PLAYER", "SIG_EXPIRED", "SIG_WRONG",
                     "ACCOUNT_DISABLED", "INVALID_ACCOUNT"}));
    EXPECT_EQ(namesOf<_ECREATE_PLAYER_ERROR>(), (Names{"SUCCESS", "ERROR", "EXIST"}));
}

TEST(CodeEnumerations, resultCodesWithSeveralFailuresHaveTheirExactNames) {
    EXPECT_EQ(namesOf<ExchangeErrorCode>(), (Names{"SUCCESS", "ERROR", "WRONG_CODE", "WRONG_TYPE",
                                                   "CODE_USED", "EXPIRED", "IS_HAVE"}));
    EXPECT_EQ(namesOf<PvpErrorCode>(), (Names{"SUCCESS", "ATK_FORBID", "IS_ATKING",
                                              "IS_BEEN_ATKING", "HAVE_SHIELD", "ERROR"}));
    EXPECT_EQ(namesOf<TradeErrorCode>(), (Names{"SUCCESS", "ERROR", "NO_CASH", "NO_COUNT"}));
}

TEST(CodeEnumerations, everyTwoValuedResultIsSuccessThenErrorAndNothingElse) {
    EXPECT_EQ(namesOf<ChangeNameErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<CountryErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<TankErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<GeneralErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<PveErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<PveRewardErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<PlanErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<GlobalErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<RecordErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<MailErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<SignInErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<BagErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<RaidErrorCode>(), kSuccessError);
    EXPECT_EQ(namesOf<ShopErrorCode>(), kSuccessError);
    EXPECT_EQ(getName(static_cast<ShopErrorCode>(2)), nullptr);
    EXPECT_EQ(getName(static_cast<TankErrorCode>(-1)), nullptr);
}

TEST(CodeEnumerations, theKindsHaveTheirExactNames) {
    EXPECT_EQ(namesOf<ExchangeTypeCode>(), (Names{"TANK", "GENERAL"}));
    EXPECT_EQ(namesOf<RewardTypeCode>(),
              (Names{"COIN", "CASH", "ENERGY", "TANK", "GENERAL", "TOOL", "EXP"}));
    EXPECT_EQ(namesOf<MissionState>(), (Names{"PROGRESS", "COMPLETE", "FINISHED"}));
    EXPECT_EQ(namesOf<MissionType>(),
              (Names{"MAIN_TASK", "DAILY_TASK", "REPUTATION_TASK", "CAMPAIGN_TASK"}));
    EXPECT_EQ(namesOf<MissionRewardType>(),
              (Names{"COIN", "CASH", "EXP", "TOOL", "GENERAL", "TANK"}));
    EXPECT_EQ(namesOf<MailStateCode>(),
              (Names{"STATE_NIL", "STATE_UNREAD", "STATE_READ", "STATE_REWARD"}));
    EXPECT_EQ(namesOf<MailFromTypeCode>(), (Names{"SYSTEM", "USER", "GUILD"}));
    EXPECT_EQ(namesOf<MailTypeCode>(),
              (Names{"MAIL_REWARD", "MAIL_HIRE", "MAIL_DEFEND", "MAIL_SYSTEM", "MAIL_DEF_REWARD"}));
    EXPECT_EQ(namesOf<TradeTypeCode>(), (Names{"COIN", "ENERGY", "PVP", "PVE", "PVPSHOP"}));
    EXPECT_EQ(namesOf<ShopTypeCode>(), (Names{"SHOP_NIL", "SHOP_PVP", "SHOP_MAX"}));
    EXPECT_EQ(namesOf<BagTypeCode>(),
              (Names{"NIL", "CASH", "COIN", "GENERAL_DEBRIS", "GENERAL_EQUIP", "GENERAL",
                     "COMP_DEBRIS", "COMPONENT", "TANK_DEBRIS", "TANK", "EXPEND", "ENERGY", "EXP",
                     "OIL", "INDUSTRY", "PVP_MONEY", "PVP_BORDER", "MAX"}));
    EXPECT_STREQ(getName(BagTypeCode::MAX), "MAX");
    EXPECT_EQ(getName(static_cast<BagTypeCode>(18)), nullptr);
}

TEST(CodeEnumerations, codeSystemsThatShareNumbersStayApartAndKeepTheirValues) {
    // The same number names different things in different systems.
    EXPECT_STREQ(getName(static_cast<MissionRewardType>(2)), "EXP");
    EXPECT_STREQ(getName(static_cast<RewardTypeCode>(2)), "ENERGY");
    EXPECT_EQ(static_cast<int>(RewardTypeCode::TOOL), 5);
    EXPECT_EQ(static_cast<int>(MissionRewardType::TOOL), 3);
    EXPECT_EQ(static_cast<int>(BagTypeCode::EXPEND), 10);
    EXPECT_EQ(static_cast<int>(BagTypeCode::COMPONENT), 7);
    // Distinct types, and no implicit conversion from or to int.
    static_assert(!std::is_same_v<RewardTypeCode, MissionRewardType>);
    static_assert(!std::is_convertible_v<RewardTypeCode, int>);
    static_assert(!std::is_convertible_v<int, BagTypeCode>);
    static_assert(!std::is_convertible_v<RewardTypeCode, BagTypeCode>);
    static_assert(std::is_same_v<std::underlying_type_t<BagTypeCode>, int>);
}

}  // namespace
