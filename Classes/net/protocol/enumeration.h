// The shape of every named enumeration of the schemas: message ids per
// direction and code enumerations. An enumeration is one signed 32-bit value
// with a name table; the name of a value without one is null.
//
//     const char* colourName(int value);                 // the table
//     using Colour = Enumeration<&colourName>;
//     Colour::getName(2)  Colour(2).value()  Colour(2).name()
//
// Values travel as plain int on the wire and in messages; these classes only
// give them their names. A table returns the same literal for a value every
// time, so names compare by pointer as well as by text.
#pragma once

#include <cstdint>

namespace net::protocol {

using NameTable = const char* (*)(int value);

template <NameTable Names>
class Enumeration {
public:
    Enumeration(int value) : value_(value) {}  // NOLINT: converts from the plain value

    static const char* getName(int value) { return Names(value); }
    int value() const { return value_; }
    const char* name() const { return Names(value_); }

private:
    std::int32_t value_;
};

}  // namespace net::protocol
