/*
 * Models sound playback as plain state changes, with nothing sent to an audio device. An operation
 * normally appends an AudioCall to the log through record() and updates state_, which holds the
 * music, the effects by id and the volumes. Starting a sound first asks isPlayable(), and the
 * outcome goes into both the log entry and the state. The finish functions stand in for a sound
 * reaching its end, so they change state_ without logging.
 */
#include "engine/platform/audio_engine.h"

#include "engine/assets/files.h"
#include "engine/base/singleton.h"
#include "engine/platform/frame_counter.h"

namespace engine {
namespace {

AudioEngine* g_audio = nullptr;

}  // namespace

AudioEngine& AudioEngine::instance() {
    return detail::resettableInstance(g_audio, [] { return new AudioEngine(); });
}

// The returned reference points into calls_, so callers fill in the remaining fields at once; the
// next record() or clearCalls() may invalidate it.
AudioCall& AudioEngine::record(const char* op, const std::string& path) {
    AudioCall call;
    call.frame = currentRecordFrame();
    call.op = op;
    call.path = path;
    calls_.push_back(std::move(call));
    return calls_.back();
}

// An empty path or one marked unplayable fails even when files are not required. The disk is
// consulted only when requireFiles_ is on.
bool AudioEngine::isPlayable(const std::string& path) const {
    if (path.empty() || unplayable_.count(path)) return false;
    return !requireFiles_ || Files::instance().isFileExist(path);
}

void AudioEngine::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
    state_.preloadedEffects.insert(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
    state_.preloadedEffects.erase(path);
}

int AudioEngine::playEffect(const std::string& path, bool loop) {
    int id = -1;
    if (isPlayable(path)) {
        // The counter moves only here, so after a first success (id 1) a failed play returns -1
        // and the next success still gets 2.
        id = nextEffectId_++;
        state_.effects[id] = AudioState::Effect{path, loop, false};
    }
    AudioCall& call = record("playEffect", path);
    call.loop = loop;
    call.id = id;
    call.result = id;
    return id;
}

void AudioEngine::stopEffect(int id) {
    record("stopEffect").id = id;
    // An unknown or already ended id is still logged, and the erase then does nothing.
    state_.effects.erase(id);
}

void AudioEngine::pauseEffect(int id) {
    record("pauseEffect").id = id;
    auto it = state_.effects.find(id);
    if (it != state_.effects.end()) it->second.paused = true;
}

void AudioEngine::resumeEffect(int id) {
    record("resumeEffect").id = id;
    auto it = state_.effects.find(id);
    if (it != state_.effects.end()) it->second.paused = false;
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    for (auto& [id, effect] : state_.effects) effect.paused = true;
}

void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    // Effects paused one by one through pauseEffect() resume here too, since there is a single
    // paused flag.
    for (auto& [id, effect] : state_.effects) effect.paused = false;
}

void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    state_.effects.clear();
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", path);
}

bool AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    bool ok = isPlayable(path);
    // The previous track is overwritten even on failure: the state then names the new path with
    // status Stopped.
    state_.music = AudioState::Music{path, loop, ok ? MusicStatus::Playing : MusicStatus::Stopped};
    AudioCall& call = record("playBackgroundMusic", path);
    call.loop = loop;
    call.result = ok ? 1 : 0;
    return ok;
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic").result = releaseData ? 1 : 0;
    state_.music.status = MusicStatus::Stopped;
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Only playing music can become paused. Otherwise a pause after a stop would let a later
    // resume restart the stopped track.
    if (state_.music.status == MusicStatus::Playing) state_.music.status = MusicStatus::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (state_.music.status == MusicStatus::Paused) state_.music.status = MusicStatus::Playing;
}

bool AudioEngine::isBackgroundMusicPlaying() {
    bool playing = state_.music.status == MusicStatus::Playing;
    record("isBackgroundMusicPlaying").result = playing ? 1 : 0;
    return playing;
}

void AudioEngine::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
    state_.effectsVolume = volume;
}

void AudioEngine::setMusicVolume(float volume) {
    record("setMusicVolume").volume = volume;
    state_.musicVolume = volume;
}

void AudioEngine::end() {
    // Volumes, preloaded effects and the id counter survive, so ids are not reused afterwards.
    record("end");
    state_.music.status = MusicStatus::Stopped;
    state_.effects.clear();
}

bool AudioEngine::finishMusic() {
    // Paused music is ended as well and gives true; only stopped music gives false.
    if (state_.music.status == MusicStatus::Stopped) return false;
    state_.music.status = MusicStatus::Stopped;
    return true;
}

bool AudioEngine::finishEffect(int id) { return state_.effects.erase(id) > 0; }

}  // namespace engine
