// Text <-> number conversions used throughout the core.
//
// Text to number never fails loudly: text that does not parse gives 0, text
// with trailing garbage gives its leading number, a null pointer gives 0, and
// a number beyond the result's range saturates at that range's end. int and
// long are 32-bit wide in this system, unsigned int and unsigned long too.
//
//   int, long          C atoi/atol rules (blanks, sign, digits)
//   unsigned variants  formatted stream extraction (a leading "-" wraps, as
//                      the stream does)
//   float              C strtod, narrowed
//   double             formatted stream extraction
//
// The std::string overloads give 0 for the empty string and otherwise read
// its text as the pointer overload does.
//
// Number to text: default stream formatting (6 significant digits for float
// and double: 0.5 -> "0.5", 2.0 -> "2", 1234567.0 -> "1.23457e+06").
#pragma once

#include <string>

namespace utils {

int lexical_int_cast(const char* text);
int lexical_int_cast(const std::string& text);
unsigned int lexical_uint_cast(const char* text);
unsigned int lexical_uint_cast(const std::string& text);
long lexical_long_cast(const char* text);
long lexical_long_cast(const std::string& text);
unsigned long lexical_ulong_cast(const char* text);
unsigned long lexical_ulong_cast(const std::string& text);
float lexical_float_cast(const char* text);
float lexical_float_cast(const std::string& text);
double lexical_double_cast(const char* text);
double lexical_double_cast(const std::string& text);

std::string lexical_string_cast(int value);
std::string lexical_string_cast(unsigned int value);
std::string lexical_string_cast(long value);
std::string lexical_string_cast(unsigned long value);
std::string lexical_string_cast(float value);
std::string lexical_string_cast(double value);

}  // namespace utils
