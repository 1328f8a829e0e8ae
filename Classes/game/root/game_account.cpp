// The HTTP account service, the announcement download and the problem report.
//
// Requests are signed GETs with a JSON reply:
//   serial:  user_{login,register}_serial.php?serial=B64(serial)&device=B64(model)
//            &os=B64(os)&timestamp=T&key=MD5(serial T)&channel=C
//   e-mail:  user_{login,register}.php?email=E&password=D&device=B64(model)
//            &os=B64(os)&timestamp=T&key=MD5(E D T)&channel=C
// with D = MD5(MD5(MD5(password))) as lower-case hex, T the device time in
// seconds and C the build's channel id. Every query value is percent-encoded;
// the key covers the values as they are before encoding. The clear password
// never leaves the device, and only a request's path is logged.
#include <boost/format.hpp>
#include <optional>
#include <string>
#include <vector>

#include "assert/lang_helper.h"
#include "engine/assets/files.h"
#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "game/root/account_reply.h"
#include "game/root/game.h"
#include "settings/build_settings.h"
#include "utils/base64.h"
#include "utils/http_client.h"
#include "utils/md5.h"

namespace game {
namespace {

// Both serial formats take the same eight arguments in the same order, because CURL_GET_SERIAL
// fills either one. boost::format throws when the number of arguments fed does not match the
// placeholders, so a slot added here must be added to the other format and to the call.
constexpr const char* kRegisterSerialUrl =
    "http://%1%:%2%/user_register_serial.php?serial=%3%&device=%4%&os=%5%&timestamp=%6%&key=%7%"
    "&channel=%8%";
constexpr const char* kLoginSerialUrl =
    "http://%1%:%2%/user_login_serial.php?serial=%3%&device=%4%&os=%5%&timestamp=%6%&key=%7%"
    "&channel=%8%";
// The e-mail pair has nine slots, one more than the serial pair, and is filled by CURL_GET in this
// order: host, port, e-mail, digest, device, os, timestamp, key, channel.
constexpr const char* kRegisterUrl =
    "http://%1%:%2%/user_register.php?email=%3%&password=%4%&device=%5%&os=%6%&timestamp=%7%"
    "&key=%8%&channel=%9%";
constexpr const char* kLoginUrl =
    "http://%1%:%2%/user_login.php?email=%3%&password=%4%&device=%5%&os=%6%&timestamp=%7%"
    "&key=%8%&channel=%9%";
// Unsigned, unlike the account requests: it carries no key, and loadAnnouncement sends it to the
// front host rather than the account host.
constexpr const char* kAnnouncementUrl = "http://%1%:%2%/announcement.php?lang=%3%&timestamp=%4%";
constexpr const char* kReportUrl = "http://%1%:%2%/report.php?msg=%3%&timestamp=%4%";

// Reply buffers of the account service and the announcement.
constexpr unsigned kReplySize = 256;
constexpr unsigned kAnnouncementSize = 2048;

// The "error_code" of a login reply that could not be used at all.
constexpr int kNoReply = 1;
// The account service's answer for an account it does not know.
constexpr int kNoSuchAccount = 4;

const char* APP_CHANNEL() { return settings::app_channel; }

// Base64 text may hold '+', '/' and '=', which have a meaning of their own in a query, so even
// encoded values go through here.
std::string q(const std::string& value) { return utils::HttpClient::escape(value); }

// A blocking GET; the log shows the request's path, never its query.
int get(const std::string& url, char* reply, unsigned size) {
    // The query holds the e-mail, the password digest and the key, hence the cut at '?'. For a URL
    // without one, find gives npos and substr keeps the whole text.
    engine::log("HTTP GET %s", url.substr(0, url.find('?')).c_str());
    return utils::HttpClient::http_get(url.c_str(), reply, size);
}

// Turns the outcome of a GET into a parsed reply. A length of zero or below is rejected before the
// cast, since a negative int would become a huge size_t and let the parser run past the buffer.
std::optional<AccountReply> readReply(const char* reply, int length) {
    if (length <= 0) return std::nullopt;
    return readAccountReply(reply, static_cast<size_t>(length));
}

// Reads the clock on each call, so a signed request must call it once and reuse the text.
std::string deviceTime() { return std::to_string(engine::Device::instance().now()); }

}  // namespace

// Signs the raw serial followed directly by the timestamp: serial "abc" at time 1000 gives the key
// MD5("abc1000"). The serial is base64-encoded only for the query, and device and os are not
// covered by the key. Returns the length reported by the GET, which readReply judges.
int Game::CURL_GET_SERIAL(char* reply, unsigned size, std::string serial, std::string device,
                          std::string os, const char* urlFormat) {
    // Held in one variable because the key and the query must carry the same time; a second
    // reading could fall in the next second and no longer match the key.
    const std::string timestamp = deviceTime();
    const std::string key = utils::md5_hex(serial + timestamp);
    const std::string url = (boost::format(urlFormat) % httpHost_ % httpPort_ %
                             q(utils::base64_text(serial)) % q(utils::base64_text(device)) %
                             q(utils::base64_text(os)) % q(timestamp) % q(key) % q(APP_CHANNEL()))
                                .str();
    return get(url, reply, size);
}

// The e-mail counterpart of CURL_GET_SERIAL. The e-mail goes out percent-encoded but not in
// base64, unlike device and os.
int Game::CURL_GET(char* reply, unsigned size, std::string email, std::string password,
                   std::string device, std::string os, const char* urlFormat) {
    const std::string timestamp = deviceTime();
    // Each round hashes the hex text of the round before, not its raw bytes. The key below is
    // built over this digest, the same value that is sent as the password.
    const std::string digest = utils::md5_hex(utils::md5_hex(utils::md5_hex(password)));
    const std::string key = utils::md5_hex(email + digest + timestamp);
    const std::string url = (boost::format(urlFormat) % httpHost_ % httpPort_ % q(email) %
                             q(digest) % q(utils::base64_text(device)) % q(utils::base64_text(os)) %
                             q(timestamp) % q(key) % q(APP_CHANNEL()))
                                .str();
    return get(url, reply, size);
}

// Returns the server's error code, or kNoReply when the request failed or its reply could not be
// read. The members change only on code 0, so a refused login keeps the serial and account id of
// an earlier one.
int Game::userLogin(const char* serial) {
    // A std::string must not be built from a null pointer, so a null serial is sent as an empty
    // one.
    const std::string serialText = serial != nullptr ? serial : "";
    const engine::Device& device = engine::Device::instance();
    char reply[kReplySize];
    const int length = CURL_GET_SERIAL(reply, sizeof reply, serialText, device.model(),
                                       device.osName(), kLoginSerialUrl);
    const std::optional<AccountReply> answer = readReply(reply, length);
    if (!answer) return kNoReply;
    if (answer->errorCode == 0) {
        serial_ = serialText;
        // Game::onConnected later sends this id as the login on the game server, so the HTTP login
        // has to succeed before that connection opens.
        accountId_ = answer->userId;
    }
    return answer->errorCode;
}

// Only tells whether the account was created: the reply's user id is not stored. A login must
// follow to set accountId_, as loginOrRegister does.
bool Game::userRegister(const char* serial) {
    const engine::Device& device = engine::Device::instance();
    char reply[kReplySize];
    const int length = CURL_GET_SERIAL(reply, sizeof reply, serial != nullptr ? serial : "",
                                       device.model(), device.osName(), kRegisterSerialUrl);
    const std::optional<AccountReply> answer = readReply(reply, length);
    return answer && answer->errorCode == 0;
}

// Works like the serial login, but on success keeps the e-mail and the clear password in the
// members beside the account id.
int Game::userLogin(const char* email, const char* password) {
    const std::string emailText = email != nullptr ? email : "";
    const std::string passwordText = password != nullptr ? password : "";
    const engine::Device& device = engine::Device::instance();
    char reply[kReplySize];
    const int length = CURL_GET(reply, sizeof reply, emailText, passwordText, device.model(),
                                device.osName(), kLoginUrl);
    const std::optional<AccountReply> answer = readReply(reply, length);
    if (!answer) return kNoReply;
    if (answer->errorCode == 0) {
        email_ = emailText;
        password_ = passwordText;
        accountId_ = answer->userId;
    }
    return answer->errorCode;
}

// Like the serial registration, it leaves the members alone and folds a missing reply and a
// refusal into false.
bool Game::userRegister(const char* email, const char* password) {
    const engine::Device& device = engine::Device::instance();
    char reply[kReplySize];
    const int length = CURL_GET(reply, sizeof reply, email != nullptr ? email : "",
                                password != nullptr ? password : "", device.model(),
                                device.osName(), kRegisterUrl);
    const std::optional<AccountReply> answer = readReply(reply, length);
    return answer && answer->errorCode == 0;
}

// Registers only when the server says the account is unknown; other codes, kNoReply among them,
// return at once, so a network failure creates no account. Codes 4, then a successful
// registration, then 0 give 0 after three blocking requests. A failed registration gives
// kNoSuchAccount, and the second login's code is returned as it is.
int Game::loginOrRegister(const char* serial) {
    const int code = userLogin(serial);
    if (code != kNoSuchAccount) return code;
    return userRegister(serial) ? userLogin(serial) : kNoSuchAccount;
}

int Game::loginOrRegister(const char* email, const char* password) {
    const int code = userLogin(email, password);
    if (code != kNoSuchAccount) return code;
    return userRegister(email, password) ? userLogin(email, password) : kNoSuchAccount;
}

// Returns the path whether or not there was a file to remove, so loadAnnouncement can write to it
// next. Game::onLoginError calls it only for the removal.
std::string Game::clearAnnouncement() {
    engine::Files& files = engine::Files::instance();
    std::string path = files.getWritablePath() + "announcement.xml";
    if (files.isFileExist(path)) files.removeFile(path);
    return path;
}

bool Game::loadAnnouncement() {
    // The old file goes before the request is made, so a failed download leaves no announcement
    // rather than an outdated one.
    const std::string path = clearAnnouncement();
    const std::string url =
        (boost::format(kAnnouncementUrl) % frontHost_ % frontPort_ % q("zh_CN") % q(deviceTime()))
            .str();
    std::vector<char> reply(kAnnouncementSize);
    const int length = get(url, reply.data(), kAnnouncementSize);
    if (length <= 0) return false;
    // Writes just the bytes received, not the whole 2048-byte buffer.
    return engine::Files::instance().writeData(path, reply.data(), static_cast<size_t>(length));
}

// The text is converted to UTF-8 first and base64-encoded after that, so the server decodes to
// UTF-8. The GET gets no reply buffer and its result is dropped: a failed report goes unnoticed by
// the caller, who still waits for the request to end.
void Game::reportProblem(const std::string& gb2312Text) {
    const std::string text = assert::LangHelper::multiCharToUTF8(
        "gb2312", gb2312Text.data(), static_cast<unsigned>(gb2312Text.size()));
    const std::string url = (boost::format(kReportUrl) % httpHost_ % httpPort_ %
                             q(utils::base64_text(text)) % q(deviceTime()))
                                .str();
    get(url, nullptr, 0);
}

}  // namespace game
