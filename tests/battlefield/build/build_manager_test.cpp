// Buildings: the map's building objects (footprints, running ids, malformed
// and off-grid objects), the three looks by hit points, area attacks that
// hit a building once, destroyed buildings in the way, and nothing of them
// alive after the reset.
#include "battlefield/build/build_manager.h"

#include <gtest/gtest.h>

#include "battlefield/base_map.h"
#include "battlefield/damage_manager.h"
#include "engine/assets/texture_cache.h"
#include "engine/draw/sprite.h"
#include "tank/unit_fixture.h"
#include "ui/movie_clip.h"
#include "utils/config/unit_tables.h"
#include "utils/string_helpers.h"

namespace {

using battlefield::DamageManager;
using battlefield::MapNode;
using battlefield::build::_BuildSprite;
using battlefield::build::BuildManager;

constexpr int kBuildStage = 204;
constexpr const char* kBuildMap = "battle/map/build.tmx";
constexpr int kCell = 32;
enum BuildingId { kHouse = 1, kHut = 2, kNoImage = 3 };

// The object's name carries the building's id from the table, and its corner is given in cells:
// (2, 4) becomes x = 64, y = 128.
engine::test::TmxObject building(const std::string& name, int i, int j) {
    engine::test::TmxObject o;
    o.name = name;
    o.x = static_cast<float>(i * kCell);
    o.y = static_cast<float>(j * kCell);
    return o;
}

// Puts one large building, one very small one and several objects that must fail on a map of their
// own. The tests work on the two buildings kept in the members.
class BuildTest : public test_support::UnitFixture {
protected:
    void SetUp() override {
        battle.h.failOnLeaks();
        // The first row fills in every look, effect and sound so that each change can be seen. The
        // second has only a picture and few hit points, and the third lacks the picture.
        const std::vector<test_support::TableRow> rows = {
            {{"id", "1"},
             {"hp", "100"},
             {"size", "2;3"},
             {"image", "build/house.png"},
             {"damagedImage", "build/house_hurt.png"},
             {"destroyedImage", "build/house_dead.png"},
             {"imageOffset", "4;2"},
             {"idleEffect", "1;5_6"},
             {"hurtEffect", "1;0_0"},
             {"destroyEffect", "1;0_0"},
             {"destroyEffect2", "1;0_0"},
             {"hurtSound", "21"},
             {"destroySound", "22"}},
            {{"id", "2"}, {"hp", "3"}, {"size", "1;1"}, {"image", "build/house.png"}},
            {{"id", "3"}, {"hp", "50"}, {"size", "1;1"}},
        };
        battle.addTable("BuildingCfg", test_support::tableText("BuildingCfg", rows),
                        &utils::ConfigManager::loadBuildingCfg);
        // The pictures are generated in memory and registered under the paths the table names, so
        // the texture keys can be compared later.
        for (const char* picture :
             {"build/house.png", "build/house_hurt.png", "build/house_dead.png"})
            battle.art.emplace_back(picture, test_support::pngBytes(96, 64));
        engine::test::TmxSpec desc = test_support::battleMapSpec();
        // Only some failures use up a running id. The building without a picture takes 2, while
        // the bad name, the place off the grid and the unknown row take none, so the last building
        // gets 4.
        desc.objectGroups[1].objects = {
            building("1", 2, 4),    // running id 1, columns 2-3, rows 4-6
            building("3", 8, 4),    // no image: not made, running id 2 used
            building("x", 9, 4),    // not a building id: skipped
            building("2", 10, 4),   // running id 3
            building("1", -5, 4),   // off the grid
            building("7", 12, 4),   // no such row
            building("1", 19, 29),  // running id 4, one cell on the grid
        };
        battle.addMap(kBuildMap, desc);
        std::string stage = stageRow(kBuildStage, true);
        StringReplace(stage, test_support::kFixtureMap, kBuildMap);
        battle.gameRows += stage;
        ASSERT_NO_FATAL_FAILURE(open(kBuildStage));
        manager = BuildManager::getInstance();
        // Checked before the casts below, which rely on the buildings being listed in the order of
        // the map's objects.
        ASSERT_EQ(manager->getBuilds()->count(), 3u);
        house = static_cast<_BuildSprite*>(manager->getBuilds()->objectAtIndex(0));
        hut = static_cast<_BuildSprite*>(manager->getBuilds()->objectAtIndex(1));
    }

    MapNode* cell(int i, int j) { return battle.map->getNode(i, j); }
    // An image without a texture gives an empty text, so a comparison fails cleanly instead of
    // reading through null.
    std::string texture(const _BuildSprite* b) {
        return b->getImage()->getTexture() ? b->getImage()->getTexture()->getKey() : "";
    }

    BuildManager* manager = nullptr;
    _BuildSprite* house = nullptr;
    _BuildSprite* hut = nullptr;
};

TEST_F(BuildTest, ObjectsPlaceBuildingsOverTheirFootprintsWithRunningIdsPastFailures) {
    std::vector<int> ids;
    for (engine::EngineObject* o : *manager->getBuilds())
        ids.push_back(static_cast<_BuildSprite*>(o)->getRunningID());
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
    // Counts over the whole grid and then checks the six expected cells. Together these show that
    // the 2 by 3 footprint is complete and that no other cell refers to the house.
    int covered = 0;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 30; ++j)
            if (cell(i, j)->building == house) ++covered;
    EXPECT_EQ(covered, 6);
    for (int i : {2, 3})
        for (int j : {4, 5, 6}) EXPECT_EQ(cell(i, j)->building, house) << i << "," << j;
    EXPECT_EQ(cell(10, 4)->building, hut);
    EXPECT_EQ(cell(8, 4)->building, nullptr);
    // A 2 by 3 building on the last cell of the grid is cut down to that one cell and not refused.
    EXPECT_EQ(cell(19, 29)->building->getRunningID(), 4);
    // The building stands at its first cell's centre, on the build layer.
    EXPECT_EQ(house->getPosition(), cell(2, 4)->getNodePosition());
    EXPECT_EQ(house->getParent(), battle.map->getBuildLayer());
    // The image offset from the table is applied with its sign turned, 4;2 giving (-4, -2), while
    // the offset of the idle effect is used as written.
    EXPECT_EQ(house->getImage()->getPosition(), (engine::Point{-4, -2}));
    ASSERT_NE(house->getIntactEffect(), nullptr);
    EXPECT_EQ(house->getIntactEffect()->getPosition(), (engine::Point{5, 6}));
    EXPECT_EQ(house->getStaus(), battlefield::build::BUILD_INTACT);
}

TEST_F(BuildTest, AHundredPointBuildingTurnsDamagedOnceBelowThreeQuartersAndDestroyedAtZero) {
    // The first hit leaves 76 of 100, still intact; the next leaves 74, below the limit of 75.
    house->SetDamage(24);
    EXPECT_EQ(house->getStaus(), battlefield::build::BUILD_INTACT);
    EXPECT_EQ(texture(house), "build/house.png");
    house->SetDamage(2);
    EXPECT_EQ(house->getHP(), 74);
    EXPECT_EQ(house->getStaus(), battlefield::build::BUILD_DAMAGED);
    EXPECT_EQ(texture(house), "build/house_hurt.png");
    EXPECT_EQ(house->getIntactEffect(), nullptr);
    // The clip is remembered to show that a further hit in the damaged state keeps the same one
    // running instead of starting another.
    MovieClip* damaged = house->getDamagedEffect();
    ASSERT_NE(damaged, nullptr);
    house->SetDamage(73);
    EXPECT_EQ(house->getHP(), 1);
    EXPECT_EQ(house->getDamagedEffect(), damaged);
    EXPECT_FALSE(house->IsDead());
    house->SetDamage(1);
    EXPECT_TRUE(house->IsDead());
    EXPECT_EQ(house->getHP(), 0);
    EXPECT_EQ(house->getStaus(), battlefield::build::BUILD_DESTROYED);
    EXPECT_EQ(texture(house), "build/house_dead.png");
    EXPECT_EQ(house->getDamagedEffect(), nullptr);
    EXPECT_NE(house->getDestroyEffect(), nullptr);
    // A hit on a destroyed building changes nothing and is silent. The sounds are therefore three
    // of the hurt kind, for 24, 2 and 73, and one for the destruction.
    house->SetDamage(5);
    EXPECT_EQ(house->getHP(), 0);
    EXPECT_EQ(played(),
              (std::vector<std::string>{test_support::soundFile(21), test_support::soundFile(21),
                                        test_support::soundFile(21), test_support::soundFile(22)}));
}

// With 2 and then 1 of its 3 points left the building still looks intact, although both are below
// three quarters. It goes straight from intact to destroyed.
TEST_F(BuildTest, AThreePointBuildingNeverShowsItsDamagedLook) {
    for (int hp = 3; hp > 1; --hp) {
        hut->SetDamage(1);
        EXPECT_EQ(hut->getStaus(), battlefield::build::BUILD_INTACT);
    }
    hut->SetDamage(1);
    EXPECT_EQ(hut->getStaus(), battlefield::build::BUILD_DESTROYED);
}

TEST_F(BuildTest, AnAreaOverSeveralCellsOfABuildingHitsItOnceAndItStillBlocksWhenDestroyed) {
    DamageManager::DamageNeed need;
    need.flags = DamageManager::DamageNeed::FLAG_UNIT;
    need.attack = 10;
    // A range of 2 around (3, 5) reaches several cells of the house. Losing 10 and not a multiple
    // of it shows that the building is counted once and not per cell.
    need.damageRange = 2;
    DamageManager::dealDamage(battle.map, cell(3, 5), nullptr, need);
    EXPECT_EQ(house->getHP(), 90);
    need.attack = 200;
    // The call deals the damage as well as returning it. It returns the full 200 although only 90
    // points were left, and a second call on the destroyed building returns 0.
    EXPECT_EQ(DamageManager::getDamage(need, house), 200);
    EXPECT_TRUE(house->IsDead());
    EXPECT_EQ(DamageManager::getDamage(need, house), 0);
    // The cast gives the null a type, so that the overload for buildings is the one called.
    EXPECT_EQ(DamageManager::getDamage(need, static_cast<_BuildSprite*>(nullptr)), 0);

    battlefield::path::CellView view;
    // The destroyed house still counts as a building, both in the view of the cell and for a unit
    // standing next to it.
    ASSERT_TRUE(battle.map->readCell(2, 4, view));
    EXPECT_TRUE(view.building);
    battlefield::tank::_BaseTank* unit = place(1, test_support::kTankId, 1, 4);
    ASSERT_NE(unit, nullptr);
    EXPECT_TRUE(unit->isBlockedFor(cell(2, 4)));
}

TEST_F(BuildTest, AfterTheResetNoBuildingIsAlive) {
    // The building without an image went at once.
    EXPECT_EQ(battle.h.log().count("_BuildSprite::~_BuildSprite"), 1u);
    // Leaves 20 of 100 points, so the reset meets a building in its damaged state and not just
    // untouched ones.
    house->SetDamage(80);
    battle.h.frames(10);
    battle.map->reset();
    // Objects waiting in the pool are only destroyed when it is drained, so the destructors are
    // counted after this step: one from the opening and three from the reset.
    battle.h.drainPool();
    EXPECT_EQ(battle.h.log().count("_BuildSprite::~_BuildSprite"), 1u + 3u);
    EXPECT_EQ(manager->getBuilds()->count(), 0u);
}

}  // namespace
