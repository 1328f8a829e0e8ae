/*
 * Gives an HTTP server the routes of a small account backend that lives in memory. The constructor
 * installs handlers that parse the query, check its md5 key and pass on to registerAccount or
 * login, whose JSON replies carry an error_code of 0 on success. The handlers keep a pointer to
 * the service, so it must outlive the requests. One mutex guards the accounts, servers, reports
 * and sessions; registerAccount and login lock it themselves, so their callers must not hold it.
 */
#include "account_service/account_service.h"

#include "utils/base64.h"
#include "utils/md5.h"

namespace test_support {
namespace {

// Returns -1 for a character that is not a hex digit, which percentDecode uses as its test.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Turns plus into a space and %41 into A. A percent sign without two hex digits after it is copied
// as it stands, so 100% stays 100%.
std::string percentDecode(const std::string& raw) {
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && hexDigit(raw[i + 1]) >= 0 &&
            hexDigit(raw[i + 2]) >= 0) {
            value += static_cast<char>(hexDigit(raw[i + 1]) * 16 + hexDigit(raw[i + 2]));
            // Skips the two digits; the loop's own step moves past the percent sign.
            i += 2;
        } else {
            value += raw[i] == '+' ? ' ' : raw[i];
        }
    }
    return value;
}

// Decoded data is shorter than its base64 text, so a buffer of the text's length is enough. A
// decoding error gives an empty string, which the serial routes treat as a bad key.
std::string fromBase64(const std::string& text) {
    std::string bytes(text.size(), '\0');
    const int n = utils::base64_decode(text.c_str(), reinterpret_cast<unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    if (n < 0) return std::string();
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

HttpServer::Reply json(const std::string& body) {
    HttpServer::Reply reply;
    reply.body = body;
    reply.headers.emplace_back("Content-Type", "application/json");
    return reply;
}

// Failures are reported inside the JSON body, through the same reply type as a success.
HttpServer::Reply code(int errorCode) {
    return json("{\"error_code\":" + std::to_string(errorCode) + "}");
}

constexpr int kBadKey = 2;
constexpr int kExists = 3;
constexpr int kNoSuchAccount = 4;
constexpr int kWrongPassword = 5;

}  // namespace

// Splits first and decodes afterwards, so an encoded separator stays in its value: a=1%262 gives
// 1&2. Only the first equals sign splits a pair, which leaves base64 padding intact. A name
// without one gets an empty value, and the last of repeated names wins.
std::map<std::string, std::string> parseQuery(const std::string& query) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq == std::string::npos)
            values[percentDecode(pair)] = std::string();
        else
            values[percentDecode(pair.substr(0, eq))] = percentDecode(pair.substr(eq + 1));
        start = end + 1;
    }
    return values;
}

AccountService::AccountService(HttpServer& server) {
    // E-mail accounts: the digest is signed with the e-mail and the time.
    auto byEmail = [this](bool registering) {
        // The flag is captured by value because the handler runs long after byEmail has returned.
        return [this, registering](const HttpServer::Request& request) {
            auto q = parseQuery(request.query);
            // A missing parameter reads as an empty string, so it takes part in the digest instead
            // of causing an error.
            if (q["key"] != utils::md5_hex(q["email"] + q["password"] + q["timestamp"]))
                return code(kBadKey);
            return registering ? registerAccount(q["email"], q["password"])
                               : login(q["email"], q["password"]);
        };
    };
    // Serial accounts: the serial is the whole secret.
    auto bySerial = [this](bool registering) {
        return [this, registering](const HttpServer::Request& request) {
            auto q = parseQuery(request.query);
            const std::string serial = fromBase64(q["serial"]);
            if (serial.empty() || q["key"] != utils::md5_hex(serial + q["timestamp"]))
                return code(kBadKey);
            // The prefix keeps serials apart from e-mail names in the shared map. Both calls pass
            // an empty digest, so login's password comparison succeeds for these accounts.
            const std::string name = "serial:" + serial;
            return registering ? registerAccount(name, "") : login(name, "");
        };
    };
    server.route("/user_register.php", byEmail(true));
    server.route("/user_login.php", byEmail(false));
    server.route("/user_register_serial.php", bySerial(true));
    server.route("/user_login_serial.php", bySerial(false));
    server.route("/report.php", [this](const HttpServer::Request& request) {
        auto q = parseQuery(request.query);
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.push_back(fromBase64(q["msg"]));
        HttpServer::Reply reply;
        reply.body = "ok";
        return reply;
    });
    server.route("/server_list.php", [this, &server](const HttpServer::Request&) {
        std::lock_guard<std::mutex> lock(mutex_);
        HttpServer::Reply reply;
        reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<servers>";
        // The list names this server's own port as the HTTP port, so clients come back here for
        // their other requests.
        const std::string port = std::to_string(server.port());
        for (const ListedServer& s : servers_)
            reply.body += "<server><id>" + std::to_string(s.id) + "</id><label>" + s.label +
                          "</label><state>" + std::to_string(s.state) +
                          "</state><recommend>0</recommend><http_host>127.0.0.1</http_host>"
                          "<http_port>" +
                          port + "</http_port><proxy_host>" + s.gameHost +
                          "</proxy_host><proxy_port>" + std::to_string(s.gamePort) +
                          "</proxy_port><chat_host>" + s.chatHost + "</chat_host><chat_port>" +
                          std::to_string(s.chatPort) + "</chat_port></server>";
        reply.body += "</servers>\n";
        return reply;
    });
    server.route("/ovra/VerifySession.php", [this](const HttpServer::Request& request) {
        const std::string sid = parseQuery(request.query)["sid"];
        std::lock_guard<std::mutex> lock(mutex_);
        // emplace adds nothing for a known sid, so a repeated session keeps its account id. New
        // ones count up from 5001: the first sid gets 5001, the second 5002.
        auto [it, added] = sessions_.emplace(sid, 5001 + static_cast<int>(sessions_.size()));
        HttpServer::Reply reply;
        reply.body = "{\"accountId\":\"" + std::to_string(it->second) + "\"}";
        return reply;
    });
    server.route("/announcement.php", [](const HttpServer::Request&) {
        HttpServer::Reply reply;
        reply.body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<announcement><item title=\"Local server\">Welcome, "
            "commander.</item></announcement>\n";
        return reply;
    });
}

// Stores the md5 taken three times, so a client must send that same digest as its password. If the
// name is taken, the reply is dropped and the old account stays.
void AccountService::addAccount(const std::string& email, const std::string& password) {
    registerAccount(email, utils::md5_hex(utils::md5_hex(utils::md5_hex(password))));
}

void AccountService::addServer(const ListedServer& listed) {
    std::lock_guard<std::mutex> lock(mutex_);
    servers_.push_back(listed);
}

size_t AccountService::accountCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return accounts_.size();
}

// Tries the name as given and then as a serial, so callers can leave out the prefix. An unknown
// name gives 0.
std::uint64_t AccountService::idOf(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = accounts_.find(name);
    if (it == accounts_.end()) it = accounts_.find("serial:" + name);
    return it == accounts_.end() ? 0 : it->second.id;
}

// Returns a copy made under the lock, so the caller can read it while new reports arrive.
std::vector<std::string> AccountService::reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

// The check and the insertion share one lock, so two requests at once cannot both register a name.
// A refused request uses up no id.
HttpServer::Reply AccountService::registerAccount(const std::string& name,
                                                  const std::string& digest) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (accounts_.count(name) != 0) return code(kExists);
    accounts_[name] = Account{digest, nextId_++};
    return code(0);
}

// An unknown name and a wrong digest get different codes, so a client can tell them apart.
HttpServer::Reply AccountService::login(const std::string& name, const std::string& digest) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = accounts_.find(name);
    if (it == accounts_.end()) return code(kNoSuchAccount);
    if (it->second.digest != digest) return code(kWrongPassword);
    return json("{\"error_code\":0,\"user_id\":" + std::to_string(it->second.id) + "}");
}

}  // namespace test_support
