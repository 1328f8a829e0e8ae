// "account.dat": the last account, server and sound switches, in the writable
// path. One plist dictionary of strings:
//   server_id         decimal text
//   email             as typed
//   password          sealed by the device key store ("S1:..."); a seal that
//                     does not open (tampered, cut short, another key) is no
//                     stored password, so the player logs in again; a value
//                     without the seal's prefix is read as plain text and
//                     sealed at the next save
// The file is written owner-only, as the key file is.
//   background_sound  "true" or "false"
//   effect_sound      "true" or "false"
#include <optional>
#include <string>

#include "assert/sound_engine.h"
#include "engine/assets/files.h"
#include "engine/assets/plist.h"
#include "engine/base/log.h"
#include "engine/base/values.h"
#include "engine/platform/device.h"
#include "game/root/game.h"
#include "utils/lexical_cast.h"

namespace game {
namespace {

// The sound engine's channels.
constexpr int kMusic = 0;
constexpr int kEffects = 1;

std::string accountPath() { return engine::Files::instance().getWritablePath() + "account.dat"; }

void setText(engine::Dictionary* dict, const char* key, const std::string& value) {
    dict->setObject(engine::String::create(value), key);
}

// The password a stored value gives; the value itself is never logged.
std::string storedPassword(const std::string& stored) {
    if (!engine::Device::looksSealed(stored)) return stored;
    if (std::optional<std::string> clear = engine::Device::instance().unseal(stored)) return *clear;
    engine::log("account.dat: the stored password could not be read; log in again");
    return std::string();
}

}  // namespace

void Game::loadAccount() {
    bool music = true;
    bool effects = true;
    {
        engine::ScopedPool pool;
        const std::string path = accountPath();
        engine::Dictionary* dict = engine::Files::instance().isFileExist(path)
                                       ? engine::Plist::readDictionary(path)
                                       : nullptr;
        if (dict != nullptr) {
            if (dict->objectForKey("server_id") != nullptr)
                serverId_ = utils::lexical_int_cast(dict->valueForKey("server_id")->str());
            if (dict->objectForKey("email") != nullptr) email_ = dict->valueForKey("email")->str();
            if (dict->objectForKey("password") != nullptr) {
                password_ = storedPassword(dict->valueForKey("password")->str());
            }
            if (dict->objectForKey("background_sound") != nullptr)
                music = dict->valueForKey("background_sound")->boolValue();
            if (dict->objectForKey("effect_sound") != nullptr)
                effects = dict->valueForKey("effect_sound")->boolValue();
        }
    }
    assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    sound->enable(kMusic, music);
    sound->enable(kEffects, effects);
}

bool Game::saveAccount() {
    std::string sealed;
    if (!password_.empty()) {
        const std::optional<std::string> box = engine::Device::instance().seal(password_);
        // Without a key store the password is not kept rather than kept in the clear.
        if (box)
            sealed = *box;
        else
            engine::log("account.dat: the password is not stored (no key store)");
    }
    engine::ScopedPool pool;
    engine::Dictionary* dict = engine::Dictionary::create();
    setText(dict, "server_id", std::to_string(serverId_));
    setText(dict, "email", email_);
    setText(dict, "password", sealed);
    const assert::SoundEngine* sound = assert::SoundEngine::getInstance();
    setText(dict, "background_sound", sound->isEnabled(kMusic) ? "true" : "false");
    setText(dict, "effect_sound", sound->isEnabled(kEffects) ? "true" : "false");
    return engine::Plist::writeDictionary(dict, accountPath(), true);
}

}  // namespace game
