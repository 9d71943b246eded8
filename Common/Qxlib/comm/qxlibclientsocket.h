#pragma once
// The TCP (or UDP) client of the live timing feed.
//
// TQXClientSocketEngine moves the bytes: it owns the event-driven socket of
// the platform layer, keeps every byte received in a first-in first-out
// queue, read from the socket whole on each "data waiting" event, and knows
// whether the link is connected: only a connection actually made counts, a
// failed attempt never does. TQXClientSocket is the facade the program holds:
// it forwards the link operations to its engine and cuts the engine's bytes
// into frames with its own markers and buffer.
//
// Opening starts an attempt and returns at once; the connection comes later
// from the event loop. Every attempt is bounded by a time-out. A link that
// drops stays down until its owner opens it again: the owner decides when to
// retry, and sees a failed attempt as a link neither connected nor
// connecting, with GetLastError saying why. Opening a new connection starts
// from an empty queue and no partial frame, so nothing of the old connection
// reaches the new one; the complete frames of a connection that ended stay
// readable until then.
//
// The queue holds at most kMaxQueuedBytes: beyond that the engine stops taking
// bytes from the socket, which slows the sender down (TCP flow control), and
// takes them again as the queue empties. Nothing received is dropped.

#include "Common/Qxlib/comm/qxlibcomm.h"
#include "Common/Qxlib/containers/qxsmartptr.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {
class ClientSocket;
}

class TQXClientSocketEngine : public TQXCustomCommunication {
public:
    static constexpr size_t kMaxQueuedBytes = 1 << 20;

    TQXClientSocketEngine();
    ~TQXClientSocketEngine() override;

    // The peer and the protocol (0 TCP, 1 UDP; another value keeps the one
    // used before). Nothing is opened.
    void SetConnection(const AnsiString& host, int port, int protocol);

    // True at once when connected or when an attempt is running; false when
    // the host is empty, the port is not 1..65535 or the attempt cannot
    // start. Otherwise starts an attempt and answers true.
    bool Open() override;
    // Ends the connection or the attempt; true when it was connected.
    bool Close() override;
    bool IsConnected() override;
    // An attempt is running.
    bool IsConnecting();
    bool ReadByte(uint8_t& byte) override;
    bool WriteByte(uint8_t byte) override;
    // The text as one send, converted to UTF-8 when the UTF-8 flag is set.
    bool WriteText(const AnsiString& text) override;
    bool Write(const void* buffer, int length) override;
    bool Flush() override;
    bool HasPendingInput() override;
    std::span<const uint8_t> PeekInput() override;
    void ConsumeInput(size_t count) override;

    void SetUtf8(bool utf8) { utf8_ = utf8; }
    // Why the last attempt failed or the last connection ended; empty when
    // nothing failed yet.
    const AnsiString& GetLastError() const { return lastError_; }

private:
    void OnSessionConnected();
    void OnSessionClosed(const std::string& error);
    void OnConnectFailed(const std::string& error);
    void OnDataAvailable();
    // Moves waiting bytes from the socket into the queue, up to its limit.
    void TakeFromSocket();

    bool connected_ = false;
    bool utf8_ = false;
    AnsiString host_;
    int protocol_ = 0;
    int port_ = 0;
    bool udp_ = false; // the protocol the socket uses
    AnsiString lastError_;
    // The queue: bytes from head_ on are unread.
    std::vector<uint8_t> queue_;
    size_t head_ = 0;
    SmartPtr<platform::ClientSocket> socket_;
};

class TQXClientSocket : public TQXCustomCommunication {
public:
    TQXClientSocket();
    ~TQXClientSocket() override;

    void SetConnection(const AnsiString& host, int port, int protocol);

    bool Open() override;
    bool Close() override;
    bool IsConnected() override;
    bool IsConnecting();
    bool ReadByte(uint8_t& byte) override;
    bool WriteByte(uint8_t byte) override;
    bool WriteText(const AnsiString& text) override;
    bool Write(const void* buffer, int length) override;
    bool Flush() override;
    bool HasPendingInput() override;
    std::span<const uint8_t> PeekInput() override;
    void ConsumeInput(size_t count) override;
    AnsiString GetLastError();

private:
    TQXClientSocketEngine* Engine() const;

    SmartPtr<TQXCustomCommunication> engine_;
};
