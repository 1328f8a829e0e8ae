// A printf-style formatter for format texts that come from outside (the
// language table lives in a package in the writable path). The arguments
// travel with their types, so a text can never read past them or take one
// for another.
//
//   - "%%" gives "%".
//   - A conversion d i u o x X c s p f F e E g G a A, with the flags "-+ #0",
//     a width and a precision (digits or "*") and a length modifier
//     (hh h l ll j z t L q), takes the next argument (and one per "*"). When
//     that argument is there and of the conversion's kind (an integer for
//     d i u o x X c and "*", a floating-point value for the f e g a family,
//     a text for s, a pointer or text for p), the result is what printf gives
//     for it. Otherwise the conversion is copied as written; the arguments it
//     would have taken are used up all the same.
//   - Anything else after a "%" ("%n", "%lc", "%ls", an unknown letter, a
//     text that ends inside a conversion) is copied as written and takes no
//     argument.
//   - The result is cut after `limit` bytes.
// The format text never reaches the C library's printf family.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace assert::Private {

struct FormatArg {
    enum class Kind { Signed, Unsigned, Float, Text, Pointer };

    Kind kind = Kind::Signed;
    std::uint64_t bits = 0;         // the integer's bits (Signed, Unsigned)
    double real = 0;                // Float
    const void* pointer = nullptr;  // Pointer; the text's address for Text
    std::string_view text;          // Text (a null text has no view and a null pointer)

    static FormatArg of(const char* value) {
        FormatArg arg;
        arg.kind = Kind::Text;
        arg.pointer = value;
        if (value != nullptr) arg.text = value;
        return arg;
    }
    static FormatArg of(char* value) { return of(static_cast<const char*>(value)); }
    static FormatArg of(const std::string& value) {
        // printf stops at the first NUL of a C text.
        return of(value.c_str());
    }
    static FormatArg of(std::string_view value) {
        FormatArg arg;
        arg.kind = Kind::Text;
        arg.pointer = value.data();
        arg.text = value.substr(0, value.find('\0'));
        return arg;
    }
    template <std::integral T>
    static FormatArg of(T value) {
        FormatArg arg;
        arg.kind = std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned;
        if constexpr (std::is_signed_v<T>)
            arg.bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        else
            arg.bits = static_cast<std::uint64_t>(value);
        return arg;
    }
    template <class T>
    requires std::is_enum_v<T>
    static FormatArg of(T value) { return of(static_cast<std::underlying_type_t<T>>(value)); }
    template <std::floating_point T>
    static FormatArg of(T value) {
        FormatArg arg;
        arg.kind = Kind::Float;
        arg.real = static_cast<double>(value);
        return arg;
    }
    template <class T>
    static FormatArg of(T* value) {
        FormatArg arg;
        arg.kind = Kind::Pointer;
        arg.pointer = const_cast<const void*>(static_cast<const volatile void*>(value));
        return arg;
    }
    static FormatArg of(std::nullptr_t) { return of(static_cast<const void*>(nullptr)); }
};

// `format` formatted with `args`, at most `limit` bytes.
std::string formatChecked(std::string_view format, std::span<const FormatArg> args,
                          std::size_t limit);

// The same with the arguments as they come.
template <class... Args>
std::string formatCheckedWith(std::string_view format, std::size_t limit, const Args&... args) {
    const FormatArg list[sizeof...(Args) + 1] = {FormatArg::of(args)..., FormatArg{}};
    return formatChecked(format, std::span<const FormatArg>(list, sizeof...(Args)), limit);
}

}  // namespace assert::Private
