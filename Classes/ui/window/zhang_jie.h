// ui::window::ZhangJie: one chapter card of the chapter list, a plain object
// over its own tree of "ui/ZhangJie.json" (the list puts the tree into its
// strip). It shows the chapter's name, number, country and picture, whether
// the chapter is reachable (by progress and by the player's level) and its
// money box: stars against the stars it needs, claimable (a button under a
// turning light) or claimed.
//
// The card keeps its table row and reads the player's data each time it is
// drawn. cleanup() unbinds it and takes its tree out of the strip.
#pragma once

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"

namespace engine {
class AtlasText;
class Button;
class ImageView;
class Layout;
class Text;
class Widget;
}  // namespace engine

struct ChapterConfig;

namespace ui::window {

class ZhanYiLieBiao;

class ZhangJie : public engine::EngineObject, private boost::noncopyable {
public:
    static constexpr const char* FILE_NAME = "ui/ZhangJie.json";
    // The box button's tag: the chapter's money box.
    static constexpr int kMoneyBox = 1;
    static constexpr float kLightTurn = 720;
    static constexpr float kLightTime = 15;
    static constexpr engine::Color3 kWhite{255, 255, 255};
    static constexpr engine::Color3 kLockedBg{100, 100, 100};
    static constexpr engine::Color3 kLockedPicture{166, 166, 166};
    static constexpr engine::Color3 kHaveColor{14, 168, 127};
    static constexpr engine::Color3 kLockedHaveColor{9, 74, 57};
    static constexpr engine::Color3 kPressedTint{166, 166, 166};

    // Autoreleased; null when the tree lacks a widget the card needs.
    static ZhangJie* create(engine::Widget* layout, ZhanYiLieBiao* owner);

    void updateData(const ChapterConfig* config, int maxChapter);
    void cleanup();

    engine::Layout* getRoot() const { return root_.get(); }
    const ChapterConfig* getChapterCfg() const { return config_; }
    bool isLocked() const { return locked_; }

private:
    ZhangJie() = default;
    bool init(engine::Layout* root, ZhanYiLieBiao* owner);
    void onTouchChapter(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchReward(engine::EngineObject* sender, engine::TouchEventType kind);
    void showClaimed();

    const ChapterConfig* config_ = nullptr;  // a table row
    ZhanYiLieBiao* owner_ = nullptr;         // the list, which frees its cards on leaving
    engine::Retained<engine::Layout> root_;
    bool locked_ = true;
    // In the root's tree:
    engine::ImageView* bg_ = nullptr;
    engine::ImageView* name_ = nullptr;
    engine::AtlasText* number_ = nullptr;
    engine::ImageView* country_ = nullptr;
    engine::ImageView* picture_ = nullptr;
    engine::ImageView* star_ = nullptr;
    engine::Text* have_ = nullptr;
    engine::Text* max_ = nullptr;
    engine::Text* dot_ = nullptr;
    engine::Button* box_ = nullptr;
    engine::ImageView* light_ = nullptr;
    engine::ImageView* claimed_ = nullptr;
    engine::ImageView* lock_ = nullptr;
    engine::Text* unlock_ = nullptr;
};

}  // namespace ui::window
