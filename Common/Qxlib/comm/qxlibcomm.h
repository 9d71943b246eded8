#pragma once
// The base of the links that carry framed messages over a byte stream (the
// live timing feed is one: lines ended by a line feed).
//
// A derived class moves bytes (Open, Close, ReadByte, WriteByte, Write,
// Flush); this base cuts the stream it reads into frames: an optional set of
// alternative first bytes, an optional end marker of up to 4 bytes, an
// optional fixed length, and never more than 2048 bytes. A frame may arrive
// over several reads; the partial frame waits here between them.
//
// Two rules keep a broken stream from producing a false frame:
//   - a frame that outgrows 2048 bytes is dropped together with the rest of
//     it, up to its end marker, so its tail never passes for a frame;
//   - a partial frame never outlives its connection: it is dropped when the
//     link closes or opens again, and when the bytes of a closed connection
//     run out, so old bytes never join the first frame of the next one.
// The complete frames a connection delivered before it closed stay readable
// until the link opens again.
//
// Nothing here shows a message or raises: failures answer false or 0.

#include "platform/core/text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

class TQXCustomCommunication {
public:
    static constexpr int kMaxFrameLength = 2048;

    TQXCustomCommunication();
    virtual ~TQXCustomCommunication();
    TQXCustomCommunication(const TQXCustomCommunication&) = delete;
    TQXCustomCommunication& operator=(const TQXCustomCommunication&) = delete;

    // Start bytes (each one an alternative first byte of a frame), the end
    // marker and the fixed length (0: none); of each text only the bytes up to
    // the first NUL, and at most 4 of them, count.
    virtual void SetFrameMarkers(const char* startBytes, const char* endMarker,
                                 uint8_t fixedLength);

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool IsConnected() = 0;
    // Takes the oldest received byte; false when none is waiting.
    virtual bool ReadByte(uint8_t& byte) = 0;

    // The next complete frame, end marker included. False when none is
    // complete (the partial frame waits for more bytes), and with the text
    // untouched when the link is closed and holds no received byte.
    virtual bool ReadFrameText(AnsiString& text);
    // The same into a buffer of at least kMaxFrameLength bytes; answers the
    // frame's length, 0 when none is complete.
    virtual int ReadFrameBytes(uint8_t* buffer);

    virtual bool WriteByte(uint8_t byte) = 0;
    // Writes the text byte by byte; false when not connected or at the first
    // byte that fails. An empty text is written at once.
    virtual bool WriteText(const AnsiString& text);
    virtual bool Write(const void* buffer, int length) = 0;
    virtual bool Flush() = 0;

    // Received bytes are waiting to be read (also after the link closed).
    virtual bool HasPendingInput() { return false; }
    // The oldest received bytes, in order, left in place; empty when none is
    // waiting or the link cannot show them so. ConsumeInput takes the first
    // count of them. The frame reading uses these when it can: one call per
    // run of bytes instead of one per byte.
    virtual std::span<const uint8_t> PeekInput() { return {}; }
    virtual void ConsumeInput(size_t count) { (void)count; }

protected:
    // Forgets the partial frame, also the rest of an overlong one being
    // skipped: the next byte starts a new frame.
    void ResetFrame();

private:
    // Runs the frame assembly until a frame completes (true) or no byte is
    // left (false).
    bool AssembleFrame();
    // One byte of the stream; true when it completes a frame.
    bool TakeByte(uint8_t byte);
    // With a one-byte end marker and nothing else to check (the live feed),
    // takes the run up to its marker in one copy: a complete frame, or the
    // whole run as a piece of one. Declines, taking nothing, where bytes need
    // a closer look (NUL bytes, an overlong line).
    enum class LineCopy { Frame, Piece, Declined };
    LineCopy CopyLine(std::span<const uint8_t> run);
    bool EndsWithMarker(const uint8_t* bytes, int length) const;
    bool IsStartByte(uint8_t byte) const;

    std::array<uint8_t, kMaxFrameLength> frame_{};
    int frameLength_ = 0;
    bool acceptNul_ = false;
    uint8_t startCount_ = 0;
    std::array<uint8_t, 4> startBytes_{};
    uint8_t endCount_ = 0;
    std::array<uint8_t, 4> endMarker_{};
    uint8_t fixedLength_ = 0;
    // Skipping the rest of an overlong frame up to its end marker; tail_
    // holds the last bytes skipped, to spot a marker of several bytes.
    bool skipping_ = false;
    std::array<uint8_t, 4> tail_{};
};
