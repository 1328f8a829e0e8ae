// Server-list bodies shared by the login window's tests: one entry, and a
// document of entries.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// The defaults form an entry the reader accepts, so a test changes just the field it is about. The
// element is the tag name, kept variable to write entries under a foreign name.
struct ServerRow {
    std::string id = "1", label = "North", state = "1", http_host = "127.0.0.1", http_port = "8080",
                proxy_host = "127.0.0.1", proxy_port = "9000", chat_host = "127.0.0.1",
                chat_port = "9100";
    std::string element = "server";
};

// Values go in as they are, without escaping: a test that wants "&" in a label has to write
// "&amp;" itself.
inline std::string serverXml(const ServerRow& r) {
    return "<" + r.element + "><id>" + r.id + "</id><label>" + r.label + "</label><state>" +
           r.state + "</state><recommend>0</recommend><http_host>" + r.http_host +
           "</http_host><http_port>" + r.http_port + "</http_port><proxy_host>" + r.proxy_host +
           "</proxy_host><proxy_port>" + r.proxy_port + "</proxy_port><chat_host>" + r.chat_host +
           "</chat_host><chat_port>" + r.chat_port + "</chat_port></" + r.element + ">";
}

// Keeps the rows in their order; no rows give a root element without children.
inline std::string serverList(const std::vector<ServerRow>& rows) {
    std::string body = "<?xml version=\"1.0\"?><servers>";
    for (const ServerRow& r : rows) body += serverXml(r);
    return body + "</servers>";
}

}  // namespace test_support
