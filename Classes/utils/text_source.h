// Where the helpers of this library take their UI texts from. The language
// table (assert::LangHelper) installs itself here when it is created and
// leaves when it is destroyed; without it every text is empty.
// Keeps utils free of a link dependency on the asset layer.
#pragma once

#include <string>

namespace utils {

// Gives the text of a language key; the empty text for an unknown key.
using TextSource = std::string (*)(const char* key);

// Installs the source (null restores the empty default). Engine thread only.
void setTextSource(TextSource source);

// The text of `key` from the installed source.
std::string textFor(const char* key);

}  // namespace utils
