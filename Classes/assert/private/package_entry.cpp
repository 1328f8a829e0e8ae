#include "assert/private/package_entry.h"

#include <cstdlib>

#include "npk/npk.h"

namespace assert::Private {

bool readPackageEntry(void* package, const char* name, bool text, char*& bytes,
                      std::uint32_t& size) {
    if (package == nullptr || name == nullptr) return false;
    NPK_ENTITY entity = npk_package_get_entity(static_cast<NPK_PACKAGE>(package), name);
    // A size the stored bytes cannot give is refused before it is allocated.
    if (entity == nullptr || npk_entity_check(entity) != 1) return false;
    const NPK_SIZE decoded = npk_entity_get_size(entity);
    // One byte more for the NUL; never a zero-byte block, whose pointer may be null.
    const std::size_t blockSize = static_cast<std::size_t>(decoded) + 1;
    char* block = static_cast<char*>(std::malloc(blockSize));
    if (block == nullptr) return false;
    if (npk_entity_read(entity, block) != NPK_SUCCESS) {
        std::free(block);
        return false;
    }
    if (text) block[decoded] = '\0';
    bytes = block;
    size = decoded;
    return true;
}

}  // namespace assert::Private
