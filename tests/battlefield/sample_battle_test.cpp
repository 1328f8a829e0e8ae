// A battle on the sample map, through the sample packages the build writes
// from sample/.
#include <gtest/gtest.h>

#include "assert/sound_engine.h"
#include "battle/battle_fixture.h"
#include "battlefield/battle_map.h"
#include "engine/core/layer.h"
#include "engine/tiled/tile_map.h"
#include "utils/config/config_manager.h"
#include "utils/config/stage_tables.h"

namespace {

using battlefield::BaseMap;

// Counts the posts of an event and keeps the object passed with the last one, so a test can check
// both how often the event came and from whom.
struct StartProbe : engine::EngineObject {
    void on(engine::EngineObject* object) {
        ++starts;
        poster = object;
    }
    int starts = 0;
    engine::EngineObject* poster = nullptr;
};

TEST(SampleBattle, ACampaignStageStartsOnTheSampleMap) {
    test_support::BattleFixture battle;
    ASSERT_NO_FATAL_FAILURE(battle.openSample());
    battlefield::_BattleMap* map = battle.map;
    StartProbe probe;
    // The event is posted inside runWithMap, so the probe must be registered first. It is a local
    // object, so it is taken off the map again before it goes out of scope.
    map->addEventListener(BaseMap::BATTLE_START, &probe, engine::handler(&StartProbe::on));
    map->runWithMap(1, 101);
    map->removeEventListener(BaseMap::BATTLE_START, &probe);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(probe.poster, static_cast<engine::Node*>(map));

    engine::TileMap* tiled = map->getTitleMap();
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->getMapSize().width, 20);
    EXPECT_EQ(tiled->getMapSize().height, 36);
    EXPECT_EQ(tiled->getTileSize().width, 142);
    EXPECT_EQ(tiled->getTileSize().height, 72);
    // The map's own content size is the one the battle gives it.
    engine::Retained<engine::TileMap> fresh(engine::TileMap::create("battle/map/stage_1.tmx"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getContentSize().width, BaseMap::kMapWidth);
    EXPECT_EQ(fresh->getContentSize().height, BaseMap::kMapHeight);
    EXPECT_EQ(utils::ConfigManager::getInstance()->getInteger("CellSide"), 72);

    for (engine::Node* layer :
         {map->getTrackLayer(), map->getCraterLayer(), map->getTankLayer(), map->getBulletLayer(),
          map->getEffectLayer(), map->getPlaneLayer(), map->getBuildLayer()})
        EXPECT_NE(layer, nullptr);
    ASSERT_NE(map->getBackgroundLayer(), nullptr);
    EXPECT_EQ(map->getBackgroundLayer()->getChildrenCount(), 4u);
    EXPECT_NE(tiled->objectGroupNamed("buff"), nullptr);
    EXPECT_NE(tiled->objectGroupNamed("build"), nullptr);
    // A round trip over all 20 x 36 = 720 cells: each has a tile, and the point a cell gives as
    // its position leads back to that same cell. The asserts stop the test before a null cell is
    // read.
    for (int j = 0; j < 36; ++j)
        for (int i = 0; i < 20; ++i) {
            battlefield::MapNode* cell = map->getNode(i, j);
            ASSERT_NE(cell, nullptr);
            ASSERT_NE(cell->tile, nullptr) << i << "," << j;
            EXPECT_EQ(map->nodeFromPoint(cell->getNodePosition()), cell);
        }
}

TEST(SampleBattle, EverySampleStageNamesAMapAndBackgroundsThatExist) {
    test_support::BattleFixture battle;
    ASSERT_NO_FATAL_FAILURE(battle.openSample());
    const auto& games = utils::ConfigManager::getInstance()->getGameList();
    ASSERT_FALSE(games.empty());
    for (const GameConfig* game : games) {
        SCOPED_TRACE(game->id);
        engine::Retained<engine::TileMap> tiled(engine::TileMap::create(game->mapFile));
        EXPECT_TRUE(tiled) << game->mapFile;
        // Game 1 is run with type 3 and the others with type 1; the second argument is the game's
        // own id, which picks its map and backgrounds.
        battle.map->runWithMap(game->id == 1 ? 3 : 1, game->id);
        EXPECT_NE(battle.map->getTitleMap(), nullptr);
        ASSERT_NE(battle.map->getBackgroundLayer(), nullptr);
        EXPECT_EQ(battle.map->getBackgroundLayer()->getChildrenCount(), 4u)
            << "mapbg_" << game->mapBg;
        // One map object serves all the games, so each battle is reset before the next one runs.
        // Otherwise the four background children could not be counted afresh.
        battle.map->reset();
    }
}

TEST(SampleBattle, ACampaignStagePlaysItsOwnMusicAndEveryOtherBattleTheBattleMusic) {
    test_support::BattleFixture battle;
    ASSERT_NO_FATAL_FAILURE(battle.openSample());
    ASSERT_TRUE(utils::ConfigManager::getInstance()->loadSoundCfg());
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    sound->enable(0, true);
    // Stage 105's music is sound 31; function 12 is sound 13.
    const struct {
        int type;
        int music;
    } cases[] = {{1, 31}, {2, 13}, {4, 13}, {6, 13}};
    // The stage stays 105 throughout and just the type changes, so a difference in music can come
    // from the type alone: type 1 gives the stage's 31, types 2, 4 and 6 give 13.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        battle.map->runWithMap(c.type, 105);
        EXPECT_EQ(sound->getBackgroundMusicId(), c.music);
        battle.map->stop(1);
        // An id of -1 means no music is playing. This also keeps the cases apart: a 13 seen in the
        // next round must have been started by that round, not left over from this one.
        EXPECT_EQ(sound->getBackgroundMusicId(), -1);
    }
}

}  // namespace
