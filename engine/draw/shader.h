// ShaderProgram, ShaderCache and the graphics error state.
//
// A program records its two sources, the attributes bound to it, whether it
// was linked and how often its uniforms were updated; nothing is compiled.
// The cache holds programs by key (retained) and starts with the standard
// program under kStandardShaderKey, the one that restores normal shading.
// A program knows the key it was first cached under; a node records its
// program and answers that key as its shader key.
//
// graphicsError() reads and clears the pending error, 0 when there is none.
// Nothing in the engine raises one: tests queue codes to reach the error
// paths of their callers.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/named_cache.h"
#include "engine/base/object.h"

namespace engine {

inline constexpr const char* kStandardShaderKey = "ShaderPositionTextureColor";

class ShaderProgram : public EngineObject {
public:
    // Null (logged) unless both texts are non-empty. Autoreleased.
    static ShaderProgram* createWithSources(const std::string& vertexSource,
                                            const std::string& fragmentSource);

    void addAttribute(const std::string& name, int index);
    bool link();
    void updateUniforms() { ++uniformUpdates_; }

    const std::string& getVertexSource() const { return vertex_; }
    const std::string& getFragmentSource() const { return fragment_; }
    const std::vector<std::pair<std::string, int>>& getAttributes() const { return attributes_; }
    bool isLinked() const { return linked_; }
    unsigned getUniformUpdateCount() const { return uniformUpdates_; }
    // The key it was first cached under; "" before that.
    const std::string& getKey() const { return key_; }

private:
    friend class ShaderCache;
    ShaderProgram(std::string vertex, std::string fragment)
        : vertex_(std::move(vertex)), fragment_(std::move(fragment)) {}

    std::string vertex_;
    std::string fragment_;
    std::vector<std::pair<std::string, int>> attributes_;
    bool linked_ = false;
    unsigned uniformUpdates_ = 0;
    std::string key_;
};

class ShaderCache {
public:
    // Created on first use (with the standard program); forgotten by the
    // engine reset.
    static ShaderCache& instance();

    // Null when there is none.
    ShaderProgram* programForKey(const std::string& key) const { return programs_.find(key); }
    // The program under kStandardShaderKey (null when there is none).
    ShaderProgram* standardProgram() const;
    // Retained; replaces a program of the same key.
    void addProgram(ShaderProgram* program, const std::string& key);
    size_t count() const { return programs_.size(); }

private:
    ShaderCache();
    detail::NamedCache<ShaderProgram> programs_;
};

// The pending graphics error, cleared by reading it; 0 when none.
unsigned graphicsError();
// Tests: the next graphicsError() calls answer these codes, in order.
void queueGraphicsError(unsigned code);

}  // namespace engine
