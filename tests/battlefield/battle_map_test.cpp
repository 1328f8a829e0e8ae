// The battle map and its scene over the battle fixture: packages written by
// our packer, a tiled map written by writeTmx, the map on the stage in the
// window manager's battle layer, frames driven at 60 Hz.
#include "battlefield/battle_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/battle_fixture.h"
#include "battlefield/bullet/effect.h"
#include "battlefield/bullet/effect_cache.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/values.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/touch.h"
#include "engine/draw/sprite.h"
#include "engine/tiled/tile_map.h"
#include "utils/config/cells.h"
#include "utils/config/stage_tables.h"
#include "windows/recording_window.h"

namespace {

using battlefield::_BattleMap;
using battlefield::BaseMap;
using battlefield::MapNode;
using test_support::BattleFixture;
using test_support::kFixtureStage;

// Drives a _BattleMap through its public calls and checks what can be seen from outside: cells,
// layers, positions, log lines and the events it posts. In most tests start() opens the fixture if
// it has no map yet, hangs an EventLog on the map and then runs a stage; the test goes on to step
// frames, call the map or read its getters. EventLog turns notifications into strings, so a test
// compares whole sequences, and take() empties the log between steps. The fixture stage has no
// units, so one unpaused frame ends its battle, and the order of frames, pause() and play()
// matters throughout.
const std::vector<std::string> kBattleEvents = {BaseMap::BATTLE_START, BaseMap::BATTLE_PLAY,
                                                BaseMap::BATTLE_PAUSE, BaseMap::BATTLE_STOP};

// The map's battle events, in order, as "NAME:map" (the scene posted) or
// "NAME:value" (an engine integer).
class EventLog {
public:
    // One listener is made for each event name, all writing into the same vector, which keeps the
    // order across different events. They are held by pointer because the map registers their
    // addresses, and these must not change while the vector grows.
    explicit EventLog(BaseMap* map) {
        for (const std::string& name : kBattleEvents) {
            auto listener = std::make_unique<Named>(map, name, events);
            listeners.push_back(std::move(listener));
        }
    }
    // Hands over what has gathered and leaves an empty vector in the same place, so the references
    // held by the listeners stay good and the next check sees only newer events.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    // Declared before the listeners, so it is destroyed after them and outlives the references
    // they hold to it.
    std::vector<std::string> events;

private:
    // Ties a subscription to the object's lifetime: the constructor subscribes and the destructor
    // unsubscribes. The map must therefore still exist when the log is destroyed or replaced.
    class Named : public engine::EngineObject {
    public:
        Named(BaseMap* map, std::string name, std::vector<std::string>& out)
            : map_(map), name_(std::move(name)), out_(out) {
            map->addEventListener(name_, this, engine::handler(&Named::on));
        }
        ~Named() override { map_->removeEventListener(name_, this); }
        void on(engine::EngineObject* object) {
            // An engine integer is written with its value, so a stop with result 2 becomes
            // "Map::BATTLE_STOP:2". The map itself gives ":map". With another object, or none, the
            // bare name is logged, which makes a comparison with the expected strings fail.
            std::string what = name_;
            if (auto* value = dynamic_cast<engine::Integer*>(object))
                what += ":" + std::to_string(value->getValue());
            else if (object == map_as_node())
                what += ":map";
            out_.push_back(what);
        }

    private:
        // The posted object is compared by address, so the map's pointer is taken to its Node side
        // by way of the full type. The downcast is unchecked: a log may be hung only on a real
        // _BattleMap.
        engine::EngineObject* map_as_node() const {
            return static_cast<engine::Node*>(static_cast<_BattleMap*>(map_));
        }
        BaseMap* map_;
        std::string name_;
        std::vector<std::string>& out_;
    };
    std::vector<std::unique_ptr<Named>> listeners;
};

// Fills in nothing but the id, which is what the effect tests look effects up by.
EffectData effectOf(int id) {
    EffectData data;
    data.id = id;
    return data;
}

class BattleMapTest : public ::testing::Test {
protected:
    // The log is attached before the map runs, since BATTLE_START is posted inside runWithMap and
    // would otherwise be missed. A second call keeps the open map and replaces the log, so events
    // from the earlier run are dropped. Note that runWithMap takes the type first and the stage
    // second.
    void start(int gameId = kFixtureStage, int type = 1) {
        if (!battle.map) battle.open();
        map = battle.map;
        log = std::make_unique<EventLog>(map);
        map->runWithMap(type, gameId);
    }

    // Members are destroyed in reverse order, so the log goes first and can still unsubscribe from
    // the map before the fixture is torn down. Keep battle above log.
    BattleFixture battle;
    _BattleMap* map = nullptr;
    std::unique_ptr<EventLog> log;
};

// ---- grid ----

TEST_F(BattleMapTest, EveryCellIsFoundAgainFromItsPosition) {
    start();
    ASSERT_EQ(map->getMapSize().width, 20);
    ASSERT_EQ(map->getMapSize().height, 30);
    for (int j = 0; j < 30; ++j) {
        for (int i = 0; i < 20; ++i) {
            MapNode* cell = map->getNode(i, j);
            ASSERT_NE(cell, nullptr) << i << "," << j;
            EXPECT_EQ(cell->i, i);
            EXPECT_EQ(cell->j, j);
            EXPECT_EQ(map->getNode(static_cast<unsigned>(j * 20 + i)), cell);
            ASSERT_NE(cell->tile, nullptr);
            EXPECT_EQ(map->nodeFromPoint(cell->getNodePosition()), cell) << i << "," << j;
        }
    }
}

// Two rules stand side by side: a point is clamped to the nearest border cell, while a cell index
// off the grid gives null. Callers of nodeFromPoint thus get a cell even for a far-off point, and
// callers of getNode must check.
TEST_F(BattleMapTest, PointsOffTheMapGiveBorderCellsAndCellsOffTheGridAreNull) {
    start();
    // The huge values guard the order of the steps: 1e30 does not fit an int, so converting before
    // clamping would be undefined behaviour instead of giving a border cell.
    const struct {
        engine::Point point;
        int i, j;
    } cases[] = {
        {{0, 0}, 19, 29},  // lower-left corner: (30 - 10, 30 + 10), each clamped
        {{1280, 0}, 19, 20}, {{0, 2016}, 0, 0},    {{1e9f, 0}, 19, 0},        {{-1e9f, 0}, 0, 29},
        {{0, 1e9f}, 0, 0},   {{0, -1e9f}, 19, 29}, {{1e30f, -1e30f}, 19, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        const engine::Point cell = map->isoCoordsForPoint(c.point);
        EXPECT_EQ(cell.x, c.i);
        EXPECT_EQ(cell.y, c.j);
        EXPECT_EQ(map->nodeFromPoint(c.point), map->getNode(c.i, c.j));
    }
    // Column and row must be checked apart. (20, 0) has flat index 20, which is a valid index but
    // belongs to cell (0, 1); a test of the index alone would return that cell.
    for (auto [i, j] : std::vector<std::pair<int, int>>{{-1, 0}, {20, 0}, {0, 30}, {0, -1}})
        EXPECT_EQ(map->getNode(i, j), nullptr) << i << "," << j;
}

TEST_F(BattleMapTest, ACellWithoutATileSitsAtTheOrigin) {
    engine::test::TmxSpec desc = test_support::battleMapSpec();
    // A gid of 0 marks an empty cell in a tiled map. The node is still made, but with no tile to
    // take a position from it stays at (0, 0).
    desc.layers[0].gids[4 * 20 + 3] = 0;  // (3, 4)
    battle.addMap("battle/map/hole.tmx", desc);
    battle.addGame(7, "battle/map/hole.tmx");
    start(7);
    MapNode* hole = map->getNode(3, 4);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->tile, nullptr);
    EXPECT_EQ(hole->getNodePosition().x, 0);
    EXPECT_EQ(hole->getNodePosition().y, 0);
    EXPECT_NE(map->getNode(4, 4)->tile, nullptr);
}

// Writes through the node and reads through readCell, so the search must see the live cell and not
// a copy made at the start.
TEST_F(BattleMapTest, TheMapImplementsThePathSearchsViewOfItsCells) {
    start();
    map->getNode(2, 3)->blocked = true;
    battlefield::path::CellView view;
    ASSERT_TRUE(map->readCell(2, 3, view));
    EXPECT_TRUE(view.blocked);
    EXPECT_FALSE(view.building);
    EXPECT_EQ(view.unit, nullptr);
    // The view still holds blocked = true from the first read, so this also shows that readCell
    // overwrites it. Off the grid it returns false.
    ASSERT_TRUE(map->readCell(19, 29, view));
    EXPECT_FALSE(view.blocked);
    EXPECT_FALSE(map->readCell(20, 0, view));
    EXPECT_FALSE(map->readCell(0, -1, view));
}

// ---- start and frames ----

TEST_F(BattleMapTest, ABattleWithoutUnitsStartsOnceAndIsLostOnItsFirstFrame) {
    start();
    EXPECT_EQ(log->take(), (std::vector<std::string>{"Map::BATTLE_START:map"}));
    EXPECT_FLOAT_EQ(map->getScale(), 0.8f);
    ASSERT_NE(map->getTitleMap(), nullptr);
    EXPECT_EQ(map->getTitleMap()->getParent(), map);
    EXPECT_EQ(map->getTitleMap()->getPosition().x, 1160);
    EXPECT_EQ(map->getTitleMap()->getPosition().y, -836);
    EXPECT_EQ(map->getTitleMap()->getContentSize().width, 3976);
    EXPECT_EQ(map->getTitleMap()->getContentSize().height, 2016);
    EXPECT_EQ(map->getBattleType(), 1);
    EXPECT_TRUE(map->isPveBattle());
    ASSERT_NE(map->getGameConfig(), nullptr);
    EXPECT_EQ(map->getGameConfig()->id, kFixtureStage);
    EXPECT_FALSE(map->isPause());

    battle.h.frame();
    EXPECT_EQ(log->take(),
              (std::vector<std::string>{"Map::BATTLE_PAUSE:map", "Map::BATTLE_STOP:2"}));
    EXPECT_TRUE(map->isPause());
    battle.h.frames(30);
    EXPECT_TRUE(log->take().empty());
}

TEST_F(BattleMapTest, ABattleWhoseMapOrGameRowIsMissingPostsAndSchedulesNothing) {
    // Both failures run on the same map, one after the other, and must leave it as it was: no
    // tiled map, no cells, scale still 1 and no frame callback.
    for (int game : {test_support::kMissingMapStage, 999}) {
        SCOPED_TRACE(game);
        start(game);
        EXPECT_EQ(map->getTitleMap(), nullptr);
        EXPECT_FALSE(map->isScheduled(engine::handler(&_BattleMap::onUpdate)));
        battle.h.frames(5);
        EXPECT_TRUE(log->take().empty());
        EXPECT_EQ(map->getNode(0, 0), nullptr);
        EXPECT_EQ(map->getScale(), 1);
    }
    EXPECT_TRUE(battle.h.log().contains("battle: no game configuration 999"));
    // The battle type is stored even when the stage has no row, so the type queries answer for the
    // refused battle while the configuration stays null.
    map->runWithMap(3, 999);
    EXPECT_TRUE(map->isGuideBattle());
    EXPECT_FALSE(map->isPveBattle());
    EXPECT_EQ(map->getGameConfig(), nullptr);
}

TEST_F(BattleMapTest, EventsReachOnlyThisMapsListeners) {
    battle.open();
    _BattleMap* other = _BattleMap::create();
    ASSERT_NE(other, nullptr);
    // Nothing else holds this second map, as it is never put on the stage, so the test keeps its
    // own reference while frames run.
    other->retain();
    auto otherLog = std::make_unique<EventLog>(other);
    // A listener of the same name on another centre: the window manager's.
    struct Stranger : engine::EngineObject {
        void on(engine::EngineObject*) { ++calls; }
        int calls = 0;
    } stranger;
    battle.windows->addEventListener(BaseMap::BATTLE_STOP, &stranger,
                                     engine::handler(&Stranger::on));
    start();
    battle.h.frame();
    // Start, pause and stop: the whole course of a battle without units.
    EXPECT_EQ(log->take().size(), 3u);
    EXPECT_TRUE(otherLog->take().empty());
    EXPECT_EQ(stranger.calls, 0);
    battle.windows->removeEventListener(BaseMap::BATTLE_STOP, &stranger);
    // The second log must go before the map is released, because its listeners unsubscribe from
    // that map as they are destroyed.
    otherLog.reset();
    other->release();
}

// Changing the listener list from inside a delivery has to work: a listener removed before its
// turn is not called, and the one after it is not skipped.
TEST_F(BattleMapTest, ListenersMayRemoveThemselvesOrOthersWhileTheStartIsDelivered) {
    battle.open();
    map = battle.map;
    struct Probe : engine::EngineObject {
        void on(engine::EngineObject*) {
            ++calls;
            if (action) action();
        }
        int calls = 0;
        std::function<void()> action;
    } loading, removed, later;
    map->addEventListener(BaseMap::BATTLE_START, &loading, engine::handler(&Probe::on));
    map->addEventListener(BaseMap::BATTLE_START, &removed, engine::handler(&Probe::on));
    map->addEventListener(BaseMap::BATTLE_START, &later, engine::handler(&Probe::on));
    // As the loading window does: it leaves on the start, and takes another
    // listener with it.
    loading.action = [&] {
        map->removeEventListener(BaseMap::BATTLE_START, &loading);
        map->removeEventListener(BaseMap::BATTLE_START, &removed);
    };
    map->runWithMap(1, kFixtureStage);
    EXPECT_EQ(loading.calls, 1);
    EXPECT_EQ(removed.calls, 0);
    EXPECT_EQ(later.calls, 1);
    // A second post shows that the removals were lasting: the first listener stays at one call and
    // the last one reaches two.
    map->postNotification(BaseMap::BATTLE_START, map);
    EXPECT_EQ(loading.calls, 1);
    EXPECT_EQ(later.calls, 2);
    map->removeEventListener(BaseMap::BATTLE_START, &later);
}

// ---- pause, play, stop ----

TEST_F(BattleMapTest, PauseAndPlayPostOnlyOnAChange) {
    start();
    log->take();
    map->pause();
    map->pause();
    EXPECT_EQ(log->take(), (std::vector<std::string>{"Map::BATTLE_PAUSE:map"}));
    battle.h.frames(3);  // a paused battle is not tested for its end
    EXPECT_TRUE(log->take().empty());
    // No frame is run between here and the next pause, since it would end the battle without units
    // and put a pause and a stop into the log.
    map->play();
    map->play();
    EXPECT_EQ(log->take(), (std::vector<std::string>{"Map::BATTLE_PLAY:map"}));
    map->pause();
    log->take();
    map->stop(2);
    EXPECT_EQ(log->take(), (std::vector<std::string>{"Map::BATTLE_STOP:2"}));
    map->play();
    map->surrender();
    EXPECT_EQ(log->take(),
              (std::vector<std::string>{"Map::BATTLE_PLAY:map", "Map::BATTLE_PAUSE:map",
                                        "Map::BATTLE_STOP:2"}));
}

TEST_F(BattleMapTest, TheStoryDialoguePausesTheBattleWhileItIsShown) {
    using Story = test_support::RecordingWindow<ui::WindowId::DuiHua>;
    using Alert = test_support::RecordingWindow<ui::WindowId::Alert>;
    ui::WindowManager::registerWindow<Story>();
    ui::WindowManager::registerWindow<Alert>();
    start();
    log->take();
    // Opening and closing another window must leave the battle running; the map reacts to the
    // window's id and not to just any window event.
    battle.windows->open(ui::WindowId::Alert);
    battle.windows->close(ui::WindowId::Alert);
    EXPECT_TRUE(log->take().empty());
    EXPECT_FALSE(map->isPause());

    battle.windows->open(ui::WindowId::DuiHua);
    EXPECT_TRUE(map->isPause());
    // These frames would end the battle if it were not paused, so the log checked below also shows
    // that the pause held.
    battle.h.frames(3);
    battle.windows->close(ui::WindowId::DuiHua);
    EXPECT_FALSE(map->isPause());
    EXPECT_EQ(log->take(),
              (std::vector<std::string>{"Map::BATTLE_PAUSE:map", "Map::BATTLE_PLAY:map"}));
}

// Runs the map directly and not through start(): the map is released inside the test, and an
// EventLog kept until teardown would unsubscribe from it too late.
TEST_F(BattleMapTest, OnTheStageTheMapTakesTouchesAndWindowEventsAndLeavesThemWhenItGoes) {
    battle.open();
    map = battle.map;
    engine::TouchDispatcher* touches = engine::Director::instance()->getTouchDispatcher();
    EXPECT_TRUE(touches->hasDelegate(static_cast<BaseMap*>(map)));
    EXPECT_TRUE(battle.windows->hasObserver(map, ui::WindowManager::OPEN_WINDOW_EVENT));
    EXPECT_TRUE(battle.windows->hasObserver(map, ui::WindowManager::CLOSE_WINDOW_EVENT));
    map->runWithMap(1, kFixtureStage);
    // Keeps the map alive after it leaves its parent, so that its state can still be read.
    map->retain();
    map->removeFromParentAndCleanup(true);
    EXPECT_FALSE(touches->hasDelegate(static_cast<BaseMap*>(map)));
    EXPECT_FALSE(battle.windows->hasObserver(map, ui::WindowManager::OPEN_WINDOW_EVENT));
    EXPECT_EQ(map->getTitleMap(), nullptr);  // reset on the way out
    map->release();
    // The fixture's pointer is cleared because the map may be gone after the release.
    battle.map = nullptr;
}

// ---- reset ----

TEST_F(BattleMapTest, ResetClearsTheBattleButKeepsItsTypeAndDragBounds) {
    start(kFixtureStage, 4);
    // Adding an effect fills the effect cache, without which the check for an empty cache after
    // the reset would prove nothing.
    ASSERT_NE(map->addEffect(effectOf(test_support::kFixtureEffect), 10, 20), nullptr);
    EXPECT_GT(battlefield::bullet::EffectCache::getInstance()->size(), 0u);
    engine::Node* background = map->getBackgroundLayer();
    ASSERT_NE(background, nullptr);
    // Held across the reset so that the test can see it detached and emptied, not merely forgotten
    // by the map.
    background->retain();

    map->reset();
    EXPECT_EQ(map->getTitleMap(), nullptr);
    EXPECT_EQ(map->getGameConfig(), nullptr);
    EXPECT_EQ(map->getNode(0, 0), nullptr);
    EXPECT_EQ(map->getNode(0u), nullptr);
    EXPECT_EQ(map->getBackgroundLayer(), nullptr);
    EXPECT_EQ(background->getParent(), nullptr);
    EXPECT_EQ(background->getChildrenCount(), 0u);
    for (engine::Node* layer :
         {static_cast<engine::Node*>(map->getBasicLayer()), map->getFogLayer(), map->getTankLayer(),
          map->getTrackLayer(), map->getBulletLayer(), map->getCraterLayer(), map->getEffectLayer(),
          map->getPlaneLayer(), map->getBuildLayer(), map->getPlaneTargetLayer(),
          map->getSkillAreaLayer()})
        EXPECT_EQ(layer, nullptr);
    EXPECT_EQ(battlefield::bullet::EffectCache::getInstance()->size(), 0u);
    EXPECT_FALSE(map->isScheduled(engine::handler(&_BattleMap::onUpdate)));
    // Type and drag bounds are not part of what a reset clears. The bounds give x from -2000 to
    // -2000 + 3000 = 1000 and y from -1500 to 500, the limits the drag test runs into.
    EXPECT_EQ(map->getBattleType(), 4);
    EXPECT_TRUE(map->isConquestBattle());
    EXPECT_EQ(map->getDragBounds().origin.x, -2000);
    EXPECT_EQ(map->getDragBounds().origin.y, -1500);
    EXPECT_EQ(map->getDragBounds().size.width, 3000);
    EXPECT_EQ(map->getDragBounds().size.height, 2000);
    background->release();
}

// Compares the arrays by address: sides 1 and 2 have their own, and 0, 3 and -1 return the very
// same array of all units.
TEST_F(BattleMapTest, UnitsComeBySideAndAnyOtherSideGivesAll) {
    start();
    engine::Array* all = map->getTanks(0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(map->getTanks(3), all);
    EXPECT_EQ(map->getTanks(-1), all);
    EXPECT_NE(map->getTanks(1), all);
    EXPECT_NE(map->getTanks(2), all);
    EXPECT_NE(map->getTanks(1), map->getTanks(2));
}

// ---- set-up ----

TEST_F(BattleMapTest, OurLayersTakeThePlaceOfTheMapsLayers) {
    start();
    engine::TileMap* tiled = map->getTitleMap();
    ASSERT_NE(map->getBasicLayer(), nullptr);
    EXPECT_EQ(map->getBasicLayer(), tiled->layerNamed("basic"));
    EXPECT_EQ(map->getFogLayer(), nullptr);
    // Each row names the tiled layer whose z order ours must take. Several of ours share one: the
    // two aiming layers stand with the tanks, the effects with the bullets. The tag is not
    // compared for the aiming layers.
    const struct {
        engine::Node* layer;
        const char* at;
        bool tagged;
    } cases[] = {
        {map->getTrackLayer(), "track", true},       {map->getCraterLayer(), "crater", true},
        {map->getPlaneTargetLayer(), "tank", false}, {map->getSkillAreaLayer(), "tank", false},
        {map->getTankLayer(), "tank", true},         {map->getBulletLayer(), "bullet", true},
        {map->getEffectLayer(), "bullet", true},     {map->getPlaneLayer(), "plane", true},
        {map->getBuildLayer(), "build", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_NE(c.layer, nullptr);
        EXPECT_EQ(c.layer->getParent(), tiled);
        EXPECT_EQ(c.layer->getZOrder(), tiled->layerNamed(c.at)->getZOrder());
        if (c.tagged) {
            EXPECT_EQ(c.layer->getTag(), tiled->layerNamed(c.at)->getTag());
        }
    }
    EXPECT_NE(dynamic_cast<engine::SpriteBatch*>(map->getTrackLayer()), nullptr);
    EXPECT_NE(dynamic_cast<engine::SpriteBatch*>(map->getCraterLayer()), nullptr);
    // Equal z: the aiming layers come before the units, so they draw below.
    engine::Array* children = tiled->getChildren();
    const auto at = [&](engine::Node* n) { return children->indexOfObject(n); };
    EXPECT_LT(at(map->getPlaneTargetLayer()), at(map->getSkillAreaLayer()));
    EXPECT_LT(at(map->getSkillAreaLayer()), at(map->getTankLayer()));
    EXPECT_LT(at(map->getBulletLayer()), at(map->getEffectLayer()));
}

// A missing crater layer passes without a word, a missing bullet layer gives one log line, and
// neither stops the battle. As the effect layer takes its place from the bullet layer, it is null
// as well.
TEST_F(BattleMapTest, MissingLayersStayNullAndTheBattleStillStarts) {
    battle.addMap("battle/map/nocrater.tmx",
                  test_support::withoutLayer(test_support::battleMapSpec(), "crater"));
    battle.addGame(8, "battle/map/nocrater.tmx");
    battle.addMap("battle/map/nobullet.tmx",
                  test_support::withoutLayer(test_support::battleMapSpec(), "bullet"));
    battle.addGame(9, "battle/map/nobullet.tmx");

    start(8);
    EXPECT_EQ(map->getCraterLayer(), nullptr);
    EXPECT_NE(map->getTrackLayer(), nullptr);
    EXPECT_NE(map->getBuildLayer(), nullptr);
    EXPECT_EQ(battle.h.log().count("battle: the map has no"), 0u);

    map->reset();
    log->take();
    start(9);
    EXPECT_EQ(log->take(), (std::vector<std::string>{"Map::BATTLE_START:map"}));
    EXPECT_EQ(battle.h.log().count("battle: the map has no"), 1u);
    EXPECT_TRUE(battle.h.log().contains("battle: the map has no \"bullet\" layer"));
    // The false result reports the missing layer, yet the layers that could be set up remain in
    // place.
    EXPECT_FALSE(map->initLayers());
    EXPECT_NE(map->getTankLayer(), nullptr);
    EXPECT_EQ(map->getEffectLayer(), nullptr);
    // Nothing goes to a missing layer.
    EXPECT_EQ(map->addEffect(effectOf(test_support::kFixtureEffect), 0, 0), nullptr);
    EXPECT_NE(map->getNode(0, 0), nullptr);
}

// A battle on such a map never ends: units off the grid or on no layer.
TEST_F(BattleMapTest, AMapThatCannotCarryABattleIsRefusedWithItsReason) {
    struct Case {
        int stage;
        const char* file;
        engine::test::TmxSpec tmx;
        bool starts;
        const char* line;  // the refusal's, or null
    };
    // 16 x 24 is the smallest size accepted; one column or one row less is refused, each with its
    // own line. The last two rows are refused for the file name alone, whether it climbs with ".."
    // or starts at the root.
    const Case cases[] = {
        {21, "battle/map/m16x24.tmx", test_support::battleMapSpec(16, 24), true, nullptr},
        {22, "battle/map/m15x24.tmx", test_support::battleMapSpec(15, 24), false,
         "battle: map battle/map/m15x24.tmx cannot carry a battle: 15 x 24 cells, below the 16 x "
         "24 of the formations"},
        {23, "battle/map/m16x23.tmx", test_support::battleMapSpec(16, 23), false,
         "battle: map battle/map/m16x23.tmx cannot carry a battle: 16 x 23 cells, below the 16 x "
         "24 of the formations"},
        {24, "battle/map/notank.tmx",
         test_support::withoutLayer(test_support::battleMapSpec(), "tank"), false,
         "battle: map battle/map/notank.tmx cannot carry a battle: no \"tank\" layer"},
        {25, "battle/map/nobasic.tmx",
         test_support::withoutLayer(test_support::battleMapSpec(), "basic"), false,
         "battle: map battle/map/nobasic.tmx cannot carry a battle: no \"basic\" layer"},
        {26, "battle/map/absent.tmx", {}, false, "battle: map battle/map/absent.tmx does not load"},
        {27,
         "../battle/map/m16x24.tmx",
         {},
         false,
         "battle: map file name \"../battle/map/m16x24.tmx\" leaves the resource folders"},
        {28,
         "/etc/passwd",
         {},
         false,
         "battle: map file name \"/etc/passwd\" leaves the resource folders"},
    };
    for (const Case& c : cases) {
        // Stage 26 needs a map that does not exist, and the names that do not start with 'b' lead
        // out of the resource folders, so no file is written for these. They still get a game row,
        // so the refusal comes from the map and not from a missing row.
        if (c.stage != 26 && c.file[0] == 'b') battle.addMap(c.file, c.tmx);
        battle.addGame(c.stage, c.file);
    }
    battle.open();
    map = battle.map;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        log = std::make_unique<EventLog>(map);
        battle.h.log().clear();
        // The static check must agree with the run: its reason is empty exactly when runWithMap
        // returns true.
        const std::string reason = _BattleMap::checkBattleMap(c.stage);
        EXPECT_EQ(map->runWithMap(1, c.stage), c.starts);
        EXPECT_EQ(reason.empty(), c.starts) << reason;
        if (c.starts) {
            EXPECT_EQ(log->take(), (std::vector<std::string>{"Map::BATTLE_START:map"}));
        } else {
            EXPECT_TRUE(log->take().empty());
            EXPECT_TRUE(battle.h.log().contains(c.line)) << battle.h.log().lines().back();
            EXPECT_EQ(map->getTitleMap(), nullptr);
            EXPECT_TRUE(map->getTanks(0)->count() == 0);
        }
        // The same map serves every case, so a started battle is cleared before the next one.
        map->reset();
    }
}

TEST_F(BattleMapTest, FourBackgroundsLieBehindTheMap) {
    start();
    engine::Layer* layer = map->getBackgroundLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), map->getTitleMap());
    EXPECT_EQ(layer->getZOrder(), -1);
    ASSERT_EQ(layer->getChildrenCount(), 4u);
    engine::Texture* first =
        engine::TextureCache::instance().textureForKey("battle/map/mapbg_1_1.png");
    engine::Texture* second =
        engine::TextureCache::instance().textureForKey("battle/map/mapbg_1_2.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Pictures of 512 x 256 at scale 2: 1024 x 512 each.
    const struct {
        int z;
        float x, y;
        engine::Texture* texture;  // null: the copy with its corner cut
    } cases[] = {
        {0, -355, 800, nullptr},
        {-1, -1379, 800, second},
        {-2, -1379, 1312, first},
        {-3, -355, 1312, second},
    };
    engine::Array* children = layer->getChildren();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        engine::Sprite* sprite = nullptr;
        // Sprites are looked up by z, which leaves the order of the children out of the test.
        for (engine::EngineObject* o : *children)
            if (static_cast<engine::Node*>(o)->getZOrder() == c.z)
                sprite = dynamic_cast<engine::Sprite*>(o);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getPositionX(), c.x);
        EXPECT_EQ(sprite->getPositionY(), c.y);
        EXPECT_EQ(sprite->getScale(), 2);
        EXPECT_EQ(sprite->getAnchorPoint().x, 0);
        EXPECT_EQ(sprite->getAnchorPoint().y, 0);
        // The content size is the unscaled one, 512, although the sprite covers 1024 on its
        // parent.
        EXPECT_EQ(sprite->getContentSize().width, 512);
        if (c.texture != nullptr) {
            EXPECT_EQ(sprite->getTexture(), c.texture);
        } else {
            EXPECT_NE(sprite->getTexture(), first);
            EXPECT_NE(sprite->getTexture(), second);
        }
    }
}

// ---- effects ----

TEST_F(BattleMapTest, EffectsOfOneIdShareABatchNodeThatOutlivesThem) {
    start();
    engine::Node* layer = map->getEffectLayer();
    ASSERT_NE(layer, nullptr);
    battlefield::bullet::Effect* a = map->addEffect(effectOf(test_support::kFixtureEffect), 10, 20);
    battlefield::bullet::Effect* b =
        map->addEffect(effectOf(test_support::kFixtureEffect), engine::Point{30, 40});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->isRunning());  // the caller starts it
    EXPECT_EQ(a->getPosition().x, 10);
    EXPECT_EQ(b->getPosition().y, 40);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    engine::Node* batch = layer->getChildByTag(test_support::kFixtureEffect);
    ASSERT_NE(dynamic_cast<engine::SpriteBatch*>(batch), nullptr);
    EXPECT_EQ(a->getParent(), batch);
    EXPECT_EQ(b->getParent(), batch);

    map->removeEffect(a);
    map->removeEffect(nullptr);
    EXPECT_EQ(layer->getChildByTag(test_support::kFixtureEffect), batch);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(b->getParent(), batch);
}

TEST_F(BattleMapTest, AnEffectWithoutItsBatchPictureIsNotAdded) {
    start();
    // The sheet loads on a cached texture that then goes from the cache.
    engine::TextureCache::instance().insert("fx/ghost.png", 16, 16);
    const EffectData ghost = effectOf(test_support::kGhostEffect);
    // Creating the effect once while the texture is cached shows that the effect itself is good,
    // so the later refusal can only come from the picture needed for the batch.
    ASSERT_NE(battlefield::bullet::Effect::create(&ghost), nullptr);
    engine::TextureCache::instance().removeTextureForKey("fx/ghost.png");

    EXPECT_EQ(map->addEffect(ghost, 0, 0), nullptr);
    // A refused effect must not leave an empty batch node behind.
    EXPECT_EQ(map->getEffectLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(map->addEffect(effectOf(0), 0, 0), nullptr);
    EXPECT_EQ(map->addEffect(effectOf(77), 0, 0), nullptr);
    EXPECT_EQ(map->getEffectLayer()->getChildrenCount(), 0u);
}

// ---- the default drag ----

TEST_F(BattleMapTest, TheDefaultDragMovesTheMapPastTheSlopWithinItsBounds) {
    battle.open();
    map = battle.map;
    engine::Touch* touch = engine::Touch::create(0, {100, 100});
    // The qualified call bypasses virtual dispatch, so BaseMap's own drag is tested whatever
    // _BattleMap does with touches.
    EXPECT_FALSE(map->BaseMap::touchBegan(touch));  // no map yet
    map->runWithMap(1, kFixtureStage);
    engine::TileMap* tiled = map->getTitleMap();
    ASSERT_TRUE(map->BaseMap::touchBegan(touch));
    // A move of 5 in x and y stays within the slop. The map also keeps its starting x of 1160,
    // which lies beyond the right limit of 1000: the bounds are applied by a drag, not before.
    touch->moveTo({105, 105});
    map->BaseMap::touchMoved(touch);
    EXPECT_EQ(tiled->getPositionX(), 1160);
    EXPECT_EQ(tiled->getPositionY(), -836);
    // Past the slop: the finger's move, then x held at MapDragLeft + MapDragWidth.
    touch->moveTo({300, 95});
    map->BaseMap::touchMoved(touch);
    EXPECT_EQ(tiled->getPositionX(), 1000);
    EXPECT_EQ(tiled->getPositionY(), -846);
    // From 1000 the finger's 3300 to the left would give -2300, which is held at the left limit of
    // -2000.
    touch->moveTo({-3000, 95});
    map->BaseMap::touchMoved(touch);
    EXPECT_EQ(tiled->getPositionX(), -2000);
}

}  // namespace
