/*
 * Implements the frame assembly shared by every link. Received bytes go into frame_ either a whole
 * line at a time through CopyLine or one by one through TakeByte, and ReadFrameText or
 * ReadFrameBytes hand over a completed frame and reset its length. TakeByte applies the rules for
 * start bytes, end marker, fixed length and overlong frames, using skipping_ and tail_ to discard
 * the rest of an overlong frame. With no markers and no fixed length set, every single byte
 * completes a frame.
 */
#include "Common/Qxlib/comm/qxlibcomm.h"

#include <algorithm>
#include <cstring>

namespace {

// Up to 4 bytes of a NUL-terminated text.
uint8_t CopyMarker(const char* text, std::array<uint8_t, 4>& bytes) {
    // Unused slots are zeroed. A null text gives a count of 0, which switches that rule off.
    bytes.fill(0);
    uint8_t count = 0;
    while (text && count < 4 && text[count] != 0) {
        bytes[count] = static_cast<uint8_t>(text[count]);
        ++count;
    }
    return count;
}

} // namespace

TQXCustomCommunication::TQXCustomCommunication() = default;

TQXCustomCommunication::~TQXCustomCommunication() = default;

void TQXCustomCommunication::SetFrameMarkers(const char* startBytes, const char* endMarker,
                                             uint8_t fixedLength) {
    startCount_ = CopyMarker(startBytes, startBytes_);
    endCount_ = CopyMarker(endMarker, endMarker_);
    fixedLength_ = fixedLength;
}

void TQXCustomCommunication::ResetFrame() {
    frameLength_ = 0;
    skipping_ = false;
}

bool TQXCustomCommunication::IsStartByte(uint8_t byte) const {
    return std::find(startBytes_.begin(), startBytes_.begin() + startCount_, byte) !=
           startBytes_.begin() + startCount_;
}

bool TQXCustomCommunication::EndsWithMarker(const uint8_t* bytes, int length) const {
    // Here length is at least 1, because callers pass either the frame after a byte was added or
    // the 4-byte tail.
    if (endCount_ == 1) // the usual line feed, without a call
        return bytes[length - 1] == endMarker_[0];
    // A frame shorter than a multi-byte marker cannot end with it; a two-byte marker needs a
    // length of 2 or more.
    return length >= endCount_ &&
           std::memcmp(bytes + length - endCount_, endMarker_.data(), endCount_) == 0;
}

bool TQXCustomCommunication::TakeByte(uint8_t byte) {
    // NUL bytes are ignored entirely unless acceptNul_ is set, both inside a frame and while
    // skipping.
    if (byte == 0 && !acceptNul_)
        return false;
    if (skipping_) {
        // The tail shifts one place left and takes the new byte, so it always holds the last four
        // bytes seen.
        std::copy(tail_.begin() + 1, tail_.end(), tail_.begin());
        tail_[3] = byte;
        if (EndsWithMarker(tail_.data(), 4))
            skipping_ = false;
        return false;
    }
    if (frameLength_ == kMaxFrameLength) {
        // An overlong frame: dropped, and the rest of it up to its end
        // marker with it. The marker may begin in the dropped bytes.
        frameLength_ = 0;
        if (endCount_ != 0) {
            // The last three kept bytes plus this one form the tail, so an end marker that
            // straddles the drop point is still found. With no end marker, this byte is dropped
            // and the next byte starts a new frame.
            std::copy(frame_.end() - 3, frame_.end(), tail_.begin());
            tail_[3] = byte;
            skipping_ = !EndsWithMarker(tail_.data(), 4);
        }
        return false;
    }
    frame_[frameLength_++] = byte;
    // The first byte must be one of the start bytes or it is dropped; even a valid start byte
    // never completes a frame by itself.
    if (frameLength_ == 1 && startCount_ != 0) {
        if (!IsStartByte(byte))
            frameLength_ = 0;
        return false;
    }
    if (endCount_ != 0 && !EndsWithMarker(frame_.data(), frameLength_))
        return false;
    // With an end marker, the frame completes at the marker, and then only if a fixed length, when
    // set, matches. A 10-byte frame ending in the marker with fixed length 12 is not complete and
    // keeps growing.
    return fixedLength_ == 0 || frameLength_ == fixedLength_;
}

TQXCustomCommunication::LineCopy TQXCustomCommunication::CopyLine(std::span<const uint8_t> run) {
    // The fast path applies only with a single-byte end marker and no start bytes, no fixed
    // length, no NUL acceptance and no skip in progress.
    if (skipping_ || startCount_ != 0 || fixedLength_ != 0 || endCount_ != 1 || acceptNul_)
        return LineCopy::Declined;
    const auto* marker =
        static_cast<const uint8_t*>(std::memchr(run.data(), endMarker_[0], run.size()));
    // A run of A, B, line feed, C, D copies 3 bytes and completes a frame; a run with no marker is
    // taken whole as a piece.
    const size_t length = marker ? static_cast<size_t>(marker - run.data()) + 1 : run.size();
    if (frameLength_ + length > kMaxFrameLength || std::memchr(run.data(), 0, length))
        return LineCopy::Declined; // an overlong line or a NUL byte: byte by byte
    std::memcpy(frame_.data() + frameLength_, run.data(), length);
    frameLength_ += static_cast<int>(length);
    ConsumeInput(length);
    return marker ? LineCopy::Frame : LineCopy::Piece;
}

bool TQXCustomCommunication::AssembleFrame() {
    for (;;) {
        const std::span<const uint8_t> run = PeekInput();
        // A link that shows its bytes as a span is handled run by run; the ReadByte path below
        // serves links whose PeekInput is always empty.
        if (!run.empty()) {
            const LineCopy copied = CopyLine(run);
            if (copied == LineCopy::Frame)
                return true;
            if (copied == LineCopy::Piece)
                continue;
            size_t used = 0;
            bool complete = false;
            // Only the bytes up to and including the one that completes a frame are consumed, so
            // the next frame's bytes stay queued.
            while (used < run.size() && !complete)
                complete = TakeByte(run[used++]);
            ConsumeInput(used);
            if (complete)
                return true;
            continue;
        }
        uint8_t byte = 0;
        if (!ReadByte(byte)) {
            // The bytes of a closed connection have run out: what is left of
            // a frame can never be completed.
            if (!IsConnected())
                ResetFrame();
            return false;
        }
        if (TakeByte(byte))
            return true;
    }
}

bool TQXCustomCommunication::ReadFrameText(AnsiString& text) {
    // A closed link that still holds received bytes can still deliver its remaining frames.
    if (!IsConnected() && !HasPendingInput())
        return false;
    // The text is emptied before assembly, so a false answer on an open link leaves it empty.
    text.clear();
    if (!AssembleFrame())
        return false;
    // frameLength_ is reset after the copy so the next frame starts empty.
    text.assign(reinterpret_cast<const char*>(frame_.data()), static_cast<size_t>(frameLength_));
    frameLength_ = 0;
    return true;
}

int TQXCustomCommunication::ReadFrameBytes(uint8_t* buffer) {
    if (!IsConnected() && !HasPendingInput())
        return 0;
    if (!AssembleFrame())
        return 0;
    const int length = frameLength_;
    // buffer must hold kMaxFrameLength bytes, the size of the largest frame.
    std::memcpy(buffer, frame_.data(), static_cast<size_t>(length));
    frameLength_ = 0;
    return length;
}

bool TQXCustomCommunication::WriteText(const AnsiString& text) {
    if (!IsConnected())
        return false;
    // Stops at the first byte that fails; the bytes already written are not taken back.
    for (char c : text)
        if (!WriteByte(static_cast<uint8_t>(c)))
            return false;
    return true;
}
