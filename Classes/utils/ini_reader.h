// IniReader: a key=value file of the data package, read once into a table.
//
// Format: lines end at "\n" (a "\r" right before the line end is dropped, so
// CR LF files read like LF files); empty lines are skipped; a line whose
// first character is "#" is a comment; otherwise the text before the first
// "=" is the key and the text up to the next "=" the value. Nothing is
// trimmed; a later key replaces an earlier one; a line without "=" is not an
// entry. The file is read through utils::dataFiles (the asset layer's
// helper once it is initialised); with no reader or no such
// file the table stays empty.
//
// get gives null for a missing key and the typed getters 0. Every typed
// getter reads its text through the virtual get.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace utils {

class IniReader {
public:
    explicit IniReader(const char* name);
    virtual ~IniReader();

    // The value text, valid as long as the reader; null when the key is absent.
    virtual const char* get(const char* key);
    virtual int getInteger(const char* key);
    virtual unsigned int getUInteger(const char* key);
    virtual long getLong(const char* key);
    virtual unsigned long getULong(const char* key);
    virtual float getFloat(const char* key);
    virtual double getDouble(const char* key);
    // Keys read so far, to show where they are read (a battle's frames read none).
    unsigned long long readCount() const { return reads_; }

private:
    void parse(std::string_view text);

    std::unordered_map<std::string, std::string> values_;
    unsigned long long reads_ = 0;
};

}  // namespace utils
