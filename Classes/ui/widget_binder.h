// WidgetBinder: a window's init looks up the named widgets its layout must
// have, once, and fails when one is missing or of another class.
//
//   WidgetBinder bind(root, FILE_NAME);
//   background_ = bind.need<engine::ImageView>("img_background");
//   content_ = bind.need<engine::Text>("txt_content", background_);
//   badge_ = bind.optional<engine::ImageView>("img_newBg");
//   return bind.ok();
//
// A name is searched depth first under its parent (the root when none is
// given), the parent itself not tested, as engine::seekByName does, but
// quietly: the first failure is one log line naming the layout file and the
// widget; every later need() of the same binder gives null without a line, so
// a broken layout costs one line. optional() never fails the binder.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/ui/widget.h"

namespace ui::window::Private {

class WidgetBinder {
public:
    WidgetBinder(engine::Node* root, const char* file) : root_(root), file_(file) {}

    template <class T>
    T* need(const char* name, engine::Node* parent = nullptr) {
        if (!ok_) return nullptr;
        engine::Widget* widget = find(parent ? parent : root_, name);
        if (!widget) {
            fail(name, "is missing");
            return nullptr;
        }
        auto* typed = dynamic_cast<T*>(widget);
        if (!typed) fail(name, "is of another class");
        return typed;
    }

    // Null, without failing the binder, when the widget is absent or of
    // another class.
    template <class T>
    T* optional(const char* name, engine::Node* parent = nullptr) {
        return dynamic_cast<T*>(find(parent ? parent : root_, name));
    }

    bool ok() const { return ok_; }

private:
    static engine::Widget* find(engine::Node* parent, const std::string& name);
    void fail(const char* name, const char* why);

    engine::Node* root_;  // borrowed: the window's root, alive during init
    const char* file_;
    bool ok_ = true;
};

}  // namespace ui::window::Private
