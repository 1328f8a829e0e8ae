// DictMaker: reads an XML property list into the engine's Dictionary, Array
// and String objects, as an event handler of the engine's SAX parser. The
// asset layer reads sprite sheets and particle descriptions with it from
// bytes taken out of the packages.
//
// Values: <string>, <integer> and <real> become strings holding their text as
// written; <true/> and <false/> become "1" and "0"; <dict> and <array> become
// containers linked to the container they stand in. Other elements (the
// document element, <data>, <date>, ...) and their text are ignored.
//
// Rules that follow from reading events as they come:
//   - a key's text replaces the current key, so a key whose text arrives in
//     pieces keeps only its last piece; a value's pieces are concatenated;
//   - the current key is not cleared after use: a value without a key of its
//     own replaces the value stored under the previous key;
//   - the root is the first container of the requested kind; the parser's
//     result is not looked at, so a document that breaks off gives the root
//     built so far.
// Structural problems are logged as assertion messages and reading goes on.
// A container that has neither a parent nor the root role (a dictionary at
// the top of a document read as an array, a second top-level dictionary) is
// kept alive until the parse ends and then dropped with its content.
//
// One reader is used on one thread (the engine thread).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/sax.h"
#include "engine/base/values.h"

namespace assert::Private {

class DictMaker : public engine::SaxDelegate {
public:
    enum class ResultKind { Dictionary = 1, Array = 2 };
    enum class State {
        None = 0,
        Key = 1,
        Dictionary = 2,
        Integer = 3,
        Real = 4,
        String = 5,
        Array = 6
    };

    DictMaker() = default;
    ~DictMaker() override;
    DictMaker(const DictMaker&) = delete;
    DictMaker& operator=(const DictMaker&) = delete;

    // The root dictionary of `length` bytes of plist text, or null when the
    // document holds no dictionary. The caller owns one reference.
    static engine::Dictionary* dictionaryWithContents(const char* data, unsigned int length);
    // The same for a file the SAX parser reads by name (the XML hook first).
    static engine::Dictionary* dictionaryWithContentsOfFile(const char* path);
    // The root array of a file, or null. The caller owns one reference.
    static engine::Array* arrayWithContentsOfFile(const char* path);

    // The work of the forms above on this reader.
    engine::Dictionary* _dictionaryWithContents(const char* data, unsigned int length);
    engine::Dictionary* _dictionaryWithContentsOfFile(const char* path);
    engine::Array* _arrayWithContentsOfFile(const char* path);

    void startElement(void* ctx, const char* name, const char** attrs) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* text, int length) override;

private:
    // Runs `parse` on a parser set up for a result of `kind`.
    void parseWith(ResultKind kind, const std::function<void(engine::SaxParser&)>& parse);
    // Ends the parse and hands `root` (one of the roots, read before) over.
    template <class Root>
    Root* takeRoot(Root* root);
    // Drops what only the parse held; the root's reference is the caller's.
    void finish();
    // The state of the innermost open container (dictionary when none is open).
    State containerState() const;
    // Stores a finished scalar in the current container.
    void storeValue(const std::string& text);
    // Keeps the creation reference of a container until the parse ends.
    void keepUntilEnd(engine::EngineObject* container);

    ResultKind kind_ = ResultKind::Dictionary;
    engine::Array* rootArray_ = nullptr;
    engine::Dictionary* rootDictionary_ = nullptr;
    engine::Dictionary* currentDictionary_ = nullptr;
    std::vector<engine::Dictionary*> dictionaryStack_;
    std::string currentKey_;
    std::string currentValue_;
    State state_ = State::None;
    engine::Array* currentArray_ = nullptr;
    std::vector<engine::Array*> arrayStack_;
    std::vector<State> stateStack_;
    // Every container made during the parse, with its creation reference.
    std::vector<engine::EngineObject*> made_;
};

}  // namespace assert::Private
