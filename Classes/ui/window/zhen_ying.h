// ui::window::ZhenYing (window 47): a new player's default country, a step
// of the tutorial. Four country pictures, each offered while its switch
// "OpenCountry<n>" is above 0. A tap on an offered one gathers the others
// under it, slides it to the description's place and pops the description
// up; the back button runs the whole way back, and only then may another
// country be chosen. The choose button asks the confirm dialog; OK sends the
// country to the game server and, once it is queued, completes the step,
// sets the default country and closes. A send that queues nothing changes
// nothing and leaves the window up.
#pragma once

#include <array>

#include <boost/noncopyable.hpp>

#include "engine/base/geometry.h"
#include "engine/base/handlers.h"
#include "engine/base/object.h"
#include "ui/base_window.h"
#include "ui/window_ids.h"

namespace engine {
class Button;
class ImageView;
class Node;
class Text;
class Widget;
}  // namespace engine

namespace ui::window {

class ZhenYing : public Private::BaseWindow, private boost::noncopyable {
public:
    static constexpr WindowId WINDOW_ID = WindowId::ZhenYing;
    static constexpr const char* FILE_NAME = "ui/ZhenYing.json";
    static inline ZhenYing* instance = nullptr;

    static constexpr int kCountries = 4;
    static constexpr int kPressSound = 5;
    static constexpr int kIdleZ = 5;
    static constexpr int kChosenZ = 10;
    // The confirm dialog's OK-and-Cancel mode.
    static constexpr int kConfirmMode = 2;
    static constexpr engine::Color3 kWhite{255, 255, 255};
    static constexpr engine::Color3 kGrey{166, 166, 166};
    static constexpr engine::Color3 kClosed{80, 80, 80};

    static ZhenYing* create();

    bool init(engine::Layout* layout) override;
    void free() override { instance = nullptr; }
    bool post() override;
    int getTag() const override { return toInt(WINDOW_ID); }
    void onEnter() override;
    void onExit() override;

    // 0 while none is chosen, else 1 to 4.
    int getChosenCountry() const { return chosen_; }

    void updateCountryStatus();
    void chooseCallBack(bool ok);

private:
    struct Picture {
        engine::ImageView* picture = nullptr;  // in the root's tree
        engine::ImageView* name = nullptr;     // in the root's tree
        engine::Text* notOpen = nullptr;       // in the root's tree
        engine::Point home;
    };

    void touchBtn(engine::EngineObject* sender, engine::TouchEventType kind);
    void touchBtnOK(engine::EngineObject* sender, engine::TouchEventType kind);
    void touchBtnCancel(engine::EngineObject* sender, engine::TouchEventType kind);
    // The press colours and sound; true when the touch ended.
    bool pressed(engine::EngineObject* sender, engine::TouchEventType kind);

    void countryMoveToOne();
    void countryMoveEnd(engine::Node* picture);
    void countryMoveToOneEnd(engine::Node* picture);
    void showCountryDes();
    void hideCountryDes();
    void countryMoveRevirse();
    void countryMoveRevirseEnd();
    void countryMoveSpliteEnd();
    Picture& chosenPicture() { return pictures_[static_cast<std::size_t>(chosen_ - 1)]; }

    int chosen_ = 0;
    std::array<Picture, kCountries> pictures_;  // index order
    engine::Point desHome_;
    engine::ImageView* des_ = nullptr;       // in the root's tree
    engine::ImageView* desTitle_ = nullptr;  // in the root's tree
    std::array<engine::ImageView*, 3> frames_{};
    std::array<engine::ImageView*, 3> framePictures_{};
    engine::ImageView* innerDes_ = nullptr;  // in the root's tree
    engine::Text* firstText_ = nullptr;      // in the root's tree
    engine::Text* secondText_ = nullptr;     // in the root's tree
    engine::ImageView* down_ = nullptr;      // in the root's tree
    engine::Button* choose_ = nullptr;       // in the root's tree
    engine::Button* back_ = nullptr;         // in the root's tree
};

}  // namespace ui::window
