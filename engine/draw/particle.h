// ParticleNode: a particle system made from its description dictionary,
// recorded only. It retains the dictionary and is active until stopped.
// Checking that the texture it names exists is the caller's business.
#pragma once

#include "engine/core/node.h"

namespace engine {

class Dictionary;

class ParticleNode : public Node {
public:
    // Null (logged) for a null dictionary. Autoreleased.
    static ParticleNode* createWithDictionary(Dictionary* dictionary);
    ~ParticleNode() override;

    Dictionary* getDictionary() const { return dictionary_; }
    void stopSystem() { active_ = false; }
    bool isActive() const { return active_; }

private:
    explicit ParticleNode(Dictionary* dictionary);
    Dictionary* dictionary_;
    bool active_ = true;
};

}  // namespace engine
