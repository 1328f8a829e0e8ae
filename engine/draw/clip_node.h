// ClipNode: a container whose drawing is clipped by a stencil node,
// recorded only: the stencil (retained, not a child), inversion and alpha
// threshold. It does not affect hit tests; widget clipping does (Layout
// clipping, scroll and page views).
#pragma once

#include "engine/core/node.h"

namespace engine {

class ClipNode : public Node {
public:
    // Autoreleased; a null stencil is allowed.
    static ClipNode* create(Node* stencil = nullptr);
    ~ClipNode() override;

    // Retained; the previous one is released.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // Clamped to 0..1; 1 by default (every pixel of the stencil clips).
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return alphaThreshold_; }

    void onEnter() override;
    void onExit() override;

private:
    Node* stencil_ = nullptr;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace engine
