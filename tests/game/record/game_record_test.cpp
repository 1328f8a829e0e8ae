// The statistics book: best ranks, keyed lists, the server's record landing
// field by field, the roster readers, and the reports of the army model.
#include "game/record/game_record.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "../mission/mission_fixture.h"
#include "game/general/general_manager.h"
#include "game/pvp/pvp_manager.h"
#include "net/protocol/record_pool.h"
#include "net/protocol/records.h"

namespace {

namespace proto = net::protocol::game;
using game::record::GameRecord;
using mission_test::MissionFixture;

using Entries = std::vector<std::pair<int, int>>;

// Turns a list into plain pairs, keeping order and repeated ids, so that one comparison covers
// both.
Entries entries(const GameRecord::IdValueList& list) {
    Entries out;
    for (const auto& e : list) out.emplace_back(e.id, e.value);
    return out;
}

// Appends one record per pair without merging equal ids, which lets tests send duplicates.
void fill(net::protocol::RecordList<proto::IdNumData>& list, const Entries& values) {
    for (auto [id, num] : values) {
        auto e = net::protocol::makeRecord<proto::IdNumData>();
        e->id = id;
        e->num = num;
        list.push_back(e);
    }
}

class GameRecordTest : public MissionFixture {};

TEST_F(GameRecordTest, BestRankAndLevelKeepTheLowestNonZero) {
    loadMissions({});
    // Both methods have the same signature, so one loop can call them through a member pointer.
    // Lower is better: after 50, the 80 is ignored and 20 takes over.
    for (auto add : {&GameRecord::addPvpRank, &GameRecord::addPvpLevel}) {
        std::vector<int> seen;
        for (int v : {50, 80, 20}) {
            (book()->*add)(v);
            const auto& r = book()->getGameRecord();
            // The pointer also selects which field to read back.
            seen.push_back(add == &GameRecord::addPvpRank ? r.pvpRank : r.pvpLevel);
        }
        EXPECT_EQ(seen, (std::vector<int>{50, 50, 20}));
    }
    // Kind 4 matches no counter and is dropped. Kind 1 goes to the cash counter, and lotteryNum
    // stays 0 after both calls.
    book()->addLottery(4, 1);
    book()->addLottery(1, 2);
    EXPECT_EQ(book()->getGameRecord().lotteryNum, 0);
    EXPECT_EQ(book()->getGameRecord().lotteryCashNum, 2);
}

// An unranked status (0, or a value below it) leaves the best rank and level
// and the missions that follow them where they were.
TEST_F(GameRecordTest, AnUnrankedStatusLeavesTheBestRankLevelAndTheirMissions) {
    loadMissions({{1, "PVP_RANK", "1"}, {2, "PVP_LEVEL", "1"}});
    missions()->acceptMission(1);
    missions()->acceptMission(2);
    struct Case {
        int rank, level;
        int bestRank, bestLevel;
    };
    // The rows run in order on one record, so each builds on the best values left by the rows
    // above; moving a row changes what the later ones expect.
    const Case cases[] = {
        {0, 0, 0, 0},     // nothing seen yet
        {50, 6, 50, 6},   // the first ranked status
        {0, 0, 50, 6},    // unranked
        {-3, -1, 50, 6},  // below unranked
        {80, 9, 50, 6},   // worse
        {20, 4, 20, 4},   // better
        {0, 0, 20, 4},
    };
    for (const Case& c : cases) {
        net::protocol::game::PvpInfo info;
        info.rank = c.rank;
        info.level = c.level;
        // The status goes through the PvP manager, which passes rank and level on to the
        // statistics book.
        game::pvp::PvpManager::getInstance()->updateUserPvpInfo(info);
        const auto& r = book()->getGameRecord();
        EXPECT_EQ(std::make_pair(r.pvpRank, r.pvpLevel), std::make_pair(c.bestRank, c.bestLevel))
            << "rank " << c.rank << " level " << c.level;
        // The mission must show the best rank, not the one just received: after 80 it still reads
        // 50.
        EXPECT_EQ(values(1), std::vector<int>{c.bestRank}) << "rank " << c.rank;
        EXPECT_EQ(values(2), std::vector<int>{c.bestLevel}) << "level " << c.level;
    }
}

TEST_F(GameRecordTest, GeneralGroupsSumLevelsAndKeepTheHighest) {
    loadMissions({});
    // Groups are keyed by country times ten plus quality, so this general counts under 23.
    const GeneralConfig* general = generalCfg(301);  // country 2, quality 3
    // The first number is the levels gained, which are summed (4 + 1 = 5); the second is the level
    // reached, of which the highest stays (9 over 5). The call without a general adds nothing.
    book()->addUpgradeGeneral(general, 4, 9);
    book()->addUpgradeGeneral(general, 1, 5);
    book()->addUpgradeGeneral(nullptr, 7, 70);
    EXPECT_EQ(entries(book()->getGameRecord().upgradeGenerals), (Entries{{23, 5}}));
    EXPECT_EQ(entries(book()->getGameRecord().upgradeGeneralsTo), (Entries{{23, 9}}));
    // A 0 leaves that part of the key open, so country 2 matches group 23 whatever its quality.
    EXPECT_EQ(book()->getUpgradeGeneralNum(2, 0), 5);
    EXPECT_EQ(book()->getUpgradeGeneralNum(1, 0), 0);
    EXPECT_EQ(book()->getUpgradeGeneralToNum(0, 3), 9);
    EXPECT_EQ(book()->getUpgradeGeneralToNum(4, 0), 1);  // none: at least 1
}

TEST_F(GameRecordTest, AServerRecordLandsFieldByFieldAndKeepsDuplicateIds) {
    loadMissions({});
    // Local counts made before the server's record arrives must not survive: gainCoinNum ends as 3
    // and chatNum as 23, not as sums.
    book()->addCoin(5);
    book()->addChat();
    proto::OnLoadRecordData m;
    m.result = 3;  // not read
    proto::RecordData& r = *m.record;
    // Every counter compared below has its own number, so two fields swapped on the way in would
    // show up.
    mission_test::numberCounters(r);
    fill(r.gainGenerals, {{301, 1}, {301, 2}});
    fill(r.destroyTanks, {{102, 8}});
    fill(r.generalStageUps, {{23, 9}});
    fill(r.generalLevelUps, {{23, 10}});
    fill(r.generalLevels, {{23, 11}});
    fill(r.gainComponents, {{201, 12}});
    fill(r.componentUpgrades, {{4, 13}});
    fill(r.unsetComponents, {{4, 14}});
    post(m);
    // This is a reference to the live record, so the increment made further down is visible
    // through it without fetching it again.
    const GameRecord::RecordData& b = book()->getGameRecord();
    const std::vector<int> got = {b.pveWinNum,
                                  b.pvpWinNum,
                                  b.gainCoinNum,
                                  b.gainCashNum,
                                  b.useCashNum,
                                  b.useCoinNum,
                                  b.pveNum,
                                  b.pvpNum,
                                  b.pvpRank,
                                  b.pvpLevel,
                                  b.lotteryNum,
                                  b.lotteryCashNum,
                                  b.lotteryCoinNum,
                                  b.lotteryExpNum,
                                  b.chatNum,
                                  b.buyEnergyNum,
                                  b.buyCoinNum,
                                  b.buyCoinHitNum,
                                  b.upgradeSkillGeneralNum,
                                  b.upgradeSkillTankNum,
                                  b.sellGainNum,
                                  b.tankCompSetNum,
                                  b.robberyNum,
                                  b.robberyWinNum,
                                  b.robberyMoneyNum,
                                  b.conquestNum,
                                  b.conquestWinNum};
    EXPECT_EQ(got, (std::vector<int>{1,  2,  3,  4,  5,  6,  15, 16, 17, 18, 19, 20, 21, 22,
                                     23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35}));
    EXPECT_EQ(entries(b.gainGenerals), (Entries{{301, 1}, {301, 2}}));
    EXPECT_EQ(entries(b.destroyTanks), (Entries{{102, 8}}));
    EXPECT_EQ(entries(b.generalStages), (Entries{{23, 9}}));
    EXPECT_EQ(entries(b.upgradeGenerals), (Entries{{23, 10}}));
    EXPECT_EQ(entries(b.upgradeGeneralsTo), (Entries{{23, 11}}));
    EXPECT_EQ(entries(b.gainComponents), (Entries{{201, 12}}));
    EXPECT_EQ(entries(b.componentUpgrades), (Entries{{4, 13}}));
    EXPECT_EQ(entries(b.unsetComponents), (Entries{{4, 14}}));
    // Later increments go to the first entry of a key.
    book()->addGeneral(301);
    // The first entry rises from 1 to 2 and its duplicate is untouched, which makes the two look
    // alike.
    EXPECT_EQ(entries(b.gainGenerals), (Entries{{301, 2}, {301, 2}}));
    EXPECT_EQ(book()->getGainGeneralNum(0, 0, 301, true), 2);  // stops at its entry
    // A filter by country and quality runs through the whole list and adds both entries, 2 + 2.
    // With copies off, as in the next check, each entry counts once.
    EXPECT_EQ(book()->getGainGeneralNum(2, 3, 0, true), 4);
    EXPECT_EQ(book()->getGainGeneralNum(0, 0, 0, false), 2);
}

// The server's counts are outside input: sums and later increments stop at
// the int range rather than wrapping to a negative count.
TEST_F(GameRecordTest, CountsNearTheIntRangeStopAtItsEnds) {
    loadMissions({});
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    proto::OnLoadRecordData m;
    proto::RecordData& r = *m.record;
    // Both ways over the top are covered: addGeneral() on an entry already at the maximum, and a
    // sum of the maximum and 1.
    fill(r.gainGenerals, {{301, kMax}, {301, 1}});
    // The same at the lower end, where the minimum plus -1 must stay at the minimum.
    fill(r.destroyTanks, {{102, kMin}, {101, -1}});
    fill(r.componentUpgrades, {{4, kMax}, {5, 1}});
    fill(r.generalLevelUps, {{23, kMax}, {24, kMax}});
    post(m);
    const GameRecord::RecordData& b = book()->getGameRecord();
    book()->addGeneral(301);
    EXPECT_EQ(entries(b.gainGenerals), (Entries{{301, kMax}, {301, 1}}));
    EXPECT_EQ(book()->getGainGeneralNum(0, 0, 0, true), kMax);
    EXPECT_EQ(book()->getDestroyTank(0, 0, 0), kMin);
    EXPECT_EQ(book()->getTankCompUpgradeNum(), kMax);
    EXPECT_EQ(book()->getUpgradeGeneralNum(0, 0), kMax);
    // Kinds 1, 2 and 3 go to the cash, coin and exp counters. The first call fills a counter to
    // the maximum and the second would overflow it.
    for (int kind : {1, 2, 3}) {
        book()->addLottery(kind, kMax);
        book()->addLottery(kind, kMax);
    }
    EXPECT_EQ(b.lotteryCashNum, kMax);
    EXPECT_EQ(b.lotteryCoinNum, kMax);
    EXPECT_EQ(b.lotteryExpNum, kMax);
}

TEST_F(GameRecordTest, RosterReadersCountTheRosterTheServerSent) {
    loadMissions({});
    // Each pair is a tank's configuration id and level. Two tanks share id 101, and the unlock
    // counts take every tank, not every distinct id.
    postTanks({{101, 3}, {102, 1}, {101, 2}}, 0);
    EXPECT_EQ(book()->getTankUnlockNum(), 3);
    EXPECT_EQ(book()->getTankUnlockNumByCountry(1), 2);
    EXPECT_EQ(book()->getTankUnlockNumByType(3), 1);
    EXPECT_EQ(book()->getTankUnlockNumByCountryType(12), 2);
    EXPECT_EQ(book()->getTankUnlockNumByStage(1), 3);
    // A tank starts at level 1, so its upgrades are its level minus 1: 2 + 0 + 1 = 3.
    EXPECT_EQ(book()->getTankUpgradeNum(), 3);
    // Tank 102 is the one of country 2 and type 3, and at level 1 it has no upgrades.
    EXPECT_EQ(book()->getTankUpgradeNumByCountryType(23), 0);
    EXPECT_EQ(book()->getMaxTankLevel(), 3);
}

// Components gained: by id (the scan stops at the id's first entry), by the
// row's quality (an entry without a row only passes an open filter), copies
// summed or each entry once.
TEST_F(GameRecordTest, ComponentsGainedCountByIdQualityAndCopies) {
    // Grade serves as the quality. 777 is left without a row, and 101 is listed twice below with 2
    // and 6.
    loadMissions(
        {}, "",
        {{"TankComponentCfg", {{{"id", "101"}, {"grade", "2"}}, {{"id", "205"}, {"grade", "4"}}}}});
    proto::OnLoadRecordData m;
    fill(m.record->gainComponents, {{101, 2}, {205, 1}, {777, 5}, {101, 6}});
    post(m);
    struct Case {
        int id, quality;
        bool copies;
        int want;
    };
    // With no filter there are 4 entries and 2 + 1 + 5 + 6 = 14 copies. Quality 2 finds both
    // entries of 101, 2 + 6 = 8, while asking for id 101 stops at the first and gives 2. Negative
    // filters are open, like 0.
    const Case cases[] = {
        {205, 0, true, 1},  {0, 0, false, 4},  {0, 0, true, 14},  {101, 0, true, 2},
        {101, 0, false, 1}, {0, 2, true, 8},   {0, 4, false, 1},  {0, 3, true, 0},
        {999, 0, true, 0},  {777, 0, true, 5}, {777, 2, true, 0}, {-1, -1, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(book()->getTankCompNum(c.id, c.quality, c.copies), c.want)
            << c.id << " quality " << c.quality << (c.copies ? " copies" : "");
}

// The highest chapter cleared is the reached stage's chapter minus 1; with
// no row for the reached stage (every stage cleared) it is the number of
// chapters.
TEST_F(GameRecordTest, TheHighestChapterClearedFollowsTheStageReached) {
    loadMissions({}, "",
                 {{"GameCfg",
                   {mission_test::stageRow(11, 1), mission_test::stageRow(21, 2),
                    mission_test::stageRow(31, 3)}}});
    for (auto [reached, chapter] : {std::pair{11u, 0}, std::pair{21u, 1}, std::pair{31u, 2},
                                    std::pair{999u, 2}, std::pair{0u, 2}}) {
        // The reached stage is read from the game at each call, so changing it here is enough
        // between cases.
        game().setMissionId(reached);
        EXPECT_EQ(book()->getMaxChapter(), chapter) << reached;
    }
}

// Slots opened and component levels are read from the roster's slots (-1
// locked; a slot's level counts only with its component's row); tank
// upgrades by type and country; removals by quality from the record.
TEST_F(GameRecordTest, SlotAndUpgradeReadersReadTheRosterAndTheRecord) {
    loadMissions({}, "", {{"TankComponentCfg", {{{"id", "201"}, {"grade", "2"}}}}});
    using test_support::tankRecord;
    // Each slot is given as its state, component id and level. A state of 0 is an opened slot with
    // nothing in it, which still counts as opened.
    proto::OnTankData roster;
    roster.tanks.push_back(
        tankRecord("1", 101, 3, {{{5, 201, 4}, {0, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}}));
    roster.tanks.push_back(
        tankRecord("2", 102, 2, {{{6, 201, 2}, {7, 999, 9}, {0, 0, 0}, {0, 0, 0}}}));
    post(roster);
    proto::OnLoadRecordData m;
    fill(m.record->unsetComponents, {{2, 3}, {4, 5}, {2, 1}});
    post(m);
    // Tank 1 has two slots that are not locked and tank 2 has four.
    EXPECT_EQ(book()->getTankUnlockCompentNum(), 6);
    // Component 201 sits in both tanks at levels 4 and 2, and the higher level is the answer, not
    // the sum.
    EXPECT_EQ(book()->getTankCompUpgradeById(201), 4);
    EXPECT_EQ(book()->getTankCompUpgradeById(999), 0);  // no row
    EXPECT_EQ(book()->getTankCompUpgradeById(202), 0);
    // Level 3 gives two upgrades and level 2 gives one.
    EXPECT_EQ(book()->getTankUpgradeNum(), 3);
    EXPECT_EQ(book()->getTankUpgradeNumByType(2), 2);     // tank 101
    EXPECT_EQ(book()->getTankUpgradeNumByCountry(2), 1);  // tank 102
    EXPECT_EQ(book()->getTankUpgradeNumByCountryType(23), 1);
    // Quality 0 adds all the entries, 3 + 5 + 1 = 9; quality 2 adds its two entries, 3 + 1 = 4.
    EXPECT_EQ(book()->getUnsetCompNum(0), 9);
    EXPECT_EQ(book()->getUnsetCompNum(2), 4);
    EXPECT_EQ(book()->getUnsetCompNum(3), 0);
}

TEST_F(GameRecordTest, DestroyedTanksFilterByTheirRows) {
    loadMissions({});
    book()->addDestroyTank(101);  // country 1, type 2
    book()->addDestroyTank(102);  // country 2, type 3
    book()->addDestroyTank(102);
    // Still counted in the unfiltered total of 4, but it has no type or country for a filter to
    // match.
    book()->addDestroyTank(555);  // no row
    EXPECT_EQ(book()->getDestroyTank(0, 0, 102), 2);
    EXPECT_EQ(book()->getDestroyTank(0, 0, 0), 4);
    // The type comes first and the country second, the reverse of the combined keys such as 23.
    EXPECT_EQ(book()->getDestroyTank(3, 2, 0), 2);
    EXPECT_EQ(book()->getDestroyTank(2, 0, 0), 1);
}

TEST_F(GameRecordTest, ANewGeneralFromTheServerIsCountedThenReportedToTheMissions) {
    loadMissions({{1, "OBTAIN_GENERAL_MIX_COUNTRY_QUALITY_23", "1"}});
    // Accepted while no general has been gained, so the completion must come from the message
    // posted below.
    missions()->acceptMission(1);
    proto::OnGeneralData m;
    m.partial = 1;
    auto g = net::protocol::makeRecord<proto::GeneralData>();
    // This is the id of the general itself; the statistics use the configuration id 301, whose
    // country 2 and quality 3 match the mission's 23.
    g->id = "7";
    g->generalId = 301;
    g->level = 1;
    m.generals.push_back(g);
    post(m);
    EXPECT_EQ(entries(book()->getGameRecord().gainGenerals), (Entries{{301, 1}}));
    EXPECT_EQ(state(1), game::mission::MissionManager::COMPLETE);
}

}  // namespace
