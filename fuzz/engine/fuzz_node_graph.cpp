// The node-graph reader over arbitrary bytes, with one sheet, one frame and
// one texture available through the load hooks and an owner that takes every
// member. Whatever it builds is released; any timeline runs a few frames.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/frame_cache.h"
#include "engine/assets/hooks.h"
#include "engine/assets/texture_cache.h"
#include "engine/base/engine_thread.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/graph/node_graph.h"

namespace {

// Feeds one node graph to the reader and plays what comes out. The sheet text here describes a
// single frame, which xmlHook serves under one name while textureHook supplies its picture and a
// background. The entry point resets the engine, installs both hooks, reads inside a pool, and
// runs a non-null root on a scene for four frames before stopping it. Resets on both sides keep
// inputs independent.
const std::string kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
    "<key>glow0001.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key>"
    "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></"
    "dict>"
    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";

// Hands out a malloc'd copy that the caller has to free. The bytes carry no terminating null, so
// size is the only mark of their end, and it is left untouched when the name is refused.
char* xmlHook(const char* name, unsigned long& size) {
    if (std::strcmp(name, "glow.plist") != 0) return nullptr;
    char* data = static_cast<char*>(std::malloc(kSheet.size()));
    std::memcpy(data, kSheet.data(), kSheet.size());
    size = kSheet.size();
    return data;
}

engine::Texture* textureHook(const char* key) {
    return std::strcmp(key, "glow.png") == 0 || std::strcmp(key, "bg.png") == 0
               ? engine::Texture::create(16, 16)
               : nullptr;
}

// Accepts each member by returning true but stores no node, so it never holds a pointer that could
// outlive the graph.
struct Owner : engine::EngineObject, engine::NodeGraphOwner {
    bool assignMember(const std::string&, engine::Node*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setStderrLogging(false), true);
    (void)quiet;
    engine::detail::resetEngineState();
    engine::AssetHooks::setXmlHook(&xmlHook);
    engine::AssetHooks::setTextureHook(&textureHook);
    // A heap copy of exactly the input's length, so that a read past the end leaves the
    // allocation.
    std::vector<char> bytes(data, data + size);
    {
        engine::ScopedPool pool;
        Owner owner;
        engine::NodeGraphReader* reader =
            engine::NodeGraphReader::create(engine::NodeLoaderLibrary::createDefault());
        engine::Node* root =
            reader->readFromData(bytes.data(), bytes.size(), &owner, engine::Size(1280, 720));
        if (root) {
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(root);
            engine::Director::instance()->runWithScene(scene);
            for (int i = 0; i < 4; ++i) engine::Director::instance()->stepFrame();
            engine::Director::instance()->stopRunningScene();
        }
    }
    engine::detail::resetEngineState();
    return 0;
}
