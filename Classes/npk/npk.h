// Package reader: named entries of an enciphered archive ("npk" files).
//
// A plain C interface over caller-owned buffers. Functions return 1 for
// success and a negative code for failure unless said otherwise; every
// failure also stores its code as the process-wide last error
// (npk_last_error). Handles returned by npk_package_open* must be closed with
// npk_package_close; entity handles belong to their package and die with it.
//
// A package is outside input: every count, offset, name length and size read
// from it is checked against the file and the entry table before use, and an
// entry is never decoded into more than its decoded size. Keys are copied into
// the handle and never written anywhere; the reader logs nothing.
//
// No locking: the last error, the progress callback and the I/O hooks are
// process-wide, and a package must be used from one thread at a time.
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct npk_package_s* NPK_PACKAGE;
typedef struct npk_entity_s* NPK_ENTITY;
typedef unsigned int NPK_SIZE;

// Result codes (npk_error_to_str gives their messages).
enum {
    NPK_SUCCESS = 1,
    NPK_ERROR_FileNotFound = -1,
    NPK_ERROR_FileOpenError = -2,
    NPK_ERROR_FileSaveError = -3,
    NPK_ERROR_FileReadError = -4,
    NPK_ERROR_PermissionDenied = -5,
    NPK_ERROR_ReadOnlyFile = -6,
    NPK_ERROR_FailToGetFiletime = -7,
    NPK_ERROR_NotValidFileName = -8,
    NPK_ERROR_NotValidPackage = -9,
    NPK_ERROR_CannotFindEntity = -10,
    NPK_ERROR_CannotCreateFile = -11,
    NPK_ERROR_PackageHasNoName = -12,
    NPK_ERROR_PackageHasNoVersion = -13,
    NPK_ERROR_ZeroFileSize = -14,
    NPK_ERROR_SameEntityExist = -15,
    NPK_ERROR_FailToSetFiletime = -17,
    NPK_ERROR_NotValidEntity = -18,
    NPK_ERROR_NotValidEntityName = -20,
    NPK_ERROR_PackageAlreadyOpened = -25,
    NPK_ERROR_PackageNotOpened = -26,
    NPK_ERROR_SamePackageExist = -27,
    NPK_ERROR_BufferNotAllocated = -28,
    NPK_ERROR_BufferIsNullPointer = -29,
    NPK_ERROR_FailToDecompress = -30,
    NPK_ERROR_AlreadyAllocated = -31,
    NPK_ERROR_NonStaticPackage = -32,
    NPK_ERROR_NeedTeaKey = -33,
    NPK_ERROR_EntityIsNull = -40,
    NPK_ERROR_PackageIsNull = -41,
    NPK_ERROR_EntityIsNotInThePackage = -42,
    NPK_ERROR_CantReadCompressedEntityPartially = -43,
    NPK_ERROR_SourceStringIsNull = -44,
    NPK_ERROR_CopyStringToItself = -45,
    NPK_ERROR_FileAlreadyExists = -46,
    NPK_ERROR_NoEntityInPackage = -47,
    NPK_ERROR_InvalidAlignment = -48,
    NPK_ERROR_InvalidTeaKey = -50,
    NPK_ERROR_EntityIsNotReady = -51,
    NPK_ERROR_PackageIsNotReady = -52,
    NPK_ERROR_NotEnoughMemory = -100,
    NPK_ERROR_NotEnoughDiskSpace = -101,
    NPK_ERROR_CannotFindPackage = -103,
    NPK_ERROR_CancelByUser = -200,
    NPK_ERROR_UnknownVersion = -255,
};

// Kinds of read reported to the progress callback.
enum { NPK_PROCESSTYPE_TABLE = 1, NPK_PROCESSTYPE_ENTITY = 2, NPK_PROCESSTYPE_HEADER = 3 };

// Entry flag bits.
enum {
    NPK_ENTITY_ENCRYPT_XXTEA = 0x10,
    NPK_ENTITY_ENCRYPT_TEA = 0x100,
    NPK_ENTITY_COMPRESS_ZLIB = 0x1000,
    NPK_ENTITY_REVERSE = 0x100000,  // TEA was applied after compression
};

// --- errors -----------------------------------------------------------------

// Stores `code` as the last error and returns it.
int npk_error(int code);
// The code of the most recent failure (1 before any failure).
int npk_last_error(void);
// The message of a code; "ERROR: Unrecognized error number." for unknown ones.
const char* npk_error_to_str(int code);

// --- packages -----------------------------------------------------------------

// Opens the package file at `path` with its 16-byte key (four 32-bit words,
// read little-endian from the key's bytes). Null on failure.
NPK_PACKAGE npk_package_open(const char* path, const int* key);
// Opens a package lying `size` bytes long at `offset` bytes past the current
// position of a descriptor the caller owns (a `size` of 0 or less means: up to
// the end of the file). Closing the package leaves the descriptor open.
NPK_PACKAGE npk_package_open_with_fd(const char* name, int fd, int offset, int size,
                                     const int* key);
// Frees the package and its entities; returns 1 (0 and -41 for null).
int npk_package_close(NPK_PACKAGE package);

// The entity of that name, compared without regard to ASCII letter case, with
// "\" read as "/". Null: -41 (null package), -20 (512 bytes or more), -44
// (null name), -10 (no such entity).
NPK_ENTITY npk_package_get_entity(NPK_PACKAGE package, const char* name);
// Walk in table order; null after the last.
NPK_ENTITY npk_package_get_first_entity(NPK_PACKAGE package);
NPK_ENTITY npk_entity_next(NPK_ENTITY entity);

// --- entities -------------------------------------------------------------------

// Accessors give 0 (null for the name) and store -40 for a null entity.
NPK_SIZE npk_entity_get_size(NPK_ENTITY entity);         // decoded size
NPK_SIZE npk_entity_get_packed_size(NPK_ENTITY entity);  // stored size
NPK_SIZE npk_entity_get_offset(NPK_ENTITY entity);       // data offset
const char* npk_entity_get_name(NPK_ENTITY entity);
int npk_entity_get_current_flag(NPK_ENTITY entity, int* flags);
// Whether the package's file holds the entry's stored bytes.
bool npk_entity_is_ready(NPK_ENTITY entity);

// Whether a whole read of the entry can succeed as far as its sizes tell, so
// that a caller checks before allocating the decoded size: a raw entry's
// decoded size must equal its stored size, an inflated one's be within
// zlib's greatest ratio of it (-18 otherwise), and the stored bytes must lie
// in the file (otherwise the code a read gives for them). 1, or 0 with the
// code stored.
int npk_entity_check(NPK_ENTITY entity);
// Decodes the entry into `buffer`, which must hold npk_entity_get_size bytes;
// nothing beyond that many bytes is written. 1, or 0 with the code stored.
int npk_entity_read(NPK_ENTITY entity, void* buffer);
// Reads and deciphers `size` stored bytes from `offset` within an uncompressed
// entry into `buffer`. Enciphered entries need an offset that is a multiple of
// 8 and a size that is one too unless the range reaches the entry's end.
// 1, or 0 with the code stored.
int npk_entity_read_partial(NPK_ENTITY entity, void* buffer, int offset, int size);

// --- progress, locking, I/O hooks -------------------------------------------------

// Arguments: 0, the kind of read (NPK_PROCESSTYPE_*), the name of what is read,
// the bytes read so far and the total. A zero result cancels the read (-200).
typedef int (*npk_callback)(int reserved, int kind, const char* name, NPK_SIZE done,
                            NPK_SIZE total);
// Every read is then done in chunks of `chunkSize` bytes (whole when not
// positive), the callback called before each chunk and after the last.
void npk_enable_callback(npk_callback callback, int chunkSize);
void npk_disable_callback(void);

// A process-wide flag that nothing consults; entity reads take no lock.
void npk_enable_criticalsection(void);
void npk_disable_criticalsection(void);

// Replacements for the file operations; a null hook restores the system call.
// open gets the path and "rb+" and gives a descriptor or -1; read gets the
// buffer, 1, the byte count and the descriptor and gives the bytes read; seek
// gets the descriptor, the offset and SEEK_SET/SEEK_CUR/SEEK_END and gives the
// new position. write, tell, rewind and commit are stored but never called.
typedef int (*npk_open_func)(const char* path, const char* mode);
typedef int (*npk_close_func)(int fd);
typedef size_t (*npk_read_func)(void* buffer, size_t size, size_t count, int fd);
typedef size_t (*npk_write_func)(const void* buffer, size_t size, size_t count, int fd);
typedef long (*npk_seek_func)(int fd, long offset, int origin);
typedef long (*npk_tell_func)(int fd);
typedef void (*npk_rewind_func)(int fd);
typedef int (*npk_commit_func)(int fd);
void npk_io_open_func(npk_open_func func);
void npk_io_close_func(npk_close_func func);
void npk_io_read_func(npk_read_func func);
void npk_io_write_func(npk_write_func func);
void npk_io_seek_func(npk_seek_func func);
void npk_io_tell_func(npk_tell_func func);
void npk_io_rewind_func(npk_rewind_func func);
void npk_io_commit_func(npk_commit_func func);

// --- misc --------------------------------------------------------------------------

// 100-ns intervals since 1601-01-01 to seconds since 1970-01-01; stored in
// `seconds` (when not null) and returned.
int npk_filetime_to_unixtime(const uint64_t* fileTime, int* seconds);

#ifdef __cplusplus
}
#endif
