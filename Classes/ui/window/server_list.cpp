/*
 * Turns the server list's XML into GameServer records and leaves out entries that could not be
 * connected to. readServerList fills each record through childText, readInt and readPort, which
 * give blanks or zeros instead of failing, and leaves the verdict to usable at the end. Bad input
 * therefore raises no error here but yields fewer records, or none.
 */
#include "ui/window/server_list.h"

#include <arpa/inet.h>
#include <tinyxml2.h>

#include <cctype>
#include <climits>

namespace ui::window {
namespace {

// The text belongs to the parsed document, so callers must copy or read it while that document
// lives.
const char* childText(const tinyxml2::XMLElement* entry, const char* name) {
    const tinyxml2::XMLElement* child = entry->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}

// Leading blanks, an optional sign, then leading digits; anything else
// reads 0. Values beyond `limit` read `limit`.
long long leadingNumber(const char* text, bool allowMinus, long long limit) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        if (negative && !allowMinus) return 0;
        ++text;
    }
    long long value = 0;
    // Adding stops once the value is past the limit, so a long run of digits cannot overflow: with
    // INT_MAX, eleven nines stop at 9999999999 and then read 2147483647.
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
        if (value <= limit) value = value * 10 + (*text - '0');
    if (value > limit) value = limit;
    return negative ? -value : value;
}

int readInt(const tinyxml2::XMLElement* entry, const char* name) {
    return static_cast<int>(leadingNumber(childText(entry, name), true, INT_MAX));
}

unsigned int readPort(const tinyxml2::XMLElement* entry, const char* name) {
    // Large values stop at UINT_MAX instead of wrapping, so 4294967376 cannot turn into port 80,
    // and "-80" reads 0; validPort refuses both results.
    return static_cast<unsigned int>(leadingNumber(childText(entry, name), false, UINT_MAX));
}

bool validPort(unsigned int port) { return port >= 1 && port <= 65535; }

bool usable(const GameServer& s) {
    return isHostName(s.http_host) && validPort(s.http_port) && isDottedIPv4(s.proxy_host) &&
           validPort(s.proxy_port) && isDottedIPv4(s.chat_host) && validPort(s.chat_port);
}

}  // namespace

bool isDottedIPv4(std::string_view host) {
    if (host.empty() || host.size() > 15) return false;
    // inet_pton needs a zero-terminated string, which a string_view does not promise.
    const std::string text(host);
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    return true;
}

GameServers readServerList(std::string_view body) {
    GameServers servers;
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    if (doc.Parse(body.data(), body.size()) != tinyxml2::XML_SUCCESS) return servers;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return servers;
    // Only accepted entries count towards the limit; a skipped one takes no place.
    for (const tinyxml2::XMLElement* entry = root->FirstChildElement("server");
         entry && servers.size() < kMaxGameServers; entry = entry->NextSiblingElement()) {
        auto server = std::make_unique<GameServer>();
        server->id = readInt(entry, "id");
        server->label = childText(entry, "label");
        server->state = readInt(entry, "state");
        server->recommend = readInt(entry, "recommend");
        server->http_host = childText(entry, "http_host");
        server->http_port = readPort(entry, "http_port");
        server->proxy_host = childText(entry, "proxy_host");
        server->proxy_port = readPort(entry, "proxy_port");
        server->chat_host = childText(entry, "chat_host");
        server->chat_port = readPort(entry, "chat_port");
        if (usable(*server)) servers.push_back(std::move(server));
    }
    return servers;
}

}  // namespace ui::window
