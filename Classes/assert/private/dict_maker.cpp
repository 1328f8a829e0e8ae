/*
 * Builds a tree of engine containers from the start, text and end events of an XML parse. An
 * opening container is linked to its parent at once and pushed on the stacks; text collects in the
 * current key or value, and the end tag of a scalar stores it in the innermost container. Each
 * container's creation reference is held in a list until the parse is over, so the plain pointers
 * in the stacks stay valid meanwhile. Every parse starts and ends with finish, which returns the
 * reader to its empty state.
 */
#include "assert/private/dict_maker.h"

#include <cstring>

#include "assert/private/assertion.h"

namespace assert::Private {
namespace {

bool named(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

}  // namespace

DictMaker::~DictMaker() { finish(); }

// ---- entry points ----

engine::Dictionary* DictMaker::dictionaryWithContents(const char* data, unsigned int length) {
    // The reader lives only for this call. The result outlives it because the root got a reference
    // of its own when it was made.
    DictMaker maker;
    return maker._dictionaryWithContents(data, length);
}

engine::Dictionary* DictMaker::dictionaryWithContentsOfFile(const char* path) {
    DictMaker maker;
    return maker._dictionaryWithContentsOfFile(path);
}

engine::Array* DictMaker::arrayWithContentsOfFile(const char* path) {
    DictMaker maker;
    return maker._arrayWithContentsOfFile(path);
}

engine::Dictionary* DictMaker::_dictionaryWithContents(const char* data, unsigned int length) {
    parseWith(ResultKind::Dictionary, [&](engine::SaxParser& parser) {
        if (data != nullptr) parser.parse(data, length);
    });
    // The root pointer is passed by value, so it is copied before finish sets the member to null.
    return takeRoot(rootDictionary_);
}

engine::Dictionary* DictMaker::_dictionaryWithContentsOfFile(const char* path) {
    parseWith(ResultKind::Dictionary, [&](engine::SaxParser& parser) {
        if (path != nullptr) parser.parseFile(path);
    });
    return takeRoot(rootDictionary_);
}

engine::Array* DictMaker::_arrayWithContentsOfFile(const char* path) {
    parseWith(ResultKind::Array, [&](engine::SaxParser& parser) {
        if (path != nullptr) parser.parseFile(path);
    });
    return takeRoot(rootArray_);
}

void DictMaker::parseWith(ResultKind kind, const std::function<void(engine::SaxParser&)>& parse) {
    // Clears what an earlier parse left, so one reader can be used again. It also means that a
    // failed init below leaves both roots null, and the caller gets null.
    finish();
    engine::SaxParser parser;
    // A parser that cannot be set up reads nothing: no root.
    if (!parser.init("UTF-8")) return;
    parser.setDelegate(this);
    kind_ = kind;
    parse(parser);
}

template <class Root>
Root* DictMaker::takeRoot(Root* root) {
    finish();
    return root;
}

void DictMaker::finish() {
    // The root's own reference now belongs to the caller.
    rootArray_ = nullptr;
    // Only the pointers are dropped here. Releasing the roots as well would take away the
    // reference that takeRoot is handing over.
    rootDictionary_ = nullptr;
    currentDictionary_ = nullptr;
    currentArray_ = nullptr;
    dictionaryStack_.clear();
    arrayStack_.clear();
    stateStack_.clear();
    currentKey_.clear();
    currentValue_.clear();
    state_ = State::None;
    // Containers without a parent or the root role go with their content.
    for (engine::EngineObject* container : made_) container->release();
    made_.clear();
}

void DictMaker::keepUntilEnd(engine::EngineObject* container) { made_.push_back(container); }

DictMaker::State DictMaker::containerState() const {
    // Outside any container this answers Dictionary, whereas startElement takes an empty stack as
    // no parent, so that a top-level container is linked to nothing.
    return stateStack_.empty() ? State::Dictionary : stateStack_.back();
}

// ---- events ----

void DictMaker::startElement(void*, const char* name, const char**) {
    if (name == nullptr) return;
    if (named(name, "dict")) {
        auto* dictionary = new engine::Dictionary();
        keepUntilEnd(dictionary);
        currentDictionary_ = dictionary;
        if (kind_ == ResultKind::Dictionary && rootDictionary_ == nullptr) {
            rootDictionary_ = dictionary;
            // This second reference is the caller's. The first one, from new, is released in
            // finish, which leaves the root with one even when it has no parent.
            rootDictionary_->retain();
        }
        state_ = State::Dictionary;
        // The parent is read before this dictionary's own state is pushed, or it would be taken
        // for its own parent. With a root open and the current key "frames", the stack's top is
        // Dictionary and the new one goes into the root under "frames".
        const State parent = stateStack_.empty() ? State::None : stateStack_.back();
        if (parent == State::Array) {
            if (currentArray_ != nullptr) currentArray_->addObject(dictionary);
        } else if (parent == State::Dictionary) {
            if (dictionaryStack_.empty()) {
                logAssertion("The state is wrong!", "startElement");
            } else {
                dictionaryStack_.back()->setObject(dictionary, currentKey_);
            }
        }
        stateStack_.push_back(State::Dictionary);
        dictionaryStack_.push_back(dictionary);
    } else if (named(name, "key")) {
        state_ = State::Key;
    } else if (named(name, "integer")) {
        state_ = State::Integer;
    } else if (named(name, "real")) {
        state_ = State::Real;
    } else if (named(name, "string")) {
        state_ = State::String;
    } else if (named(name, "array")) {
        state_ = State::Array;
        auto* array = new engine::Array();
        keepUntilEnd(array);
        currentArray_ = array;
        if (kind_ == ResultKind::Array && rootArray_ == nullptr) {
            rootArray_ = array;
            rootArray_->retain();
        }
        const State parent = stateStack_.empty() ? State::None : stateStack_.back();
        if (parent == State::Dictionary) {
            // The current dictionary is the innermost open one here, because the end of a nested
            // dictionary sets it back to the one around it.
            if (currentDictionary_ != nullptr) currentDictionary_->setObject(array, currentKey_);
        } else if (parent == State::Array) {
            if (arrayStack_.empty()) {
                logAssertion("The state is wrong!", "startElement");
            } else {
                arrayStack_.back()->addObject(array);
            }
        }
        stateStack_.push_back(State::Array);
        arrayStack_.push_back(array);
    } else {
        state_ = State::None;
    }
}

void DictMaker::endElement(void*, const char* name) {
    if (name == nullptr) return;
    if (named(name, "dict")) {
        if (!stateStack_.empty()) stateStack_.pop_back();
        if (!dictionaryStack_.empty()) dictionaryStack_.pop_back();
        // With a root and "frames" open, closing "frames" makes the root current again. When the
        // outermost one closes, the pointer stays on it, which is still alive through made_.
        if (!dictionaryStack_.empty()) currentDictionary_ = dictionaryStack_.back();
    } else if (named(name, "array")) {
        if (!stateStack_.empty()) stateStack_.pop_back();
        if (!arrayStack_.empty()) arrayStack_.pop_back();
        if (!arrayStack_.empty()) currentArray_ = arrayStack_.back();
    } else if (named(name, "true")) {
        // The value comes from the element's name. Its start set the state to None, so text inside
        // it is ignored.
        storeValue("1");
    } else if (named(name, "false")) {
        storeValue("0");
    } else if (named(name, "string") || named(name, "integer") || named(name, "real")) {
        storeValue(currentValue_);
        // Pieces are appended to this buffer, so without the clear the next value would begin with
        // this one's text. An element with no text stores an empty string.
        currentValue_.clear();
    }
    // Drops the line breaks and indentation between elements, which the parser also reports as
    // text.
    state_ = State::None;
}

void DictMaker::textHandler(void*, const char* text, int length) {
    // A negative length must be turned away before the cast to size_t, which would make it a huge
    // count.
    if (state_ == State::None || text == nullptr || length < 0) return;
    const std::string piece(text, static_cast<size_t>(length));
    switch (state_) {
        case State::Key: currentKey_ = piece; break;
        case State::Integer:
        case State::Real:
        case State::String:
            // The problem is only logged; the text is still collected and later stored under the
            // empty key.
            if (containerState() == State::Dictionary && currentKey_.empty())
                logAssertion("key not found : <integer/real>", "textHandler");
            currentValue_ += piece;
            break;
        default: break;
    }
}

void DictMaker::storeValue(const std::string& text) {
    // The container is taken before anything is popped.
    auto* value = new engine::String(text);
    if (containerState() == State::Array) {
        if (currentArray_ != nullptr) currentArray_->addObject(value);
    } else if (currentDictionary_ != nullptr) {
        currentDictionary_->setObject(value, currentKey_);
    }
    // Gives up the creation reference. A value that no container took ends here.
    value->release();
}

}  // namespace assert::Private
