#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <string>

#include "engine/assets/files.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "engine/platform/frame_counter.h"
#include "engine/testkit/fixture_writers.h"
#include "fresh_engine.h"

using namespace engine;

namespace {

// setKeyStoreKey takes exactly 32 bytes; 5 and 33 are refused further down. The two keys differ so
// that one can fail to open what the other sealed.
const std::string kKey(32, 'k');
const std::string kOtherKey(32, 'o');

class DeviceTest : public ::testing::Test {
protected:
    Device& device() { return Device::instance(); }

    testing_support::FreshEngine engine_;
    test::TempDir dir_;
};

TEST_F(DeviceTest, DescribesAHeadlessDeviceUntilTestsSayOtherwise) {
    EXPECT_EQ(device().model(), "HeadlessDevice");
    EXPECT_EQ(device().osName(), "Linux");
    EXPECT_EQ(device().serial(), "0000000000000001");
    EXPECT_TRUE(device().isNetworkAvailable());
    device().setModel("M");
    device().setOsName("O");
    device().setSerial("S");
    device().setNetworkAvailable(false);
    EXPECT_EQ(device().model() + device().osName() + device().serial(), "MOS");
    EXPECT_FALSE(device().isNetworkAvailable());
    detail::resetEngineState();
    EXPECT_EQ(Device::instance().model(), "HeadlessDevice");
    EXPECT_TRUE(Device::instance().isNetworkAvailable());
}

TEST_F(DeviceTest, SealedTextUnsealsWithTheSameKeyOnly) {
    ASSERT_TRUE(device().setKeyStoreKey(kKey));
    auto sealed = device().seal("secret password");
    ASSERT_TRUE(sealed);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(sealed->rfind("S1:", 0), 0u);
    EXPECT_EQ(sealed->find("secret"), std::string::npos);
    EXPECT_NE(device().seal("secret password"), sealed);  // a fresh nonce each time
    EXPECT_EQ(device().unseal(*sealed), "secret password");
    // Sealed empty text opens to an empty string, which is a value and so differs from the empty
    // optional of a failure.
    EXPECT_EQ(device().unseal(*device().seal("")), "");

    ASSERT_TRUE(device().setKeyStoreKey(kOtherKey));
    EXPECT_FALSE(device().unseal(*sealed));
}

TEST_F(DeviceTest, TamperedMalformedOrUnprefixedTextDoesNotUnseal) {
    ASSERT_TRUE(device().setKeyStoreKey(kKey));
    std::string sealed = *device().seal("secret");
    // Drops the three characters of "S1:" so the cases below can attach other prefixes and
    // endings.
    std::string body = sealed.substr(3);
    std::string flipped = sealed;
    // Swaps one Base64 character for another valid one. The text still decodes, so the refusal has
    // to come from the check of its content.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        flipped,
        body,                        // no prefix
        "S2:" + body,                // another prefix
        "S1:" + body.substr(0, 20),  // cut short
        "S1:" + body + "AAAA",       // extended
        "S1:!!!!" + body.substr(4),  // not Base64
        "S1:",
        "secret",
    };
    // The key that sealed the text is still installed, so each refusal is due to the text alone.
    for (const auto& text : cases) EXPECT_FALSE(device().unseal(text)) << text;
}

TEST_F(DeviceTest, WithoutAKeyNothingSealsOrUnseals) {
    EXPECT_FALSE(device().hasKeyStoreKey());
    EXPECT_FALSE(device().seal("x"));
    ASSERT_TRUE(device().setKeyStoreKey(kKey));
    // Sealed while the key was present, so the failure after clearing can only come from the
    // missing key.
    std::string sealed = *device().seal("x");
    device().clearKeyStoreKey();
    EXPECT_FALSE(device().unseal(sealed));
    // A key of the wrong length is turned down and nothing is installed in its place.
    EXPECT_FALSE(device().setKeyStoreKey("short"));
    EXPECT_FALSE(device().hasKeyStoreKey());
    EXPECT_FALSE(device().setKeyStoreKey(std::string(33, 'k')));
    ASSERT_TRUE(device().setKeyStoreKey(kKey));
    detail::resetEngineState();
    EXPECT_FALSE(Device::instance().seal("x"));
    // The key is a run of the letter k, so four of them in a log line would mean that key bytes
    // were logged.
    for (const auto& line : engine_.lines()) EXPECT_EQ(line.find("kkkk"), std::string::npos);
}

TEST_F(DeviceTest, TheHostKeyFileIsCreatedOwnerOnlyAndLoadedAgainLater) {
    std::string path = dir_.file("keystore.key");
    ASSERT_TRUE(device().loadOrCreateKeyFile(path));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    std::string sealed = *device().seal("kept across runs");

    // The reset forgets the key in memory. Opening the earlier text then proves that the file gave
    // back the same key and was not replaced by a new one.
    detail::resetEngineState();
    ASSERT_TRUE(Device::instance().loadOrCreateKeyFile(path));
    EXPECT_EQ(Device::instance().unseal(sealed), "kept across runs");
}

TEST_F(DeviceTest, AKeyFileOthersCanReadOrOfTheWrongSizeIsRefused) {
    std::string open = dir_.file("open.key");
    // The size is right here, so mode 0644 is the only ground for refusal.
    ASSERT_TRUE(Files::instance().writeData(open, kKey.data(), kKey.size()));
    ::chmod(open.c_str(), 0644);
    EXPECT_FALSE(device().loadOrCreateKeyFile(open));
    std::string shortKey = dir_.file("short.key");
    // The reverse case: the mode becomes 0600, but three bytes are no key.
    ASSERT_TRUE(Files::instance().writeData(shortKey, "abc", 3));
    ::chmod(shortKey.c_str(), 0600);
    EXPECT_FALSE(device().loadOrCreateKeyFile(shortKey));
    // A directory is refused too, and so is a path whose parent does not exist, where no file can
    // be created.
    EXPECT_FALSE(device().loadOrCreateKeyFile(dir_.path()));
    EXPECT_FALSE(device().loadOrCreateKeyFile(dir_.file("no/dir/k.key")));
    EXPECT_FALSE(device().hasKeyStoreKey());

    std::string good = dir_.file("good.key");
    ASSERT_TRUE(Files::instance().writeData(good, kKey.data(), kKey.size()));
    ::chmod(good.c_str(), 0600);
    ASSERT_TRUE(device().loadOrCreateKeyFile(good));
    std::string sealed = *device().seal("x");
    // Installs the same 32 bytes directly; opening text sealed under the file's key shows that the
    // file holds the raw key.
    ASSERT_TRUE(device().setKeyStoreKey(kKey));
    EXPECT_EQ(device().unseal(sealed), "x");  // the file's bytes are the key
}

TEST_F(DeviceTest, TheManualWallClockIsItsBasePlusWholeSecondsOfTheOffset) {
    // Read before the device clock, so the device can't be behind it; the five seconds below allow
    // for a slow run.
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    int64_t real = device().now();
    EXPECT_GE(real, before);
    EXPECT_LE(real, before + 5);

    double offset = 0;
    device().setWallClock(1422057600);
    EXPECT_EQ(device().now(), 1422057600);
    device().setWallClockOffset([&] { return offset; });
    // The fraction is cut off, not rounded: 1422057600 + 1.999 gives 1422057601. The callback is
    // asked again at each reading, so changing the local is enough.
    offset = 1.999;
    EXPECT_EQ(device().now(), 1422057601);
    offset = 60.0;
    EXPECT_EQ(device().now(), 1422057660);
    device().useRealClock();
    // The manual base lies in 2015, so a clock still set by hand would fall below the time taken
    // at the start.
    EXPECT_GE(device().now(), before);
}

TEST_F(DeviceTest, TheTimeZoneDecidesLocalTime) {
    std::time_t t = 1422057600;  // 2015-01-24 00:00 UTC
    std::tm local{};
    ASSERT_TRUE(device().setTimeZone("UTC"));
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_hour, 0);
    ASSERT_TRUE(device().setTimeZone("CST-8"));  // POSIX form: 8 hours east
    EXPECT_EQ(device().timeZone(), "CST-8");
    // localtime_r follows the zone of the whole process, so the setter reaches the C library and
    // not just the device's own field.
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_hour, 8);
    ASSERT_TRUE(device().setTimeZone("XYZ+5"));  // POSIX form: 5 hours west
    localtime_r(&t, &local);
    // Midnight less five hours is 19:00 on the day before.
    EXPECT_EQ(local.tm_hour, 19);
    // The zone belongs to the process and would otherwise carry over into later tests.
    device().setTimeZone("UTC");
}

TEST_F(DeviceTest, AlarmsKeepTheCurrentSetAndAHistory) {
    int64_t frame = 3;
    setFrameCounter([&] { return frame; });
    device().registerAlarm(0, "EnergyRestored", 1422061200);
    device().registerAlarm(5, "Other", 1422064800);
    frame = 4;
    // Registering id 0 again replaces the pending alarm, while the history keeps both entries.
    device().registerAlarm(0, "EnergyRestored", 1422070000);
    device().cancelAlarm(5);
    // No alarm has this id. The set does not change, but the request is recorded, giving three
    // registrations and two cancellations.
    device().cancelAlarm(9);
    auto alarms = device().alarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].id, 0);
    EXPECT_EQ(alarms[0].fireAt, 1422070000);
    const auto& history = device().alarmHistory();
    ASSERT_EQ(history.size(), 5u);
    EXPECT_EQ(history[0].op, "register");
    EXPECT_EQ(history[0].text, "EnergyRestored");
    EXPECT_EQ(history[0].frame, 3);
    EXPECT_EQ(history[3].op, "cancel");
    EXPECT_EQ(history[3].id, 5);
    EXPECT_EQ(history[3].frame, 4);
}

TEST_F(DeviceTest, FinishingRecordsAndRunsTheHookWhichSurvivesResets) {
    int ended = 0;
    // The hook is static and holds a reference to a local, so it must be cleared before this test
    // returns.
    Device::setFinishHook([&] { ++ended; });
    device().finishApplication();
    EXPECT_EQ(device().finishRequested(), 1);
    EXPECT_EQ(ended, 1);
    detail::resetEngineState();
    // The reset clears the count of requests but keeps the hook, as the next call shows by raising
    // ended to 2.
    EXPECT_EQ(Device::instance().finishRequested(), 0);
    Device::instance().finishApplication();
    EXPECT_EQ(ended, 2);
    Device::setFinishHook(nullptr);
    Device::instance().finishApplication();
    EXPECT_EQ(ended, 2);
}

TEST_F(DeviceTest, UrlsMessageBoxesAndTheKeyboardAreRecorded) {
    device().openUrl("http://example.test/a");
    device().messageBox("text", "title");
    ASSERT_EQ(device().openedUrls().size(), 1u);
    EXPECT_EQ(device().openedUrls()[0], "http://example.test/a");
    ASSERT_EQ(device().messageBoxes().size(), 1u);
    EXPECT_EQ(device().messageBoxes()[0].title, "title");

    ScopedPool pool;
    String* field = String::create("field");
    // Counts are compared with this starting value, so the test does not depend on how many owners
    // a new string has.
    unsigned before = field->retainCount();
    device().openKeyboard(field);
    EXPECT_EQ(device().keyboardField(), field);
    EXPECT_EQ(field->retainCount(), before + 1);  // held while open
    device().closeKeyboard();
    EXPECT_EQ(device().keyboardField(), nullptr);
    EXPECT_EQ(field->retainCount(), before);
    const auto& events = device().keyboardEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].op, "open");
    // The event identifies the field by its object id, not by its pointer.
    EXPECT_EQ(events[0].fieldId, field->objectId());
    EXPECT_EQ(events[1].op, "close");
}

}  // namespace
