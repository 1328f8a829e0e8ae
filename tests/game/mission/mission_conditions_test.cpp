/*
 * Checks how mission condition text, a list of items separated by semicolons, becomes typed
 * conditions with an optional subject. Most tests pass text through the parse() helper and compare
 * the kinds and subjects that come out; the keyword table itself is walked to show that each kind
 * can be written and reads back as itself. A subject is either a plain number or the address of a
 * config record, found through lookup functions that the caller supplies. The last test goes
 * through the mission manager, which stores the result in a record, and ends by destroying the
 * registered singletons.
 */
#include "utils/config/mission_conditions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/mission/mission_manager.h"
#include "utils/config/stage_tables.h"
#include "utils/config/text_tables.h"
#include "utils/singleton.h"

namespace {

using game::mission::MissionCondition;
using game::mission::MissionSubject;
using game::mission::RecordLookups;
namespace condition = game::mission::condition;

// Records that the keyword numbers may name; only their addresses matter.
struct Records {
    GameConfig stage;
    std::map<int, const TankConfig*> tanks;
    // The returned functions capture this object by pointer, so it must outlive them and stay
    // where it is. They search the map when called, so a tank added later is found too.
    RecordLookups lookups() const {
        RecordLookups found;
        found.tank = [this](int id) -> const TankConfig* {
            const auto it = tanks.find(id);
            return it != tanks.end() ? it->second : nullptr;
        };
        // Stage 12 is the one stage that exists here; another id gives null, which the parser
        // treats as no subject.
        found.stage = [this](int id) -> const GameConfig* { return id == 12 ? &stage : nullptr; };
        return found;
    }
};

// The default lookups are empty, so keywords that name a record yield no subject unless a test
// passes its own. parseConditions is found through the namespace of its argument types.
std::vector<MissionCondition> parse(const std::string& text, const RecordLookups& lookups = {}) {
    std::vector<MissionCondition> out;
    parseConditions(text, out, lookups);
    return out;
}

// Keeps the kinds in the order parsed, for tests where subjects do not matter.
std::vector<int> types(const std::vector<MissionCondition>& conditions) {
    std::vector<int> out;
    for (const MissionCondition& c : conditions) out.push_back(c.type);
    return out;
}

TEST(MissionConditions, BlanksAreIgnoredAndEachRecognisedKeywordMakesOneCondition) {
    // The blank inside the first item sits between the prefix and its number, so the 2 is read
    // only if blanks are removed within items and not just around them.
    const std::vector<MissionCondition> c = parse(" UNLOCK_TANK_TYPE_ 2 ; LEVEL_UP");
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].type, condition::UNLOCK_TANK_TYPE);
    EXPECT_EQ(c[0].subject, MissionSubject::code(2));
    EXPECT_EQ(c[1].type, condition::LEVEL_UP);
    EXPECT_TRUE(c[1].subject.isNothing());
    EXPECT_EQ(c[0].target, 0);
    EXPECT_EQ(c[1].target, 0);
}

TEST(MissionConditions, KeywordsContainingOthersAreReadAsTheLongerOne) {
    struct Case {
        const char* text;
        int type;
        unsigned subject;  // 0: nothing
    };
    // Many rows contain shorter keywords: UNSET_COMPONENT_QUALITY_4 also holds UNSET_COMPONENT and
    // SET_COMPONENT. A new keyword that contains or extends another belongs here. Digits after a
    // prefix are read as one number, so MIX_COUNTRY_QUALITY_24 gives 24, not 2 and 4.
    const Case cases[] = {
        {"UNSET_COMPONENT_QUALITY_4", condition::UNSET_COMPONENT_QUALITY, 4},
        {"SET_COMPONENT_QUALITY_4", condition::SET_COMPONENT_QUALITY, 4},
        {"UNSET_COMPONENT_KEEP", condition::UNSET_COMPONENT_KEEP, 0},
        {"UNSET_COMPONENT", condition::UNSET_COMPONENT, 0},
        {"SET_COMPONENT", condition::SET_COMPONENT, 0},
        {"UPGRADE_SKILL_GENERAL", condition::UPGRADE_SKILL_GENERAL, 0},
        {"UPGRADE_GENERAL_TO", condition::UPGRADE_GENERAL_TO, 0},
        {"UPGRADE_GENERAL", condition::UPGRADE_GENERAL, 0},
        {"UPGRADE_GENERAL_TO_COUNTRY_3", condition::UPGRADE_GENERAL_TO_COUNTRY, 3},
        {"UPGRADE_GENERAL_MIX_COUNTRY_QUALITY_24", condition::UPGRADE_GENERAL_MIX_COUNTRY_QUALITY,
         24},
        {"UNLOCK_TANK_MIX_COUNTRY_TYPE_13", condition::UNLOCK_TANK_MIX_COUNTRY_TYPE, 13},
        {"UNLOCK_TANK_STAGE_3", condition::UNLOCK_TANK_STAGE, 3},
        {"GET_COMPONENT_QUALITY_2", condition::GET_COMPONENT_QUALITY, 2},
        {"GENERAL_STAGE", condition::GENERAL_STAGE, 0},
        {"GENERAL_STAGE_QUALITY_3", condition::GENERAL_STAGE_QUALITY, 3},
        {"LOGIN_CONTINUE", condition::LOGIN_CONTINUE, 0},
        {"LOGIN", condition::LOGIN, 0},
        {"BUY_COIN_HIT", condition::BUY_COIN_HIT, 0},
        {"HARD_STAR", condition::HARD_STAR, 0},
        {"HARD", condition::HARD, 0},
        {"PVP_VICTORY_7", condition::PVP_VICTORY, 7},
        {"PVP_RANK", condition::PVP_RANK, 0},
        {"PVP", condition::PVP, 0},
        {"ROBBERY_MONEY", condition::ROBBERY_MONEY, 0},
        {"CONQUEST_VICTORY", condition::CONQUEST_VICTORY, 0},
        {"UPGRADE_COUNTRY_2", condition::UPGRADE_COUNTRY, 2},
        {"UPGRADE_COUNTRY", condition::UPGRADE_COUNTRY, 0},
        {"LOTTERY_EXP", condition::LOTTERY_EXP, 0},
        {"COMPLETE_BEGINNERS_GUIDE", condition::COMPLETE_BEGINNERS_GUIDE, 0},
    };
    for (const Case& c : cases) {
        // Exactly one condition must come out, so a shorter keyword inside the text may not add a
        // second.
        const std::vector<MissionCondition> got = parse(c.text);
        ASSERT_EQ(got.size(), 1u) << c.text;
        EXPECT_EQ(got[0].type, c.type) << c.text;
        // One comparison serves all rows, because code(0) equals the empty subject.
        EXPECT_EQ(got[0].subject, MissionSubject::code(c.subject)) << c.text;
    }
}

TEST(MissionConditions, EveryKindFromZeroToEightyCanBeWritten) {
    // One slot for each kind from 0 to 80, hence 81.
    std::vector<bool> written(81, false);
    for (const auto& keyword : game::mission::conditionKeywords()) {
        // The range checks are ASSERTs because the kind is used as an index next: a value outside
        // 0 to 80 must end the test before it writes past the vector.
        ASSERT_GE(keyword.type, 0);
        ASSERT_LE(keyword.type, 80);
        written[static_cast<std::size_t>(keyword.type)] = true;
    }
    // Prints each kind that no keyword produces, instead of stopping at the first.
    for (int kind = 0; kind <= 80; ++kind) EXPECT_TRUE(written[kind]) << kind;
}

// No keyword is shadowed by another that it contains: each, written alone
// (with a number when it takes one), reads back as its own kind.
TEST(MissionConditions, EveryKeywordWrittenAloneReadsAsItsOwnKind) {
    for (const auto& keyword : game::mission::conditionKeywords()) {
        // A prefix keyword expects a number after it, so a 5 is added; the others are written
        // bare.
        const std::string text = std::string(keyword.text) + (keyword.prefix ? "5" : "");
        const std::vector<MissionCondition> got = parse(text);
        ASSERT_EQ(got.size(), 1u) << text;
        EXPECT_EQ(got[0].type, keyword.type) << text;
        // Only prefixes whose number is itself the subject give code(5).
        if (keyword.prefix && keyword.subject == game::mission::SubjectReading::Code)
            EXPECT_EQ(got[0].subject, MissionSubject::code(5)) << text;
        else
            EXPECT_TRUE(got[0].subject.isNothing()) << text;  // no lookups: no record
    }
}

TEST(MissionConditions, AnIdNamesItsRecordAndAnIdWithoutOneNamesNothing) {
    Records records;
    // The pointer is never dereferenced, only compared, so it needs no real tank config behind it.
    const TankConfig* tank = reinterpret_cast<const TankConfig*>(&records);  // any address
    records.tanks[1003] = tank;
    const RecordLookups lookups = records.lookups();
    const std::vector<MissionCondition> c =
        parse("UNLOCK_TANK_1003;UNLOCK_TANK_77;UNLOCK_TANK;PVE_VICTORY_12;PVE_VICTORY", lookups);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(types(c), (std::vector<int>{condition::UNLOCK_TANK, condition::UNLOCK_TANK,
                                          condition::UNLOCK_TANK, condition::PVE_VICTORY,
                                          condition::PVE_VICTORY}));
    // The subject holds the very address the lookup returned for 1003, not the number.
    EXPECT_EQ(c[0].subject, MissionSubject::of(tank));
    EXPECT_TRUE(c[1].subject.isNothing());  // behaves like plain UNLOCK_TANK
    EXPECT_EQ(c[1].subject, c[2].subject);
    EXPECT_EQ(c[3].subject, MissionSubject::of(&records.stage));
    EXPECT_TRUE(c[4].subject.isNothing());
    // Without lookups a record keyword names nothing.
    EXPECT_TRUE(parse("UNLOCK_TANK_1003")[0].subject.isNothing());
}

TEST(MissionConditions, SubjectsCompareByKindAndValueAndZeroIsNothing) {
    GameConfig stage;
    // Zero and a null record both collapse to the default subject, so no condition can be tied to
    // code 0.
    EXPECT_EQ(MissionSubject::code(0), MissionSubject());
    EXPECT_EQ(MissionSubject::of(static_cast<const GameConfig*>(nullptr)), MissionSubject());
    EXPECT_NE(MissionSubject::code(3), MissionSubject::code(4));
    EXPECT_NE(MissionSubject::of(&stage), MissionSubject());
    // The same address seen as two kinds of record is two subjects.
    EXPECT_NE(MissionSubject::of(&stage),
              MissionSubject::of(reinterpret_cast<const TankConfig*>(&stage)));
}

TEST(MissionConditions, UnknownAndEmptyItemsMakeNoCondition) {
    // An unknown item is skipped without stopping the parse, and the PVP after it still counts.
    EXPECT_EQ(types(parse("NO_SUCH_THING;PVP")), (std::vector<int>{condition::PVP}));
    EXPECT_TRUE(parse("").empty());
    EXPECT_TRUE(parse("   ").empty());
    EXPECT_EQ(types(parse("PVP;")), (std::vector<int>{condition::PVP}));
    // Empty items before, between or after semicolons add nothing.
    EXPECT_EQ(types(parse(";;LEVEL_UP")), (std::vector<int>{condition::LEVEL_UP}));
    EXPECT_TRUE(parse("pvp").empty());  // keywords compare exactly
}

// A prefix found inside a longer item takes the number after its own length
// from the item's start, so a keyword written with something before it
// reads no number.
TEST(MissionConditions, APrefixFoundLaterInTheItemReadsTheNumberFromTheItemsStart) {
    // UPGRADE_COUNTRY_ is 16 characters long. Skipping 16 from the start of the item, X included,
    // leaves "_5"; counting from where the keyword was found would have left "5".
    const std::vector<MissionCondition> c = parse("XUPGRADE_COUNTRY_5");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].type, condition::UPGRADE_COUNTRY);
    EXPECT_TRUE(c[0].subject.isNothing());  // "_5" has no leading digit
}

TEST(MissionManagerParse, ReplacesTheConditionsOfTheRecordAndIgnoresANullRecord) {
    game::mission::MissionManager* manager = game::mission::MissionManager::getInstance();
    ASSERT_NE(manager, nullptr);
    MissionConfig config;
    manager->parse("PVP;LEVEL_UP", &config);
    // The same record is parsed twice, so the two conditions of the first text must be gone, not
    // followed by a third.
    manager->parse("GAIN_CASH", &config);
    EXPECT_EQ(types(config.conditions), (std::vector<int>{condition::GAIN_CASH}));
    // A null record takes nothing and leaves the one parsed before alone.
    manager->parse("PVP", nullptr);
    EXPECT_EQ(types(config.conditions), (std::vector<int>{condition::GAIN_CASH}));
    // A registered singleton: gone with the others.
    utils::Singleton::destroy();
    EXPECT_EQ(game::mission::MissionManager::existingInstance(), nullptr);
}

}  // namespace
