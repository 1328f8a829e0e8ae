// "account.dat": what it keeps, and that the password is never in it in the clear.
#include <sys/stat.h>

#include <string>

#include "assert/sound_engine.h"
#include "engine/assets/files.h"
#include "engine/assets/plist.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "engine/testkit/log_capture.h"
#include "game_fixture.h"

namespace {

using game_test::GameFixture;

// Each test saves or hand-writes account.dat in its own directory, then loads it back and compares
// the game's fields, the sound switches and the raw text.
class AccountFileTest : public GameFixture {
protected:
    AccountFileTest() { config(""); }

    static assert::SoundEngine* sound() { return assert::SoundEngine::getInstance(); }
    std::string path() const { return dir.file("account.dat"); }
    std::string fileText() const { return engine::Files::instance().getStringFromFile(path()); }

    // Wraps the given entries in a property list, so a test can store a file that saveAccount()
    // would not write itself.
    void writeFile(const std::string& entries) {
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
            entries + "</dict>\n</plist>\n";
        ASSERT_TRUE(engine::Files::instance().writeData(path(), text.data(), text.size()));
    }

    // A second game root reading the file, as at the next start.
    game::Game& reload() {
        // Destroying the singletons drops the fields held in memory, so whatever is read
        // afterwards came from the file. References to the old game or sound engine must not be
        // used past this point.
        utils::Singleton::destroy();
        config("");
        game().loadAccount();
        return game();
    }
};

TEST_F(AccountFileTest, TheFileRoundTripsTheAccountAndBothSoundSwitches) {
    game().setServerId(7);
    game().setEMail("pilot@example.com");
    game().setPassword("s3cret pass");
    // The two switches get opposite values, so entries swapped on the way would be noticed.
    sound()->enable(0, false);
    sound()->enable(1, true);
    ASSERT_TRUE(game().saveAccount());

    game::Game& next = reload();
    EXPECT_EQ(next.getServerId(), 7);
    EXPECT_STREQ(next.getEMail(), "pilot@example.com");
    EXPECT_STREQ(next.getPassword(), "s3cret pass");
    EXPECT_FALSE(sound()->isEnabled(0));
    EXPECT_TRUE(sound()->isEnabled(1));
}

TEST_F(AccountFileTest, TheStoredFileHoldsTheSealedPasswordAndNeverTheClearOne) {
    game().setEMail("pilot@example.com");
    game().setPassword("s3cret pass");
    sound()->enable(0, true);
    sound()->enable(1, false);
    ASSERT_TRUE(game().saveAccount());
    const std::string text = fileText();
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    // The dictionary is used within this pool's scope; the password is copied into a string of its
    // own.
    engine::ScopedPool pool;
    engine::Dictionary* dict = engine::Plist::readDictionary(path());
    ASSERT_NE(dict, nullptr);
    const std::string stored = dict->valueForKey("password")->str();
    // The prefix "S1:" marks a sealed password. A stored value without it is taken as plain text.
    EXPECT_EQ(stored.rfind("S1:", 0), 0u) << stored;
    EXPECT_EQ(engine::Device::instance().unseal(stored).value_or(""), "s3cret pass");
    // No server was chosen in this test, and -1 is what gets stored then.
    EXPECT_EQ(dict->valueForKey("server_id")->str(), "-1");
    EXPECT_EQ(dict->valueForKey("email")->str(), "pilot@example.com");
    EXPECT_EQ(dict->valueForKey("background_sound")->str(), "true");
    EXPECT_EQ(dict->valueForKey("effect_sound")->str(), "false");
}

TEST_F(AccountFileTest, APlainPasswordIsStillReadAndSealedAtTheNextSave) {
    writeFile(
        "\t<key>server_id</key>\n\t<string>3</string>\n"
        "\t<key>email</key>\n\t<string>old@example.com</string>\n"
        "\t<key>password</key>\n\t<string>plainpass</string>\n");
    // "plainpass" has no "S1:" in front, so it is used as it stands.
    game().loadAccount();
    EXPECT_STREQ(game().getPassword(), "plainpass");
    // Saving is what converts the file: the clear text disappears, and the next load still gives
    // the same password.
    ASSERT_TRUE(game().saveAccount());
    EXPECT_EQ(fileText().find("plainpass"), std::string::npos);
    EXPECT_STREQ(reload().getPassword(), "plainpass");
}

TEST_F(AccountFileTest, ASealThatDoesNotOpenIsNoStoredPasswordWithOneLineThatNeverShowsIt) {
    game().setEMail("pilot@example.com");
    game().setPassword("s3cret pass");
    ASSERT_TRUE(game().saveAccount());
    std::string sealed;
    {
        // The sealed text is copied to a string outside the block, so it outlives the pool.
        engine::ScopedPool pool;
        sealed = engine::Plist::readDictionary(path())->valueForKey("password")->str();
    }
    std::string flipped = sealed;
    // The replacement depends on the character found, so the text differs from the original
    // whatever stood there.
    flipped[sealed.size() / 2] = flipped[sealed.size() / 2] == 'A' ? 'B' : 'A';
    // The first three cases damage the stored text, while the last leaves it whole and changes the
    // key instead.
    const struct {
        const char* what;
        std::string stored;
        std::string key;
    } cases[] = {
        {"tampered", flipped, std::string(engine::Device::kKeyBytes, 'k')},
        {"truncated", sealed.substr(0, sealed.size() - 6),
         std::string(engine::Device::kKeyBytes, 'k')},
        {"prefix alone", "S1:", std::string(engine::Device::kKeyBytes, 'k')},
        {"another key", sealed, std::string(engine::Device::kKeyBytes, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(
            "\t<key>email</key>\n\t<string>pilot@example.com</string>\n"
            "\t<key>password</key>\n\t<string>" +
            c.stored + "</string>\n");
        // The key is set on each pass, before the load that needs it.
        ASSERT_TRUE(engine::Device::instance().setKeyStoreKey(c.key));
        // A password is already held, to show that an unreadable seal clears it, whereas a missing
        // entry would leave it alone.
        game().setPassword("before");
        // Made anew on each pass, so the count of one covers a single load.
        engine::test::LogCapture log;
        game().loadAccount();
        EXPECT_STREQ(game().getPassword(), "");
        EXPECT_STREQ(game().getEMail(), "pilot@example.com");
        EXPECT_EQ(log.count("account.dat: the stored password could not be read; log in again"),
                  1u);
        // Eight characters from behind the prefix are enough to recognise a leaked seal. That
        // needs 11 characters, so a shorter value like "S1:" is searched for whole.
        const std::string piece = c.stored.size() > 11 ? c.stored.substr(3, 8) : c.stored;
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find(piece), std::string::npos) << line;
        }
        // Saved again, the unreadable seal is not written back as a password.
        ASSERT_TRUE(game().saveAccount());
        // The "<" ties the match to the end of the entry; without it a bare "S1:" would match any
        // newly sealed password.
        EXPECT_EQ(fileText().find(c.stored + "<"), std::string::npos);
    }
}

TEST_F(AccountFileTest, TheFileIsWrittenOwnerOnlyEvenOverAnOpenOne) {
    writeFile("");
    // The old file can be read by everyone, so the save has to narrow the rights and not merely
    // keep them.
    ASSERT_EQ(::chmod(path().c_str(), 0644), 0);
    game().setPassword("s3cret pass");
    ASSERT_TRUE(game().saveAccount());
    struct stat st {};
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    // The mask removes the file type bits, which st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AccountFileTest, WithoutAKeyStoreThePasswordIsLeftOutRatherThanWrittenInTheClear) {
    // Without a key nothing can be sealed. The save still succeeds and keeps the other fields.
    engine::Device::instance().clearKeyStoreKey();
    game().setEMail("pilot@example.com");
    game().setPassword("s3cret pass");
    ASSERT_TRUE(game().saveAccount());
    EXPECT_EQ(fileText().find("s3cret"), std::string::npos);
    EXPECT_STREQ(reload().getEMail(), "pilot@example.com");
}

TEST_F(AccountFileTest, MissingEntriesLeaveTheirValuesAndASwitchReadsItsBoolean) {
    game().setEMail("kept@example.com");
    writeFile("\t<key>background_sound</key>\n\t<string>false</string>\n");
    game().loadAccount();
    // The file has no server_id, so the number keeps its starting value of -1.
    EXPECT_EQ(game().getServerId(), -1);
    EXPECT_STREQ(game().getEMail(), "kept@example.com");
    EXPECT_FALSE(sound()->isEnabled(0));
    // The file has no entry for the effects, and that switch is on after the load.
    EXPECT_TRUE(sound()->isEnabled(1));
}

TEST_F(AccountFileTest, NoFileOrAnUnreadableOneTurnsBothSwitchesOnAndKeepsTheFields) {
    // The empty string means that no file is written. It has to come first, because the second
    // pass leaves a file behind.
    for (const char* content : {"", "not a plist at all"}) {
        if (*content != '\0') {
            ASSERT_TRUE(
                engine::Files::instance().writeData(path(), content, std::string(content).size()));
        }
        game().setServerId(9);
        // Both are switched off on each pass, since the load before turned them on.
        sound()->enable(0, false);
        sound()->enable(1, false);
        game().loadAccount();
        EXPECT_EQ(game().getServerId(), 9) << content;
        EXPECT_TRUE(sound()->isEnabled(0)) << content;
        EXPECT_TRUE(sound()->isEnabled(1)) << content;
    }
}

}  // namespace
