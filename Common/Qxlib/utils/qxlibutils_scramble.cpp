#include "Common/Qxlib/utils/qxlibutils_scramble.h"

#include "Common/Qxlib/utils/qxlibutils_numbers.h"
#include "platform/core/files.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Writer and reader must use the same values: data scrambled with others
// cannot be read back.
const WideString kDefaultKeyText = u"qX9";
constexpr int32_t kTextSeed = 19730;
constexpr uint32_t kFileSeedConstant = 4711;
constexpr size_t kFileBlockSize = 63;

WideString gKeyText = kDefaultKeyText;

// Each unit of the text moved by a drawn key unit, forward or back; the
// arithmetic wraps at the width of the unit.
template <typename Text> Text ShiftText(const Text& text, const Text& key, int direction) {
    if (key.empty())
        return text;
    using Unit = typename Text::value_type;
    using Unsigned = std::make_unsigned_t<Unit>;
    SeedRandom(kTextSeed);
    const auto keyLength = static_cast<int32_t>(key.size());
    Text out = text;
    for (auto& unit : out) {
        const auto k =
            static_cast<Unsigned>(key[static_cast<size_t>(RandomRange(1, keyLength) - 1)]);
        const auto u = static_cast<Unsigned>(unit);
        unit = static_cast<Unit>(static_cast<Unsigned>(direction > 0 ? u + k : u - k));
    }
    return out;
}

// The file seed comes from the size, which scrambling keeps: the reader
// reseeds exactly as the writer did.
int32_t FileSeed(size_t size) {
    return static_cast<int32_t>(static_cast<uint32_t>(size) - kFileSeedConstant);
}

void ShiftBytes(std::string& bytes, const WideString& key, int direction,
                const TQXScrambleProgress& progress) {
    SeedRandom(FileSeed(bytes.size()));
    const auto keyLength = static_cast<int32_t>(key.size());
    const uint64_t size = bytes.size();
    for (size_t start = 0; start < bytes.size(); start += kFileBlockSize) {
        const size_t end = std::min(start + kFileBlockSize, bytes.size());
        for (size_t i = start; i < end; ++i) {
            const auto k =
                static_cast<uint8_t>(key[static_cast<size_t>(RandomRange(1, keyLength) - 1)]);
            const auto r = static_cast<uint8_t>(RandomRange(1, 255));
            const auto b = static_cast<uint8_t>(bytes[i]);
            bytes[i] = static_cast<char>(direction > 0 ? b + k + r : b - k - r);
        }
        // Reported after the read that follows each block, so the position
        // already counts the next block: the last two calls both say 100.
        if (progress)
            progress(static_cast<int>(std::min<uint64_t>(end + kFileBlockSize, size) * 100 / size));
    }
}

bool SameFile(const WideString& a, const WideString& b) {
    std::error_code ec;
    return std::filesystem::equivalent(platform::FsPath(a), platform::FsPath(b), ec);
}

bool ShiftFile(const WideString& source, const WideString& target, const WideString& key,
               int direction, const TQXScrambleProgress& progress) {
    if (key.empty() || SameFile(source, target))
        return false;
    std::string bytes;
    if (!platform::ReadWholeFile(source, bytes))
        return false;
    ShiftBytes(bytes, key, direction, progress);
    return platform::WriteFileReplacing(target, bytes);
}

} // namespace

const WideString& ScrambleKeyText() { return gKeyText; }

void SetScrambleKeyText(const WideString& key) { gKeyText = key.empty() ? kDefaultKeyText : key; }

WideString ScrambleText(const WideString& text, const WideString& key) {
    return ShiftText(text, key, +1);
}

WideString UnscrambleText(const WideString& text, const WideString& key) {
    return ShiftText(text, key, -1);
}

AnsiString UnscrambleTextAnsi(const AnsiString& text, const AnsiString& key) {
    return ShiftText(text, key, -1);
}

bool ScrambleFile(const WideString& source, const WideString& target, const WideString& key,
                  const TQXScrambleProgress& progress) {
    return ShiftFile(source, target, key, +1, progress);
}

bool UnscrambleFile(const WideString& source, const WideString& target, const WideString& key,
                    const TQXScrambleProgress& progress) {
    return ShiftFile(source, target, key, -1, progress);
}
