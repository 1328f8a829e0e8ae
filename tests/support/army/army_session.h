// The army's tables of a test over a game root connected to the scripted game
// server and logged in as kUserId: the test sets the roster, the wallet and
// the bag by server messages, calls an action, and reads the requests the
// client sent as the server decoded them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "army/army_fixture.h"
#include "connected_game.h"
#include "net/protocol/messages.h"
#include "net/protocol/record_pool.h"

namespace test_support {

class ArmySession : public game_test::ConnectedGame {
public:  // also for the setups of case tables
    static constexpr game::RecordId kUserId = kArmyUserId;

    // Loads the tables and the ini lines, connects and logs in.
    void start(const std::map<std::string, std::vector<TableRow>>& tables,
               const std::string& ini = "") {
        loadArmyTables(assets, tables, ini);
        test_support::LoginOptions login;
        login.userId = std::to_string(kUserId);
        ASSERT_NO_FATAL_FAILURE(connectLoggedIn(login));
    }

    using Frame = test_support::ServerFrame;
    template <class M>
    static Frame frameOf(const M& m) {
        return test_support::frameOf(m);
    }

    // The server sends the messages in one go; returns once the game root
    // has handled the last (and so every one before it).
    void receiveAll(const std::vector<Frame>& frames) {
        ASSERT_TRUE(test_support::deliverAll(server, frames))
            << net::protocol::game::_EMSG_ServerEvent::getName(frames.back().id);
    }

    // The player data: level and wallet.
    void player(int level, int cash, int coin) {
        net::protocol::game::OnPlayerData m;
        m.player->level = level;
        m.player->cash = cash;
        m.player->coin = coin;
        receive(m);
    }

    // The ids of the frames the client sent since the last call (the login
    // and the markers of sent() left out).
    std::vector<int32_t> newRequests() {
        sent<net::protocol::game::SendLoadBagData>();  // everything has arrived
        std::vector<int32_t> ids;
        const auto frames = server.frames(server.connectionCount() - 1);
        for (size_t i = seen_; i < frames.size(); ++i) {
            const int32_t id = frames[i].id;
            if (id != net::protocol::game::SendLoadBagData::kId &&
                id != net::protocol::game::SendDoLogin::kId)
                ids.push_back(id);
        }
        seen_ = frames.size();
        return ids;
    }

    // The last message M the client sent, decoded; null when none was.
    template <class M>
    std::unique_ptr<M> lastSent() {
        auto all = sent<M>();
        return all.empty() ? nullptr : std::move(all.back());
    }

private:
    size_t seen_ = 0;
};

}  // namespace test_support
