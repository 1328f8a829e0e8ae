// ui::window::SplashScreen: what the player sees while start-up runs: a
// progress bar with its percentage, a small tank driving along the bar, and a
// line of rotating tips, then the completion or the error text.
//
// Its texts come from "version.xml" in the writable path:
//   <any><lang><zh_CN>
//     <loading>..</loading> <loading_complete>..</loading_complete>
//     <init_error>..</init_error>  (any other element: a text by its name)
//     <tips><tip>..</tip> ..</tips> (the first "tip" and every element after it)
//   </zh_CN></lang></any>
// A file that is missing or not well-formed is logged and the screen goes on
// without texts or tips, so start-up never waits for it. A document without
// "lang" or "zh_CN" gives no texts either. The pictures come from the
// ordinary file lookup (the packages are not open yet); a missing one leaves
// its node out.
//
// Creating it also hands the front server's address and port (build
// settings) to the game root. It is a plain node, not a window: the window
// manager does not exist yet when it is shown. Engine thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <boost/noncopyable.hpp>

#include "engine/core/node.h"

namespace engine {
class Label;
class ProgressNode;
class Sprite;
}  // namespace engine

namespace ui::window {

class SplashScreen : public engine::Node, private boost::noncopyable {
public:
    // Autoreleased, or null.
    static SplashScreen* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onInitLaunch(engine::EngineObject* object);
    void onInitProcess(engine::EngineObject* object);
    void onInitFinish(engine::EngineObject* object);
    void onInitError(engine::EngineObject* object);

    void showTips();
    void doInitialize();

    // Fills the buffer (all `length` bytes, zeroed first) with the front
    // server's address and returns its port; 0 when the address does not fit.
    static int parseHostIP(char* buffer, unsigned int length);

    // What the screen shows.
    engine::Label* getTipLabel() const { return tipLabel_; }
    engine::Label* getPercentLabel() const { return percentLabel_; }
    engine::ProgressNode* getProgress() const { return progress_; }
    engine::Sprite* getTankSprite() const { return tankSprite_; }
    engine::Sprite* getEdgeSprite() const { return edgeSprite_; }
    const std::vector<std::string>& getTips() const { return tips_; }
    // The text of an element of "version.xml", or null.
    const std::string* getText(const std::string& name) const;

    // Fills the texts (by element name) and tips from the file; a file that
    // cannot be read leaves both empty (and is logged).
    static void readVersionFile(const std::string& path,
                                std::unordered_map<std::string, std::string>& texts,
                                std::vector<std::string>& tips);

private:
    SplashScreen() = default;
    void buildLayout();
    void showText(const char* name);

    std::unordered_map<std::string, std::string> texts_;
    std::vector<std::string> tips_;
    // Borrowed: children of this node, which holds them.
    engine::Label* tipLabel_ = nullptr;
    engine::ProgressNode* progress_ = nullptr;
    engine::Label* percentLabel_ = nullptr;
    engine::Sprite* tankSprite_ = nullptr;
    engine::Sprite* edgeSprite_ = nullptr;
};

}  // namespace ui::window
