// Messages of the tanks, their components, the generals and the lottery.
//
// Each message is its body fields in wire order (position, type, name); see
// message.h for what a declaration generates. Fields named extra<position> are
// carried and not interpreted by the client.
#pragma once

#include "net/protocol/message.h"

namespace net::protocol::game {

// clang-format off

// id, message
#define NET_PROTOCOL_GAME_ARMY_CLIENT_MESSAGES(X) \
    X(5,  LoadTankData)                            \
    X(6,  LoadTankDataById)                        \
    X(7,  UpgradeTank)                             \
    X(8,  UnlockTank)                              \
    X(9,  LoadGeneralData)                         \
    X(10, LoadGeneralDataById)                     \
    X(11, GeneralLottery)                          \
    X(12, LoadGeneralLotteryData)                  \
    X(13, GeneralSoldierUpgrade)                   \
    X(14, UpgradeComponentLevel)                   \
    X(15, GeneralSplit)                            \
    X(42, UpgradeGeneral)                          \
    X(54, LotteryTankSkill)                        \
    X(55, LotteryGeneralProp)                      \
    X(56, ChangeTankSkill)                         \
    X(57, ChangeGeneralProp)                       \
    X(63, UnlockComponent)                         \
    X(64, SetComponent)                            \
    X(65, UnsetComponent)                          \
    X(66, UnlockGeneralSlot)                       \
    X(71, UpgradeGeneralStage)                     \
    X(72, UpgradeGeneralSkillLevel)                \
    X(90, CheckNewTank)

#define NET_PROTOCOL_GAME_ARMY_SERVER_MESSAGES(X) \
    X(11, TankData)                                \
    X(12, GeneralData)                             \
    X(13, UpgradeTank)                             \
    X(14, UnlockTank)                              \
    X(15, GeneralLottery)                          \
    X(16, GeneralLotteryData)                      \
    X(17, GeneralSoldierUpgrade)                   \
    X(18, UpgradeComponentLevel)                   \
    X(35, UpgradeGeneral)                          \
    X(45, LotteryTankSkill)                        \
    X(46, LotteryGeneralProp)                      \
    X(52, UpgradeGeneralStage)                     \
    X(53, UpgradeGeneralSkillLevel)                \
    X(66, ComponentData)

// ---- client to server ----------------------------------------------------------------
// tankId: a tank configuration id; slot: a component slot 0 to 3 (soldier
// messages: a soldier index 0 to 3); generalId as text: a general record id.

#define NET_PROTOCOL_FIELDS_SendLoadTankData(F)

#define NET_PROTOCOL_FIELDS_SendLoadTankDataById(F) \
    F(1, int, id)

#define NET_PROTOCOL_FIELDS_SendUpgradeTank(F) \
    F(1, int, tankId)

#define NET_PROTOCOL_FIELDS_SendUnlockTank(F) \
    F(1, int, tankId)

#define NET_PROTOCOL_FIELDS_SendLoadGeneralData(F)

#define NET_PROTOCOL_FIELDS_SendLoadGeneralDataById(F) \
    F(1, int, id)

// lotteryType 0 to 6; card: the touched card of a single draw, else 1.
#define NET_PROTOCOL_FIELDS_SendGeneralLottery(F) \
    F(1, int, lotteryType)                         \
    F(2, int, card)

#define NET_PROTOCOL_FIELDS_SendLoadGeneralLotteryData(F)

#define NET_PROTOCOL_FIELDS_SendGeneralSoldierUpgrade(F) \
    F(1, int, slot)

#define NET_PROTOCOL_FIELDS_SendUpgradeComponentLevel(F) \
    F(1, int, tankId)                                     \
    F(2, int, slot)

// The record id of the general decomposed.
#define NET_PROTOCOL_FIELDS_SendGeneralSplit(F) \
    F(1, int, generalId)

#define NET_PROTOCOL_FIELDS_SendUpgradeGeneral(F) \
    F(1, std::string, generalId)                   \
    F(2, StringList,  consumedIds)

// unlock: 1 the free draw that unlocks the skill, 0 a paid redraw.
#define NET_PROTOCOL_FIELDS_SendLotteryTankSkill(F) \
    F(1, int, tankId)                                \
    F(2, int, poolIndex)                             \
    F(3, int, unlock)

#define NET_PROTOCOL_FIELDS_SendLotteryGeneralProp(F) \
    F(1, int, extra1)                                  \
    F(2, int, extra2)

#define NET_PROTOCOL_FIELDS_SendChangeTankSkill(F) \
    F(1, int, tankId)                               \
    F(2, int, skillId)

#define NET_PROTOCOL_FIELDS_SendChangeGeneralProp(F) \
    F(1, int, extra1)                                 \
    F(2, int, extra2)                                 \
    F(3, int, extra3)

#define NET_PROTOCOL_FIELDS_SendUnlockComponent(F) \
    F(1, int, tankId)

// componentId: the record id of a component in the bag.
#define NET_PROTOCOL_FIELDS_SendSetComponent(F) \
    F(1, int, tankId)                            \
    F(2, int, slot)                              \
    F(3, int, componentId)

// mode: 1 destroys the component, 2 keeps it in the bag against the removal price.
#define NET_PROTOCOL_FIELDS_SendUnsetComponent(F) \
    F(1, int, tankId)                              \
    F(2, int, slot)                                \
    F(3, int, mode)

#define NET_PROTOCOL_FIELDS_SendUnlockGeneralSlot(F)

#define NET_PROTOCOL_FIELDS_SendUpgradeGeneralStage(F) \
    F(1, std::string, generalId)                        \
    F(2, StringList,  consumedIds)

#define NET_PROTOCOL_FIELDS_SendUpgradeGeneralSkillLevel(F) \
    F(1, std::string, generalId)

#define NET_PROTOCOL_FIELDS_SendCheckNewTank(F) \
    F(1, int, tankId)

// ---- server to client ----------------------------------------------------------------

// partial: non-zero when the list adds to the roster rather than replacing it.
#define NET_PROTOCOL_FIELDS_OnTankData(F) \
    F(1, int,                  result)     \
    F(2, RecordList<TankData>, tanks)      \
    F(3, int,                  partial)

#define NET_PROTOCOL_FIELDS_OnGeneralData(F) \
    F(1, int,                     result)     \
    F(2, RecordList<GeneralData>, generals)   \
    F(3, int,                     partial)

#define NET_PROTOCOL_FIELDS_OnUpgradeTank(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnUnlockTank(F) \
    F(1, int, result)

// index: the position of the entry won in a single draw.
#define NET_PROTOCOL_FIELDS_OnGeneralLottery(F) \
    F(1, int,                     result)        \
    F(2, int,                     lotteryType)   \
    F(3, int,                     index)         \
    F(4, RecordList<GeneralData>, generals)

#define NET_PROTOCOL_FIELDS_OnGeneralLotteryData(F) \
    F(1, RecordPtr<GeneralLotteryData>, lottery)

#define NET_PROTOCOL_FIELDS_OnGeneralSoldierUpgrade(F) \
    F(1, int, slot)                                     \
    F(2, int, level)

#define NET_PROTOCOL_FIELDS_OnUpgradeComponentLevel(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnUpgradeGeneral(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnLotteryTankSkill(F) \
    F(1, int, result)                              \
    F(2, int, skillId)                             \
    F(3, int, unlock)

#define NET_PROTOCOL_FIELDS_OnLotteryGeneralProp(F) \
    F(1, int, result)                                \
    F(2, int, extra2)                                \
    F(3, int, extra3)                                \
    F(4, int, extra4)

#define NET_PROTOCOL_FIELDS_OnUpgradeGeneralStage(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnUpgradeGeneralSkillLevel(F) \
    F(1, int, result)

#define NET_PROTOCOL_FIELDS_OnComponentData(F)      \
    F(1, int,                       result)         \
    F(2, RecordList<StuffCompData>, components)

// clang-format on

NET_PROTOCOL_GAME_ARMY_CLIENT_MESSAGES(NET_PROTOCOL_CLIENT_MESSAGE)
NET_PROTOCOL_GAME_ARMY_SERVER_MESSAGES(NET_PROTOCOL_SERVER_MESSAGE)

}  // namespace net::protocol::game
