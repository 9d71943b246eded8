/*
 * ClientSocket puts a callback interface over one Qt TCP or UDP socket at a time. Connect
 * validates its arguments, and Impl::StartAttempt then builds a fresh socket, starts the timeout
 * timer and queues the actual connect on the event loop. The socket's signals come back through
 * Connected, Error and Disconnected, which check the attempt number and the state before they
 * raise OnConnected, OnConnectFailed, OnDataAvailable or OnClosed. Every callback runs through
 * Fire, which tracks nesting depth and a liveness token, so the owner may destroy itself inside a
 * callback and the Qt objects are then deleted later. Receive, Send and Flush act directly on the
 * current socket, and UDP is read one whole datagram at a time.
 */
#include "platform/net/clientsocket.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Keep-alive probes: the first after 10 s of silence, then every 5 s; three
// unanswered probes end the connection.
constexpr int kKeepAliveIdleSeconds = 10;
constexpr int kKeepAliveIntervalSeconds = 5;
constexpr int kKeepAliveProbes = 3;

// Enables keep-alive both through Qt and on the raw descriptor, then sets the probe timing there.
// Without a descriptor the timing step is skipped. Connected calls it once the connection is up.
void SetTcpKeepAlive(QAbstractSocket* socket) {
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds,
                 sizeof kKeepAliveIdleSeconds);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds,
                 sizeof kKeepAliveIntervalSeconds);
    ::setsockopt(static_cast<int>(fd), IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes,
                 sizeof kKeepAliveProbes);
}

// Deletes a Qt object now, or from the event loop when one of its own signals
// may be running further up the stack.
// A socket is cut from its signals before it is aborted: an object that goes
// reports nothing.
void Dispose(QObject* object, bool insideCallback) {
    if (!object)
        return;
    // Cutting every connection first stops the lambdas that capture Impl's this from running once
    // the object is going away, including for signals that abort itself emits.
    QObject::disconnect(object, nullptr, nullptr, nullptr);
    if (auto* socket = qobject_cast<QAbstractSocket*>(object))
        socket->abort();
    // Deleting an object while one of its own signals is being emitted higher up the stack would
    // leave Qt working on freed memory, so deletion is deferred.
    if (insideCallback)
        object->deleteLater();
    else
        delete object;
}

} // namespace

struct ClientSocket::Impl {
    explicit Impl(ClientSocket& owner) : owner(owner) {}
    ~Impl() {
        // When the owner is destroyed inside a callback, Fire never lowers callbackDepth, so it
        // stays above zero here and both objects are deleted later.
        Dispose(socket, callbackDepth > 0);
        Dispose(timer, callbackDepth > 0);
    }

    ClientSocket& owner;
    QAbstractSocket* socket = nullptr;
    QTimer* timer = nullptr;
    SocketProtocol protocol = SocketProtocol::Tcp;
    SocketState state = SocketState::Unconnected;
    // Each attempt has a number, so that a queued start or a late signal of
    // an attempt that Close or a later Connect replaced does nothing.
    uint64_t attempt = 0;
    int connectTimeoutMs = kDefaultConnectTimeoutMs;
    size_t receiveLimit = kDefaultReceiveLimit;
    std::string lastError;
    // Why the current connection ended, as the socket reported it just
    // before its disconnection.
    std::string closeReason;
    // One UDP datagram read whole, served to Receive piece by piece.
    std::string datagram;
    size_t datagramPos = 0;
    // Fire raises it around each callback; a value above zero means a callback of the owner is on
    // the stack.
    int callbackDepth = 0;
    // Expires with the object: a callback that destroyed the socket is
    // noticed when it returns.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // Calls a callback of the owner; false when the callback destroyed it.
    template <typename F, typename... A> bool Fire(const F& callback, A&&... args) {
        if (!callback)
            return true;
        std::weak_ptr<bool> token = alive;
        // The copy keeps the callable alive even if the callback reassigns or destroys the owner's
        // std::function while it runs.
        F copy = callback;
        ++callbackDepth;
        copy(std::forward<A>(args)...);
        // The Impl is gone, so callbackDepth must not be touched.
        if (token.expired())
            return false;
        --callbackDepth;
        return true;
    }

    void ReleaseSocket() {
        Dispose(socket, callbackDepth > 0);
        socket = nullptr;
        datagram.clear();
        datagramPos = 0;
    }

    void StartAttempt(const std::string& host, int port) {
        ReleaseSocket();
        if (protocol == SocketProtocol::Tcp) {
            auto* tcp = new QTcpSocket;
            // This caps how much unread data Qt holds for the socket; once that much is buffered,
            // Qt reads no more from it until Receive drains some.
            tcp->setReadBufferSize(static_cast<qint64>(receiveLimit));
            socket = tcp;
        } else {
            socket = new QUdpSocket;
        }
        // Each lambda below captures this number; after Close, a failure or a new Connect, attempt
        // no longer matches, so late signals do nothing.
        const uint64_t id = ++attempt;
        QAbstractSocket* s = socket;
        // Using the socket as the context object means the connections, and the queued connect
        // below, vanish with the socket.
        QObject::connect(s, &QAbstractSocket::connected, s, [this, id] { Connected(id); });
        QObject::connect(s, &QAbstractSocket::disconnected, s, [this, id] { Disconnected(id); });
        QObject::connect(s, &QAbstractSocket::errorOccurred, s,
                         [this, id, s](QAbstractSocket::SocketError) {
                             Error(id, s->errorString().toStdString());
                         });
        QObject::connect(s, &QIODevice::readyRead, s, [this, id] {
            if (id == attempt && state == SocketState::Connected)
                Fire(owner.OnDataAvailable);
        });
        state = SocketState::Connecting;
        closeReason.clear();
        // One timer serves every attempt. TimedOut needs no attempt check because the timer is
        // restarted here and stopped on success, failure and Close.
        if (!timer) {
            timer = new QTimer;
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, timer, [this] { TimedOut(); });
        }
        timer->start(connectTimeoutMs);
        // Started from the event loop, never inside Connect: a refusal that
        // the system reports at once still arrives as a later event.
        const QString name = QString::fromStdString(host);
        std::weak_ptr<bool> token = alive;
        // The token guards the Impl and the id guards the attempt; if s itself is deleted first,
        // Qt drops the call.
        QTimer::singleShot(0, s, [this, token, id, s, name, port] {
            if (!token.expired() && id == attempt)
                s->connectToHost(name, static_cast<quint16>(port));
        });
    }

    void Connected(uint64_t id) {
        if (id != attempt || state != SocketState::Connecting)
            return;
        timer->stop();
        state = SocketState::Connected;
        if (protocol == SocketProtocol::Tcp)
            SetTcpKeepAlive(socket);
        Fire(owner.OnConnected);
    }

    void Error(uint64_t id, const std::string& text) {
        if (id != attempt)
            return;
        // A failure while connecting ends the attempt. Once connected, the text is only kept as
        // the reason that Disconnected reports next, and in any other state the error is ignored.
        if (state == SocketState::Connecting) {
            FailAttempt(text);
        } else if (state == SocketState::Connected) {
            closeReason = text;
            lastError = text;
        }
    }

    void TimedOut() {
        if (state == SocketState::Connecting)
            FailAttempt("Connection timed out");
    }

    void FailAttempt(const std::string& text) {
        timer->stop();
        ++attempt; // late signals of this attempt are ignored
        state = SocketState::Unconnected;
        lastError = text;
        // The attempt number was already raised, so anything abort emits is ignored. The socket
        // stays until the next StartAttempt or Close releases it.
        if (socket)
            socket->abort();
        Fire(owner.OnConnectFailed, text);
    }

    void Disconnected(uint64_t id) {
        if (id != attempt || state != SocketState::Connected)
            return;
        state = SocketState::Unconnected;
        // State is already Unconnected, so the readyRead lambda would stay silent; data left in
        // the buffer is offered once here. If that callback destroyed the owner, nothing more may
        // be done.
        if (socket->bytesAvailable() > 0 && !Fire(owner.OnDataAvailable))
            return;
        // Without an error just before, the reason is "Connection closed"; after a reset it is the
        // error text the socket reported.
        const std::string reason = closeReason.empty() ? "Connection closed" : closeReason;
        lastError = reason;
        Fire(owner.OnClosed, reason);
    }

    size_t ReceiveDatagram(char* out, size_t max) {
        auto* udp = static_cast<QUdpSocket*>(socket);
        // A new datagram is read only once the previous one has been fully served. For example,
        // with a 100-byte datagram and max 40, successive calls return 40, 40 and 20, and only the
        // call after that reads the next datagram.
        if (datagramPos >= datagram.size()) {
            datagram.clear();
            datagramPos = 0;
            if (!udp->hasPendingDatagrams())
                return 0;
            const qint64 size = udp->pendingDatagramSize();
            // A negative pending size is treated as an empty datagram.
            datagram.resize(size > 0 ? static_cast<size_t>(size) : 0);
            const qint64 got =
                udp->readDatagram(datagram.data(), static_cast<qint64>(datagram.size()));
            datagram.resize(got > 0 ? static_cast<size_t>(got) : 0);
        }
        const size_t n = std::min(max, datagram.size() - datagramPos);
        std::memcpy(out, datagram.data() + datagramPos, n);
        datagramPos += n;
        return n;
    }
};

ClientSocket::ClientSocket() : impl_(std::make_unique<Impl>(*this)) {}

ClientSocket::~ClientSocket() = default;

bool ClientSocket::Connect(const std::string& host, int port, SocketProtocol protocol) {
    // Fails for an empty host, a port outside 1 to 65535, or while connecting or connected. True
    // only means the attempt has started; the outcome comes later through OnConnected or
    // OnConnectFailed.
    if (host.empty() || port < 1 || port > 65535 || impl_->state != SocketState::Unconnected)
        return false;
    impl_->protocol = protocol;
    impl_->StartAttempt(host, port);
    return true;
}

void ClientSocket::Close() {
    Impl& d = *impl_;
    if (d.timer)
        d.timer->stop();
    const bool wasConnected = d.state == SocketState::Connected;
    // Raising the attempt number turns any queued connect and any late signal of the current
    // socket into no-ops.
    ++d.attempt;
    d.state = SocketState::Unconnected;
    if (d.socket) {
        if (wasConnected)
            d.socket->flush();
        d.ReleaseSocket();
    }
    // OnClosed, with an empty reason, is raised only for a connection that was up; closing during
    // a connect attempt reports nothing, and LastError is left as it was.
    if (wasConnected)
        d.Fire(OnClosed, std::string());
}

SocketState ClientSocket::State() const { return impl_->state; }

size_t ClientSocket::Receive(void* buffer, size_t max) {
    Impl& d = *impl_;
    if (!d.socket || max == 0)
        return 0;
    if (d.protocol == SocketProtocol::Udp)
        return d.ReceiveDatagram(static_cast<char*>(buffer), max);
    const qint64 n = d.socket->read(static_cast<char*>(buffer), static_cast<qint64>(max));
    // Reads up to max bytes of the stream; no data or a read error both give 0.
    return n > 0 ? static_cast<size_t>(n) : 0;
}

size_t ClientSocket::BytesAvailable() const {
    const Impl& d = *impl_;
    if (!d.socket)
        return 0;
    if (d.protocol == SocketProtocol::Udp) {
        auto* udp = static_cast<QUdpSocket*>(d.socket);
        const qint64 next = udp->hasPendingDatagrams() ? udp->pendingDatagramSize() : 0;
        // Counts what is left of the current datagram plus the size of the next pending one; any
        // datagrams after that are not included.
        return d.datagram.size() - d.datagramPos + static_cast<size_t>(next > 0 ? next : 0);
    }
    return static_cast<size_t>(d.socket->bytesAvailable());
}

bool ClientSocket::Send(const void* data, size_t size) {
    Impl& d = *impl_;
    if (d.state != SocketState::Connected)
        return false;
    if (size == 0)
        return true;
    const qint64 n = d.socket->write(static_cast<const char*>(data), static_cast<qint64>(size));
    // True only when Qt accepted the whole buffer into its write buffer, which does not mean it
    // has been sent. An empty send succeeds only while connected.
    return n == static_cast<qint64>(size);
}

bool ClientSocket::Flush() {
    Impl& d = *impl_;
    if (d.state != SocketState::Connected)
        return false;
    d.socket->flush();
    return true;
}

void ClientSocket::SetConnectTimeout(int milliseconds) {
    // Zero or negative restores the default. The value is read when StartAttempt starts the timer,
    // so it applies from the next attempt.
    impl_->connectTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultConnectTimeoutMs;
}

int ClientSocket::ConnectTimeout() const { return impl_->connectTimeoutMs; }

void ClientSocket::SetReceiveLimit(size_t bytes) {
    impl_->receiveLimit = bytes > 0 ? bytes : kDefaultReceiveLimit;
    // Unlike the timeout, this also applies at once to an existing TCP socket.
    if (auto* tcp = qobject_cast<QTcpSocket*>(impl_->socket))
        tcp->setReadBufferSize(static_cast<qint64>(impl_->receiveLimit));
}

bool ClientSocket::KeepAliveEnabled() const {
    const Impl& d = *impl_;
    if (d.state != SocketState::Connected || d.protocol != SocketProtocol::Tcp)
        return false;
    const qintptr fd = d.socket->socketDescriptor();
    int on = 0;
    socklen_t size = sizeof on;
    // Reads the flag back from the descriptor instead of trusting the setting made in
    // SetTcpKeepAlive.
    return fd >= 0 &&
           ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_KEEPALIVE, &on, &size) == 0 && on != 0;
}

// Set by a failed attempt, by an error while connected and by a reported disconnection; Close
// leaves it unchanged.
const std::string& ClientSocket::LastError() const { return impl_->lastError; }

} // namespace platform
