/*
 * Resolves sound ids and function ids to records of the configuration and starts or stops their
 * files on the audio back end. The overloads taking an id end in the ones taking a record, where
 * the switches, null records and the start limit are checked. The limit rests on counters kept in
 * the shared records themselves, which play raises and both stop and onUpdate reset, so onUpdate
 * must run regularly for limited effects to be heard again.
 */
#include "assert/sound_engine.h"

#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace assert {
namespace {

utils::ConfigManager& config() { return *utils::ConfigManager::getInstance(); }

}  // namespace

SoundEngine::~SoundEngine() { cleanup(); }

bool SoundEngine::playBackgroundMusic(int soundId) {
    return playBackgroundMusic(config().getSoundConfig(soundId));
}

bool SoundEngine::playBackgroundMusicByFunctionId(int functionId) {
    return playBackgroundMusic(config().getSoundConfigByFunctionId(functionId));
}

bool SoundEngine::playBackgroundMusic(const SoundConfig* config) {
    if (!musicOn_ || config == nullptr) return false;
    // Stopping first also sets the current id to -1, so if the back end then refuses the new file,
    // no stale id is left behind.
    stopBackgroundMusic();
    if (!backEnd_.playBackgroundMusic(config->file.c_str())) return false;
    backgroundMusicId_ = config->id;
    return true;
}

void SoundEngine::stopBackgroundMusic() {
    backEnd_.stopBackgroundMusic();
    backgroundMusicId_ = -1;
}

SoundConfig* SoundEngine::preload(int soundId) {
    auto it = records_.find(soundId);
    if (it != records_.end()) return it->second;
    SoundConfig* record = config().getSoundConfig(soundId);
    if (record != nullptr) records_.emplace(soundId, record);
    return record;
}

bool SoundEngine::play(int soundId, bool loop) { return play(preload(soundId), loop); }

bool SoundEngine::playByFunctionId(int functionId, bool loop) {
    return play(config().getSoundConfigByFunctionId(functionId), loop);
}

bool SoundEngine::play(SoundConfig* config, bool loop) {
    // The record is tested before anything of it is read.
    if (!effectsOn_ || config == nullptr) return false;
    // The first start of a record is always allowed; the limit counts from
    // then on, so a limit of 0 or below refuses every later start.
    if (playedSounds_.count(config) != 0 && config->playCount >= config->maxPlays) return false;
    // With maxPlays 3, three starts bring the count to 3 and the fourth is refused until onUpdate
    // or stop resets it. A start the back end refuses, reported as -1, is not counted.
    const int effectId = backEnd_.play(config->file.c_str(), loop);
    if (effectId == -1) return false;
    config->playingIds.push_back(effectId);
    ++config->playCount;
    playedSounds_.insert(config);
    return true;
}

void SoundEngine::stop(int soundId) {
    if (soundId == -1) return;
    stop(preload(soundId));
}

void SoundEngine::stopByFunctionid(int functionId) {
    stop(config().getSoundConfigByFunctionId(functionId));
}

void SoundEngine::stop(SoundConfig* config) {
    if (config == nullptr || config->playingIds.empty()) return;
    for (int effectId : config->playingIds) backEnd_.stop(effectId);
    // The record stays in playedSounds_, so after a stop its limit still applies from the next
    // start on.
    config->playCount = 0;
    config->playingIds.clear();
}

void SoundEngine::pauseAll() { backEnd_.pauseAll(); }
void SoundEngine::resumeAll() { backEnd_.resumeAll(); }

void SoundEngine::enable(int channel, bool on) {
    if (channel == 0) {
        musicOn_ = on;
        if (!on) stopBackgroundMusic();
    } else if (channel == 1) {
        effectsOn_ = on;
    }
}

bool SoundEngine::isEnabled(int channel) const {
    return channel == 0 ? musicOn_ : channel == 1 ? effectsOn_ : false;
}

bool SoundEngine::switching(int channel) {
    // Other channels must be turned away here, because enable ignores them and there is no state
    // to turn over.
    if (channel != 0 && channel != 1) return false;
    enable(channel, !isEnabled(channel));
    return isEnabled(channel);
}

bool SoundEngine::initialize(engine::EngineObject*) { return backEnd_.initialize(); }

void SoundEngine::onUpdate(float dt) {
    // The countdown begins at 0, so the first tick with a positive step opens a window. Overshoot
    // is not carried over: 0.02 s left and a step of 0.05 s give a full 0.5 s again.
    windowLeft_ -= dt;
    if (windowLeft_ <= 0) {
        windowLeft_ = kWindow;
        for (SoundConfig* sound : playedSounds_) sound->playCount = 0;
    }
    backEnd_.onUpdate();
}

void SoundEngine::purgeSoundCachedData() { backEnd_.purgeSoundCachedData(); }

void SoundEngine::cleanup() { backEnd_.cleanup(); }

}  // namespace assert
