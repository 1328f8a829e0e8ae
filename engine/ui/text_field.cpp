/*
 * Keeps an editable string in text_ and shows it through a label as plain text, asterisks or the
 * placeholder. The label holds only what is displayed, so changes to text, placeholder or password
 * mode end in refresh, which rebuilds the string and the widget's size. Typing and deleting work
 * only while attached_ is set, and that flag is kept in step with the device keyboard. Events go
 * out last, once the field's state is up to date.
 */
#include "engine/ui/text_field.h"

#include "engine/base/log.h"
#include "engine/draw/text_metrics.h"
#include "engine/platform/device.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

size_t codePoints(const std::string& text) {
    size_t n = 0;
    // nextCodePoint advances i past a whole code point, so a character stored in two bytes counts
    // once.
    for (size_t i = 0; i < text.size(); ++n) nextCodePoint(text, i);
    return n;
}

}  // namespace

TextField* TextField::create() { return initialized(new TextField); }

TextField::TextField() { ignoreContentSize_ = true; }

TextField::~TextField() = default;

bool TextField::init() {
    if (!Widget::init() || !useRenderer(Label::create("", "", Text::kDefaultFontSize)))
        return false;
    updateSize();
    return true;
}

Label* TextField::getRenderer() const { return static_cast<Label*>(renderer()); }

void TextField::refresh() {
    // The empty test comes first, so the placeholder is readable in password mode too. A password
    // of three code points shows as "***".
    std::string shown = text_.empty() ? placeholder_
                        : password_   ? std::string(codePoints(text_), '*')
                                      : text_;
    getRenderer()->setString(shown);
    updateSize();
}

void TextField::setText(const std::string& text) {
    text_.clear();
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        nextCodePoint(text, i);
        // Checked before appending: with a maximum of 3, "abcde" is cut to "abc". The cut falls
        // between code points, never inside one.
        if (maxLength_ > 0 && count >= static_cast<size_t>(maxLength_)) break;
        text_.append(text, start, i - start);
        ++count;
    }
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setFontSize(float size) {
    getRenderer()->setFontSize(size);
    updateSize();
}
float TextField::getFontSize() const { return getRenderer()->getFontSize(); }
void TextField::setFontName(const std::string& name) { getRenderer()->setFontName(name); }
const std::string& TextField::getFontName() const { return getRenderer()->getFontName(); }

void TextField::setPasswordEnabled(bool on) {
    password_ = on;
    refresh();
}

void TextField::setMaxLength(int length) {
    // Negative lengths are stored as 0, which means no limit.
    maxLength_ = length > 0 ? length : 0;
    setText(text_);
}

void TextField::attachWithIME() {
    if (attached_) return;
    // Set before the keyboard opens, so text arriving during that call would already be accepted.
    attached_ = true;
    Device::instance().openKeyboard(this);
    send(TextFieldEvent::Attach);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    // Another field may have taken the keyboard since; closing it then would cut off that field.
    if (Device::instance().keyboardField() == this) Device::instance().closeKeyboard();
    send(TextFieldEvent::Detach);
}

void TextField::insertText(const std::string& text) {
    if (!attached_) {
        detail::engineLog("TextField: text typed into a field that is not attached ignored");
        return;
    }
    // The limit applies to the joined text: "abcd" plus "xyz" with a maximum of 5 gives "abcdx".
    // Insert is sent even if nothing fitted.
    setText(text_ + text);
    send(TextFieldEvent::Insert);
}

void TextField::deleteBackward() {
    if (!attached_ || text_.empty()) return;
    size_t last = 0;
    // Code points differ in length, so the walk runs from the front and leaves last at the start
    // of the final one. For a one-byte character followed by a two-byte one, last ends at 1 and
    // both trailing bytes go.
    for (size_t i = 0; i < text_.size();) {
        last = i;
        nextCodePoint(text_, i);
    }
    text_.erase(last);
    refresh();
    send(TextFieldEvent::Delete);
}

void TextField::addEventListener(EngineObject* target, TextFieldHandler handler) {
    target_ = target;
    handler_ = target ? handler : nullptr;
}

void TextField::send(TextFieldEvent event) {
    if (target_ && handler_) (target_->*handler_)(this, event);
}

void TextField::onExit() {
    // The keyboard does not outlive the field's time on the stage; the
    // listener, whose window is going, hears nothing.
    if (attached_) {
        attached_ = false;
        if (Device::instance().keyboardField() == this) Device::instance().closeKeyboard();
    }
    Widget::onExit();
}

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copyFrom(Widget* other) {
    auto* from = static_cast<TextField*>(other);
    getRenderer()->setFontName(from->getFontName());
    getRenderer()->setFontSize(from->getFontSize());
    placeholder_ = from->placeholder_;
    password_ = from->password_;
    maxLength_ = from->maxLength_;
    // Set after the password mode and the limit, since setText uses both. The listener and the
    // attached state stay behind.
    setText(from->text_);
    Widget::copyFrom(other);
}

}  // namespace engine
