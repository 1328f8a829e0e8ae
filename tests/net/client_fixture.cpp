/*
 * Drives a network client by hand and records what it posts, so that tests can check events, their
 * order and the pump they came in. Each Listener subscribes to one event name and appends a Seen
 * entry to a log shared by the whole test. The waiting helpers build on pumpEach, which repeats
 * pump steps until a condition holds or time runs out. connect and deliver use it to bring client
 * and server to a known state before a test goes on.
 */
#include "client_fixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/base/handlers.h"
#include "engine/base/values.h"
#include "game_server/server_script.h"
#include "net/chat_client.h"

namespace nettest {

// Copies the values out, so a log entry does not depend on the posted object afterwards. A null
// object leaves the kind at its initial value.
Seen describe(const std::string& name, int pump, engine::EngineObject* object) {
    Seen s;
    s.name = name;
    s.pump = pump;
    if (object == nullptr) return s;
    if (auto* i = dynamic_cast<engine::Integer*>(object)) {
        s.kind = Seen::Integer;
        s.value = i->getValue();
    } else if (auto* str = dynamic_cast<engine::String*>(object)) {
        s.kind = Seen::String;
        s.text = str->str();
    } else if (auto* t = dynamic_cast<net::ChatClient::Text*>(object)) {
        s.kind = Seen::Text;
        s.username = t->username();
        s.text = t->text();
    } else {
        s.kind = Seen::Other;
    }
    return s;
}

// The log and the pump counter are kept by reference and must outlive the listener.
Listener::Listener(engine::NotificationCenter& centre, std::string name, std::vector<Seen>& log,
                   const std::atomic<int>& pumps)
    : centre_(&centre), name_(std::move(name)), log_(log), pumps_(pumps) {
    centre_->addEventListener(name_, this, engine::handler(&Listener::on));
}

Listener::~Listener() {
    // Skipped when the centre was forgotten because it goes away first.
    if (centre_) centre_->removeEventListener(name_, this);
}

void Listener::on(engine::EngineObject* object) {
    ++calls;
    // Logged before the hook runs, so a hook that counts events already finds the current one.
    log_.push_back(describe(name_, pumps_.load(), object));
    if (then) then(object);
}

bool ClientTest::pumpEach(const std::vector<std::function<void()>>& steps,
                          const std::function<bool()>& pred, int limitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // The condition is tested before the first step, so nothing is pumped if it already holds. The
    // time limit is checked between rounds and does not interrupt a step.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        for (const auto& step : steps) step();
        if (!pred()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

size_t ClientTest::connect(net::UVClient* client, const std::string& connectedEvent) {
    // Connections are numbered from 0, so the present count is the index the new one will get.
    // Waiting for both the event and the server's count makes that index usable on return.
    const size_t index = server.connectionCount();
    const size_t before = count(connectedEvent);
    EXPECT_TRUE(client->connect("127.0.0.1", server.port()));
    EXPECT_TRUE(pumpUntil(client, [&] {
        return count(connectedEvent) > before && server.connectionCount() > index;
    }));
    return index;
}

int ClientTest::deliver(net::UVClient* client, size_t connection, const std::string& bytes) {
    const int before = unread(client);
    server.send(connection, bytes);
    // Stops right after the pump that completed the read, while the bytes are still uncut. One
    // more pump would consume them and the sum would no longer match.
    EXPECT_TRUE(pumpUntil(client, [&] { return unread(client) == before + int(bytes.size()); }));
    return pumps;
}

void ClientTest::script(const std::string& text) {
    test_support::ServerScript parsed;
    std::string error;
    ASSERT_TRUE(test_support::ServerScript::parse(text, ".", parsed, error)) << error;
    test_support::installScript(server, parsed);
}

std::vector<Seen> ClientTest::seenBut(const std::vector<std::string>& names) const {
    std::vector<Seen> out;
    for (const auto& s : seen) {
        if (std::find(names.begin(), names.end(), s.name) == names.end()) out.push_back(s);
    }
    return out;
}

Listener& ClientTest::listen(engine::NotificationCenter& centre, const std::string& name) {
    // Released, not deleted: a listener is an engine object.
    listeners.emplace_back(new Listener(centre, name, seen, pumps),
                           [](Listener* l) { l->release(); });
    // The list holds pointers, so this reference stays valid when more listeners are added.
    return *listeners.back();
}

std::vector<std::string> ClientTest::names() const {
    std::vector<std::string> out;
    for (const auto& s : seen) out.push_back(s.name);
    return out;
}

size_t ClientTest::count(const std::string& name) const {
    size_t n = 0;
    for (const auto& s : seen) n += s.name == name;
    return n;
}

}  // namespace nettest
