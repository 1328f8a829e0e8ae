/*
 * Keeps the state and event logs of a simulated device, and implements its key store and clock. A
 * 32-byte key enters key_ through setKeyStoreKey(), directly or from loadOrCreateKeyFile(), and
 * hasKey_ must be set before seal() or unseal() will work. Sealing encrypts, joins nonce and box,
 * and encodes them as prefixed Base64; unsealing runs the same steps backwards. The clock reads
 * system time or a manual base plus an offset. The finish hook lives outside the Device object, so
 * it outlasts any one instance.
 */
#include "engine/platform/device.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/base/log.h"
#include "engine/base/singleton.h"
#include "engine/platform/frame_counter.h"

namespace engine {
namespace {

Device* g_device = nullptr;

constexpr std::string_view kSealPrefix = "S1:";

std::function<void()>& finishHook() {
    static std::function<void()> hook;
    return hook;
}

std::string base64Encode(const unsigned char* bytes, size_t len) {
    // The library's length includes a terminating NUL: 3 bytes need 4 characters plus 1, so the
    // buffer is 5 and is cut to 4 below.
    std::string out(sodium_base64_encoded_len(len, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, len, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the encoder's NUL
    return out;
}

// Strict: the whole text must be canonical Base64 with padding.
std::optional<std::string> base64Decode(std::string_view text) {
    // Rounded up so that a trailing partial group cannot overrun the buffer: 4 characters give 6
    // bytes of room for at most 3 decoded.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t len = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, the decoder stops at a foreign character without reporting
    // an error; comparing end with the end of the text rejects such leftovers.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(len);
    return out;
}

// Loops because write() may accept only part of the data or be interrupted by a signal; false
// means some bytes may already be written.
bool writeAll(int fd, const unsigned char* p, size_t len) {
    while (len > 0) {
        ssize_t n = ::write(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, unsigned char* p, size_t len) {
    while (len > 0) {
        ssize_t n = ::read(fd, p, len);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended before len bytes arrived, which counts as failure.
        if (n <= 0) return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Device& Device::instance() {
    return detail::resettableInstance(g_device, [] { return new Device(); });
}

// sodium_init() returns 1 when the library was already initialised, so only a negative value is a
// failure.
Device::Device() { sodiumReady_ = sodium_init() >= 0; }

Device::~Device() { sodium_memzero(key_.data(), key_.size()); }

void Device::registerAlarm(int id, const std::string& text, int64_t fireEpochSeconds) {
    alarms_[id] = Alarm{id, text, fireEpochSeconds};
    alarmHistory_.push_back(
        AlarmEvent{currentRecordFrame(), "register", id, text, fireEpochSeconds});
}

void Device::cancelAlarm(int id) {
    alarms_.erase(id);
    // Logged even when no alarm had this id.
    alarmHistory_.push_back(AlarmEvent{currentRecordFrame(), "cancel", id, {}, 0});
}

std::vector<Alarm> Device::alarms() const {
    std::vector<Alarm> out;
    for (const auto& [id, alarm] : alarms_) out.push_back(alarm);
    return out;
}

void Device::finishApplication() {
    // Counted before the hook runs, so the hook already sees this request.
    ++finishRequests_;
    // A copy: the hook may replace itself.
    std::function<void()> hook = finishHook();
    if (hook) hook();
}

void Device::setFinishHook(std::function<void()> hook) { finishHook() = std::move(hook); }

void Device::messageBox(const std::string& text, const std::string& title) {
    messageBoxes_.push_back(MessageBoxRecord{text, title});
}

void Device::openKeyboard(EngineObject* field) {
    // Opening for another field replaces the held one without logging a close for it.
    keyboardField_.reset(field);
    keyboardEvents_.push_back(
        KeyboardEvent{currentRecordFrame(), "open", field ? field->objectId() : 0});
}

void Device::closeKeyboard() {
    EngineObject* field = keyboardField_.get();
    keyboardEvents_.push_back(
        KeyboardEvent{currentRecordFrame(), "close", field ? field->objectId() : 0});
    // Released last, because the event above still reads the field's id and this may drop the
    // final reference.
    keyboardField_.reset();
}

bool Device::setKeyStoreKey(std::string_view key) {
    // Clearing first means a key of the wrong size also removes the previous key: passing 31 bytes
    // leaves none set.
    clearKeyStoreKey();
    if (key.size() != kKeyBytes) {
        detail::engineLog("Device: a key store key must have %zu bytes", kKeyBytes);
        return false;
    }
    std::copy(key.begin(), key.end(), key_.begin());
    hasKey_ = true;
    return true;
}

void Device::clearKeyStoreKey() {
    sodium_memzero(key_.data(), key_.size());
    hasKey_ = false;
}

// Opens an existing file, or creates one if the open reports that it is missing. The installed key
// changes only after the file was read or written completely; on failure the previous key stays.
bool Device::loadOrCreateKeyFile(const std::string& path) {
    if (!sodiumReady_ || path.empty()) return false;
    std::array<unsigned char, kKeyBytes> key{};
    bool ok = false;
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. That error
    // is not ENOENT, so no creation is tried.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes this fail if another process created the file in the meantime, so its key
        // is not overwritten.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            randombytes_buf(key.data(), key.size());
            // The umask can remove bits from the mode given to open(), so fchmod sets exactly
            // 0600. The fsync must succeed before the key is used, or sealed texts could outlive
            // the key that opens them.
            ok =
                ::fchmod(fd, 0600) == 0 && writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
            if (::close(fd) != 0) ok = false;
            // A partial file left behind would fail the size check on each later call.
            if (!ok) ::unlink(path.c_str());
        }
        if (!ok) detail::engineLog("Device: cannot create the key file %s", path.c_str());
    } else if (fd >= 0) {
        struct stat st;
        // Checks the opened descriptor, not the path, so the file examined is the one read. Mode
        // 0640 is refused, as 0640 & 077 is 040.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            (st.st_mode & 077) != 0 || st.st_size != static_cast<off_t>(kKeyBytes)) {
            detail::engineLog(
                "Device: the key file %s must be a %zu-byte file only its owner can read",
                path.c_str(), kKeyBytes);
        } else {
            ok = readAll(fd, key.data(), key.size());
            if (!ok) detail::engineLog("Device: cannot read the key file %s", path.c_str());
        }
        ::close(fd);
    } else {
        detail::engineLog("Device: cannot open the key file %s", path.c_str());
    }
    if (ok) {
        ok =
            setKeyStoreKey(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
    }
    // Wipes the local copy on success and failure alike.
    sodium_memzero(key.data(), key.size());
    return ok;
}

std::optional<std::string> Device::seal(std::string_view text) const {
    if (!sodiumReady_ || !hasKey_) {
        detail::engineLog("Device: key store has no key; nothing sealed");
        return std::nullopt;
    }
    // Layout is nonce (24 bytes), authentication tag (16), then ciphertext as long as the text.
    // Five characters give a 45-byte box, 60 Base64 characters and 63 with the prefix.
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + text.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // Must be fresh for each seal: secretbox loses its protection if a nonce repeats under one
    // key. It is stored in front because unseal() needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    if (crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                              nonce, key_.data()) != 0) {
        return std::nullopt;
    }
    return std::string(kSealPrefix) + base64Encode(nonce, box.size());
}

bool Device::looksSealed(std::string_view text) {
    return text.substr(0, kSealPrefix.size()) == kSealPrefix;
}

std::optional<std::string> Device::unseal(std::string_view sealed) const {
    if (!sodiumReady_ || !hasKey_) {
        detail::engineLog("Device: key store has no key; nothing unsealed");
        return std::nullopt;
    }
    if (!looksSealed(sealed)) return std::nullopt;
    auto box = base64Decode(sealed.substr(kSealPrefix.size()));
    // The minimum of 40 bytes keeps the subtractions below from wrapping around; a box of exactly
    // 40 holds an empty text.
    if (!box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const auto* nonce = reinterpret_cast<const unsigned char*>(box->data());
    size_t cipherLen = box->size() - crypto_secretbox_NONCEBYTES;
    std::string text(cipherLen - crypto_secretbox_MACBYTES, '\0');
    // The tag is verified before decryption, so a wrong key or any altered byte gives null instead
    // of garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(text.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherLen, nonce,
                                   key_.data()) != 0) {
        return std::nullopt;
    }
    return text;
}

int64_t Device::now() const {
    if (!manualClock_) return static_cast<int64_t>(std::time(nullptr));
    double offset = clockOffset_ ? clockOffset_() : 0.0;
    // floor rounds towards the past where a plain cast would round towards zero: base 1000 with
    // offset -0.5 gives 999, and with 2.7 gives 1002.
    return clockBase_ + static_cast<int64_t>(std::floor(offset));
}

// An offset function set earlier stays in force and is added to the new base.
void Device::setWallClock(int64_t epochSeconds) {
    manualClock_ = true;
    clockBase_ = epochSeconds;
}

// Has no effect on now() until setWallClock() turns the manual clock on.
void Device::setWallClockOffset(std::function<double()> seconds) {
    clockOffset_ = std::move(seconds);
}

void Device::useRealClock() {
    manualClock_ = false;
    // Dropped so that a later setWallClock() starts without an old offset.
    clockOffset_ = nullptr;
}

bool Device::setTimeZone(const std::string& name) {
    // timeZone_ changes only after setenv succeeds, so it keeps the last name applied. The tzset
    // call then makes the C library reread TZ.
    if (name.empty() || ::setenv("TZ", name.c_str(), 1) != 0) return false;
    ::tzset();
    timeZone_ = name;
    return true;
}

}  // namespace engine
