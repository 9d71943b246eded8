// fuzz-deps: qx_comm
// The frame reading of the framed links, fed fuzzed bytes in fuzzed pieces:
// as they arrive (feeds between reads) and as the link shows them (runs cut
// short, or byte by byte).
//   - The live feed (lines ended by a line feed): the lines read are exactly
//     those of a plain model of the stream, NUL bytes left out and lines
//     longer than the limit dropped whole; so each is at most the limit, ends
//     with its line feed and holds no other one.
//   - Fuzzed markers (start bytes, an end marker of up to 4 bytes, a fixed
//     length): each frame is at most the limit, holds no NUL, begins with a
//     start byte, ends with the marker, has the fixed length; and the run
//     copy and the byte-by-byte reading give the same frames.

#include "Common/Qxlib/comm/qxlibcomm.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/net/memory_link.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr size_t kLimit = TQXCustomCommunication::kMaxFrameLength;

// Shows its input in runs no longer than the next of a cycle of lengths, as a
// socket's buffer shows a part of what it holds.
class ChoppedLink : public nettest::MemoryLink {
public:
    explicit ChoppedLink(std::vector<size_t> runs) : runs_(std::move(runs)) {}
    std::span<const uint8_t> PeekInput() override {
        const std::span<const uint8_t> all = MemoryLink::PeekInput();
        if (runs_.empty() || all.empty())
            return all;
        const size_t cap = runs_[next_++ % runs_.size()];
        return all.first(std::min(all.size(), cap));
    }

private:
    std::vector<size_t> runs_;
    size_t next_ = 0;
};

struct Reading {
    std::vector<size_t> feeds; // the stream cut into feeds, read after each
    std::vector<size_t> runs;  // 0 in the cycle: byte by byte for that call
    bool useRuns = true;
    bool asBytes = false; // ReadFrameBytes rather than ReadFrameText
};

std::vector<std::string> ReadAll(const std::string& stream, const Reading& how, const char* start,
                                 const char* end, uint8_t fixed) {
    ChoppedLink link(how.runs);
    link.SetRuns(how.useRuns);
    link.SetFrameMarkers(start, end, fixed);
    std::vector<std::string> frames;
    auto drain = [&] {
        for (;;) {
            if (how.asBytes) {
                uint8_t buffer[kLimit];
                const int n = link.ReadFrameBytes(buffer);
                FUZZ_CHECK(n >= 0 && static_cast<size_t>(n) <= kLimit);
                if (n == 0)
                    return;
                frames.emplace_back(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
            } else {
                AnsiString text;
                if (!link.ReadFrameText(text))
                    return;
                frames.push_back(text);
            }
        }
    };
    size_t at = 0;
    for (size_t piece : how.feeds) {
        const size_t n = std::min(piece, stream.size() - at);
        link.Feed(std::string_view(stream).substr(at, n));
        at += n;
        drain();
    }
    link.Feed(std::string_view(stream).substr(at));
    drain();
    return frames;
}

// The live feed's lines as a plain reading of the stream gives them.
std::vector<std::string> ModelLines(const std::string& stream) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : stream) {
        if (c == '\0')
            continue;
        line += c;
        if (c == '\n') {
            if (line.size() <= kLimit)
                lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

std::string Marker(fuzz::Input& in, size_t maxLength) {
    std::string s = in.Bytes(maxLength);
    s.erase(std::remove(s.begin(), s.end(), '\0'), s.end());
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool lines = in.Bool();
    Reading how;
    how.asBytes = in.Bool();
    for (size_t i = 0, n = in.Pick(8); i < n; ++i)
        how.feeds.push_back(in.Byte() * (in.Bool() ? 32u : 1u));
    for (size_t i = 0, n = in.Pick(4); i < n; ++i)
        how.runs.push_back(in.Byte() * (in.Bool() ? 16u : 1u));
    how.runs.erase(std::remove(how.runs.begin(), how.runs.end(), 0u), how.runs.end());

    if (lines) {
        // A line-heavy alphabet now and then, so the limit is met often.
        std::string stream = in.Rest();
        if (!stream.empty() && (static_cast<uint8_t>(stream[0]) & 1)) {
            std::string longer;
            for (char c : stream) {
                if (longer.size() > 4 * kLimit)
                    break;
                longer.append(static_cast<uint8_t>(c) >= 0xF0 ? (c & 0x0F) * 200 + 1 : 1,
                              static_cast<uint8_t>(c) >= 0xF0 ? 'x' : c);
            }
            stream = longer;
        }
        const std::vector<std::string> expected = ModelLines(stream);
        for (const bool runs : {true, false}) {
            how.useRuns = runs;
            const std::vector<std::string> got = ReadAll(stream, how, "", "\n", 0);
            for (const std::string& line : got) {
                FUZZ_CHECK(!line.empty() && line.size() <= kLimit);
                FUZZ_CHECK(line.back() == '\n');
                FUZZ_CHECK(line.find('\n') == line.size() - 1);
            }
            FUZZ_CHECK(got == expected);
        }
        return 0;
    }

    const std::string start = Marker(in, 4), end = Marker(in, 5);
    const uint8_t fixed = in.Byte();
    const std::string stream = in.Rest();
    const std::string endUsed = end.substr(0, 4);
    how.useRuns = true;
    const std::vector<std::string> copied = ReadAll(stream, how, start.c_str(), end.c_str(), fixed);
    how.useRuns = false;
    const std::vector<std::string> bytewise =
        ReadAll(stream, how, start.c_str(), end.c_str(), fixed);
    FUZZ_CHECK(copied == bytewise);
    for (const std::string& frame : copied) {
        FUZZ_CHECK(!frame.empty() && frame.size() <= kLimit);
        FUZZ_CHECK(frame.find('\0') == std::string::npos);
        if (!start.empty())
            FUZZ_CHECK(start.find(frame.front()) != std::string::npos);
        if (!endUsed.empty())
            FUZZ_CHECK(frame.size() >= endUsed.size() &&
                       frame.compare(frame.size() - endUsed.size(), endUsed.size(), endUsed) == 0);
        if (fixed != 0)
            FUZZ_CHECK(frame.size() == fixed);
    }
    return 0;
}
