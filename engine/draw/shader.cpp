/*
 * Keeps shader programs by key and a queue of pending graphics error codes. Both live behind
 * resettableInstance(), which makes them on first use. Building the cache also builds and links
 * the standard program, so standardProgram() finds it from the start.
 */
#include "engine/draw/shader.h"

#include <deque>

#include "engine/base/log.h"
#include "engine/base/singleton.h"

namespace engine {
namespace {

ShaderCache* g_shaderCache = nullptr;
std::deque<unsigned>* g_graphicsErrors = nullptr;

std::deque<unsigned>& graphicsErrors() {
    return detail::resettableInstance(g_graphicsErrors, [] { return new std::deque<unsigned>(); });
}

}  // namespace

ShaderProgram* ShaderProgram::createWithSources(const std::string& vertexSource,
                                                const std::string& fragmentSource) {
    if (vertexSource.empty() || fragmentSource.empty()) {
        detail::engineLog("shader program without its sources refused");
        return nullptr;
    }
    return autoreleased(new ShaderProgram(vertexSource, fragmentSource));
}

void ShaderProgram::addAttribute(const std::string& name, int index) {
    attributes_.emplace_back(name, index);
}

bool ShaderProgram::link() {
    linked_ = true;
    return true;
}

ShaderCache& ShaderCache::instance() {
    return detail::resettableInstance(g_shaderCache, [] { return new ShaderCache(); });
}

ShaderCache::ShaderCache() {
    auto* standard = new ShaderProgram("standard vertex source", "standard fragment source");
    standard->link();
    addProgram(standard, kStandardShaderKey);
    // Gives up the reference that came with new; the one taken by the cache keeps the program
    // alive.
    standard->release();
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& key) {
    if (!program) {
        detail::engineLog("null shader program for %s ignored", key.c_str());
        return;
    }
    // Only the first key sticks: a program added as "a" and then as "b" is stored under both, but
    // getKey() stays "a".
    if (program->key_.empty()) program->key_ = key;
    programs_.put(key, program);
}

unsigned graphicsError() {
    // Codes leave in the order they were queued: after 5 and 7, three calls answer 5, 7 and 0.
    auto& queue = graphicsErrors();
    if (queue.empty()) return 0;
    unsigned code = queue.front();
    queue.pop_front();
    return code;
}

void queueGraphicsError(unsigned code) { graphicsErrors().push_back(code); }

// Looked up at each call, not remembered, so a program added later under the same key takes
// effect.
ShaderProgram* ShaderCache::standardProgram() const {
    // Every sprite and label asks for it: the key is made once.
    static const std::string key = kStandardShaderKey;
    return programs_.find(key);
}

}  // namespace engine
