// Sample data of the protocol benchmarks: a player's tank roster with every
// slot holding a component of two extra properties, and a player record.
#pragma once

#include <string>

#include "net/protocol/records.h"

namespace bench_data {

// Builds the same sample records on each call, with no random numbers or clock, so that frames
// made from them carry the same data from run to run: a list of count tanks whose fields vary only
// with the index, and one player record filled in place.
inline net::protocol::RecordList<net::protocol::game::TankData> tankRoster(int count) {
    using namespace net::protocol;
    using namespace net::protocol::game;
    RecordList<TankData> tanks;
    for (int i = 0; i < count; ++i) {
        auto t = makeRecord<TankData>();
        t->id = std::to_string(100000 + i);
        t->userId = "4200017";
        // The remainders keep the values in short repeating ranges: for i = 45, tankId is 1005,
        // level 5 and skillId 33.
        t->tankId = 1000 + i % 40;
        t->level = i % 10;
        t->skillId = 30 + i % 7;
        // The slots are written through without being assigned first, so a new TankData must
        // already hold a component in each of the four.
        for (auto* slot :
             {&t->componentSlot0, &t->componentSlot1, &t->componentSlot2, &t->componentSlot3}) {
            (*slot)->id = i + 1;
            (*slot)->componentId = 300 + i % 20;
            (*slot)->level = 3;
            for (int p = 0; p < 2; ++p) {
                auto prop = makeRecord<ComponentProData>();
                prop->property = p + 1;
                prop->value = 150;
                (*slot)->props.push_back(prop);
            }
        }
        tanks.push_back(t);
    }
    return tanks;
}

inline void fillPlayer(net::protocol::game::PlayerData& p) {
    p.id = "4200017";
    p.name = "\xe8\xbf\x9e\xe9\x95\xbf\xe9\x98\xbf\xe5\xbc\xba";  // a four-character name in UTF-8
    p.gm = 0;
    p.guide = 38;
    p.level = 27;
    p.coin = 182340;
    p.cash = 4210;
    p.industry = 9300;
    p.missionId = 10107;
    p.hardMissionId = 20031;
    p.power = 45210;
    p.experience = 7712;
    p.energy = 84;
    p.oil = 6;
    p.pvpMoney = 1320;
    p.loginReward = 1;
    p.onlineDays = 41;
    p.energyQuota = 120;
    p.energyTime = 212;
    p.oilTime = 1500;
    p.soldiers = {12, 9, 7, 4};
    p.soldierExperience = 3450;
    p.generalUnlock = 3;
}

}  // namespace bench_data
