/*
 * Ties a node to its description dictionary, holding one reference from construction to
 * destruction.
 */
#include "engine/draw/particle.h"

#include "engine/base/log.h"
#include "engine/base/values.h"

namespace engine {

ParticleNode* ParticleNode::createWithDictionary(Dictionary* dictionary) {
    // Null must stop here, because the constructor and destructor use the pointer unchecked.
    if (!dictionary) {
        detail::engineLog("particle system without a dictionary refused");
        return nullptr;
    }
    return initialized(new ParticleNode(dictionary));
}

ParticleNode::ParticleNode(Dictionary* dictionary) : dictionary_(dictionary) {
    dictionary_->retain();
}

ParticleNode::~ParticleNode() { dictionary_->release(); }

}  // namespace engine
