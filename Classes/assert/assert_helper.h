// The asset helper: the abstract reader of the resource packages, and
// assert::helper, the process-wide pointer to the active one through which the
// language table reads its files; the active helper is also the
// configuration's reader of the data package (utils::dataFiles).
//
// Everything a reader of files needs is inline or pure virtual here, so code
// that only reads through assert::helper needs no link to the asset library.
// The package helpers below are defined by the asset library itself.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "utils/data_files.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace assert {

class AssertHelper : public utils::DataFiles {
public:
    AssertHelper() = default;
    AssertHelper(const AssertHelper&) = delete;
    AssertHelper& operator=(const AssertHelper&) = delete;
    ~AssertHelper() override { AssertHelper::cleanup(); }

    // Seeds the 48-bit random generator and makes this the active helper.
    virtual bool initialize();
    // Stops being the active helper.
    virtual void cleanup();

    // The writable path, ending with its separator.
    virtual const char* getDocumentPath() = 0;
    // A file of the art packages (first package that has it), raw bytes.
    virtual bool loadAssert(const char* name, File& file) = 0;
    // A file of the sound package, raw bytes.
    virtual bool loadSound(const char* name, File& file) = 0;

    std::string getPathForFilename(const char* name);
    void* openPackage(const char* name, int* key);
    void closePackage(void*& package);
    bool loadFile(File& file, void* package, const char* name, int mode);
    bool getXML(const char* name, tinyxml2::XMLDocument& document);
    // Why the last failed loadFile failed (the package reader's error text),
    // for a log line.
    const std::string& loadFailure() const override { return loadFailure_; }

private:
    std::string loadFailure_ = "not found";
};

// The active asset helper; null until one is initialised and after cleanup.
inline AssertHelper* helper = nullptr;

inline bool AssertHelper::initialize() {
    // Seeded from the wall time (time()), not from the device clock.
    ::srand48(static_cast<long>(::time(nullptr)));
    helper = this;
    utils::dataFiles = this;
    return true;
}

inline void AssertHelper::cleanup() {
    // Another helper made active since stays active.
    if (helper == this) helper = nullptr;
    if (utils::dataFiles == this) utils::dataFiles = nullptr;
}

}  // namespace assert
