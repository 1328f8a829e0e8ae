/*
 * Loads the whole file in the constructor and answers lookups from memory. The constructor passes
 * the text to parse, which fills values_, and the typed getters convert what get finds there.
 */
#include "utils/ini_reader.h"

#include <cstring>
#include <vector>

#include "utils/data_files.h"
#include "utils/lexical_cast.h"
#include "utils/string_helpers.h"

namespace utils {

IniReader::IniReader(const char* name) {
    if (dataFiles == nullptr || name == nullptr) return;
    DataFiles::File file;
    if (!dataFiles->loadData(name, file) || file.data() == nullptr) return;
    // The text ends at its first NUL.
    parse(std::string_view(file.data(), ::strnlen(file.data(), file.size())));
}

IniReader::~IniReader() = default;

void IniReader::parse(std::string_view text) {
    ForEachRecordLine(std::string(text), "=", [this](std::vector<std::string>& pieces) {
        // Checked before both pieces are indexed. For "a=b=c" the value stored under "a" is "b".
        if (pieces.size() < 2) return;
        values_[pieces[0]] = std::move(pieces[1]);
    });
}

const char* IniReader::get(const char* key) {
    if (key == nullptr) return nullptr;
    // Counted before the lookup, so a missing key counts as well; a typed getter adds one through
    // get.
    ++reads_;
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second.c_str();
}

// The casts give 0 for a null text, which is what a missing key reads as.
int IniReader::getInteger(const char* key) { return lexical_int_cast(get(key)); }
unsigned int IniReader::getUInteger(const char* key) { return lexical_uint_cast(get(key)); }
long IniReader::getLong(const char* key) { return lexical_long_cast(get(key)); }
unsigned long IniReader::getULong(const char* key) { return lexical_ulong_cast(get(key)); }
float IniReader::getFloat(const char* key) { return lexical_float_cast(get(key)); }
double IniReader::getDouble(const char* key) { return lexical_double_cast(get(key)); }

}  // namespace utils
