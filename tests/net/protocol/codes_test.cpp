/*
 * Pins the numbers and names of the protocol's code enumerations, so that a renamed, moved or
 * added code fails a test. namesOf turns an enumeration into a list whose index is the code, and
 * the tests compare that list with one written out by hand. Single lookups then cover the edges:
 * numbers without a name, negative numbers and the closing MAX entries. The last test checks at
 * compile time that the enumerations do not mix with each other or with int.
 */
#include "net/protocol/codes.h"

#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace net::protocol::game;

// The names of codes 0, 1, 2, ... of an enumeration, "" for a number without a
// name, up to the first number past the last name.
template <class E>
std::vector<std::string> namesOf() {
    // The index in this list is the code itself, so a missing number has to keep its place as an
    // empty text.
    std::vector<std::string> names;
    int misses = 0;
    // Stops after three numbers in a row without a name, which lets gaps of one or two be crossed.
    // For SUCCESS and ERROR the loop runs to 4, collects two names and three empty texts, and the
    // trimming below leaves two. Names behind a gap of three or more would not be seen.
    for (int v = 0; misses < 3; ++v) {
        // A null result must not reach the std::string constructor, so it is stored as an empty
        // text.
        const char* n = E::getName(v);
        names.push_back(n ? n : "");
        misses = n ? 0 : misses + 1;
    }
    while (!names.empty() && names.back().empty()) names.pop_back();
    return names;
}

using Names = std::vector<std::string>;
// Shared by all the enumerations that have just these two codes; a third name in one of them makes
// its list longer and the comparison fail.
const Names kSuccessError = {"SUCCESS", "ERROR"};

TEST(CodeEnumerations, theProxyAndConnectionCodesHaveTheirExactNames) {
    // The names start at 1 here. The list shows code 0 as an empty text, and the lookup after it
    // confirms that the real answer is a null pointer.
    EXPECT_EQ(namesOf<_EINTERNAL_NOTIFY_BY_PROXY_A>(),
              (Names{"", "CLIENT_DISCONNECT", "CLIENT_NOT_EXIST_WHEN_RESPONSE",
                     "CLIENT_WRITE_ERROR", "CLIENT_SOCKET_DEAD_ALREADY"}));
    EXPECT_EQ(_EINTERNAL_NOTIFY_BY_PROXY_A::getName(0), nullptr);
    EXPECT_EQ(namesOf<_ECOMMON_SERVER_ERROR_A>(),
              (Names{"SUCCESS", "PROXY_FASTCGI_INTERAL_ERROR", "PROXY_SENDTO_FCGI_FAILED_TOO_MUCH",
                     "PROXY_FCGI_REQUEST_TIMEOUT", "PROXY_FCGI_UNAVAILABLE",
                     "KICKED_OUT_BY_OTHER_DUPLICATED_LOGIN", "KICKED_OUT_FOR_IDLE_TOO_LONG",
                     "KICKED_OUT_FOR_BAD_STATE_NOT_LOGIN_YET",
                     "KICKED_OUT_FOR_BAD_STATE_LOING_ALREADY", "SERVER_UNDER_MAINTAIN"}));
    // The spelling LOING is part of the expected name, so a change of spelling has to be made here
    // and in the enumeration together.
    EXPECT_STREQ(_ECOMMON_SERVER_ERROR_A::getName(8), "KICKED_OUT_FOR_BAD_STATE_LOING_ALREADY");
    EXPECT_EQ(_ECOMMON_SERVER_ERROR_A::getName(10), nullptr);
    // A code built from a received number gives back the number, its name, and equality with the
    // enumerator.
    const _ECOMMON_SERVER_ERROR_A kicked(5);
    EXPECT_EQ(kicked.value(), 5);
    EXPECT_STREQ(kicked.name(), "KICKED_OUT_BY_OTHER_DUPLICATED_LOGIN");
    EXPECT_EQ(kicked, _ECOMMON_SERVER_ERROR_A::KICKED_OUT_BY_OTHER_DUPLICATED_LOGIN);
    // 10 is one past the last name. The object can still be built and simply has no name.
    EXPECT_EQ(_ECOMMON_SERVER_ERROR_A(10).name(), nullptr);
    EXPECT_EQ(namesOf<_EPACKET_ACK_ERROR>(), (Names{"SUCCESS", "TIMEOUT", "FCGI_UNAVAILABLE"}));
    EXPECT_EQ(namesOf<_ELOGIN_ERROR>(),
              (Names{"SUCCESS", "ERROR", "NEED_CREATE_PLAYER", "SIG_EXPIRED", "SIG_WRONG",
                     "ACCOUNT_DISABLED", "INVALID_ACCOUNT"}));
    EXPECT_EQ(namesOf<_ECREATE_PLAYER_ERROR>(), (Names{"SUCCESS", "ERROR", "EXIST"}));
}

TEST(CodeEnumerations, resultCodesWithSeveralFailuresHaveTheirExactNames) {
    // ERROR is not at a fixed place: it is 1 in ExchangeErrorCode and 5 in PvpErrorCode, so a
    // result must be read with its own enumeration.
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
    EXPECT_EQ(ShopErrorCode::getName(2), nullptr);
    // An unknown number is kept as it came and not clamped: -1 has no name but is still returned
    // by value().
    EXPECT_EQ(TankErrorCode(-1).name(), nullptr);
    EXPECT_EQ(TankErrorCode(-1).value(), -1);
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
    // MAX is a named code like the others, one above PVP_BORDER at 16, and the names end with it.
    EXPECT_STREQ(BagTypeCode::getName(17), "MAX");
    EXPECT_STREQ(BagTypeCode(BagTypeCode::MAX).name(), "MAX");
    EXPECT_EQ(BagTypeCode::getName(18), nullptr);
    EXPECT_STREQ(ShopTypeCode::getName(2), "SHOP_MAX");
}

TEST(CodeEnumerations, codeSystemsThatShareNumbersStayApartAndKeepTheirValues) {
    // The same number names different things in different systems.
    EXPECT_STREQ(MissionRewardType(2).name(), "EXP");
    // TOOL shows the same split from the other side: it is 5 as a reward type and 3 as a mission
    // reward type.
    EXPECT_STREQ(RewardTypeCode(2).name(), "ENERGY");
    EXPECT_EQ(RewardTypeCode(RewardTypeCode::TOOL).value(), 5);
    EXPECT_EQ(MissionRewardType(MissionRewardType::TOOL).value(), 3);
    EXPECT_EQ(BagTypeCode(BagTypeCode::EXPEND).value(), 10);
    EXPECT_EQ(BagTypeCode(7), BagTypeCode::COMPONENT);
    EXPECT_NE(BagTypeCode(7), BagTypeCode::TANK_DEBRIS);
    // code() returns the enumerator, which can be compared directly, while value() returns the
    // plain number.
    EXPECT_EQ(RewardTypeCode(4).code(), RewardTypeCode::GENERAL);
    // Made from an int only on purpose; no conversion to int or to another system.
    static_assert(!std::is_same_v<RewardTypeCode, MissionRewardType>);
    // Constructible but not convertible means the constructor is explicit: BagTypeCode(7)
    // compiles, passing a bare 7 does not.
    static_assert(std::is_constructible_v<BagTypeCode, int>);
    static_assert(!std::is_convertible_v<int, BagTypeCode>);
    static_assert(!std::is_convertible_v<RewardTypeCode, int>);
    // An unscoped enum would convert to int by itself, so this fails if Code ever becomes one.
    static_assert(!std::is_convertible_v<RewardTypeCode::Code, int>);
    static_assert(!std::is_constructible_v<MissionRewardType, RewardTypeCode>);
    // Closes the way round through the enumerator, which would otherwise let ENERGY, 2 in one
    // system, become EXP in the other.
    static_assert(!std::is_constructible_v<MissionRewardType, RewardTypeCode::Code>);
    static_assert(!std::is_convertible_v<RewardTypeCode, BagTypeCode>);
    static_assert(!std::equality_comparable_with<RewardTypeCode, MissionRewardType>);
    static_assert(!std::equality_comparable_with<RewardTypeCode, int>);
    // Usable where a constant is needed.
    static_assert(TradeTypeCode(TradeTypeCode::PVPSHOP).value() == 4);
    // Name 1 is ENERGY, so its first letter proves that the lookup itself runs at compile time.
    static_assert(TradeTypeCode::getName(1)[0] == 'E');
    static_assert(BagTypeCode() == BagTypeCode::NIL);  // a record's field before it is read
}

}  // namespace
