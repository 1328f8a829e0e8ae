/*
 * Checks how an XML body becomes a list of game servers. Bodies are built from ServerRow values,
 * or edited as strings where a row cannot express the case. One test follows each field of a
 * single entry; a table then compares just the ids that were kept, in order, so a skipped entry
 * shows as a gap. The last test calls the two host checks directly.
 */
#include "ui/window/server_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_list_bodies.h"

namespace {

using test_support::serverList;
using test_support::ServerRow;
using ui::window::readServerList;

std::vector<int> ids(const ui::window::GameServers& servers) {
    std::vector<int> out;
    for (const auto& s : servers) out.push_back(s->id);
    return out;
}

// Ids run from 1 to count, so the ids that come back tell which entries were kept.
std::vector<ServerRow> numbered(int count) {
    std::vector<ServerRow> rows(count);
    for (int n = 0; n < count; ++n) rows[n].id = std::to_string(n + 1);
    return rows;
}

TEST(ServerListTest, ItReadsEveryFieldOfAnEntry) {
    ServerRow r;
    r.id = "7";
    // The label is written escaped and must come back as plain "East & West". The ports 65535 and
    // 1 are the two ends of the accepted range.
    r.label = "East &amp; West";
    r.state = "2";
    r.http_host = "front.example-1.net";
    r.http_port = "81";
    r.proxy_host = "10.0.0.2";
    r.proxy_port = "65535";
    r.chat_host = "10.0.0.3";
    r.chat_port = "1";
    const auto servers = readServerList(serverList({r}));
    ASSERT_EQ(servers.size(), 1u);
    const ui::window::GameServer& s = *servers[0];
    EXPECT_EQ(s.id, 7);
    EXPECT_EQ(s.label, "East & West");
    EXPECT_EQ(s.state, 2);
    EXPECT_EQ(s.http_host, "front.example-1.net");
    EXPECT_EQ(s.http_port, 81u);
    EXPECT_EQ(s.proxy_host, "10.0.0.2");
    EXPECT_EQ(s.proxy_port, 65535u);
    EXPECT_EQ(s.chat_host, "10.0.0.3");
    EXPECT_EQ(s.chat_port, 1u);
}

struct ListCase {
    const char* what;
    std::string body;
    std::vector<int> ids;
};

std::vector<ListCase> listCases() {
    std::vector<ListCase> cases;
    cases.push_back({"twelve entries keep the first ten",
                     serverList(numbered(12)),
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}});
    {
        auto rows = numbered(3);
        rows[1].element = "mirror";
        cases.push_back(
            {"a foreign element name is read in its place", serverList(rows), {1, 2, 3}});
    }
    {
        auto rows = numbered(2);
        std::string body = serverList(rows);
        // The 9 is the length of "<servers>", so the note lands just inside the root, before the
        // first server.
        body.insert(body.find("<servers>") + 9, "<note>x</note>");
        cases.push_back({"the walk starts at the first server element", body, {1, 2}});
    }
    {
        ServerRow noId;
        noId.id = "";
        ServerRow text;
        text.id = "abc";
        ServerRow lead;
        lead.id = "12xy";
        cases.push_back({"an id that is no number reads 0, leading digits count",
                         serverList({noId, text, lead}),
                         {0, 0, 12}});
    }
    // Each breaks the dotted form in its own way: a path or port behind it, three parts instead of
    // four, 256 above the limit of 255, a space, nothing at all, or a second line.
    const char* const hostileHosts[] = {
        "127.0.0.1/x", "127.0.0.1:80", "1.2.3", "256.1.1.1", "a b", "", "127.0.0.1\nHost: x"};
    for (const char* host : hostileHosts) {
        auto rows = numbered(3);
        // The middle entry is the broken one, so the result 1, 3 shows that reading goes on after
        // a skipped entry.
        rows[1].proxy_host = host;
        cases.push_back(
            {"a proxy host that is no dotted address is skipped", serverList(rows), {1, 3}});
        rows = numbered(3);
        rows[1].chat_host = host;
        cases.push_back(
            {"a chat host that is no dotted address is skipped", serverList(rows), {1, 3}});
    }
    // The account host may be a name, so letters are fine here; what drops the entry is a
    // character outside a host name, or no text.
    const char* const hostileHttpHosts[] = {"a/b", "a:1", "a?b", "a@b", "", "x%2f"};
    for (const char* host : hostileHttpHosts) {
        auto rows = numbered(2);
        rows[0].http_host = host;
        cases.push_back(
            {"an account host with other characters is skipped", serverList(rows), {2}});
    }
    // Zero and 65536 lie just outside the range, and the last value does not fit in 32 bits, so it
    // must not wrap round into a valid port.
    const char* const hostilePorts[] = {"0", "65536", "-1", "", "x", "99999999999"};
    for (const char* port : hostilePorts) {
        auto rows = numbered(2);
        rows[0].proxy_port = port;
        cases.push_back({"a proxy port outside 1-65535 is skipped", serverList(rows), {2}});
        rows = numbered(2);
        rows[0].http_port = port;
        cases.push_back({"an account port outside 1-65535 is skipped", serverList(rows), {2}});
    }
    {
        // The limit of ten counts accepted entries, not those read: with the first of twelve
        // skipped, 2 to 11 are kept.
        auto rows = numbered(12);
        rows[0].proxy_port = "0";
        cases.push_back({"a skipped entry leaves its place to the next",
                         serverList(rows),
                         {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}});
    }
    {
        std::string body = serverList(numbered(1));
        // This text must match the default chat port of ServerRow; otherwise find() fails and
        // erase() throws.
        const std::string missing = "<chat_port>9100</chat_port>";
        body.erase(body.find(missing), missing.size());
        cases.push_back({"a missing port child reads 0 and is skipped", body, {}});
    }
    cases.push_back({"not XML", "this is not a list", {}});
    // The first id could be read, but a document that does not parse as a whole gives no servers.
    cases.push_back({"an unclosed document", "<servers><server><id>1</id>", {}});
    cases.push_back({"an empty body", "", {}});
    cases.push_back({"no root children", "<servers/>", {}});
    return cases;
}

TEST(ServerListTest, ATableOfBodies) {
    for (const ListCase& c : listCases()) {
        // Many cases share one description, so the start of the body is printed too, to tell which
        // host or port failed.
        SCOPED_TRACE(std::string(c.what) + ": " + c.body.substr(0, 200));
        EXPECT_EQ(ids(readServerList(c.body)), c.ids);
    }
}

TEST(ServerListTest, HostChecks) {
    EXPECT_TRUE(ui::window::isDottedIPv4("0.0.0.0"));
    EXPECT_TRUE(ui::window::isDottedIPv4("255.255.255.255"));
    EXPECT_FALSE(ui::window::isDottedIPv4("localhost"));
    EXPECT_FALSE(ui::window::isDottedIPv4("::1"));
    EXPECT_TRUE(ui::window::isHostName("localhost"));
    // A DNS name holds at most 253 characters; this one has 254.
    EXPECT_FALSE(ui::window::isHostName(std::string(254, 'a')));
}

}  // namespace
