/*
 * Remembers the latest error code reported by the package code, turns codes into readable text,
 * and converts Windows file times to Unix seconds. A failing call passes its code through
 * npk_error, which stores it in one global; npk_last_error reads it back, and npk_error_to_str
 * looks up the text without touching that state. The global is shared by the whole process, so a
 * later report replaces an earlier one whichever package it came from. The time conversion stands
 * apart and records no error.
 */
#include <cstdint>

#include "npk/npk.h"

namespace {

// Written only by npk_error. A call that succeeds without reporting leaves the old code here, so
// read it only after a call has signalled failure.
int g_lastError = NPK_SUCCESS;

struct Message {
    int code;
    const char* text;
};

// Scanned from the top, so if a code were listed twice the first text would win. The texts are
// string literals: callers may keep the pointers but must not free them.
constexpr Message kMessages[] = {
    {NPK_SUCCESS, "SUCCESS"},
    {NPK_ERROR_FileNotFound, "ERROR: File not found."},
    {NPK_ERROR_FileOpenError, "ERROR: File open error."},
    {NPK_ERROR_FileSaveError, "ERROR: File save error."},
    {NPK_ERROR_FileReadError, "ERROR: File read error."},
    {NPK_ERROR_PermissionDenied, "ERROR: Permission denied."},
    {NPK_ERROR_ReadOnlyFile, "ERROR: Read only file."},
    {NPK_ERROR_FailToGetFiletime, "ERROR: Fail to get filetime."},
    {NPK_ERROR_NotValidFileName, "ERROR: Not valid filename."},
    {NPK_ERROR_NotValidPackage, "ERROR: Not valid package."},
    {NPK_ERROR_CannotFindEntity, "ERROR: Cannot find an entity."},
    {NPK_ERROR_CannotCreateFile, "ERROR: Cannot create a file."},
    {NPK_ERROR_PackageHasNoName, "ERROR: Package has no name."},
    {NPK_ERROR_PackageHasNoVersion, "ERROR: Package has no version."},
    {NPK_ERROR_ZeroFileSize, "ERROR: File size is zero."},
    {NPK_ERROR_SameEntityExist, "ERROR: Same entity name."},
    {NPK_ERROR_FailToSetFiletime, "ERROR: Fail to set filetime."},
    {NPK_ERROR_NotValidEntity, "ERROR: Not valid entity."},
    {NPK_ERROR_NotValidEntityName, "ERROR: Not valid entity name."},
    {NPK_ERROR_PackageAlreadyOpened, "ERROR: Package is already opened."},
    {NPK_ERROR_PackageNotOpened, "ERROR: Package is not opened."},
    {NPK_ERROR_SamePackageExist, "ERROR: Same package exists."},
    {NPK_ERROR_BufferNotAllocated, "ERROR: Buffer is not allocated."},
    {NPK_ERROR_BufferIsNullPointer, "ERROR: Buffer is null pointer."},
    {NPK_ERROR_FailToDecompress, "ERROR: Fail to decompress."},
    {NPK_ERROR_AlreadyAllocated, "ERROR: Buffer is already allocated."},
    {NPK_ERROR_NonStaticPackage, "ERROR: This is non-static package."},
    {NPK_ERROR_NeedTeaKey, "ERROR: Need teakey."},
    {NPK_ERROR_EntityIsNull, "ERROR: Entity pointer is null."},
    {NPK_ERROR_PackageIsNull, "ERROR: Package pointer is null."},
    {NPK_ERROR_EntityIsNotInThePackage, "ERROR: Entity is not in the package."},
    {NPK_ERROR_CantReadCompressedEntityPartially,
     "ERROR: Cannot read compressed entity partially."},
    {NPK_ERROR_SourceStringIsNull, "ERROR: Cannot copy string. Source pointer is null."},
    {NPK_ERROR_CopyStringToItself, "ERROR: Cannot copy string to itself."},
    {NPK_ERROR_FileAlreadyExists, "ERROR: File already exists."},
    {NPK_ERROR_NoEntityInPackage, "ERROR: No entity in the package."},
    {NPK_ERROR_InvalidAlignment, "ERROR: Offset and size must be aligned by 8 bytes."},
    {NPK_ERROR_InvalidTeaKey, "ERROR: Invalid tea key."},
    {NPK_ERROR_EntityIsNotReady, "ERROR: Entity is not ready."},
    {NPK_ERROR_PackageIsNotReady, "ERROR: Package is not ready."},
    {NPK_ERROR_NotEnoughMemory, "ERROR: Not enough memory."},
    {NPK_ERROR_NotEnoughDiskSpace, "ERROR: Not enough disk space."},
    {NPK_ERROR_CannotFindPackage, "ERROR: Cannot find the package."},
    {NPK_ERROR_CancelByUser, "ERROR: Canceled by user input."},
};

}  // namespace

extern "C" {

// Hands the code back unchanged so that a caller can record and return a failure in one
// expression.
int npk_error(int code) {
    g_lastError = code;
    return code;
}

int npk_last_error(void) { return g_lastError; }

const char* npk_error_to_str(int code) {
    for (const Message& m : kMessages) {
        if (m.code == code) return m.text;
    }
    return "ERROR: Unrecognized error number.";
}

// A null input gives 0 and leaves *seconds untouched; a null `seconds` is allowed because the
// result is also returned.
int npk_filetime_to_unixtime(const uint64_t* fileTime, int* seconds) {
    if (fileTime == nullptr) return 0;
    // 100-ns intervals between 1601-01-01 and 1970-01-01.
    constexpr std::int64_t kEpochDelta = 116444736000000000LL;
    // The subtraction is done in unsigned arithmetic and wraps for times before 1970; the cast to
    // signed turns that into a negative count.
    const std::int64_t since1970 = static_cast<std::int64_t>(*fileTime - kEpochDelta);
    // Ten million 100-ns steps make a second: 116444736010000000 leaves 10000000, which gives 1.
    // Division truncates toward zero, so half a second before 1970 gives 0.
    const int result = static_cast<int>(since1970 / 10000000);
    if (seconds != nullptr) *seconds = result;
    return result;
}

}  // extern "C"
