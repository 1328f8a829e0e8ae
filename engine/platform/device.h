// Device: the device services of a headless host, recorded for tests.
//
// Key store: seal() protects a short secret with authenticated encryption
// (libsodium's secretbox, a fresh random nonce each time). Sealed text is
// "S1:" followed by the Base64 of nonce and box. The 32-byte key is injected
// (setKeyStoreKey) or kept by the host in a file only its owner may read
// (loadOrCreateKeyFile); no key is built in. Without a key nothing seals or
// unseals. Neither keys nor texts are ever logged.
//
// Wall clock: real time, unless a test sets a manual base (setWallClock);
// then now() is the base plus the whole seconds of the offset function (the
// harness drives it from the manual clock), rounded down.
//
// The finish hook (what finishApplication does after recording) is set by
// the director when it is made (it ends the director) and survives engine
// resets; everything else starts afresh.
// Engine thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/object.h"

namespace engine {

struct Alarm {
    int id = 0;
    std::string text;
    int64_t fireAt = 0;  // epoch seconds
};

struct AlarmEvent {
    int64_t frame = 0;
    std::string op;  // "register" or "cancel"
    int id = 0;
    std::string text;
    int64_t fireAt = 0;
};

struct MessageBoxRecord {
    std::string text;
    std::string title;
};

struct KeyboardEvent {
    int64_t frame = 0;
    std::string op;        // "open" or "close"
    uint64_t fieldId = 0;  // objectId of the field; 0 when none
};

class Device {
public:
    static Device& instance();
    ~Device();

    const std::string& model() const { return model_; }
    const std::string& osName() const { return osName_; }
    const std::string& serial() const { return serial_; }
    void setModel(const std::string& model) { model_ = model; }
    void setOsName(const std::string& name) { osName_ = name; }
    void setSerial(const std::string& serial) { serial_ = serial; }

    bool isNetworkAvailable() const { return networkAvailable_; }
    void setNetworkAvailable(bool on) { networkAvailable_ = on; }

    void openUrl(const std::string& url) { openedUrls_.push_back(url); }
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // A second registration of an id replaces the first.
    void registerAlarm(int id, const std::string& text, int64_t fireEpochSeconds);
    void cancelAlarm(int id);
    std::vector<Alarm> alarms() const;  // by id
    const std::vector<AlarmEvent>& alarmHistory() const { return alarmHistory_; }

    // Records the request, then runs the finish hook.
    void finishApplication();
    int finishRequested() const { return finishRequests_; }
    static void setFinishHook(std::function<void()> hook);

    void messageBox(const std::string& text, const std::string& title);
    const std::vector<MessageBoxRecord>& messageBoxes() const { return messageBoxes_; }

    // The field is held while the keyboard is open.
    void openKeyboard(EngineObject* field);
    void closeKeyboard();
    EngineObject* keyboardField() const { return keyboardField_.get(); }
    const std::vector<KeyboardEvent>& keyboardEvents() const { return keyboardEvents_; }

    // Key store.
    static constexpr size_t kKeyBytes = 32;
    // False (and no key) unless exactly kKeyBytes bytes.
    bool setKeyStoreKey(std::string_view key);
    void clearKeyStoreKey();
    bool hasKeyStoreKey() const { return hasKey_; }
    // Loads the key from path, or creates a random one there (mode 0600) when
    // the file does not exist. Refuses a file that is not a regular file of
    // kKeyBytes bytes owned by this user and closed to everyone else.
    bool loadOrCreateKeyFile(const std::string& path);
    std::optional<std::string> seal(std::string_view text) const;
    std::optional<std::string> unseal(std::string_view sealed) const;
    // Whether the text has the form of a seal (its prefix), opening or not.
    static bool looksSealed(std::string_view text);

    // Wall clock.
    int64_t now() const;
    void setWallClock(int64_t epochSeconds);
    // Seconds added to the manual base; rounded down.
    void setWallClockOffset(std::function<double()> seconds);
    void useRealClock();
    // Sets TZ for the process (local-time conversions follow it).
    bool setTimeZone(const std::string& name);
    const std::string& timeZone() const { return timeZone_; }

private:
    Device();

    std::string model_ = "HeadlessDevice";
    std::string osName_ = "Linux";
    std::string serial_ = "0000000000000001";
    bool networkAvailable_ = true;
    std::vector<std::string> openedUrls_;
    std::map<int, Alarm> alarms_;
    std::vector<AlarmEvent> alarmHistory_;
    int finishRequests_ = 0;
    std::vector<MessageBoxRecord> messageBoxes_;
    Retained<EngineObject> keyboardField_;
    std::vector<KeyboardEvent> keyboardEvents_;

    bool sodiumReady_ = false;
    bool hasKey_ = false;
    std::array<unsigned char, kKeyBytes> key_{};

    bool manualClock_ = false;
    int64_t clockBase_ = 0;
    std::function<double()> clockOffset_;
    std::string timeZone_;
};

}  // namespace engine
