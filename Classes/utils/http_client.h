// HttpClient: a blocking HTTP GET into the caller's buffer, on the calling
// thread, limited to 5 s for the whole transfer. No headers, no redirects,
// no retry; a reply with any HTTP status counts and its body is returned.
// Calls share no state and may run on several threads at once.
#pragma once

#include <cstdint>
#include <string>

namespace utils {

class HttpClient {
public:
    // One transfer, living on the stack of one call.
    struct Worker {
        std::string url;
        int result = -1;           // 0 once the transfer completed
        std::string body;          // kept only when a buffer may receive it
        std::uint32_t length = 0;  // body bytes received (saturates)
        // A kept body longer than `limit` can never be copied out, so the
        // transfer is abandoned there instead of holding it all in memory.
        bool keepBody = false;
        std::uint32_t limit = 0;
    };

    // Fetches `url`. Returns the body length and copies the body, as a text
    // with a terminating NUL, into `buffer` when length + 1 <= size. Returns 0,
    // writing nothing, when the transfer failed or timed out, the body is empty
    // or does not fit. With a null buffer or a size of 0 it returns the body
    // length and copies nothing.
    static int http_get(const char* url, char* buffer, unsigned int size);
    // The request alone: the body length.
    static int http_get(const char* url);

    // `text` made safe as one value of a URL query: every byte but the
    // unreserved ones (letters, digits, "-", ".", "_", "~") becomes "%XX".
    static std::string escape(const std::string& text);

    // Initialises the HTTP library once per process; http_get calls it too.
    static void globalInit();
};

}  // namespace utils
