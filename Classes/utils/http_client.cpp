/*
 * Fetches a URL through libcurl's easy interface and encodes text for one. The request state sits
 * in a Worker on the caller's stack: onBody fills it while curl_easy_perform runs, and http_get
 * reads it afterwards to decide what to copy and return.
 */
#include "utils/http_client.h"

#include <curl/curl.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace utils {
namespace {

// Runs once per received piece. Returning anything but the piece's byte count makes libcurl end
// the transfer with a write error, so result stays -1 and http_get returns 0.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* worker = static_cast<HttpClient::Worker*>(user);
    const size_t bytes = size * count;
    const std::uint64_t total = std::uint64_t(worker->length) + bytes;
    if (worker->keepBody) {
        // The body can no longer fit the caller's buffer: stop receiving it.
        if (total > worker->limit) return 0;
        worker->body.append(data, bytes);
    }
    worker->length = total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
    return bytes;
}

}  // namespace

void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int HttpClient::http_get(const char* url, char* buffer, unsigned int size) {
    globalInit();
    const bool copy = buffer != nullptr && size != 0;
    Worker worker;
    worker.url = url != nullptr ? url : "";
    worker.keepBody = copy;
    // A size of 10 gives a limit of 9, the longest body that still fits.
    if (copy) worker.limit = size - 1;  // room for the terminating NUL

    if (CURL* curl = curl_easy_init()) {
        curl_easy_setopt(curl, CURLOPT_URL, worker.url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &worker);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
        // Any HTTP status is a completed transfer.
        if (curl_easy_perform(curl) == CURLE_OK) worker.result = 0;
        curl_easy_cleanup(curl);
    }

    if (worker.result != 0) return 0;
    const int length = worker.length > INT_MAX ? INT_MAX : static_cast<int>(worker.length);
    if (!copy) return length;
    if (worker.length == 0) return 0;
    if (std::uint64_t(worker.length) + 1 > size) return 0;
    // Copied as a C text: bytes after an embedded NUL read as NUL.
    const size_t text = ::strnlen(worker.body.data(), worker.length);
    std::memcpy(buffer, worker.body.data(), text);
    // A body of "ab", NUL, "cd" has length 5 and text 2, so four zeros fill buffer[2] to
    // buffer[5], and 5 is still returned.
    std::memset(buffer + text, 0, worker.length - text + 1);
    return length;
}

int HttpClient::http_get(const char* url) { return http_get(url, nullptr, 0); }

std::string HttpClient::escape(const std::string& text) {
    globalInit();
    // libcurl takes a length of 0 as a request to call strlen.
    if (text.empty()) return text;
    const int length = text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size());
    char* escaped = curl_easy_escape(nullptr, text.data(), length);
    if (escaped == nullptr) return std::string();
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

}  // namespace utils
