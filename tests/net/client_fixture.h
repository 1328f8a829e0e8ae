// A fixture for the connection singletons over loopback: a scripted server, a
// manual ping clock, the engine harness (objects left alive fail the test),
// and a recorder of what the clients post. Every singleton is destroyed and
// the shared loop closed at the end.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/notification.h"
#include "engine/base/object.h"
#include "engine/testkit/harness.h"
#include "game_server/game_server.h"
#include "net/uv_client.h"
#include "transport_client.h"
#include "utils/singleton.h"

namespace nettest {

// One post seen by a listener.
struct Seen {
    std::string name;
    int pump = 0;
    enum Kind { None, Integer, String, Text, Other } kind = None;
    int value = 0;         // Integer
    std::string text;      // String, Text
    std::string username;  // Text
};

// Describes a posted object for the log (knows the chat line's Text).
Seen describe(const std::string& name, int pump, engine::EngineObject* object);

// Listens for one name on one centre and appends what it sees to a shared
// log; then runs `then`, if set, inside the post. Removes itself when destroyed.
class Listener : public engine::EngineObject {
public:
    Listener(engine::NotificationCenter& centre, std::string name, std::vector<Seen>& log,
             const std::atomic<int>& pumps);
    ~Listener() override;
    void on(engine::EngineObject* object);
    // The centre is being destroyed: do not unsubscribe from it later.
    void forgetCentre() { centre_ = nullptr; }

    std::function<void(engine::EngineObject*)> then;
    int calls = 0;

private:
    engine::NotificationCenter* centre_;
    std::string name_;
    std::vector<Seen>& log_;
    const std::atomic<int>& pumps_;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setStderrLogging(false);
        harness.failOnLeaks();
        useManualClock();
        server.setPumpCounter(&pumps);
        ASSERT_TRUE(server.listening());
    }

    void TearDown() override {
        listeners.clear();
        utils::Singleton::destroy();
        EXPECT_TRUE(net::closeEventLoop());
        useDefaultClock();
        engine::setStderrLogging(true);
    }

    // One counted pump of a client.
    void pump(net::UVClient* client) {
        ++pumps;
        client->run_once();
        harness.drainPool();
    }

    bool pumpUntil(net::UVClient* client, const std::function<bool()>& pred, int limitMs = 10000) {
        return pumpEach({[&] { pump(client); }}, pred, limitMs);
    }

    // Connects the client to the server and pumps until its connect event
    // (listened to first) and the server's accept; the server's connection index.
    size_t connect(net::UVClient* client, const std::string& connectedEvent);
    static int unread(const net::UVClient* client) {
        return net::buffer_available(&client->receiveQueue());
    }
    // Sends bytes to the client and pumps until all of them lie unread in its
    // receive queue; the pump that read the last of them.
    int deliver(net::UVClient* client, size_t connection, const std::string& bytes);
    // Scripts the server (server_script.h).
    void script(const std::string& text);

    // Runs every step in turn until pred holds (false when the limit passes first).
    bool pumpEach(const std::vector<std::function<void()>>& steps,
                  const std::function<bool()>& pred, int limitMs = 10000);

    Listener& listen(engine::NotificationCenter& centre, const std::string& name);
    std::vector<std::string> names() const;
    size_t count(const std::string& name) const;
    // What was seen but the posts of these names.
    std::vector<Seen> seenBut(const std::vector<std::string>& names) const;

    engine::test::Harness harness;
    std::atomic<int> pumps{0};
    test_support::GameServer server;
    std::vector<Seen> seen;
    std::vector<std::unique_ptr<Listener, void (*)(Listener*)>> listeners;
};

}  // namespace nettest
