// A battle for tests: packages written by our packer with a tiled map made by
// writeTmx, the game rows that name it, the effect rows and sheets, the
// background, track and crater pictures; the battle map on the stage in the
// window manager's battle layer, as a battle starts; and the battle's seed.
//
//   test_support::BattleFixture battle;               // 20 x 30 tiles of 64 x 32
//   battle.addMap("battle/map/holes.tmx", desc);       // more maps and rows, then
//   battle.addGame(7, "battle/map/holes.tmx");
//   battle.open();                                      // packages, tables, scene
//                                                       // (openSample: the sample packages)
//   battle.map->runWithMap(1, test_support::kFixtureStage);
//   battle.h.frame();
//
// openWithoutMap() leaves the battle layer empty, for battles started as the
// screens start them: startBattle(type, stage, plan) goes through the window
// manager, and map is then the map it made.
//
// The plan a battle is fought with comes with the plans: until then a battle
// starts without one (no own units), which ends it lost on its first frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assert/resource_manager.h"
#include "asset_packages/asset_packages.h"
#include "battlefield/battle_map.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/testkit/harness.h"
#include "game/battles/game_battle_source.h"
#include "sample/sample_packages.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/singleton.h"

namespace test_support {

// The battle's random seed (both C generators).
inline constexpr unsigned kBattleSeed = 20150124;
// Game rows of the fixture: a campaign stage on the fixture map, and one
// whose map file does not exist.
inline constexpr int kFixtureStage = 101;
inline constexpr int kMissingMapStage = 102;
inline const char* const kFixtureMap = "battle/map/fixture.tmx";
inline constexpr unsigned kFixtureColumns = 20, kFixtureRows = 30;
inline constexpr unsigned kFixtureTileWidth = 64, kFixtureTileHeight = 32;
// The fixture's effect: 3 frames of a 16 x 16 run on "fx/run.png".
inline constexpr int kFixtureEffect = 1;
// An effect on "fx/ghost.png", a picture no package holds.
inline constexpr int kGhostEffect = 2;

// The layers a battle reads, in the battle's file order: "basic" filled with
// tile 1, the others empty; a "buff" and a "build" object group, empty.
inline engine::test::TmxSpec battleMapSpec(unsigned columns = kFixtureColumns,
                                           unsigned rows = kFixtureRows,
                                           unsigned tileWidth = kFixtureTileWidth,
                                           unsigned tileHeight = kFixtureTileHeight) {
    engine::test::TmxSpec desc;
    desc.width = columns;
    desc.height = rows;
    desc.tileWidth = tileWidth;
    desc.tileHeight = tileHeight;
    desc.tilesets[0].image = "ground.png";
    desc.tilesets[0].imageWidth = tileWidth * 2;
    desc.tilesets[0].imageHeight = tileHeight;
    desc.layers = {{"basic", std::vector<uint32_t>(columns * rows, 1)},
                   {"track", {}},
                   {"crater", {}},
                   {"tank", {}},
                   {"bullet", {}},
                   {"plane", {}},
                   {"build", {}}};
    desc.objectGroups = {{"buff", {}}, {"build", {}}};
    return desc;
}

// The desc without the layer of that name.
inline engine::test::TmxSpec withoutLayer(engine::test::TmxSpec desc, const std::string& name) {
    std::erase_if(desc.layers, [&](const engine::test::TmxLayer& l) { return l.name == name; });
    return desc;
}

// The bytes of a map file written by writeTmx.
inline std::string tmxBytes(const engine::test::TmxSpec& desc) {
    engine::test::TempDir dir;
    const std::string path = dir.file("map.tmx");
    EXPECT_TRUE(engine::test::writeTmx(path, desc));
    return engine::Files::instance().getStringFromFile(path);
}

// A GameCfg row of the columns a battle reads: id, name, time limit, map
// file (3), background (27) and music (31); the rest empty.
// More cells (column -> text) may be given.
inline std::string gameRow(int id, const std::string& mapFile, int background = 1, int music = 0,
                           const std::map<int, std::string>& more = {}) {
    std::vector<std::string> cells(35);
    for (const auto& [column, text] : more)
        if (column >= 0 && column < static_cast<int>(cells.size())) cells[column] = text;
    cells[0] = std::to_string(id);
    cells[1] = "STAGE_" + std::to_string(id);
    cells[2] = "180";
    cells[3] = mapFile;
    cells[27] = std::to_string(background);
    cells[31] = std::to_string(music);
    std::string row;
    for (size_t k = 0; k < cells.size(); ++k) row += (k ? "\t" : "") + cells[k];
    return row + "\n";
}

class BattleFixture {
public:
    BattleFixture() {
        h.seedRandom(kBattleSeed);
        addMap(kFixtureMap, battleMapSpec());
        addGame(kFixtureStage, kFixtureMap);
        addGame(kMissingMapStage, "battle/map/nowhere.tmx");
        for (const char* picture : {"battle/map/mapbg_1_1.png", "battle/map/mapbg_1_2.png"})
            art.emplace_back(picture, pngBytes(512, 256));
        art.emplace_back("battle/tracks.png", pngBytes(64, 64));
        art.emplace_back("battle/cartoon/crater.png", pngBytes(64, 64));
        art.emplace_back("fx/run.png", pngBytes(48, 16));
        art.emplace_back("fx/run.plist", sheetBytes({{"fx/run_0001.png", {0, 0, 16, 16}},
                                                     {"fx/run_0002.png", {16, 0, 16, 16}},
                                                     {"fx/run_0003.png", {32, 0, 16, 16}}}));
        // A sheet without its picture: it loads only on a texture that a test
        // puts in the texture cache (kGhostEffect).
        art.emplace_back("fx/ghost.plist", sheetBytes({{"fx/ghost_0001.png", {0, 0, 16, 16}}}));
    }

    ~BattleFixture() {
        // The map leaves the stage (and resets) while the singletons live.
        if (map != nullptr) map->removeFromParentAndCleanup(true);
        map = nullptr;
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
    }

    // A map file in the art packages; its tileset picture beside it.
    void addMap(const std::string& name, const engine::test::TmxSpec& desc) {
        art.emplace_back(name, tmxBytes(desc));
        const std::string folder = name.substr(0, name.rfind('/') + 1);
        for (const engine::test::TmxTileset& set : desc.tilesets)
            art.emplace_back(folder + set.image, pngBytes(set.imageWidth, set.imageHeight));
    }
    void addGame(int id, const std::string& mapFile, int background = 1, int music = 0,
                 const std::map<int, std::string>& more = {}) {
        gameRows += gameRow(id, mapFile, background, music, more);
    }
    // A table more in the data package, named in the ini and loaded after
    // the game and effect tables (before them when the game rows read it:
    // the generals of a stage's enemy).
    void addTable(const std::string& key, const std::string& text,
                  bool (utils::ConfigManager::*loader)(), bool beforeGames = false) {
        ini += key + "=config/" + key + ".txt\n";
        data.emplace_back("config/" + key + ".txt", text);
        (beforeGames ? earlyLoaders : loaders).push_back(loader);
    }

    // Writes the packages, loads the game and effect tables and puts the map
    // on the stage.
    void open() {
        const std::string dir = h.writablePath();
        writePackage(dir + "data_cn.dat", assert::ResourceManager::dataTeaKey, dataEntries());
        writePackage(dir + "assert1.dat", assert::ResourceManager::assertTeaKey, art);
        for (const char* name : {"assert2.dat", "assert3.dat", "assert4.dat"})
            writePackage(dir + name, assert::ResourceManager::assertTeaKey,
                         {{std::string(name) + ".txt", "art"}});
        ASSERT_NO_FATAL_FAILURE(load());
    }
    // The same with the battle layer left empty.
    void openWithoutMap() {
        withMap_ = false;
        open();
    }

    // The battle started through WindowManager::startBattle: the fixture's
    // own map leaves the battle layer first; map is the one made there (null
    // when none was). Gives startBattle's answer.
    int startBattle(int type, int stageId, game::plan::Plan* plan) {
        if (map != nullptr) map->removeFromParentAndCleanup(true);
        map = nullptr;
        const int answer = windows->startBattle(type, stageId, plan);
        engine::Array* children = windows->getBattleLayer()->getChildren();
        if (children->count() > 0)
            map = dynamic_cast<battlefield::_BattleMap*>(
                children->objectAtIndex(children->count() - 1));
        return answer;
    }

    // The same over the sample packages the build writes from sample/.
    void openSample() {
        for (const char* name :
             {"data_cn.dat", "assert1.dat", "assert2.dat", "assert3.dat", "assert4.dat"})
            std::filesystem::copy_file(std::string(TANK_SAMPLE_PACKAGE_DIR) + "/" + name,
                                       h.writablePath() + name);
        ASSERT_NO_FATAL_FAILURE(load());
    }

    engine::test::Harness h;
    std::string ini =
        "GameCfg=config/GameCfg.txt\nEffectCfg=config/EffectCfg.txt\n"
        "CellSide=32\nMapDragLeft=-2000\nMapDragUp=-1500\nMapDragWidth=3000\n"
        "MapDragHeight=2000\n";
    std::string gameRows;
    // The effect table (EffectCfg) of the data package.
    std::string effectRows = kEffectRows;
    // More files of the data package (further tables).
    PackageEntries data;
    PackageEntries art;
    std::vector<bool (utils::ConfigManager::*)()> loaders;
    // Loaded before the game table, in order: the tables its rows refer to
    // (a stage's generals need the generals, theirs the skills).
    std::vector<bool (utils::ConfigManager::*)()> earlyLoaders;
    engine::Layer* root = nullptr;
    ui::WindowManager* windows = nullptr;
    battlefield::_BattleMap* map = nullptr;  // held by the battle layer

private:
    PackageEntries dataEntries() const {
        PackageEntries entries = {{"gamecfg.ini", ini},
                                  {"config/GameCfg.txt", kGameHeader + gameRows},
                                  {"config/EffectCfg.txt", effectRows}};
        entries.insert(entries.end(), data.begin(), data.end());
        return entries;
    }

    void load() {
        ASSERT_TRUE(assert::ResourceManager::getInstance()->initialize());
        // The resource manager seeds from the wall time; battles here must
        // come out the same at any hour.
        h.seedRandom(kBattleSeed);
        utils::ConfigManager* config = utils::ConfigManager::getInstance();
        for (auto loader : earlyLoaders) ASSERT_TRUE((config->*loader)());
        ASSERT_TRUE(config->loadGameCfg());
        ASSERT_TRUE(config->loadEffectCfg());
        for (auto loader : loaders) ASSERT_TRUE((config->*loader)());

        engine::Director::instance()->runWithScene(engine::Scene::create());
        root = engine::Layer::create();
        engine::Director::instance()->getRunningScene()->addChild(root);
        windows = ui::WindowManager::getInstance();
        ASSERT_TRUE(windows->initialize(root));
        if (!withMap_) return;
        map = battlefield::_BattleMap::create();
        ASSERT_NE(map, nullptr);
        // The battle reads the game as the window manager's maps do.
        map->setSource(&game::battles::gameBattleSource());
        windows->getBattleLayer()->addChild(map);
    }

    bool withMap_ = true;

    static constexpr const char* kGameHeader =
        "id\tname\ttimeLimit\tmapFile\n"
        "-\t-\t-\t-\n";
    // id, frames, prefix, sheet, loop, anchor, offset
    static constexpr const char* kEffectRows =
        "id\tframes\tframePrefix\tsheetName\tloop\tanchor\toffset\n"
        "-\t-\t-\t-\t-\t-\t-\n"
        "1\t1;3\tfx/run_\tfx/run\t0\t\t\n"
        "2\t1;1\tfx/ghost_\tfx/ghost\t0\t\t\n";
};

}  // namespace test_support
