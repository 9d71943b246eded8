#pragma once
// An HTTP/1.1 server on 127.0.0.1 inside the test process, for the tests of
// the HTTP client and of the code that calls it.
//
// Each path gets a scripted reply: a status and a body, announced by its
// length, by none (the body ends when the connection closes) or sent in
// chunks; optional pauses (before the reply, between pieces of the body, a
// stall in the middle), a close in the middle of the body, redirects. Every
// request is recorded, multipart form bodies cut into their parts.
//
// The server runs on its own threads and never waits without a bound: a
// stall ends when the client leaves or the server stops, and the server stops
// by itself when its lifetime is over, so a failing test cannot hang on it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nettest {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpTestReply {
    enum class Framing {
        Length,  // Content-Length
        None,    // no length: the body ends with the connection
        Chunked, // Transfer-Encoding: chunked
    };
    static constexpr size_t kNever = std::numeric_limits<size_t>::max();

    int status = 200;
    std::string body;
    HeaderList headers; // sent as they are, before the framing headers
    Framing framing = Framing::Length;
    int64_t announcedLength = -1; // a Content-Length other than the body's
    size_t closeAfter = kNever;   // close once this many body bytes are sent
    int headerDelayMs = 0;        // pause before anything is sent
    size_t stallAfter = kNever;   // stall once this many body bytes are sent
    int stallMs = -1;             // the stall's length; -1 until the client leaves
    size_t pieceSize = 0;         // the body in pieces of this size...
    int pieceDelayMs = 0;         // ...with this pause after each

    static HttpTestReply Ok(std::string body);
    static HttpTestReply Status(int status, std::string body = {});
    static HttpTestReply Redirect(int status, std::string location);
};

struct HttpTestPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string transferEncoding;
    HeaderList headers;
    std::string body;
};

struct HttpTestRequest {
    std::string method;
    std::string target; // as sent: path and query
    std::string path;   // without the query
    HeaderList headers;
    std::string body;
    std::vector<HttpTestPart> parts; // a multipart/form-data body, cut

    // The first header of that name (any case); empty when none.
    std::string Header(std::string_view name) const;
    const HttpTestPart* Part(std::string_view name) const;
    std::vector<std::string> PartNames() const;
};

class LoopbackHttpServer {
public:
    explicit LoopbackHttpServer(int lifetimeMs = 30000);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path = "/") const;

    // The reply to requests for the path (the query does not count). Paths
    // without a reply answer 404.
    void Serve(const std::string& path, HttpTestReply reply);
    // Answers every request instead of the paths' replies.
    void SetHandler(std::function<HttpTestReply(const HttpTestRequest&)> handler);

    std::vector<HttpTestRequest> Requests() const;
    size_t RequestCount() const;
    // Connections accepted, including those that sent no complete request.
    size_t ConnectionCount() const;

    // Ends every connection and stalls; the destructor does it too.
    void Stop();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Cuts a multipart body; empty when the boundary is not found.
std::vector<HttpTestPart> ParseMultipart(std::string_view contentType, std::string_view body);

} // namespace nettest
