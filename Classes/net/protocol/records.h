// The 39 records of the game schema, and a list of them for code that visits
// every record type (tests, fuzzing, tools).
#pragma once

#include <tuple>

#include "net/protocol/records_battle_modes.h"
#include "net/protocol/records_player_army.h"

namespace net::protocol::game {

// clang-format off
#define NET_PROTOCOL_GAME_RECORDS(X)                                                     \
    /* the player and the army */                                                        \
    X(PacketAcknowledge) X(PlayerData) X(PlayerCountryData) X(PlanData)                  \
    X(GlobalConfigData) X(RecordData) X(IdNumData) X(ComponentProData) X(ComponentData)  \
    X(TankData) X(GeneralData) X(GeneralLotteryData) X(StuffData) X(StuffCompData)       \
    /* battles, modes and services */                                                    \
    X(PveData) X(PveResult) X(ChapterData) X(PveRewardData) X(RaidData)                  \
    X(PvpUser) X(PvpGeneralData) X(PvpTankData) X(PvpData) X(PvpInfo) X(PvpResult)       \
    X(EnemyData) X(ConquestData) X(HardData) X(CompanyData) X(RobberyData)               \
    X(BagData) X(VipData) X(GoodsData) X(ShopData) X(MissionData) X(CompleteData)        \
    X(CampaignData) X(MailData) X(SignInData)
// clang-format on

namespace detail {
template <class Ignored, class... R>
struct RecordTypeList {
    using type = std::tuple<R...>;
};
}  // namespace detail

#define NET_PROTOCOL_RECORD_TYPE_(Name) , Name
// Every record type as a type list (std::tuple_element_t<i, AllRecords>).
using AllRecords =
    detail::RecordTypeList<void NET_PROTOCOL_GAME_RECORDS(NET_PROTOCOL_RECORD_TYPE_)>::type;
#undef NET_PROTOCOL_RECORD_TYPE_
static_assert(std::tuple_size_v<AllRecords> == 39);

}  // namespace net::protocol::game
