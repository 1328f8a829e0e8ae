// assert::Private::CocoEngine: the sound engine's back end over the engine's
// audio engine. It turns a sound file name into its path under "sounds/" (the
// application's own files, not the packages) and forwards each call.
#pragma once

namespace assert::Private {

class CocoEngine {
public:
    // Preloads every row of the sound table as an effect, in table order
    // (music rows too); always true.
    bool initialize();
    // Ends the engine's audio: every sound stops and its data goes.
    void cleanup();
    // Plays the file once as the music, stopping (and releasing) a music that
    // plays; whether music now plays.
    bool playBackgroundMusic(const char* file);
    void stopBackgroundMusic();
    // The engine's id of the started effect, -1 when it cannot play.
    int play(const char* file, bool loop);
    void stop(int effectId);
    void pauseAll();
    void resumeAll();
    // The back end keeps no cache and has no tick of its own.
    void purgeSoundCachedData() {}
    void onUpdate() {}
};

}  // namespace assert::Private
