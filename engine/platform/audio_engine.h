// AudioEngine: a silent audio engine that records every call.
//
// Everything plays unless a test says otherwise (setUnplayable, or
// requireFiles(true), which makes paths missing under the resource roots
// unplayable). Effects get ids 1, 2, 3, ... in the order they start; an
// unplayable effect gets -1 and uses up no id. Sounds never end by
// themselves: an effect plays until it is stopped or finishEffect(id), music
// until it is stopped or finishMusic(). Paused music does not count as
// playing. Engine thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

struct AudioCall {
    int64_t frame = 0;
    std::string op;  // the operation's name, e.g. "playEffect"
    std::string path;
    int id = 0;  // the effect id an effect operation names
    bool loop = false;
    int result = 0;    // playEffect: the id; music play, queries, stop releasing data: 1 or 0
    float volume = 0;  // the volume setters
};

enum class MusicStatus { Stopped, Playing, Paused };

struct AudioState {
    struct Music {
        std::string path;  // the last track started
        bool loop = false;
        MusicStatus status = MusicStatus::Stopped;
    };
    struct Effect {
        std::string path;
        bool loop = false;
        bool paused = false;
    };
    Music music;
    std::map<int, Effect> effects;  // by id; stopped and finished ones are gone
    std::set<std::string> preloadedEffects;
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;
};

class AudioEngine {
public:
    static AudioEngine& instance();

    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);
    int playEffect(const std::string& path, bool loop = false);
    void stopEffect(int id);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    void preloadBackgroundMusic(const std::string& path);
    // Replaces the current music; false (and no music) when the path is
    // unplayable.
    bool playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying();

    void setEffectsVolume(float volume);
    void setMusicVolume(float volume);
    float getEffectsVolume() const { return state_.effectsVolume; }
    float getMusicVolume() const { return state_.musicVolume; }

    // Stops everything.
    void end();

    // Test scripting (not recorded as calls).
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void setUnplayable(const std::string& path) { unplayable_.insert(path); }
    void requireFiles(bool on) { requireFiles_ = on; }
    // Ends the music as a track played to its end does; false when none plays.
    bool finishMusic();
    // Ends one effect; false for an unknown id.
    bool finishEffect(int id);
    const AudioState& state() const { return state_; }

private:
    AudioEngine() = default;
    bool isPlayable(const std::string& path) const;
    AudioCall& record(const char* op, const std::string& path = {});

    AudioState state_;
    std::vector<AudioCall> calls_;
    std::set<std::string> unplayable_;
    bool requireFiles_ = false;
    int nextEffectId_ = 1;
};

}  // namespace engine
