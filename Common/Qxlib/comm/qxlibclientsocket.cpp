/*
 * Implements the socket link in two layers. TQXClientSocketEngine wraps a platform::ClientSocket
 * whose callbacks set the connected flag, record the last error and pull received bytes into a
 * vector queue that is read from head_ onward. TQXClientSocket holds an engine and forwards every
 * link operation to it. Because the facade forwards PeekInput and ConsumeInput, the frame assembly
 * it inherits works directly on the engine's queue, but with the facade's own markers and partial
 * frame. SetConnection must come before Open, and the link counts as connected only after the
 * socket's OnConnected callback has run.
 */
#include "Common/Qxlib/comm/qxlibclientsocket.h"

#include "platform/net/clientsocket.h"

#include <algorithm>

namespace {

// The socket is read in pieces of this size, as often as it has bytes.
constexpr size_t kReceiveSize = 256;

} // namespace

// ------------------------------------------------------------------ engine

TQXClientSocketEngine::TQXClientSocketEngine() : socket_(new platform::ClientSocket) {
    // Each socket event goes to a private handler; apart from Close, these handlers are the only
    // places that change connected_ and lastError_.
    platform::ClientSocket& s = *socket_;
    s.OnConnected = [this] { OnSessionConnected(); };
    s.OnClosed = [this](const std::string& error) { OnSessionClosed(error); };
    s.OnConnectFailed = [this](const std::string& error) { OnConnectFailed(error); };
    s.OnDataAvailable = [this] { OnDataAvailable(); };
}

TQXClientSocketEngine::~TQXClientSocketEngine() {
    // No callback may reach this object while the socket goes.
    platform::ClientSocket& s = *socket_;
    s.OnConnected = nullptr;
    s.OnClosed = nullptr;
    s.OnConnectFailed = nullptr;
    s.OnDataAvailable = nullptr;
}

// Only stores the values. A protocol other than 0 or 1 leaves udp_ as it was when Open runs next.
void TQXClientSocketEngine::SetConnection(const AnsiString& host, int port, int protocol) {
    host_ = host;
    port_ = port;
    protocol_ = protocol;
}

bool TQXClientSocketEngine::Open() {
    // A link that is open or pending answers true without touching the queue, so a repeated Open
    // never discards unread bytes.
    if (connected_ || IsConnecting())
        return true;
    if (port_ == 0 || host_.empty())
        return false;
    // 0 picks TCP and 1 picks UDP. Any other value keeps udp_ from the previous Open, which is TCP
    // for a new engine.
    if (protocol_ == 0)
        udp_ = false;
    else if (protocol_ == 1)
        udp_ = true;
    queue_.clear();
    head_ = 0;
    ResetFrame();
    return socket_->Connect(host_, port_,
                            udp_ ? platform::SocketProtocol::Udp : platform::SocketProtocol::Tcp);
}

bool TQXClientSocketEngine::Close() {
    // The answer reflects the state before closing. connected_ is cleared here directly rather
    // than waiting for the OnClosed callback, and the queue is left alone, so received bytes stay
    // readable.
    const bool wasConnected = connected_;
    ResetFrame();
    socket_->Close();
    connected_ = false;
    return wasConnected;
}

bool TQXClientSocketEngine::IsConnected() { return connected_; }

bool TQXClientSocketEngine::IsConnecting() {
    return socket_->State() == platform::SocketState::Connecting;
}

bool TQXClientSocketEngine::ReadByte(uint8_t& byte) {
    const std::span<const uint8_t> waiting = PeekInput();
    if (waiting.empty())
        return false;
    byte = waiting.front();
    ConsumeInput(1);
    return true;
}

std::span<const uint8_t> TQXClientSocketEngine::PeekInput() {
    // The socket is read only once every queued byte has been read. The span is therefore the
    // unread queue or whatever the socket had waiting, and it is empty when both are empty.
    if (head_ == queue_.size())
        TakeFromSocket();
    return {queue_.data() + head_, queue_.size() - head_};
}

void TQXClientSocketEngine::ConsumeInput(size_t count) {
    // count is clamped to the unread bytes: with 10 queued and head_ at 8, ConsumeInput(5)
    // advances head_ by 2 only. Once everything is read, the vector is emptied and head_ returns
    // to 0.
    head_ += std::min(count, queue_.size() - head_);
    if (head_ == queue_.size()) {
        queue_.clear();
        head_ = 0;
    }
}

bool TQXClientSocketEngine::WriteByte(uint8_t byte) {
    // Each send is flushed at once. Nothing is sent while the link is not connected.
    return connected_ && socket_->Send(&byte, 1) && socket_->Flush();
}

bool TQXClientSocketEngine::WriteText(const AnsiString& text) {
    if (!connected_)
        return false;
    // With the UTF-8 flag set, the ANSI text is widened and re-encoded as UTF-8; otherwise its
    // bytes go out unchanged.
    const std::string bytes = utf8_ ? platform::Utf16ToUtf8(platform::AnsiToWide(text)) : text;
    return socket_->Send(bytes.data(), bytes.size()) && socket_->Flush();
}

bool TQXClientSocketEngine::Write(const void* buffer, int length) {
    // A zero length is accepted even with a null buffer. A negative length, or a null buffer with
    // bytes to send, is refused.
    if (!connected_ || length < 0 || (length > 0 && !buffer))
        return false;
    return socket_->Send(buffer, static_cast<size_t>(length)) && socket_->Flush();
}

bool TQXClientSocketEngine::Flush() { return connected_ && socket_->Flush(); }

bool TQXClientSocketEngine::HasPendingInput() {
    // Counts unread queued bytes and also bytes the socket still holds, which TakeFromSocket
    // leaves there once the queue reaches its limit.
    return head_ < queue_.size() || socket_->BytesAvailable() > 0;
}

void TQXClientSocketEngine::OnSessionConnected() { connected_ = true; }

// A close without an error text keeps the previous lastError_.
void TQXClientSocketEngine::OnSessionClosed(const std::string& error) {
    connected_ = false;
    if (!error.empty())
        lastError_ = error;
}

void TQXClientSocketEngine::OnConnectFailed(const std::string& error) {
    connected_ = false;
    lastError_ = error;
}

void TQXClientSocketEngine::OnDataAvailable() { TakeFromSocket(); }

void TQXClientSocketEngine::TakeFromSocket() {
    // Compacts only when the read part is at least half the vector. With 600 of 1000 bytes read,
    // the 400 unread bytes move to the front; with 300 read, the vector stays as is, so bytes are
    // not shifted on every event.
    if (head_ > 0 && head_ >= queue_.size() / 2) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    uint8_t piece[kReceiveSize];
    // The limit is checked before each Receive, so the unread bytes can exceed kMaxQueuedBytes by
    // up to one piece of kReceiveSize bytes. The loop also ends when Receive returns 0.
    while (queue_.size() - head_ < kMaxQueuedBytes) {
        const size_t n = socket_->Receive(piece, sizeof piece);
        if (n == 0)
            break;
        queue_.insert(queue_.end(), piece, piece + n);
    }
}

// ------------------------------------------------------------------ facade

TQXClientSocket::TQXClientSocket() : engine_(new TQXClientSocketEngine) {}

TQXClientSocket::~TQXClientSocket() = default;

TQXClientSocketEngine* TQXClientSocket::Engine() const {
    // dynamic_cast yields null if engine_ holds another kind of link; the methods that need
    // engine-only calls then do nothing or answer false or empty.
    return dynamic_cast<TQXClientSocketEngine*>(engine_.get());
}

void TQXClientSocket::SetConnection(const AnsiString& host, int port, int protocol) {
    if (TQXClientSocketEngine* e = Engine())
        e->SetConnection(host, port, protocol);
}

bool TQXClientSocket::Open() {
    // A link that is up keeps its partial frame; a new connection starts
    // from none.
    if (!engine_->IsConnected())
        ResetFrame();
    return engine_->Open();
}

bool TQXClientSocket::Close() {
    // The facade's partial frame is dropped before the engine closes, while the engine's queue
    // keeps its bytes.
    ResetFrame();
    return engine_->Close();
}

bool TQXClientSocket::IsConnected() { return engine_->IsConnected(); }

bool TQXClientSocket::IsConnecting() {
    TQXClientSocketEngine* e = Engine();
    return e && e->IsConnecting();
}

bool TQXClientSocket::ReadByte(uint8_t& byte) { return engine_->ReadByte(byte); }

bool TQXClientSocket::WriteByte(uint8_t byte) { return engine_->WriteByte(byte); }

bool TQXClientSocket::WriteText(const AnsiString& text) { return engine_->WriteText(text); }

bool TQXClientSocket::Write(const void* buffer, int length) {
    return engine_->Write(buffer, length);
}

bool TQXClientSocket::Flush() { return engine_->Flush(); }

bool TQXClientSocket::HasPendingInput() { return engine_->HasPendingInput(); }

std::span<const uint8_t> TQXClientSocket::PeekInput() { return engine_->PeekInput(); }

void TQXClientSocket::ConsumeInput(size_t count) { engine_->ConsumeInput(count); }

AnsiString TQXClientSocket::GetLastError() {
    TQXClientSocketEngine* e = Engine();
    return e ? e->GetLastError() : AnsiString();
}
