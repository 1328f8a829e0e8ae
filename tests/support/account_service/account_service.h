// AccountService: the game's HTTP account service as a fake over HttpServer,
// with its accounts in memory.
//
// Routes (GET, query values percent-decoded; a JSON object comes back):
//   /user_register.php         email, password (digest), device, os, timestamp, key, channel
//   /user_login.php            the same
//   /user_register_serial.php  serial (Base64), device, os, timestamp, key, channel
//   /user_login_serial.php     the same
//   /report.php                msg (Base64), timestamp: recorded, "ok"
//   /announcement.php          lang, timestamp: a small announcement file
//   /server_list.php           the servers it was given (addServer), as the
//                              login window reads them; this service is
//                              every server's account service
//   /ovra/VerifySession.php    sid: {"accountId": ...}, one id per session id
//                              (from 5001 in order of first sight)
// A request whose key is not the MD5 of its signed values (e-mail, digest
// and timestamp; or serial and timestamp) gets error code 2. Registration
// answers 0, or 3 for an account that exists; login answers 4 for an unknown
// account, 5 for a wrong digest, and 0 with the account's "user_id" (ids
// from 1001 in registration order).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "http_server/http_server.h"

namespace test_support {

// The values of a URL query, percent-decoded ("+" reads as a blank, as the
// service's own reader takes it).
std::map<std::string, std::string> parseQuery(const std::string& query);

class AccountService {
public:
    // Installs the routes on `server`, which must outlive this object's use.
    explicit AccountService(HttpServer& server);
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // An e-mail account known from the start (the password in the clear).
    void addAccount(const std::string& email, const std::string& password);
    size_t accountCount() const;
    // The id of an e-mail or serial account; 0 when unknown.
    std::uint64_t idOf(const std::string& name) const;
    // A server of the list; its game and chat endpoints as dotted addresses.
    struct ListedServer {
        int id = 1;
        std::string label = "Local";
        int state = 1;
        std::string gameHost = "127.0.0.1";
        std::uint16_t gamePort = 0;
        std::string chatHost = "127.0.0.1";
        std::uint16_t chatPort = 0;
    };
    void addServer(const ListedServer& listed);
    // The decoded texts of the problem reports received.
    std::vector<std::string> reports() const;

private:
    HttpServer::Reply registerAccount(const std::string& name, const std::string& digest);
    HttpServer::Reply login(const std::string& name, const std::string& digest);

    struct Account {
        std::string digest;
        std::uint64_t id = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Account> accounts_;
    std::uint64_t nextId_ = 1001;
    std::vector<std::string> reports_;
    std::vector<ListedServer> servers_;
    std::map<std::string, int> sessions_;  // session id -> channel account id
};

}  // namespace test_support
