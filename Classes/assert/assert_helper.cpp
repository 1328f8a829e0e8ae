/*
 * Reads entries of npk packages into File objects and parses asset files as XML. A handle from
 * openPackage serves loadFile for each read until closePackage releases it.
 */
#include "assert/assert_helper.h"

#include <tinyxml2.h>

#include <boost/format.hpp>

#include "assert/private/package_entry.h"
#include "npk/npk.h"

namespace assert {

std::string AssertHelper::getPathForFilename(const char* name) {
    return (boost::format("%1%%2%") % getDocumentPath() % (name != nullptr ? name : "")).str();
}

void* AssertHelper::openPackage(const char* name, int* key) {
    if (name == nullptr || key == nullptr) return nullptr;
    return npk_package_open(getPathForFilename(name).c_str(), key);
}

// Takes the handle by reference and nulls it, so a second call does nothing.
void AssertHelper::closePackage(void*& package) {
    if (package == nullptr) return;
    npk_package_close(static_cast<NPK_PACKAGE>(package));
    package = nullptr;
}

bool AssertHelper::loadFile(File& file, void* package, const char* name, int mode) {
    char* bytes = nullptr;
    std::uint32_t size = 0;
    // Reset first, so an error code left by an earlier call is not reported as the reason for this
    // failure.
    npk_error(NPK_SUCCESS);
    if (!Private::readPackageEntry(package, name, mode != Private::kRawMode, bytes, size)) {
        const int code = npk_last_error();
        loadFailure_ = code != NPK_SUCCESS ? npk_error_to_str(code) : "cannot be read";
        return false;
    }
    file.assign(bytes, size);
    return true;
}

bool AssertHelper::getXML(const char* name, tinyxml2::XMLDocument& document) {
    File file;
    // False covers both a file that cannot be loaded and one that does not parse.
    if (!loadAssert(name, file)) return false;
    return document.Parse(file.data(), file.size()) == tinyxml2::XML_SUCCESS;
}

}  // namespace assert
