// Frame assembly of the framed-link base, over bytes fed from memory.

#include "Common/Qxlib/comm/qxlibcomm.h"

#include "tests/support/net/memory_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nettest::MemoryLink;

// One feed of bytes into the link, and the frames expected from reading until none is left; an
// empty list means the bytes must wait for a later feed or be dropped.
struct Step {
    std::string feed;
    std::vector<std::string> frames; // read after this feed, in order
};

// A framing setup and its feeds: any one byte of start opens a frame and bytes outside an opened
// frame are skipped, end is the closing marker, fixed a frame length with zero for none.
struct Case {
    const char* name;
    const char* start;
    const char* end;
    uint8_t fixed;
    std::vector<Step> steps;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Built once and returned by reference. The long cases rest on a 2048-byte frame: 2047 bytes plus
// the line feed come out whole, while 2048 plus the line feed, or 2047 plus a two-byte marker, are
// dropped up to the next end marker and reading goes on clean. A NUL byte never reaches the frame.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a line over two reads", "", "\n", 0, {{"AB", {}}, {"C\n", {"ABC\n"}}}},
        {"two lines in one read", "", "\n", 0, {{"one\ntwo\n", {"one\n", "two\n"}}}},
        {"a NUL byte inside a line", "", "\n", 0, {{std::string("A\0B\n", 4), {"AB\n"}}}},
        {"a line feed alone", "", "\n", 0, {{"\n\n", {"\n", "\n"}}}},
        {"start bytes", "$#", "\n", 0, {{"x#AB\n$1\nyz\n", {"#AB\n", "$1\n"}}}},
        {"an end marker of three bytes",
         "",
         "ABC",
         0,
         {{"AB", {}}, {"C", {"ABC"}}, {"xyABC", {"xyABC"}}}},
        {"a fixed length with an end marker", "", "\n", 5, {{"ab\nc", {}}, {"\n", {"ab\nc\n"}}}},
        {"a fixed length alone", "", "", 3, {{"abcdefg", {"abc", "def"}}, {"hi", {"ghi"}}}},
        {"no marker: every byte", "", "", 0, {{"abc", {"a", "b", "c"}}}},
        {"at most 4 marker bytes count", "", "ABCDE", 0, {{"xABCD", {"xABCD"}}}},
        {"2048 bytes with the line feed fit",
         "",
         "\n",
         0,
         {{Repeat('a', 2047) + "\n", {Repeat('a', 2047) + "\n"}}}},
        {"an overlong line goes whole",
         "",
         "\n",
         0,
         {{Repeat('a', 3000) + "\nnext\n", {"next\n"}}}},
        {"the line feed as 2049th byte",
         "",
         "\n",
         0,
         {{Repeat('a', 2048) + "\n", {}}, {"ok\n", {"ok\n"}}}},
        {"an overlong line over several reads",
         "",
         "\n",
         0,
         {{Repeat('a', 2048), {}}, {Repeat('b', 500), {}}, {"b\nok\n", {"ok\n"}}}},
        {"a two-byte marker across the cut",
         "",
         "\r\n",
         0,
         {{Repeat('a', 2047) + "\r\nok\r\n", {"ok\r\n"}}}},
        {"an overlong line then start bytes",
         "#",
         "\n",
         0,
         {{"#" + Repeat('a', 2100) + "\nx#ok\n", {"#ok\n"}}}},
    };
    return cases;
}

// Each case read as text and as bytes, from a link that shows its input in
// runs and from one that gives it byte by byte.
TEST(TQXCustomCommunication, AssemblesFrames) {
    // Each case runs in all four combinations and must give the same frames, so frame assembly may
    // not depend on how the bytes were split.
    for (const bool asBytes : {false, true})
        for (const bool runs : {true, false})
            for (const Case& c : Cases()) {
                // A fresh link per case, so no partial frame from the previous case can join this
                // one.
                MemoryLink link;
                link.SetRuns(runs);
                link.SetFrameMarkers(c.start, c.end, c.fixed);
                // Frames are checked after each feed, so a frame split over feeds must be held
                // back until its last byte arrives.
                for (size_t s = 0; s < c.steps.size(); ++s) {
                    link.Feed(c.steps[s].feed);
                    std::vector<std::string> got;
                    if (asBytes) {
                        // ReadFrameBytes returns the frame's byte count; zero ends the loop.
                        uint8_t buffer[TQXCustomCommunication::kMaxFrameLength];
                        while (int n = link.ReadFrameBytes(buffer))
                            got.emplace_back(reinterpret_cast<char*>(buffer),
                                             static_cast<size_t>(n));
                    } else {
                        // Declared outside the loop so the check below sees what the last, failed
                        // read left: an empty text, even after earlier reads filled it.
                        std::string text;
                        while (link.ReadFrameText(text))
                            got.push_back(text);
                        EXPECT_EQ(text, "") << c.name << ": no frame leaves the text empty";
                    }
                    EXPECT_EQ(got, c.steps[s].frames)
                        << c.name << ", step " << s + 1 << (asBytes ? ", bytes" : ", text")
                        << (runs ? ", in runs" : ", byte by byte");
                }
            }
}

// Unlike a failed read on a connected link, a closed link with nothing received leaves the
// caller's text as it was.
TEST(TQXCustomCommunication, AClosedLinkWithNothingReceivedReadsNothing) {
    MemoryLink link;
    link.SetFrameMarkers("", "\n", 0);
    link.SetConnected(false);
    std::string text = "kept";
    EXPECT_FALSE(link.ReadFrameText(text));
    EXPECT_EQ(text, "kept");
    uint8_t buffer[TQXCustomCommunication::kMaxFrameLength];
    EXPECT_EQ(link.ReadFrameBytes(buffer), 0);
}

// The lines a connection delivered before it closed are read; the piece of
// line it left never joins the next connection's first line.
TEST(TQXCustomCommunication, AClosedConnectionGivesItsLinesAndDropsItsPartialLine) {
    // F;1 is still a partial line when the link closes; after reconnecting, the first frame must
    // be SYNC alone, not joined to it.
    MemoryLink link;
    link.SetFrameMarkers("", "\n", 0);
    link.Feed("T;12;1\nF;1");
    std::string text;
    link.SetConnected(false);
    ASSERT_TRUE(link.ReadFrameText(text));
    EXPECT_EQ(text, "T;12;1\n");
    EXPECT_FALSE(link.ReadFrameText(text));

    link.SetConnected(true);
    link.Feed("SYNC\n");
    ASSERT_TRUE(link.ReadFrameText(text));
    EXPECT_EQ(text, "SYNC\n");
}

// A failing byte write ends the text there, so failFrom 2 leaves SY written and returns false; a
// closed link writes nothing and fails even on an empty text.
TEST(TQXCustomCommunication, WriteTextWritesByteByByte) {
    struct Case {
        const char* name;
        bool connected;
        // Zero-based index of the first byte write to fail; -1 lets every write succeed.
        int failFrom;
        std::string text;
        bool result;
        std::string written;
    };
    const Case cases[] = {
        {"a text", true, -1, "SYNC\n", true, "SYNC\n"},
        {"an empty text", true, -1, "", true, ""},
        {"not connected", false, -1, "SYNC\n", false, ""},
        {"not connected, empty text", false, -1, "", false, ""},
        {"a failure at the third byte", true, 2, "SYNC\n", false, "SY"},
    };
    for (const Case& c : cases) {
        MemoryLink link;
        link.SetConnected(c.connected);
        link.FailWritesFrom(c.failFrom);
        EXPECT_EQ(link.WriteText(c.text), c.result) << c.name;
        EXPECT_EQ(link.Written(), c.written) << c.name;
    }
}

} // namespace
