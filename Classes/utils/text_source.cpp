/*
 * Forwards key lookups to one process-wide function pointer, with empty text while it is null.
 */
#include "utils/text_source.h"

namespace utils {

static TextSource g_source = nullptr;

void setTextSource(TextSource source) { g_source = source; }

std::string textFor(const char* key) { return g_source != nullptr ? g_source(key) : std::string(); }

}  // namespace utils
