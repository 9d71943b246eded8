#pragma once
// A framed link over bytes held in memory, for the tests and benchmarks of the
// frame reading: the test feeds bytes as a socket would receive them, decides
// whether the link is connected, and sees what was written.

#include "Common/Qxlib/comm/qxlibcomm.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace nettest {

class MemoryLink : public TQXCustomCommunication {
public:
    void Feed(std::string_view bytes) { input_.append(bytes); }
    // Starts the input again from its first byte (benchmarks).
    void Rewind() { pos_ = 0; }
    void SetConnected(bool connected) { connected_ = connected; }
    // Writes fail from this byte on (0-based count of bytes written); -1: never.
    void FailWritesFrom(int count) { failFrom_ = count; }
    const std::string& Written() const { return written_; }

    bool Open() override { return connected_ = true; }
    bool Close() override {
        const bool was = connected_;
        connected_ = false;
        return was;
    }
    bool IsConnected() override { return connected_; }
    bool ReadByte(uint8_t& byte) override {
        if (pos_ >= input_.size())
            return false;
        byte = static_cast<uint8_t>(input_[pos_++]);
        return true;
    }
    bool WriteByte(uint8_t byte) override {
        if (!connected_ || (failFrom_ >= 0 && written_.size() >= static_cast<size_t>(failFrom_)))
            return false;
        written_ += static_cast<char>(byte);
        return true;
    }
    bool Write(const void* buffer, int length) override {
        if (!connected_)
            return false;
        written_.append(static_cast<const char*>(buffer), static_cast<size_t>(length));
        return true;
    }
    bool Flush() override { return connected_; }
    bool HasPendingInput() override { return pos_ < input_.size(); }
    std::span<const uint8_t> PeekInput() override {
        if (!runs_)
            return {};
        return {reinterpret_cast<const uint8_t*>(input_.data()) + pos_, input_.size() - pos_};
    }
    void ConsumeInput(size_t count) override { pos_ += std::min(count, input_.size() - pos_); }
    // Whether the link shows its input in runs (PeekInput) or only byte by
    // byte; both roads must read the same frames.
    void SetRuns(bool runs) { runs_ = runs; }

private:
    std::string input_;
    size_t pos_ = 0;
    bool connected_ = true;
    bool runs_ = true;
    int failFrom_ = -1;
    std::string written_;
};

} // namespace nettest
