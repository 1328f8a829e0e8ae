// A game root logged in over loopback to the scripted game server, the one
// way tests build a logged-in game: the server answers the client's login
// request with the login answer and a greeting chosen by named options, and
// logIn returns once the greeting's last message has been handled.
//
//   test_support::LoginOptions login;
//   login.player = net::protocol::makeRecord<proto::PlayerData>();
//   login.player->level = 25;                        // the player record's fields
//   login.tanks = {{.id = "1", .tankId = 7, .level = 10}};
//   login.more = {test_support::sendAction(plans)};   // after the tanks, in order
//   login.answers[proto::SendPveOver::kId] = {test_support::sendAction(reward)};
//   login.done = [] { return ...; };                 // more to wait for
//   test_support::logIn(server, h, login);
//
// The greeting: the login answer (code 0, the user id), the player when
// given (its id the user id), the tanks when there are any, then `more`. Every other
// client message gets its `answers`, a ping its pong.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/testkit/harness.h"
#include "game/root/game.h"
#include "game_server/client_pump.h"
#include "game_server/game_server.h"
#include "game_server/server_script.h"
#include "net/game_client.h"
#include "net/protocol/message_ids.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"

namespace test_support {

// A server message as a script's send action.
template <class M>
ServerScript::Action sendAction(const M& m) {
    std::string bytes(static_cast<size_t>(m.size()), '\0');
    EXPECT_EQ(m.toBuffer(bytes.data(), static_cast<int>(bytes.size())), m.size());
    ServerScript::Action a;
    a.kind = ServerScript::Action::Send;
    a.id = M::kId;
    a.body = bytes.substr(8);  // the frame without its header
    return a;
}

struct LoginOptions {
    // The player's user id, in the login answer, the player and its tanks.
    std::string userId = "5001";
    // The player record of the greeting, its id set to userId (null: the
    // login answer is not followed by a player).
    net::protocol::RecordPtr<net::protocol::game::PlayerData> player;
    // The player's tanks, sent after the player (none: no tank list).
    struct Tank {
        std::string id;  // record id
        int tankId = 0;  // TankConfig id
        int level = 1;
    };
    std::vector<Tank> tanks;
    // The rest of the greeting, in order.
    std::vector<ServerScript::Action> more;
    // The server's answers to other client messages, by message id.
    std::map<int32_t, std::vector<ServerScript::Action>> answers;
    // Waited for once the greeting has been handled (null: nothing).
    std::function<bool()> done;
};

// The script of the options' server.
inline ServerScript loginScript(const LoginOptions& options) {
    namespace proto = net::protocol::game;
    proto::OnLoginError login;
    login.code = 0;
    login.userId = options.userId;
    std::vector<ServerScript::Action> greeting = {sendAction(login)};
    if (options.player) {
        proto::OnPlayerData player;
        player.player = options.player;
        player.player->id = options.userId;  // the record is shared
        greeting.push_back(sendAction(player));
    }
    if (!options.tanks.empty()) {
        proto::OnTankData tanks;
        for (const LoginOptions::Tank& tank : options.tanks) {
            auto t = net::protocol::makeRecord<proto::TankData>();
            t->id = tank.id;
            t->userId = options.userId;
            t->tankId = tank.tankId;
            t->level = tank.level;
            tanks.tanks.push_back(t);
        }
        greeting.push_back(sendAction(tanks));
    }
    greeting.insert(greeting.end(), options.more.begin(), options.more.end());

    ServerScript s;
    s.builtin = ServerScript::Builtin::Game;
    s.onFrame = options.answers;
    s.onFrame[proto::SendDoLogin::kId] = greeting;
    return s;
}

// Scripts the server, initialises the game root and connects its client;
// returns once the greeting's last message has been handled and done() holds.
inline void logIn(GameServer& server, engine::test::Harness& h, const LoginOptions& options) {
    const ServerScript script = loginScript(options);
    installScript(server, script);
    const int32_t lastId = script.onFrame.at(net::protocol::game::SendDoLogin::kId).back().id;
    const char* last = net::protocol::game::_EMSG_ServerEvent::getName(lastId);
    auto heard = h.record(net::GameClient::getInstance(), {last});
    game::Game::getInstance()->initialize();
    ASSERT_TRUE(net::GameClient::getInstance()->connect("127.0.0.1", server.port()));
    ASSERT_TRUE(pumpClientUntil([&] { return heard.count(last) > 0; })) << last;
    if (options.done) {
        ASSERT_TRUE(pumpClientUntil(options.done));
    }
}

}  // namespace test_support
