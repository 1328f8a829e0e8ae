// ui::window::NiCheng (window 22): a new player's name. The field starts
// with the channel account's name; the random button joins a drawn first and
// last name from the language table; the OK button sends the name as typed
// (at most kMaxNameBytes bytes, not empty). While the server decides, the
// four controls are grey and dead; a taken name gives them back, any other
// answer completes the tutorial step, stores the name and closes.
#pragma once

#include <span>
#include <string>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/window/listeners.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class TextField;
class Widget;
}  // namespace engine

namespace ui::window {

class NiCheng : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::NiCheng;
    static constexpr const char* FILE_NAME = "ui/NiCheng.json";
    static inline NiCheng* instance = nullptr;

    static constexpr std::size_t kMaxNameBytes = 21;
    // The server's answer for a name someone has already.
    static constexpr int kNameTaken = 1;
    static constexpr int kPressSound = 4;
    static constexpr engine::Color3 kWhite{255, 255, 255};
    static constexpr engine::Color3 kGrey{166, 166, 166};

    static NiCheng* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    bool post() override;
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // A random name: "RandName_First_<i>" then "RandName_Last_<j>", i and j
    // drawn from 1 to "NameRand"; empty when "NameRand" is below 1.
    static std::string randomName();

private:
    static std::span<const Private::Listener> listeners();

    void onTouchRandom(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchOk(engine::EngineObject* sender, engine::TouchEventType kind);
    void onTouchNameBg(engine::EngineObject* sender, engine::TouchEventType kind);
    void onNickName(engine::EngineObject* message);
    void setWaiting(bool waiting);

    float panelScale_ = 1;
    engine::ImageView* panel_ = nullptr;   // in the root's tree
    engine::Button* ok_ = nullptr;         // in the root's tree
    engine::Button* random_ = nullptr;     // in the root's tree
    engine::TextField* name_ = nullptr;    // in the root's tree
    engine::ImageView* nameBg_ = nullptr;  // in the root's tree
};

}  // namespace ui::window
