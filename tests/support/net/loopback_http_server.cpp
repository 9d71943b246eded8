/*
 * Serves scripted HTTP replies on loopback: an acceptor thread polls the listening socket and
 * starts one worker thread per connection. Each worker reads one request (the head, then a chunked
 * or Content-Length body), records it, takes a reply from the handler or the route table, and
 * writes it with that reply's framing, pauses and cuts. The shared tables live in State behind one
 * mutex, and one StopSignal bounds every read, send and stall. Stop joins the acceptor before the
 * workers, so no worker can be added after the list is taken.
 */
#include "tests/support/net/loopback_http_server.h"

#include "tests/support/net/loopback_socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace nettest {

namespace {

// Past these sizes ReadUntil gives up and the connection closes with no reply.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxRequestBody = 64 * 1024 * 1024;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips spaces and tabs at both ends, and a carriage return only at the end.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The name is compared in any case and the first match wins, so a repeated header answers its
// first value.
std::string FindHeader(const HeaderList& headers, std::string_view name) {
    const std::string wanted = Lower(name);
    for (const auto& [key, value] : headers)
        if (Lower(key) == wanted)
            return value;
    return {};
}

// The header lines of a head (after its first line, if skipFirst).
HeaderList ParseHeaders(std::string_view head, bool skipFirst) {
    HeaderList headers;
    size_t pos = 0;
    bool first = skipFirst;
    // Lines are split at CRLF, with a last line lacking CRLF running to the end; a line without a
    // colon is skipped.
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = head.size();
        const std::string_view line = head.substr(pos, end - pos);
        pos = end + 2;
        if (first) {
            first = false;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                 std::string(Trim(line.substr(colon + 1))));
    }
    return headers;
}

// The value of a parameter (name=value or name="value") of a header value.
std::string HeaderParameter(std::string_view value, std::string_view name) {
    const std::string lower = Lower(value);
    const std::string key = Lower(name) + "=";
    size_t at = 0;
    while ((at = lower.find(key, at)) != std::string::npos) {
        // The match must start the value or follow ';' or a space, so for `form-data;
        // filename="b"; name="a"` the search for name= skips the hit inside filename= (preceded by
        // 'e') and finds name="a". Offsets found in the lower-cased copy apply to value because
        // lowering keeps the length, so the answer keeps its case.
        if (at == 0 || lower[at - 1] == ';' || lower[at - 1] == ' ') {
            std::string_view rest = value.substr(at + key.size());
            if (!rest.empty() && rest.front() == '"') {
                rest.remove_prefix(1);
                // A quoted value runs to the next quote, with no escapes; an unquoted one runs to
                // the next ';'.
                return std::string(rest.substr(0, rest.find('"')));
            }
            return std::string(Trim(rest.substr(0, rest.find(';'))));
        }
        at += key.size();
    }
    return {};
}

const char* ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        // Any other status gets this generic reason phrase.
        return "Status";
    }
}

} // namespace

HttpTestReply HttpTestReply::Ok(std::string body) {
    HttpTestReply r;
    r.body = std::move(body);
    return r;
}

HttpTestReply HttpTestReply::Status(int status, std::string body) {
    HttpTestReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// With the default framing a redirect carries an empty body announced as Content-Length 0.
HttpTestReply HttpTestReply::Redirect(int status, std::string location) {
    HttpTestReply r;
    r.status = status;
    r.headers.emplace_back("Location", std::move(location));
    return r;
}

std::string HttpTestRequest::Header(std::string_view name) const {
    return FindHeader(headers, name);
}

// Names are compared exactly, case included; null when no part has the name.
const HttpTestPart* HttpTestRequest::Part(std::string_view name) const {
    for (const HttpTestPart& p : parts)
        if (p.name == name)
            return &p;
    return nullptr;
}

std::vector<std::string> HttpTestRequest::PartNames() const {
    std::vector<std::string> names;
    for (const HttpTestPart& p : parts)
        names.push_back(p.name);
    return names;
}

// A part begins after a "--boundary" line, its head ends at the first blank line, and its body
// ends before the CRLF that precedes the next delimiter. For boundary b, "--b\r\nH:
// v\r\n\r\nxy\r\n--b--" gives one part with body "xy". Cutting stops at the closing delimiter or
// at the first part it cannot frame, keeping the parts already cut.
std::vector<HttpTestPart> ParseMultipart(std::string_view contentType, std::string_view body) {
    std::vector<HttpTestPart> parts;
    const std::string boundary = HeaderParameter(contentType, "boundary");
    if (boundary.empty())
        return parts;
    const std::string delimiter = "--" + boundary;
    size_t pos = body.find(delimiter);
    while (pos != std::string_view::npos) {
        pos += delimiter.size();
        if (body.substr(pos, 2) == "--")
            break; // the closing delimiter
        pos = body.find("\r\n", pos);
        if (pos == std::string_view::npos)
            break;
        pos += 2;
        const size_t headEnd = body.find("\r\n\r\n", pos);
        const size_t next = body.find("\r\n" + delimiter, pos);
        if (headEnd == std::string_view::npos || next == std::string_view::npos || headEnd > next)
            break;
        HttpTestPart part;
        part.headers = ParseHeaders(body.substr(pos, headEnd - pos), false);
        const std::string disposition = FindHeader(part.headers, "Content-Disposition");
        part.name = HeaderParameter(disposition, "name");
        part.fileName = HeaderParameter(disposition, "filename");
        part.contentType = FindHeader(part.headers, "Content-Type");
        part.transferEncoding = FindHeader(part.headers, "Content-Transfer-Encoding");
        part.body = std::string(body.substr(headEnd + 4, next - headEnd - 4));
        parts.push_back(std::move(part));
        // pos lands on the next delimiter, just past its leading CRLF, and the loop top steps over
        // it.
        pos = next + 2;
    }
    return parts;
}

// The acceptor and the workers hold a raw pointer to State; this is sound because Stop joins them
// all before the destructor finishes.
struct LoopbackHttpServer::State {
    explicit State(int lifetimeMs) : stop(lifetimeMs) {}

    StopSignal stop;
    int listenFd = -1;
    int port = 0;
    std::thread acceptor;
    mutable std::mutex mutex;
    std::vector<std::thread> workers;
    std::map<std::string, HttpTestReply> routes;
    std::function<HttpTestReply(const HttpTestRequest&)> handler;
    std::vector<HttpTestRequest> requests;
    // Counted at accept, before any request is read.
    size_t connections = 0;

    void Accept() {
        while (!stop.Stopped()) {
            // Polling in 20 ms slices lets the loop see the stop signal within that time; a failed
            // accept simply retries.
            if (!WaitReadable(listenFd, 20))
                continue;
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // workers grows under the mutex because Stop swaps the list out from another thread.
            std::lock_guard<std::mutex> lock(mutex);
            ++connections;
            // The worker owns fd and closes it after Handle, however Handle returns.
            workers.emplace_back([this, fd] {
                Handle(fd);
                ::close(fd);
            });
        }
    }

    // Reads until `enough` holds; false when the peer left, the text grew
    // over the limit or the server stopped.
    bool ReadUntil(int fd, std::string& data, const std::function<bool()>& enough, size_t limit) {
        char buffer[16384];
        while (!enough()) {
            // The limit is checked before each read, so the text may pass it by up to one 16 KiB
            // read before the next check fails.
            if (stop.Stopped() || data.size() > limit)
                return false;
            if (!WaitReadable(fd, 20))
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            data.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    bool ReadRequest(int fd, HttpTestRequest& request) {
        std::string data;
        // The head is read up to the blank line; any bytes after it already belong to the body and
        // stay in rest.
        if (!ReadUntil(
                fd, data, [&] { return data.find("\r\n\r\n") != std::string::npos; }, kMaxHead))
            return false;
        const size_t headEnd = data.find("\r\n\r\n");
        const std::string head = data.substr(0, headEnd);
        std::string rest = data.substr(headEnd + 4);
        const std::string firstLine = head.substr(0, head.find("\r\n"));
        // The request line's first and last spaces bound the target, so a line with a single space
        // is refused.
        const size_t s1 = firstLine.find(' '), s2 = firstLine.rfind(' ');
        if (s1 == std::string::npos || s2 == s1)
            return false;
        request.method = firstLine.substr(0, s1);
        request.target = firstLine.substr(s1 + 1, s2 - s1 - 1);
        request.path = request.target.substr(0, request.target.find('?'));
        request.headers = ParseHeaders(head, true);

        // A client that sent Expect: 100-continue waits for this answer before sending its body.
        if (Lower(request.Header("Expect")) == "100-continue" &&
            !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", stop))
            return false;
        if (Lower(request.Header("Transfer-Encoding")).find("chunked") != std::string::npos) {
            // Chunks: a hexadecimal size line, the bytes, CRLF; size 0 ends.
            size_t pos = 0;
            for (;;) {
                if (!ReadUntil(
                        fd, rest, [&] { return rest.find("\r\n", pos) != std::string::npos; },
                        kMaxRequestBody))
                    return false;
                const size_t lineEnd = rest.find("\r\n", pos);
                // stoul stops at the first character that is not a hex digit, so chunk extensions
                // after ';' are ignored.
                const size_t size = std::stoul(rest.substr(pos, lineEnd - pos), nullptr, 16);
                if (size == 0)
                    break;
                // need is the offset just past this chunk's data and its CRLF: with pos 0 and the
                // line "5\r\n", lineEnd is 1, size 5, and need is 1 + 2 + 5 + 2 = 10.
                const size_t need = lineEnd + 2 + size + 2;
                if (!ReadUntil(
                        fd, rest, [&] { return rest.size() >= need; }, kMaxRequestBody))
                    return false;
                request.body += rest.substr(lineEnd + 2, size);
                pos = need;
            }
        } else {
            const std::string lengthText = request.Header("Content-Length");
            // Without a Content-Length the body is empty.
            const size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
            // An announced length over the cap is refused before any wait.
            if (length > kMaxRequestBody ||
                !ReadUntil(
                    fd, rest, [&] { return rest.size() >= length; }, kMaxRequestBody))
                return false;
            // Bytes past the announced length are dropped, since each connection carries a single
            // request.
            request.body = rest.substr(0, length);
        }
        const std::string type = request.Header("Content-Type");
        if (Lower(type).rfind("multipart/", 0) == 0)
            request.parts = ParseMultipart(type, request.body);
        return true;
    }

    // The handler is copied under the mutex and called after it is released, so a handler may take
    // its time or call the server's own locking methods without deadlock; route replies are copied
    // while the lock is held.
    HttpTestReply ReplyTo(const HttpTestRequest& request) {
        std::function<HttpTestReply(const HttpTestRequest&)> answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(request);
            if (!handler) {
                const auto it = routes.find(request.path);
                return it != routes.end() ? it->second : HttpTestReply::Status(404, "not found");
            }
            answer = handler;
        }
        return answer(request);
    }

    // Waits for the stall's length, or until the client leaves.
    bool Stall(int fd, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // A negative ms never ends by time, so the stall lasts until the client leaves or the
        // server stops; true only when the time ran out.
        while (ms < 0 || std::chrono::steady_clock::now() < end) {
            if (stop.Stopped() || PeerClosed(fd))
                return false;
            stop.Sleep(10);
        }
        return true;
    }

    void Handle(int fd) {
        HttpTestRequest request;
        if (!ReadRequest(fd, request))
            return;
        const HttpTestReply reply = ReplyTo(request);
        // A stall cut short ends the connection before any byte is sent.
        if (reply.headerDelayMs > 0 && !Stall(fd, reply.headerDelayMs))
            return;
        using Framing = HttpTestReply::Framing;
        std::string head =
            "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonOf(reply.status) + "\r\n";
        for (const auto& [key, value] : reply.headers)
            head += key + ": " + value + "\r\n";
        // Length framing announces announcedLength when it is set, else the body's size; None
        // sends no length, so the client reads until the close.
        if (reply.framing == Framing::Length)
            head += "Content-Length: " +
                    std::to_string(reply.announcedLength >= 0
                                       ? reply.announcedLength
                                       : static_cast<int64_t>(reply.body.size())) +
                    "\r\n";
        else if (reply.framing == Framing::Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        // Every reply closes its connection, which is also what ends a None-framed body.
        head += "Connection: close\r\n\r\n";
        if (!SendAll(fd, head, stop))
            return;

        // A closeAfter below the body's size cuts it: a 100-byte body with closeAfter 40 sends 40
        // bytes and then closes.
        const size_t limit = std::min(reply.body.size(), reply.closeAfter);
        bool stalled = false;
        size_t pos = 0;
        // The second condition lets the stall run when stallAfter equals the bytes to send
        // (including 0): the loop comes back once more at that point, stalls, and then ends.
        while (pos < limit || (!stalled && pos == reply.stallAfter)) {
            if (!stalled && pos == reply.stallAfter) {
                stalled = true;
                if (!Stall(fd, reply.stallMs))
                    return;
                continue;
            }
            size_t end = limit;
            if (reply.pieceSize > 0)
                end = std::min(end, pos + reply.pieceSize);
            // A piece never crosses stallAfter, so the stall starts after exactly that many bytes:
            // pieceSize 10 with stallAfter 15 sends 10 bytes, then 5, stalls, then goes on in
            // pieces of 10.
            if (!stalled && reply.stallAfter > pos)
                end = std::min(end, reply.stallAfter);
            std::string piece = reply.body.substr(pos, end - pos);
            if (reply.framing == Framing::Chunked) {
                char size[32];
                // Each piece becomes one chunk, its size written in lowercase hex.
                std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                piece = size + piece + "\r\n";
            }
            if (!SendAll(fd, piece, stop))
                return;
            pos = end;
            // No pause follows the last piece.
            if (reply.pieceDelayMs > 0 && pos < limit && !stop.Sleep(reply.pieceDelayMs))
                return;
        }
        // A close in the middle of the body sends no chunked terminator.
        if (limit == reply.body.size() && reply.framing == Framing::Chunked &&
            !SendAll(fd, "0\r\n\r\n", stop))
            return;
        ::shutdown(fd, SHUT_WR);
        // Let the client read everything before the socket goes.
        WaitReadable(fd, 200);
    }
};

// If ListenLoopback fails, the port stays 0 and no acceptor starts.
LoopbackHttpServer::LoopbackHttpServer(int lifetimeMs)
    : state_(std::make_shared<State>(lifetimeMs)) {
    state_->listenFd = ListenLoopback(state_->port);
    if (state_->listenFd >= 0)
        state_->acceptor = std::thread([s = state_.get()] { s->Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer() { Stop(); }

// Signals first, then joins the acceptor so the worker list can no longer grow. It takes that list
// under the mutex and joins the workers outside it, because a worker locks the same mutex in
// ReplyTo. A second call finds nothing left to join or close.
void LoopbackHttpServer::Stop() {
    State& s = *state_;
    s.stop.Stop();
    if (s.acceptor.joinable())
        s.acceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        workers.swap(s.workers);
    }
    for (std::thread& t : workers)
        t.join();
    if (s.listenFd >= 0) {
        ::close(s.listenFd);
        s.listenFd = -1;
    }
}

int LoopbackHttpServer::Port() const { return state_->port; }

std::string LoopbackHttpServer::Url(std::string_view path) const {
    // The IPv4 loopback literal needs no name lookup; path is appended as given.
    return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

void LoopbackHttpServer::Serve(const std::string& path, HttpTestReply reply) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Replaces any earlier reply for the same path.
    state_->routes[path] = std::move(reply);
}

void LoopbackHttpServer::SetHandler(std::function<HttpTestReply(const HttpTestRequest&)> handler) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Setting an empty function brings back the route table.
    state_->handler = std::move(handler);
}

std::vector<HttpTestRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Returns a copy, so a test can read it while workers keep appending.
    return state_->requests;
}

size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->requests.size();
}

size_t LoopbackHttpServer::ConnectionCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->connections;
}

} // namespace nettest
