#pragma once
// What the fuzz targets share: reading typed values off the fuzzer's bytes,
// and the check that ends the run with a message when a property fails (the
// fuzzer keeps the input that made it fail).

#include "platform/core/text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// Takes values from the front of the input; past its end every value is 0
// or empty, so any input is a valid one.
class Input {
public:
    Input(const uint8_t* data, size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}

    uint8_t Byte() {
        if (bytes_.empty())
            return 0;
        const auto b = static_cast<uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    bool Bool() { return (Byte() & 1) != 0; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | Byte();
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // A value in 0 .. count - 1.
    size_t Pick(size_t count) { return count == 0 ? 0 : Byte() % count; }
    // Up to maxLength bytes; the length comes first.
    std::string Bytes(size_t maxLength) {
        const size_t n = std::min<size_t>(Byte() % (maxLength + 1), bytes_.size());
        std::string s(bytes_.substr(0, n));
        bytes_.remove_prefix(n);
        return s;
    }
    // Up to maxLength UTF-16 units, two bytes each (lone surrogates included).
    WideString Units(size_t maxLength) {
        const std::string b = Bytes(maxLength * 2);
        WideString w;
        for (size_t i = 0; i + 1 < b.size(); i += 2)
            w += static_cast<char16_t>((static_cast<uint8_t>(b[i]) << 8) |
                                       static_cast<uint8_t>(b[i + 1]));
        return w;
    }
    // Whatever is left.
    std::string Rest() {
        std::string s(bytes_);
        bytes_ = {};
        return s;
    }

private:
    std::string_view bytes_;
};

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::fuzz::Fail(#condition, __FILE__, __LINE__);                                          \
    } while (false)
