// assert::SoundEngine: the game's music and sound effects, by sound id or by
// function id, both found in the sound table ("SoundCfg").
//
// Two switches, music (channel 0) and effects (channel 1), start off; the
// game root sets them from the saved account. The music plays once, not
// looped, and the engine remembers which record's music it started
// (getBackgroundMusicId, -1 for none), so a screen can leave music that is
// already current alone; asking for it again restarts it.
//
// Effects are limited per record: once a record has started an effect, it
// may start at most its limit (the table's maxPlays) in each 0.5 s window,
// which onUpdate opens and closes (a limit of 0 or below then refuses every
// further start). A record's started effects are remembered until stop.
//
// A singleton of the registry; engine thread only. It keeps pointers to
// sound records, so the configuration must outlive it (it does: the
// configuration is created first and destroyed last of the two).
#pragma once

#include <boost/noncopyable.hpp>
#include <set>
#include <unordered_map>

#include "assert/private/coco_engine.h"
#include "engine/base/object.h"
#include "utils/singleton.h"

struct SoundConfig;

namespace assert {

class SoundEngine : public engine::EngineObject,
                    public utils::Singleton::Of<SoundEngine>,
                    private boost::noncopyable {
    friend class utils::Singleton::Of<SoundEngine>;
    SoundEngine() = default;

public:
    // Ends the engine's audio (cleanup).
    ~SoundEngine() override;

    // Music: true when the music started. Nothing happens while music is
    // switched off or without a record.
    bool playBackgroundMusic(int soundId);
    bool playBackgroundMusicByFunctionId(int functionId);
    bool playBackgroundMusic(const SoundConfig* config);
    // Stops the music, releasing its data; the current music id becomes -1.
    void stopBackgroundMusic();
    int getBackgroundMusicId() const { return backgroundMusicId_; }

    // The record of a sound id, remembered once found, so that a sound
    // played again looks nothing up; null when the table has none (not
    // remembered: the table may still be loaded). A battle resolves the
    // sounds of its units this way when it sets them up.
    SoundConfig* preload(int soundId);

    // Effects: true when an effect started.
    bool play(int soundId, bool loop = false);
    bool playByFunctionId(int functionId, bool loop = false);
    bool play(SoundConfig* config, bool loop);
    // Stops every effect the record started (ids of effects that have ended
    // are harmless) and resets its count; -1 and unknown ids do nothing.
    void stop(int soundId);
    void stopByFunctionid(int functionId);
    void stop(SoundConfig* config);

    // The music first, then every effect.
    void pauseAll();
    void resumeAll();

    // Channel 0 music, 1 effects, any other nothing. Turning music off stops
    // it; turning effects off only refuses new ones.
    void enable(int channel, bool on);
    bool isEnabled(int channel) const;
    // Turns a channel over and gives its new state; false for any other.
    bool switching(int channel);

    // Preloads every sound of the table; the node is not used.
    bool initialize(engine::EngineObject* node);
    // One game-loop tick: counts the effect window down and, when it runs
    // out, opens the next (every record's count back to 0).
    void onUpdate(float dt);
    void purgeSoundCachedData();
    void cleanup();

private:
    static constexpr float kWindow = 0.5f;  // seconds of one effect window

    float windowLeft_ = 0;
    bool musicOn_ = false;
    bool effectsOn_ = false;
    int backgroundMusicId_ = -1;
    // Every record that has started an effect; never emptied.
    std::set<SoundConfig*> playedSounds_;
    std::unordered_map<int, SoundConfig*> records_;  // by sound id, found so far
    Private::CocoEngine backEnd_;
};

}  // namespace assert
