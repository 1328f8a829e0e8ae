/*
 * Plays sounds by turning each file name into a path and passing the call to the engine's one
 * audio object. Nothing is remembered here, so the results come straight from the engine. An
 * effect is stopped by the id that play returned for it, while the music is stopped without one.
 */
#include "assert/private/coco_engine.h"

#include <boost/format.hpp>
#include <string>

#include "engine/platform/audio_engine.h"
#include "utils/config/config_manager.h"
#include "utils/config/text_tables.h"

namespace assert::Private {
namespace {

std::string pathOf(const char* file) {
    // A null name gives just "sounds/"; "a.mp3" gives "sounds/a.mp3".
    return (boost::format("sounds/%1%") % (file != nullptr ? file : "")).str();
}

engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }

}  // namespace

bool CocoEngine::initialize() {
    for (const SoundConfig* sound : utils::ConfigManager::getInstance()->getSoundConfigList())
        audio().preloadEffect(pathOf(sound->file.c_str()));
    return true;
}

void CocoEngine::cleanup() { audio().end(); }

bool CocoEngine::playBackgroundMusic(const char* file) {
    const std::string path = pathOf(file);
    if (audio().isBackgroundMusicPlaying()) audio().stopBackgroundMusic(true);
    audio().preloadBackgroundMusic(path);
    audio().playBackgroundMusic(path, false);
    // Starting reports nothing here, so the engine is asked afterwards whether music is playing.
    return audio().isBackgroundMusicPlaying();
}

void CocoEngine::stopBackgroundMusic() { audio().stopBackgroundMusic(true); }

int CocoEngine::play(const char* file, bool loop) { return audio().playEffect(pathOf(file), loop); }

void CocoEngine::stop(int effectId) { audio().stopEffect(effectId); }

void CocoEngine::pauseAll() {
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
}

void CocoEngine::resumeAll() {
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
}

}  // namespace assert::Private
