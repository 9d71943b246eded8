#pragma once
// Blocking HTTP requests on libcurl: a GET into memory or into a file, and a
// multipart form POST.
//
// Every request is bounded: a connect time-out, an idle time-out (no byte
// moving either way) and a total time-out, and a cap on the reply body, so a
// stalled or flooding server can neither freeze the caller nor fill its
// memory. A name lookup that never answers ends at the connect or total
// time-out too: the lookup is left to give up by itself, not waited for. The
// caller's progress callback runs often (also while nothing arrives), so the
// user-interface thread can keep its display loop going during a transfer,
// and it can stop the transfer.
//
// The rules a caller can rely on:
//   - only http and https; TLS always checks the peer's certificate and host
//     name, against the system's authorities or a CA file (a private server,
//     the tests);
//   - a GET follows a few redirects, to http or https only, never from https
//     down to http; a POST follows none (a redirect reply is then an error);
//   - a reply status outside 2xx is an error, whatever its body;
//   - a GET into a file writes the file only after a complete 2xx reply, by a
//     temporary file renamed over the target: a failed transfer leaves the old
//     file as it was and no partial one;
//   - error texts name the server and the path, never the user, password or
//     query of the URL, nor a value of the form.
//
// The time-outs use the steady clock, not the program's replaceable clock: a
// network wait is real time even when a test has stopped the program's clock.

#include "platform/core/text.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class HttpError {
    None,
    BadRequest, // an URL the client refuses (empty, malformed, another scheme)
    Connect,    // the name lookup or the connection failed
    Timeout,    // the connect, idle or total time-out expired
    Tls,        // the TLS handshake failed or the certificate was refused
    Status,     // the reply's status is outside 2xx
    TooLarge,   // the reply body is, or was announced, over the cap
    Redirect,   // a redirect that the rules refuse, or too many of them
    Aborted,    // the progress callback stopped the transfer
    File,       // a local file could not be read or written
    Transfer,   // the connection broke or the reply was malformed
};

// The state of the transfer of the reply's body.
struct HttpProgress {
    int64_t received = 0;  // bytes of the body received so far
    int64_t expected = -1; // the length the server announced, -1 when none
    // The headers of the reply that carries the body have arrived: from then
    // on expected holds its final value.
    bool replyStarted = false;
};

struct HttpOptions {
    int connectTimeoutMs = 10000;
    int idleTimeoutMs = 30000;
    int totalTimeoutMs = 10 * 60 * 1000;
    int64_t maxBodyBytes = 64 << 20;
    int maxRedirects = 5;
    // A file of trusted authorities (PEM) that replaces the system's; empty:
    // the process default (SetHttpDefaultCaFile), else the system's.
    WideString caFile;
    // Called about every kHttpProgressIntervalMs while the request runs,
    // whether bytes arrive or not; answering false stops the transfer.
    std::function<bool(const HttpProgress&)> progress;
};

inline constexpr int kHttpProgressIntervalMs = 25;

struct HttpResult {
    HttpError error = HttpError::None;
    int status = 0;      // status of the last reply, 0 when none came
    std::string message; // what failed, empty on success
    bool Ok() const { return error == HttpError::None; }
};

// One part of a multipart/form-data body.
struct HttpFormField {
    std::string name;
    std::string value;    // the bytes sent, as they are (no charset is named)
    WideString filePath;  // when not empty, the content is this file's
    std::string fileName; // the file name announced for a file part
    std::string contentType;
    bool eightBit = false; // the part says "Content-Transfer-Encoding: 8bit"
};

// GET: the body of a 2xx reply in body (emptied first; left empty on error).
HttpResult HttpGet(const std::string& url, std::string& body, const HttpOptions& options = {});
// GET into a file: written (replacing any old file) only after a complete
// 2xx reply. The file's folder must exist.
HttpResult HttpGetToFile(const std::string& url, const WideString& path,
                         const HttpOptions& options = {});
// POST of a multipart form, parts in the given order; the reply body of a
// 2xx reply in reply. File parts are read before anything is sent.
HttpResult HttpPostForm(const std::string& url, const std::vector<HttpFormField>& form,
                        std::string& reply, const HttpOptions& options = {});

// The CA file used by requests that name none; empty restores the system's
// authorities. Set once at start-up from the program's settings.
void SetHttpDefaultCaFile(const WideString& path);
WideString HttpDefaultCaFile();

// The URL without user, password, query or fragment, for messages; the text
// "(invalid URL)" when it cannot be read.
std::string HttpUrlForDisplay(const std::string& url);

} // namespace platform
