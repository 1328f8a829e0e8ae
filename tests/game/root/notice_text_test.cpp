// The text of a broadcast notice, from its JSON form.
#include <string>

#include "config_tables/table_fixtures.h"
#include "engine/base/values.h"
#include "game_fixture.h"
#include "utils/config/config_manager.h"

namespace {

using game_test::GameFixture;

// Turns the JSON of a broadcast notice into display text and checks both the text and the reported
// type. The fixture serves the tables and the language lines, and describe() wraps a JSON string
// for the game root's parser. The first test covers notices that parse, including ones whose value
// is unusable; the second covers rejected input, which must give empty text and leave the caller's
// type alone.
class NoticeTextTest : public GameFixture {
protected:
    NoticeTextTest() {
        // serveTableFixtures fills the assets and returns the configuration text, so it has to run
        // before the loads below can find their tables.
        config(test_support::serveTableFixtures(assets, {"TankComponentCfg", "EffectCfg", "BuffCfg",
                                                         "BulletCfg", "SkillCfg", "GeneralCfg"}));
        utils::ConfigManager* c = utils::ConfigManager::getInstance();
        EXPECT_TRUE(c->loadComponentCfg() && c->loadEffectCfg() && c->loadBuffCfg() &&
                    c->loadBulletCfg() && c->loadSkillCfg() && c->loadGeneralCfg());
        // In these templates "_" takes the player's name and "+" the item's name. The item's key
        // is a prefix and the notice value, so 201 is looked up as comp_201 and 71 as gen_71.
        language(
            "NoticePVP\t_ tops the ladder\n"
            "NoticeGetComp\t_ found +\n"
            "NoticeGetGeneral\t_ recruited + (_)\n"
            "comp_201\tthe Gun Sight\n"
            "gen_71\tGeneral Li\n");
    }

    std::string describe(const std::string& json, int& type) {
        // The pool is opened before the String is created and spans the call. The result is
        // returned as a std::string, so it does not depend on the pool.
        engine::ScopedPool pool;
        return game().getNoticeDescribe(engine::String::create(json), type);
    }
};

TEST_F(NoticeTextTest, EachNoticeTypeHasItsText) {
    struct Case {
        const char* json;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {R"({"type":0,"value":0,"name":"Maintenance at noon"})", 0, "Maintenance at noon"},
        {R"({"type":1,"value":0,"name":"Ace"})", 1, "Ace tops the ladder"},
        {R"({"type":2,"value":201,"name":"Ace"})", 2, "Ace found the Gun Sight"},
        // No such component: the "+" stays.
        {R"({"type":2,"value":999,"name":"Ace"})", 2, "Ace found +"},
        {R"({"type":3,"value":71,"name":"Ace"})", 3, "Ace recruited General Li (Ace)"},
        {R"({"type":3,"value":5,"name":"Ace"})", 3, "Ace recruited + (Ace)"},
        {R"({"type":4,"value":0,"name":"Ace"})", 4, ""},
        // A missing or non-integer value names nothing.
        {R"({"type":1,"name":"Ace"})", 1, "Ace tops the ladder"},
        {R"({"type":0,"value":"x","name":"Ace"})", 0, "Ace"},
        {R"({"type":2,"value":"201","name":"Ace"})", 2, "Ace found +"},
        {R"({"type":3,"value":71.5,"name":"Ace"})", 3, "Ace recruited + (Ace)"},
        // Names that look like JSON or format texts are plain text.
        {R"({"type":1,"value":0,"name":"\"%s\\"})", 1, "\"%s\\ tops the ladder"},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a type that was never written is noticed.
        int type = -7;
        EXPECT_EQ(describe(c.json, type), c.text) << c.json;
        EXPECT_EQ(type, c.type) << c.json;
    }
}

TEST_F(NoticeTextTest, ANoticeThatDoesNotParseGivesNothingAndKeepsTheType) {
    // A wrong type or name rejects the whole notice, unlike a wrong value, which the test above
    // accepts. Unclosed JSON and trailing text are rejected too.
    for (const char* json :
         {"", "plain text", "[1,2]", R"({"type":"1","value":0,"name":"Ace"})",
          R"({"type":1,"value":0,"name":7})", R"({"type":1,"value":0})",
          R"({"type":1.5,"value":0,"name":"Ace"})", R"({"type":0,"value":0,"name":"Ace")",
          R"({"type":0,"value":0,"name":"Ace"} trailing)"}) {
        int type = -7;
        EXPECT_EQ(describe(json, type), "") << json;
        EXPECT_EQ(type, -7) << json;
    }
    int type = -7;
    EXPECT_EQ(game().getNoticeDescribe(nullptr, type), "");
    // Nesting 100000 arrays deep would exhaust the stack of a parser that recursed without a depth
    // limit.
    EXPECT_EQ(describe(std::string(100000, '[') + std::string(100000, ']'), type), "");
    // The same variable went through the null call and the nested one, so this covers both.
    EXPECT_EQ(type, -7);
}

}  // namespace
