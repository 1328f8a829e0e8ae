// The layout reader over arbitrary bytes, with a few pictures and a frame
// available through the load hooks. Whatever it builds is put on the stage,
// touched, cloned, looked up and released.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/touch.h"
#include "engine/ui/layout_reader.h"
#include "engine/ui/lookup.h"
#include "engine/ui/widget_layer.h"

namespace {

// Drives a widget tree through a whole life. The hooks above the entry point answer the reader's
// asset requests for a few known keys and refuse the rest; the entry point resets the engine,
// installs them, and builds the tree inside a pool. A non-null root then goes onto a running
// scene, where it gets touches, frames, a clone and lookups. The scene stops before the pool
// closes, and a second reset keeps engine state from reaching the next input.
engine::Texture* textureHook(const char* key) {
    return std::strncmp(key, "ui/", 3) == 0 ? engine::Texture::create(32, 16) : nullptr;
}

engine::SpriteFrame* frameHook(const char* name) {
    return std::strcmp(name, "btn_close.png") == 0
               ? engine::SpriteFrameCache::instance().insert(name, 40, 40)
               : nullptr;
}

std::string fontHook(const char* name) {
    return std::strcmp(name, "fonts/num.fnt") == 0
               ? "common lineHeight=24\nchar id=49 xadvance=11\n"
               : std::string();
}

// One offset serves both axes, so a touch moves diagonally: (10, 10) with 30 ends at (40, 40), and
// (640, 360) with -60 ends at (580, 300).
void touchAt(engine::TouchDispatcher& d, float x, float y, float dx) {
    engine::Touch* t = engine::Touch::create(0, {x, y});
    d.touchesBegan({t});
    t->moveTo({x + dx, y + dx});
    d.touchesMoved({t});
    d.touchesEnded({t});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The comma expression turns logging off and yields true; being a static's initialiser, it
    // runs for the first input only.
    static bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    engine::detail::resetEngineState();
    engine::AssetHooks::setTextureHook(&textureHook);
    engine::AssetHooks::setFrameHook(&frameHook);
    engine::AssetHooks::setFontDescriptorHook(&fontHook);
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        engine::ScopedPool pool;
        engine::Widget* root = engine::LayoutReader::instance().widgetFromText(text, "fuzz.json");
        if (root) {
            engine::Scene* scene = engine::Scene::create();
            engine::WidgetLayer* layer = engine::WidgetLayer::create();
            scene->addChild(layer);
            engine::Director::instance()->runWithScene(scene);
            layer->addWidget(root);
            engine::TouchDispatcher& d = *engine::Director::instance()->getTouchDispatcher();
            touchAt(d, 10, 10, 30);
            touchAt(d, 640, 360, -60);
            for (int i = 0; i < 4; ++i) engine::Director::instance()->stepFrame();
            engine::Widget* copy = root->clone();
            if (copy) engine::findPath(copy, "a/b");
            engine::seekByTag(root, 5);
            // Stopped while the pool is still open, so the scene ends before the objects made in
            // this block are drained.
            engine::Director::instance()->stopRunningScene();
        }
    }
    engine::detail::resetEngineState();
    return 0;
}
