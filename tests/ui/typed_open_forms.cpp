// Opens that name their window class, compiled (never run) by the CTests of
// tests/ui/CMakeLists.txt: OPEN_FORM 0 holds the accepted forms and must
// compile; every other OPEN_FORM is one refused form and must fail with the
// typed open's message.
#include <string>

#include "engine/base/handlers.h"
#include "ui/base_window.h"
#include "ui/typed_open.h"
#include "ui/window_ids.h"

namespace {

struct Confirm : ui::window::Private::BaseWindow_4<const char*, int, engine::EngineObject*,
                                                   engine::BoolHandler> {
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::Alert;
};
struct Spinner : ui::window::Private::BaseWindow_1<bool> {
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::JiaZai;
};
struct Unlock : ui::window::Private::BaseWindow_1<std::string> {
    static constexpr ui::WindowId WINDOW_ID = ui::WindowId::JieSuoGongNeng;
};
struct Caller : engine::EngineObject {
    void answer(bool) {}
};

}  // namespace

void openForms(Caller* caller) {
#if OPEN_FORM == 0
    ui::window::open<Spinner>(true);
    ui::window::open<Spinner>();
    ui::window::open<Confirm>("text");
    ui::window::open<Confirm>("text", 1, nullptr, nullptr);
    ui::window::open<Confirm>("text", 1, caller, engine::handler(&Caller::answer));
    ui::window::open<Unlock>(std::string("BagUnlock"));
#elif OPEN_FORM == 1
    ui::window::open<Spinner>(1);  // an int for the declared bool
#elif OPEN_FORM == 2
    ui::window::open<Spinner>(true, 1);  // longer than the declared list
#elif OPEN_FORM == 3
    ui::window::open<Confirm>("text", 1, caller, &Caller::answer);  // not an engine handler
#elif OPEN_FORM == 4
    ui::window::open<Unlock>("BagUnlock");  // a text for the declared std::string
#elif OPEN_FORM == 5
    ui::window::open<Confirm>(1);  // an int where the text stands
#endif
    (void)caller;
}
