// The whole catalogue of the game schema, kept here by hand from the message
// tables: every message's id, wire name and body fields. The declared classes
// must match it entry for entry, and every server message must decode a frame
// built from its fields.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/protocol/game_protocol_client.h"
#include "net/protocol/message_ids.h"
#include "recording_client.h"
#include "wire_bytes.h"

namespace {

using namespace net::protocol;
using namespace net::protocol::game;

// Client and server messages are numbered separately and reuse the same numbers, so an id means
// something only together with its direction. Id 1, for example, is the login one way and an error
// message the other.
enum Direction { kClient, kServer };

// One message as the table states it. The texts are compared character by character with what the
// declared classes yield, so the order of fields, the single spaces and the commas all count.
struct Entry {
    Direction direction;
    int id;
    const char* name;
    // Empty for a message that is a bare header.
    const char* fields;  // "type name, ..."; types i32 u32 str ints bytes strs list<R> rec<R>
};

// clang-format off
const std::vector<Entry> kCatalogue = {
    // login, player, countries and plans
    {kClient, 1,  "CMSG_DoLogin", "str accountId, str serverId, str clientKey, str version"},
    {kClient, 2,  "CMSG_SendInternalNotifyByProxy", "i32 code"},
    {kClient, 3,  "CMSG_SendPing", "str time"},
    {kClient, 4,  "CMSG_SendCreatePlayer", "str accountId, str serverId, str clientKey, str version, str accountName"},
    {kClient, 16, "CMSG_SendPlayerPower", "ints powers"},
    {kClient, 17, "CMSG_SendUpdatePlayerEnergy", ""},
    {kClient, 21, "CMSG_SendPlayerPlan", "i32 planId, i32 isPve, i32 isChosen, str plan, i32 power"},
    {kClient, 25, "CMSG_SendPlayerNickName", "str name"},
    {kClient, 35, "CMSG_SendUpdateGuide", "i32 guide"},
    {kClient, 37, "CMSG_SendBuyEnergy", ""},
    {kClient, 46, "CMSG_SendGMCommand", "str command"},
    {kClient, 47, "CMSG_SendLoadCountryData", ""},
    {kClient, 48, "CMSG_SendSetDefaultCountry", "i32 country"},
    {kClient, 49, "CMSG_SendUnlockCountry", "i32 country, i32 useKey"},
    {kClient, 50, "CMSG_SendUpgradeCountry", "i32 country"},
    {kClient, 51, "CMSG_SendLoadRecordData", ""},
    {kClient, 91, "CMSG_SendUpgradeLineUp", "i32 value"},
    {kClient, 94, "CMSG_SendBuyBattleBuff", "i32 buffId"},
    {kServer, 1,  "SMSG_OnServerErrorMessage", "i32 code, str message"},
    {kServer, 2,  "SMSG_OnPacketAcknowledge", "list<PacketAcknowledge> acks"},
    {kServer, 3,  "SMSG_OnPong", "str time"},
    {kServer, 5,  "SMSG_OnSendZipData", "bytes bytes"},
    {kServer, 6,  "SMSG_OnServerTime", "str time"},
    {kServer, 7,  "SMSG_OnKickout", "i32 reason"},
    {kServer, 8,  "SMSG_OnLoginError", "i32 code, str userId"},
    {kServer, 9,  "SMSG_OnCreatePlayer", "i32 result, i32 playerId, str name"},
    {kServer, 10, "SMSG_OnPlayerData", "rec<PlayerData> player"},
    {kServer, 21, "SMSG_OnPlanData", "i32 result, rec<PlanData> plan"},
    {kServer, 25, "SMSG_OnGlobalConfig", "i32 result, rec<GlobalConfigData> config"},
    {kServer, 38, "SMSG_OnPlayerNickName", "i32 result"},
    {kServer, 39, "SMSG_OnLoadCountryData", "i32 result, rec<PlayerCountryData> country"},
    {kServer, 40, "SMSG_OnSetDefaultCountry", "i32 result"},
    {kServer, 41, "SMSG_OnUnlockCountry", "i32 result"},
    {kServer, 42, "SMSG_OnUpgradeCountry", "i32 result"},
    {kServer, 43, "SMSG_OnLoadRecordData", "i32 result, rec<RecordData> record"},

    // tanks, components and generals
    {kClient, 5,  "CMSG_SendLoadTankData", ""},
    {kClient, 6,  "CMSG_SendLoadTankDataById", "i32 id"},
    {kClient, 7,  "CMSG_SendUpgradeTank", "i32 tankId"},
    {kClient, 8,  "CMSG_SendUnlockTank", "i32 tankId"},
    {kClient, 9,  "CMSG_SendLoadGeneralData", ""},
    {kClient, 10, "CMSG_SendLoadGeneralDataById", "i32 id"},
    {kClient, 11, "CMSG_SendGeneralLottery", "i32 lotteryType, i32 card"},
    {kClient, 12, "CMSG_SendLoadGeneralLotteryData", ""},
    {kClient, 13, "CMSG_SendGeneralSoldierUpgrade", "i32 slot"},
    {kClient, 14, "CMSG_SendUpgradeComponentLevel", "i32 tankId, i32 slot"},
    {kClient, 15, "CMSG_SendGeneralSplit", "i32 generalId"},
    {kClient, 42, "CMSG_SendUpgradeGeneral", "str generalId, strs consumedIds"},
    {kClient, 54, "CMSG_SendLotteryTankSkill", "i32 tankId, i32 poolIndex, i32 unlock"},
    {kClient, 55, "CMSG_SendLotteryGeneralProp", "i32 extra1, i32 extra2"},
    {kClient, 56, "CMSG_SendChangeTankSkill", "i32 tankId, i32 skillId"},
    {kClient, 57, "CMSG_SendChangeGeneralProp", "i32 extra1, i32 extra2, i32 extra3"},
    {kClient, 63, "CMSG_SendUnlockComponent", "i32 tankId"},
    {kClient, 64, "CMSG_SendSetComponent", "i32 tankId, i32 slot, i32 componentId"},
    {kClient, 65, "CMSG_SendUnsetComponent", "i32 tankId, i32 slot, i32 mode"},
    {kClient, 66, "CMSG_SendUnlockGeneralSlot", ""},
    {kClient, 71, "CMSG_SendUpgradeGeneralStage", "str generalId, strs consumedIds"},
    {kClient, 72, "CMSG_SendUpgradeGeneralSkillLevel", "str generalId"},
    {kClient, 90, "CMSG_SendCheckNewTank", "i32 tankId"},
    {kServer, 11, "SMSG_OnTankData", "i32 result, list<TankData> tanks, i32 partial"},
    {kServer, 12, "SMSG_OnGeneralData", "i32 result, list<GeneralData> generals, i32 partial"},
    {kServer, 13, "SMSG_OnUpgradeTank", "i32 result"},
    {kServer, 14, "SMSG_OnUnlockTank", "i32 result"},
    {kServer, 15, "SMSG_OnGeneralLottery", "i32 result, i32 lotteryType, i32 index, list<GeneralData> generals"},
    {kServer, 16, "SMSG_OnGeneralLotteryData", "rec<GeneralLotteryData> lottery"},
    {kServer, 17, "SMSG_OnGeneralSoldierUpgrade", "i32 slot, i32 level"},
    {kServer, 18, "SMSG_OnUpgradeComponentLevel", "i32 result"},
    {kServer, 35, "SMSG_OnUpgradeGeneral", "i32 result"},
    {kServer, 45, "SMSG_OnLotteryTankSkill", "i32 result, i32 skillId, i32 unlock"},
    {kServer, 46, "SMSG_OnLotteryGeneralProp", "i32 result, i32 extra2, i32 extra3, i32 extra4"},
    {kServer, 52, "SMSG_OnUpgradeGeneralStage", "i32 result"},
    {kServer, 53, "SMSG_OnUpgradeGeneralSkillLevel", "i32 result"},
    {kServer, 66, "SMSG_OnComponentData", "i32 result, list<StuffCompData> components"},

    // campaign and PvP ladder
    {kClient, 18, "CMSG_SendPveOver", "rec<PveResult> pveResult"},
    {kClient, 19, "CMSG_SendPveChat", "i32 stageId, i32 kind"},
    {kClient, 20, "CMSG_SendGetPveReward", "i32 chapterId, i32 chest"},
    {kClient, 22, "CMSG_SendSearchPvpDataByUserId", "str userId"},
    {kClient, 23, "CMSG_SendOpenChest", "i32 extra1"},
    {kClient, 27, "CMSG_SendSearchPvpDatas", "i32 refresh"},
    {kClient, 28, "CMSG_SendLoadPlayerPvpInfo", ""},
    {kClient, 29, "CMSG_SendLoadPvpRanking", ""},
    {kClient, 30, "CMSG_SendPvpStart", "str extra1"},
    {kClient, 31, "CMSG_SendPvpOver", "str opponentId, rec<PvpResult> pvpResult"},
    {kClient, 32, "CMSG_SendPvpCancel", "str opponentId"},
    {kClient, 36, "CMSG_SendPveStart", "str stageId"},
    {kClient, 43, "CMSG_SendChapterState", "i32 chapterId, i32 status"},
    {kClient, 45, "CMSG_SendCheckPvpDailyReward", ""},
    {kClient, 52, "CMSG_SendLoadChapterData", ""},
    {kClient, 60, "CMSG_SendRaid", "i32 count, i32 stageId"},
    {kClient, 98, "CMSG_SendChangePvpSide", "i32 border"},
    {kServer, 19, "SMSG_OnPveData", "i32 result, list<PveData> stages"},
    {kServer, 20, "SMSG_OnPveRewardData", "i32 result, list<PveRewardData> rewards"},
    {kServer, 22, "SMSG_OnPvpData", "i32 result, rec<PvpData> pvp"},
    {kServer, 23, "SMSG_OnOpenChest", "i32 result, i32 extra2"},
    {kServer, 27, "SMSG_OnPvpDatas", "i32 result, list<PvpUser> users"},
    {kServer, 28, "SMSG_OnPlayerPvpInfo", "i32 result, rec<PvpInfo> info"},
    {kServer, 29, "SMSG_OnPvpRanking", "list<PvpUser> users"},
    {kServer, 37, "SMSG_OnPvpDailyReward", "i32 rewardId"},
    {kServer, 44, "SMSG_OnLoadChapterData", "i32 result, list<ChapterData> chapters"},
    {kServer, 48, "SMSG_OnRaid", "i32 result, list<RaidData> raids, i32 coupons, i32 cash"},
    {kServer, 51, "SMSG_OnPveOver", "i32 result, rec<RaidData> reward"},

    // conquest, robbery and hard stages
    {kClient, 74,  "CMSG_SendLoadConquestData", ""},
    {kClient, 75,  "CMSG_SendStartConquest", "ints tankIds"},
    {kClient, 76,  "CMSG_SendConquestOver", "rec<PvpResult> result"},
    {kClient, 77,  "CMSG_SendGetConquestReward", "i32 rewardIndex"},
    {kClient, 78,  "CMSG_SendRefreshConquestData", ""},
    {kClient, 79,  "CMSG_SendLoadRobberyData", ""},
    {kClient, 80,  "CMSG_SendOpenCompany", "i32 companyId"},
    {kClient, 81,  "CMSG_SendSearchRobbery", ""},
    {kClient, 82,  "CMSG_SendRobberyReward", "str recordId"},
    {kClient, 83,  "CMSG_SendRobberyStart", "str targetUserId"},
    {kClient, 84,  "CMSG_SendRobberyOver", "str targetUserId, rec<PvpResult> result"},
    {kClient, 86,  "CMSG_SendSearchEnemyData", "str targetUserId, i32 searchType"},
    {kClient, 87,  "CMSG_SendUpdateOil", ""},
    {kClient, 99,  "CMSG_SendLoadHardData", ""},
    {kClient, 100, "CMSG_SendStartHard", "str stageDigest"},
    {kClient, 101, "CMSG_SendHardOver", "rec<PvpResult> result"},
    {kClient, 102, "CMSG_SendGetHardReward", "i32 boxIndex"},
    {kClient, 103, "CMSG_SendRefreshHardData", ""},
    {kServer, 54, "SMSG_OnLoadConquestData", "i32 result, rec<ConquestData> conquest"},
    {kServer, 55, "SMSG_OnStartConquest", "i32 result"},
    {kServer, 56, "SMSG_OnConquestOver", "i32 result, rec<RaidData> reward"},
    {kServer, 57, "SMSG_OnGetConquestReward", "i32 result, rec<RaidData> reward"},
    {kServer, 58, "SMSG_OnRefreshConquestData", "i32 result"},
    {kServer, 59, "SMSG_OnLoadRobberyData", "i32 result, rec<RobberyData> robbery"},
    {kServer, 60, "SMSG_OnOpenCompany", "i32 result, rec<CompanyData> company"},
    {kServer, 61, "SMSG_OnSearchRobbery", "i32 result, rec<CompanyData> company"},
    {kServer, 62, "SMSG_OnRobberyReward", "i32 result, str extra, i32 moneyType, i32 money, i32 cash"},
    {kServer, 63, "SMSG_OnRobberyStart", "i32 result"},
    {kServer, 64, "SMSG_OnRobberyOver", "i32 result, i32 moneyType, i32 money, i32 stars"},
    {kServer, 65, "SMSG_OnSearchEnemyData", "i32 result, rec<EnemyData> enemy, i32 found"},
    {kServer, 70, "SMSG_OnHardData", "i32 result, rec<HardData> hard"},
    {kServer, 71, "SMSG_OnStartHard", "i32 result"},
    {kServer, 72, "SMSG_OnHardOver", "i32 result, rec<RaidData> reward"},
    {kServer, 73, "SMSG_OnGetHardReward", "i32 result, rec<RaidData> reward"},
    {kServer, 74, "SMSG_OnRefreshHardData", "i32 result"},

    // bag, shops, VIP, missions, sign-in, mail, gift codes, notices, campaigns, questions
    {kClient, 24, "CMSG_SendGetLoginReward", ""},
    {kClient, 26, "CMSG_SendQuestionAnswer", "i32 stageId, str answers"},
    {kClient, 33, "CMSG_SendLoadMissionList", ""},
    {kClient, 34, "CMSG_SendFinishMission", "i32 missionId"},
    {kClient, 38, "CMSG_SendTrade", "i32 tradeType, i32 target"},
    {kClient, 39, "CMSG_SendLoadMailTitles", "i32 firstLoad"},
    {kClient, 40, "CMSG_SendLoadMailContent", "str mailId"},
    {kClient, 41, "CMSG_SendGetMailReward", "str mailId"},
    {kClient, 44, "CMSG_SendExchangeCode", "i32 codeType, str code"},
    {kClient, 53, "CMSG_SendBuyThingsByShopID", "i32 shopItemId"},
    {kClient, 58, "CMSG_SendLoadSignInData", ""},
    {kClient, 59, "CMSG_SendSignIn", "i32 signType, i32 value"},
    {kClient, 61, "CMSG_SendLoadVipData", ""},
    {kClient, 62, "CMSG_SendLoadBagData", ""},
    {kClient, 67, "CMSG_SendUpdateMission", "i32 kind, i32 count"},
    {kClient, 68, "CMSG_SendSaleBag", "i32 bagType, i32 itemId, i32 count"},
    {kClient, 69, "CMSG_SendMixBag", "i32 bagType, i32 itemId"},
    {kClient, 70, "CMSG_SendGetActiveReward", "i32 boxIndex"},
    {kClient, 73, "CMSG_SendGetFirstBuyReward", ""},
    {kClient, 85, "CMSG_SendGetVipReward", "i32 vipLevel"},
    {kClient, 88, "CMSG_SendLoadNoticeData", ""},
    {kClient, 89, "CMSG_SendReadNotice", "i32 noticeId"},
    {kClient, 92, "CMSG_SendLoadCampaignData", ""},
    {kClient, 93, "CMSG_SendReadCampaign", "i32 campaignId"},
    {kClient, 95, "CMSG_SendLoadShopData", "i32 shopType"},
    {kClient, 96, "CMSG_SendRefreshShop", "i32 shopType"},
    {kClient, 97, "CMSG_SendBuyShopGoods", "i32 shopType, i32 toolId"},
    {kServer, 24, "SMSG_OnLoginReward", "i32 result, i32 extra"},
    {kServer, 26, "SMSG_OnQuestionStagesData", "i32 result, ints stageIds"},
    {kServer, 30, "SMSG_OnUpdateMissionList", "list<MissionData> missions"},
    {kServer, 31, "SMSG_OnTrade", "i32 result, i32 extra1, i32 extra2, i32 costType, i32 cost, i32 gain, i32 crit"},
    {kServer, 32, "SMSG_OnLoadMailTitles", "i32 result, list<MailData> mails"},
    {kServer, 33, "SMSG_OnLoadMailContent", "i32 result, str mailId, str content"},
    {kServer, 34, "SMSG_OnGetMailReward", "i32 result, str mailId"},
    {kServer, 36, "SMSG_OnExchangeCode", "i32 result, i32 extra, list<StuffData> rewards"},
    {kServer, 47, "SMSG_OnLoadSignInData", "i32 result, rec<SignInData> signIn"},
    {kServer, 49, "SMSG_OnLoadVipData", "i32 result, rec<VipData> vip"},
    {kServer, 50, "SMSG_OnLoadBagData", "i32 result, rec<BagData> bag"},
    {kServer, 67, "SMSG_OnNoticeData", "i32 result, ints noticeIds"},
    {kServer, 68, "SMSG_OnCampaignData", "i32 result, list<CampaignData> campaigns"},
    {kServer, 69, "SMSG_OnShopData", "i32 result, list<ShopData> shops"},
};
// clang-format on

// ---- the declared side, rendered the same way -------------------------------------------

template <class R>
const char* recordName();
// The name is the text written in the record list, without a namespace, which is how the table
// spells it. The general template above has no body, so a record used in a message but absent from
// the list fails to link.
#define RECORD_NAME_(Name)                            \
    template <>                                       \
    [[maybe_unused]] const char* recordName<Name>() { \
        return #Name;                                 \
    }
// Makes one specialization for each record of the schema. It has to come before the TypeName
// templates for lists and records, which call recordName.
NET_PROTOCOL_GAME_RECORDS(RECORD_NAME_)
#undef RECORD_NAME_

template <class T>
struct TypeName;
// The general TypeName is declared without a definition, so a message field of a type that has no
// entry here does not compile. A new kind of field therefore needs a specialization here and the
// two sample functions further down.
template <>
struct TypeName<int> {
    static std::string get() { return "i32"; }
};
template <>
struct TypeName<unsigned int> {
    static std::string get() { return "u32"; }
};
template <>
struct TypeName<std::string> {
    static std::string get() { return "str"; }
};
// A list of plain numbers has its own word because its items are bare ints, not records.
template <>
struct TypeName<IntList> {
    static std::string get() { return "ints"; }
};
// Kept apart from ints: both start with a count, but here one item is one byte and not four.
template <>
struct TypeName<Bytes> {
    static std::string get() { return "bytes"; }
};
template <>
struct TypeName<StringList> {
    static std::string get() { return "strs"; }
};
// Matches a list of any record and puts the record's name between the brackets, as in
// list<TankData>.
template <class R>
struct TypeName<RecordList<R>> {
    static std::string get() { return std::string("list<") + recordName<R>() + ">"; }
};
// A single record lies in the body without a count before it. list and rec must therefore read
// differently, even for the same record.
template <class R>
struct TypeName<RecordPtr<R>> {
    static std::string get() { return std::string("rec<") + recordName<R>() + ">"; }
};

// Renders the fields of a message in the table's notation from the descriptors that fields()
// returns. For the login error it first adds "i32 code", then ", str userId". A message without
// fields gives an empty text, which matches the empty entry.
template <class M>
std::string declaredFields() {
    std::string out;
    // The fold over the comma operator runs from left to right, so the text follows the declared
    // order. Each descriptor arrives as a const reference, and the reference has to be stripped
    // before its Type can be named.
    std::apply(
        [&](const auto&... f) {
            ((out += (out.empty() ? "" : ", ") +
                     TypeName<typename std::remove_cvref_t<decltype(f)>::Type>::get() + " " +
                     f.name),
             ...);
        },
        M::fields());
    return out;
}

// The name and the rendered fields of one declared class, held as text so that classes of
// different types fit in one map.
struct Declared {
    std::string name;
    std::string fields;
};

// Calls f(std::type_identity<M>{}) for every type of a type list.
template <class List, class F>
void forEachType(F f) {
    // The lambda is called at once with the indices 0 to size - 1 and calls f for each type in
    // list order. The type travels in an empty tag, so neither the list nor a message is
    // constructed; the caller gets the type back from decltype of its argument.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::type_identity<std::tuple_element_t<I, List>>{}), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<List>>{});
}

TEST(MessageCatalogue, everyDeclaredMessageMatchesItsEntryAndEveryEntryIsDeclared) {
    // Keyed by direction and id, since the id alone would let a server message replace a client
    // message.
    std::map<std::pair<Direction, int>, Declared> declared;
    forEachType<AllClientMessages>([&](auto t) {
        using M = typename decltype(t)::type;
        // Two client classes with the same id would land on the same key, the second replacing the
        // first. The count checked below would then fall short.
        declared[{kClient, M::kId}] = Declared{M::kName, declaredFields<M>()};
    });
    forEachType<AllServerMessages>([&](auto t) {
        using M = typename decltype(t)::type;
        declared[{kServer, M::kId}] = Declared{M::kName, declaredFields<M>()};
    });

    // 103 client messages and 73 server messages. A message added to the schema needs an entry in
    // the table and a new total in both of these lines.
    EXPECT_EQ(declared.size(), 176u);
    EXPECT_EQ(kCatalogue.size(), 176u);
    // With equal totals, no key listed twice and each entry found among the declared classes, the
    // two sides hold the same messages. That is why no second loop over the declared map is
    // needed.
    std::set<std::pair<Direction, int>> seen;
    for (const Entry& e : kCatalogue) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(seen.insert({e.direction, e.id}).second) << "entry listed twice";
        const auto it = declared.find({e.direction, e.id});
        // Stops the test here, because the lines below read through the iterator. A mismatch in
        // name or fields lets the loop go on to the next entry.
        ASSERT_NE(it, declared.end()) << "no message declared with this id";
        EXPECT_EQ(it->second.name, e.name);
        EXPECT_EQ(it->second.fields, e.fields);
        // The name is stated a third time in the id enumerations. It has to be looked up in the
        // one for the right direction, as most ids exist in both.
        const char* named = e.direction == kClient ? _EMSG_ServerInterface::getName(e.id)
                                                   : _EMSG_ServerEvent::getName(e.id);
        ASSERT_NE(named, nullptr);
        EXPECT_STREQ(named, e.name);
    }
}

// ---- every server message decodes a frame built from its fields ---------------------

// A distinct value per field position, encoded by the test's own builder.
[[maybe_unused]] void appendSample(wire_test::Builder& b, int, int pos) { b.i32(1000 + pos); }
// The overload is chosen by the type of the field, and its value is not looked at. The base of
// 2000 keeps an unsigned field apart from a signed one at the same position.
[[maybe_unused]] void appendSample(wire_test::Builder& b, unsigned int, int pos) {
    b.i32(2000 + pos);
}
// The position is part of the text, so two text fields that were swapped on decoding would not
// match.
[[maybe_unused]] void appendSample(wire_test::Builder& b, const std::string&, int pos) {
    b.str("s" + std::to_string(pos));
}
// Two different numbers, so the order inside the list is checked along with its length.
[[maybe_unused]] void appendSample(wire_test::Builder& b, const IntList&, int pos) {
    b.ints({pos, pos + 1});
}
// The count is written by hand before the raw bytes. The zero byte would cut the data short if it
// were handled as text, and 0xff would come out wrong if it were widened as a signed value.
[[maybe_unused]] void appendSample(wire_test::Builder& b, const Bytes&, int pos) {
    b.i32(3).raw({static_cast<unsigned char>(pos), 0x00, 0xff});
}
// The second text is empty, which checks that an empty item is kept in the list and that reading
// goes on at the right byte after it.
[[maybe_unused]] void appendSample(wire_test::Builder& b, const StringList&, int pos) {
    b.i32(2).str("a" + std::to_string(pos)).str("");
}
// Unlike the other samples, these bytes come from the record's own encoder. They show that a
// record sits in the right place in a message and reads back equal, but they do not check the
// layout inside the record against a second source.
template <class R>
wire_test::ByteVec defaultRecordBytes() {
    const R record;
    // Exactly as large as the record says it needs, since any spare byte would shift the fields
    // that follow it in the frame.
    wire_test::ByteVec bytes(static_cast<std::size_t>(record.size()));
    record.toBuffer(reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size()));
    return bytes;
}
// A count of 2 and two equal records. The second is read correctly only if the first used up
// exactly its own bytes.
template <class R>
[[maybe_unused]] void appendSample(wire_test::Builder& b, const RecordList<R>&, int) {
    b.i32(2).raw(defaultRecordBytes<R>()).raw(defaultRecordBytes<R>());
}
// The record alone, without a count. The pointer passed in is not followed; it serves to pick the
// record type.
template <class R>
[[maybe_unused]] void appendSample(wire_test::Builder& b, const RecordPtr<R>&, int) {
    b.raw(defaultRecordBytes<R>());
}

// The expectSample functions mirror appendSample type by type and have to state the same values.
// Changing a sample in one of them means changing its partner.
[[maybe_unused]] void expectSample(int v, int pos) { EXPECT_EQ(v, 1000 + pos); }
[[maybe_unused]] void expectSample(unsigned int v, int pos) {
    EXPECT_EQ(v, 2000u + static_cast<unsigned>(pos));
}
[[maybe_unused]] void expectSample(const std::string& v, int pos) {
    EXPECT_EQ(v, "s" + std::to_string(pos));
}
// The same pair of numbers that was written, in the same order; at position 2 that is 2 and 3.
[[maybe_unused]] void expectSample(const IntList& v, int pos) {
    EXPECT_EQ(v, (IntList{pos, pos + 1}));
}
// Compares all three bytes, so data that ended at the zero would fail by its length.
[[maybe_unused]] void expectSample(const Bytes& v, int pos) {
    EXPECT_EQ(v, (Bytes{static_cast<unsigned char>(pos), 0x00, 0xff}));
}
[[maybe_unused]] void expectSample(const StringList& v, int pos) {
    EXPECT_EQ(v, (StringList{"a" + std::to_string(pos), ""}));
}
template <class R>
[[maybe_unused]] void expectSample(const RecordList<R>& v, int) {
    // Leaves this function when the size is wrong, so that the two items below are not read from a
    // shorter list.
    ASSERT_EQ(v.size(), 2u);
    // The pointers are tested before they are followed, and the records are compared by content
    // with a newly made one.
    EXPECT_TRUE(v[0] && v[1] && *v[0] == R() && *v[1] == R());
}
template <class R>
[[maybe_unused]] void expectSample(const RecordPtr<R>& v, int) {
    // A null pointer ends the check here, before the next line follows it.
    ASSERT_TRUE(v);
    EXPECT_TRUE(*v == R());
}

// Builds the frame with eight zero bytes where the header belongs. The header is filled in
// afterwards by withHeader, so a caller can lengthen or cut the body first and still get a
// matching size word.
template <class M>
std::string sampleFrame() {
    // Supplies the type of each field to the overloads; the values written come from the field's
    // position.
    const M shape;
    wire_test::Builder body;
    std::apply([&](const auto&... f) { (appendSample(body, shape.*(f.member), f.position), ...); },
               M::fields());
    return std::string(8, '\0') + std::string(body.bytes().begin(), body.bytes().end());
}

// Writes the size and id words over the first eight bytes and leaves the body alone. The size is
// that of the whole frame: a kick-out has one int, so its words are 12 and 7. The frame passed in
// must already have its eight header bytes, because they are replaced and not inserted.
std::string withHeader(std::string frame, int id) {
    const wire_test::ByteVec header =
        wire_test::Builder().i32(static_cast<int>(frame.size())).i32(id).bytes();
    frame.replace(0, 8, std::string(header.begin(), header.end()));
    return frame;
}

// Takes one server message through a full decode, then through two frames that are one byte off.
// The class is found by the id in the header, as for a real frame, and the decoded fields are
// compared with the samples that went in.
template <class M>
void decodeSample() {
    SCOPED_TRACE(M::kName);
    protocol_test::RecordingClient client;
    const std::string frame = withHeader(sampleFrame<M>(), M::kId);

    NetEvent* event = client.read(frame);
    ASSERT_NE(event, nullptr);
    // Compares addresses, not characters: the message has to return the very text that the id
    // enumeration holds.
    EXPECT_EQ(event->getEventId(), _EMSG_ServerEvent::getName(M::kId));  // the same pointer
    // read hands back a general event. The cast shows that this id is tied to class M, and a null
    // result ends the check before any field is read.
    M* message = dynamic_cast<M*>(event);
    ASSERT_NE(message, nullptr);
    // Walks the same descriptors as sampleFrame, so each field is checked against the value
    // written for its own position.
    std::apply([&](const auto&... f) { (expectSample(message->*(f.member), f.position), ...); },
               M::fields());
    delete event;

    // The byte is added before the header is written, so the size word agrees with the length. The
    // frame is refused because a byte is left over after the last field, not because its size is
    // wrong.
    std::string longer = withHeader(sampleFrame<M>() + std::string(1, '\x01'), M::kId);
    EXPECT_EQ(client.read(longer), nullptr);
    // A bare header has no body to cut, and a shorter one would test the header check instead of
    // the fields.
    if (frame.size() > 8) {
        // The size word is again correct for the shortened frame, so it is the last field that
        // runs out of bytes.
        const std::string shorter = withHeader(frame.substr(0, frame.size() - 1), M::kId);
        EXPECT_EQ(client.read(shorter), nullptr);
    }
}

TEST(MessageCatalogue, everyServerMessageDecodesAFrameOfItsFieldsAndRefusesOneByteMoreOrLess) {
    // Covers both the events that were decoded and deleted and the messages that were dropped
    // halfway when a frame was refused. If the count differs at the end, one of them was not
    // released.
    const size_t live = engine::EngineObject::liveCount();
    forEachType<AllServerMessages>([](auto t) { decodeSample<typename decltype(t)::type>(); });
    EXPECT_EQ(engine::EngineObject::liveCount(), live);
}

}  // namespace
