#include "engine/draw/clip_node.h"

#include <algorithm>

namespace engine {

ClipNode* ClipNode::create(Node* stencil) {
    ClipNode* node = initialized(new ClipNode);
    if (node) node->setStencil(stencil);
    return node;
}

ClipNode::~ClipNode() {
    if (stencil_) stencil_->release();
}

void ClipNode::setStencil(Node* stencil) {
    detail::replaceHeldNode(stencil_, stencil, isOnStage());
}

void ClipNode::setAlphaThreshold(float threshold) {
    alphaThreshold_ = std::clamp(threshold, 0.0f, 1.0f);
}

// The stencil goes on and off the stage with the node, so its actions run.
void ClipNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isOnStage()) stencil_->onEnter();
}

void ClipNode::onExit() {
    if (stencil_ && stencil_->isOnStage()) stencil_->onExit();
    Node::onExit();
}

}  // namespace engine
