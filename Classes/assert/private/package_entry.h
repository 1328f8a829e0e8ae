// One entry of an open package read into a block of its own.
#pragma once

#include <cstdint>

namespace assert::Private {

// The modes of AssertHelper::loadFile: raw bytes, and text (a NUL after the
// bytes; any mode other than kRawMode reads text).
inline constexpr int kRawMode = 4;
inline constexpr int kTextMode = -1;

// Reads the entry `name` of `package` (an NPK_PACKAGE) into a new block from
// std::malloc, which the caller owns; text adds a NUL that `size` does not
// count. False, with `bytes` and `size` untouched, for a null package or
// name, a missing entry, a failed allocation or a failed read.
bool readPackageEntry(void* package, const char* name, bool text, char*& bytes,
                      std::uint32_t& size);

}  // namespace assert::Private
