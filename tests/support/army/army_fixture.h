// A fresh engine, the army's configuration tables served from memory and
// loaded in start-up order, the game root logged in as kUserId with its
// message handlers on the game client, and a window manager whose battle
// layer a test can fill (inBattle). Every singleton is destroyed after the
// test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "config_tables/table_text.h"
#include "engine/assets/files.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/testkit/fixture_writers.h"
#include "engine/testkit/harness.h"
#include "game/root/game.h"
#include "memory_assets/memory_asset_helper.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"
#include "ui/window_manager.h"
#include "utils/config/config_manager.h"
#include "utils/config/load_steps.h"
#include "utils/singleton.h"

namespace test_support {

// The user id the army's tests log in as.
inline constexpr game::RecordId kArmyUserId = 5001;

// One component slot of a server tank: record id (-1 locked, 0 empty), the
// component's configuration id and its level.
struct SlotRecord {
    int id = 0;
    int component = 0;
    int level = 1;
};

// A server tank of the player with its four component slots.
inline boost::shared_ptr<net::protocol::game::TankData> tankRecord(
    const std::string& id, int tankId, int level, const std::array<SlotRecord, 4>& slots) {
    namespace proto = net::protocol::game;
    auto t = net::protocol::makeRecord<proto::TankData>();
    t->id = id;
    t->userId = std::to_string(kArmyUserId);
    t->tankId = tankId;
    t->level = level;
    boost::shared_ptr<proto::ComponentData>* fields[] = {&t->componentSlot0, &t->componentSlot1,
                                                         &t->componentSlot2, &t->componentSlot3};
    for (size_t i = 0; i < slots.size(); ++i) {
        auto c = net::protocol::makeRecord<proto::ComponentData>();
        c->id = slots[i].id;
        c->componentId = slots[i].component;
        c->level = slots[i].level;
        *fields[i] = c;
    }
    return t;
}

// A server general of the player: level, stage, skill level 1, experience.
inline boost::shared_ptr<net::protocol::game::GeneralData> generalRecord(
    const std::string& id, int generalId, int level = 1, int stage = 0, int experience = 0) {
    auto g = net::protocol::makeRecord<net::protocol::game::GeneralData>();
    g->id = id;
    g->userId = std::to_string(kArmyUserId);
    g->generalId = generalId;
    g->level = level;
    g->stage = stage;
    g->skillLevel = 1;
    g->experience = experience;
    return g;
}

// Serves the tables (key -> rows) and the ini lines as "gamecfg.ini", then
// runs the army's loaders in the order start-up runs them (the load steps);
// tables not given load nothing.
inline void loadArmyTables(MemoryAssetHelper& assets,
                           const std::map<std::string, std::vector<TableRow>>& tables,
                           const std::string& ini) {
    std::string lines = ini + "\n";
    for (const auto& [key, rows] : tables) {
        assets.data["tables/" + key + ".txt"] = tableText(key, rows);
        lines += key + "=tables/" + key + ".txt\n";
    }
    assets.data["gamecfg.ini"] = lines;
    using Manager = utils::ConfigManager;
    const auto army = {
        &Manager::loadComponentCfg,  &Manager::loadEffectCfg,     &Manager::loadBuffCfg,
        &Manager::loadBulletCfg,     &Manager::loadSkillCfg,      &Manager::loadSkillPoolCfg,
        &Manager::loadGeneralCfg,    &Manager::loadExperienceCfg, &Manager::loadTankCfg,
        &Manager::loadTankLevelsCfg, &Manager::loadCountryCost,   &Manager::loadLineupCfg,
        &Manager::loadBattleBuffCfg, &Manager::loadMaterialCfg,   &Manager::loadToolCfg};
    Manager* m = Manager::getInstance();
    for (const utils::ConfigLoadStep& step : utils::kConfigLoadSteps)
        if (std::find(army.begin(), army.end(), step.load) != army.end()) (m->*step.load)();
}

class ArmyFixture : public ::testing::Test {
protected:
    static constexpr game::RecordId kUserId = kArmyUserId;

    ArmyFixture() {
        engine::Files::instance().setWritablePath(dir.path());
        assets.documentPath = dir.path();
    }
    ~ArmyFixture() override {
        utils::Singleton::destroy();
        ui::WindowManager::clearWindowTable();
    }

    // Serves the tables (key -> rows) and the ini lines, then runs the army's
    // loaders in start-up order; tables not given load nothing.
    void load(const std::map<std::string, std::vector<TableRow>>& tables,
              const std::string& ini = "") {
        loadArmyTables(assets, tables, ini);
    }

    // The language table (key TAB text lines).
    void language(const std::string& table) {
        assets.data["language/zh_CN.tab"] = table;
        ASSERT_TRUE(assert::LangHelper::getInstance()->initialize("language/zh_CN.tab"));
    }

    // The game root logged in as kUserId, its handlers on the game client.
    void logIn() {
        net::protocol::game::OnLoginError reply;
        reply.code = 0;
        reply.userId = std::to_string(kUserId);
        game().onLoginError(&reply);
        game().addNetEventListener();
    }

    // Posts a server message on the game client, as its pump does.
    template <class M>
    void post(M& message) {
        net::GameClient::getInstance()->post(
            net::protocol::game::_EMSG_ServerEvent::getName(M::kId), &message);
    }

    // A running scene with the window manager; battle(true) puts a battle in
    // its battle layer, battle(false) empties it.
    void useWindows() {
        engine::Director::instance()->runWithScene(engine::Scene::create());
        engine::Layer* root = engine::Layer::create();
        engine::Director::instance()->getRunningScene()->addChild(root);
        ASSERT_TRUE(ui::WindowManager::getInstance()->initialize(root));
    }
    void battle(bool on) {
        engine::Node* layer = ui::WindowManager::getInstance()->getBattleLayer();
        if (on)
            layer->addChild(engine::Node::create());
        else
            layer->removeAllChildren();
    }

    // One client message queued for the server.
    struct SentFrame {
        int32_t id = 0;
        std::string bytes;  // the whole frame, header included
    };
    // The frames queued on the game client since the last call (nothing pumps
    // the client here, so they stay queued).
    std::vector<SentFrame> takeSent() {
        const net::Buffer& queue = net::GameClient::getInstance()->sendQueue();
        std::vector<SentFrame> frames;
        uint32_t at = queue.readPos + sentTaken_;
        while (queue.writePos - at >= 8) {
            int32_t size = 0;
            SentFrame frame;
            std::memcpy(&size, queue.data + at, 4);
            std::memcpy(&frame.id, queue.data + at + 4, 4);
            if (size < 8 || static_cast<uint32_t>(size) > queue.writePos - at) break;
            frame.bytes.assign(queue.data + at, static_cast<size_t>(size));
            frames.push_back(std::move(frame));
            at += static_cast<uint32_t>(size);
        }
        sentTaken_ = at - queue.readPos;
        return frames;
    }
    // The frame decoded as client message M; null for another id or bytes
    // that do not read whole.
    template <class M>
    static std::unique_ptr<M> decode(const SentFrame& frame) {
        auto m = std::make_unique<M>();
        const int size = static_cast<int>(frame.bytes.size());
        if (frame.id != M::kId || m->fromBuffer(frame.bytes.data(), size) != size) return nullptr;
        return m;
    }
    // The messages M among the frames queued since the last takeSent (the
    // other frames are dropped).
    template <class M>
    std::vector<std::unique_ptr<M>> takeSentOf() {
        std::vector<std::unique_ptr<M>> out;
        for (const SentFrame& frame : takeSent())
            if (auto m = decode<M>(frame)) out.push_back(std::move(m));
        return out;
    }

    game::Game& game() { return *game::Game::getInstance(); }

    engine::test::Harness h;
    engine::test::TempDir dir;
    MemoryAssetHelper assets;

private:
    uint32_t sentTaken_ = 0;
};

}  // namespace test_support
