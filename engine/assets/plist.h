// Plist: XML property lists as Dictionary and Array objects.
//
// Reading: <string>, <integer> and <real> become String values holding the
// text as written; <true/> and <false/> become "1" and "0"; <dict> becomes a
// Dictionary and <array> an Array. Other elements (data, date, ...) are
// skipped with their content. A document that does not parse, or whose root
// value is not a dictionary, gives null.
//
// Writing: an XML declaration, the plist DOCTYPE, <plist version="1.0">,
// keys in dictionary order, one tab of indentation per level. String and
// Integer values, nested Dictionary and Array objects; anything else makes
// the write fail. The file is written to "path.tmp" and then renamed over
// path, so a failed write never leaves half a file.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/values.h"

namespace engine {

class Plist {
public:
    // Autoreleased, or null. Reads through the XML hook, then the files.
    static Dictionary* readDictionary(const std::string& path);
    static Dictionary* readDictionaryFromBuffer(const char* data, size_t len);
    // Replaces the file through a temporary one; ownerOnly as Files::writeData.
    static bool writeDictionary(const Dictionary* dict, const std::string& path,
                                bool ownerOnly = false);
};

namespace detail {
// Appends text with &, < and > escaped (and CR as a character reference, so
// it survives line-end normalisation).
void appendXmlEscaped(std::string& out, const std::string& text);
// Appends one line: `level` tabs, then <tag>escaped text</tag>.
void appendXmlElement(std::string& out, int level, const char* tag, const std::string& text);
}  // namespace detail

}  // namespace engine
