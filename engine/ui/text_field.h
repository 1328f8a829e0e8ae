// TextField: an editable line of text with a Label renderer.
//
// attachWithIME opens the device keyboard on this field and sends Attach (0);
// detachWithIME closes it and sends Detach (1). While attached, insertText
// (the keyboard typing) appends up to the maximum length in code points and
// sends Insert (2), deleteBackward removes the last code point and sends
// Delete (3); unattached, both are ignored. The renderer shows the
// placeholder while the text is empty, and one "*" per code point in
// password mode. A field never attaches by itself; touch starts disabled.
// Leaving the stage closes its keyboard without an event.
#pragma once

#include <string>

#include "engine/draw/label.h"
#include "engine/ui/widget.h"

namespace engine {

class TextField : public Widget {
public:
    // Autoreleased.
    static TextField* create();
    TextField();
    ~TextField() override;
    bool init() override;

    void setText(const std::string& text);
    const std::string& getStringValue() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFontSize(float size);
    float getFontSize() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setPasswordEnabled(bool on);
    bool isPasswordEnabled() const { return password_; }
    // 0: no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }
    void insertText(const std::string& text);
    void deleteBackward();

    // The handler gets (this, event). The target is not retained; a null
    // target clears the listener.
    void addEventListener(EngineObject* target, TextFieldHandler handler);
    Label* getRenderer() const;

    void onExit() override;

protected:
    Widget* createCloneInstance() override;
    void copyFrom(Widget* other) override;

private:
    void refresh();
    void send(TextFieldEvent event);

    std::string text_;
    std::string placeholder_;
    bool password_ = false;
    int maxLength_ = 0;
    bool attached_ = false;
    EngineObject* target_ = nullptr;
    TextFieldHandler handler_ = nullptr;
};

}  // namespace engine
