/*
 * Carries out blocking HTTP GETs and multipart POSTs through libcurl. Perform checks each URL and
 * builds a fresh easy handle per hop, whose callbacks share one Exchange of counters. RunExchange
 * drives that handle on a multi handle in a polling loop that enforces the total and idle
 * deadlines and calls the caller's progress callback. Perform then judges the status as a redirect
 * to check and follow, an error or success. Shared process state is the one-time library
 * initialisation and the default CA path behind a mutex; every message shows only ParseUrl's
 * display form, and library texts pass through Scrubbed.
 */
#include "platform/net/http.h"

#include "platform/core/files.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// curl_global_init must not run twice at once, so call_once lets the first request from any thread
// initialise the library exactly once.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Function-local statics avoid static initialisation order problems; this mutex guards
// DefaultCaFile for both the setter and the copy taken at the start of Perform.
std::mutex& CaMutex() {
    static std::mutex m;
    return m;
}
WideString& DefaultCaFile() {
    static WideString path;
    return path;
}

// The parts of an URL that matter here. display is the URL as messages show
// it: scheme, host, port and path only.
struct UrlParts {
    // False when parsing failed; every other field is then empty.
    bool valid = false;
    std::string scheme, display;
    // Texts that must never appear in a message, as written and decoded.
    std::vector<std::string> secrets;
};

// Owns one CURLU handle. h can be null when allocation fails, which ParseUrl checks before use.
struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
    // An absent part or any library error yields an empty string, so callers test for emptiness
    // rather than for failure.
    std::string Get(CURLUPart part, unsigned flags = 0) const {
        char* text = nullptr;
        if (curl_url_get(h, part, &text, flags) != CURLUE_OK || !text)
            return {};
        std::string s(text);
        curl_free(text);
        return s;
    }
};

UrlParts ParseUrl(const std::string& url) {
    UrlParts u;
    UrlHandle h;
    if (url.empty() || !h.h || curl_url_set(h.h, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return u;
    u.valid = true;
    u.scheme = h.Get(CURLUPART_SCHEME);
    u.display = u.scheme + "://" + h.Get(CURLUPART_HOST);
    const std::string port = h.Get(CURLUPART_PORT);
    if (!port.empty())
        u.display += ":" + port;
    u.display += h.Get(CURLUPART_PATH);
    for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_QUERY, CURLUPART_FRAGMENT,
                           CURLUPART_OPTIONS})
        for (unsigned flags : {0u, unsigned(CURLU_URLDECODE)}) {
            std::string s = h.Get(part, flags);
            // Texts shorter than three characters are not collected, so a one- or two-letter user
            // name is never blotted out of messages.
            if (s.size() >= 3)
                u.secrets.push_back(std::move(s));
        }
    return u;
}

bool IsWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// A text from the library (its error buffer) with every secret of the URL
// blotted out. The library does not echo those parts today; this keeps it so.
std::string Scrubbed(std::string text, const UrlParts& url) {
    // The next search starts just past the "***" that replaced the match, so a secret that itself
    // contains "***" cannot make this loop spin forever.
    for (const std::string& secret : url.secrets)
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    return text;
}

HttpResult Failure(HttpError error, const std::string& what, const std::string& display,
                   int status = 0) {
    HttpResult r;
    r.error = error;
    r.status = status;
    r.message = what + " (" + display + ")";
    return r;
}

// The counters of one request-and-reply exchange, shared with the library's
// callbacks.
struct Exchange {
    CURL* easy = nullptr;
    std::string* body = nullptr;
    int64_t maxBody = 0;
    int64_t bodyBytes = 0; // every reply's body counts against the cap
    // The Content-Length of the 2xx reply, or -1 when it announced none.
    int64_t expected = -1;
    bool replyStarted = false; // the 2xx reply's headers are in
    bool tooLarge = false;
    bool connected = false;
    SteadyClock::time_point lastActivity;

    // The status code of the reply currently being received, or 0 before any status line has
    // arrived.
    long Status() const {
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }
};

bool Is2xx(long status) { return status >= 200 && status < 300; }

// Runs once per header line. A lone CRLF or LF ends a header block. Only a 2xx block records the
// announced length and marks the reply as started; redirect and error headers pass through.
// Returning less than n makes the library abort the transfer, and tooLarge lets ErrorOf report
// that as TooLarge. For example, with a 64 MiB cap, an announced 100 MiB body is refused before
// any of it is read.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const size_t n = size * count;
    x.lastActivity = SteadyClock::now();
    const bool endOfHeaders =
        (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    if (endOfHeaders && Is2xx(x.Status())) {
        curl_off_t length = -1;
        curl_easy_getinfo(x.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        x.expected = length >= 0 ? length : -1;
        x.replyStarted = true;
        if (x.expected > x.maxBody) {
            x.tooLarge = true;
            return 0; // refused before a byte of the body is read
        }
    }
    return n;
}

// The cap is checked before appending: with bodyBytes 60, n 10 and maxBody 64, 70 exceeds 64 and
// the transfer aborts. Bytes of non-2xx bodies count toward the cap but are discarded, so body
// holds only 2xx content.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& x = *static_cast<Exchange*>(user);
    const size_t n = size * count;
    x.lastActivity = SteadyClock::now();
    if (x.bodyBytes + static_cast<int64_t>(n) > x.maxBody) {
        x.tooLarge = true;
        return 0;
    }
    x.bodyBytes += static_cast<int64_t>(n);
    if (Is2xx(x.Status()))
        x.body->append(data, n);
    return n;
}

// Called once the connection is made (or reused), before the request goes:
// from here on the idle time-out counts.
int OnConnected(void* user, char*, char*, int, int) {
    // Setting connected enables the idle check in RunExchange. Until then the lookup and connect
    // phases are bound only by the connect and total time-outs.
    auto& x = *static_cast<Exchange*>(user);
    x.connected = true;
    x.lastActivity = SteadyClock::now();
    return CURL_PREREQFUNC_OK;
}

// tooLarge is tested first because an abort from a callback comes back as a write error, which the
// switch would otherwise report as Transfer.
HttpError ErrorOf(CURLcode code, const Exchange& x) {
    if (x.tooLarge)
        return HttpError::TooLarge;
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return HttpError::BadRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return HttpError::Tls;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    default:
        return HttpError::Transfer;
    }
}

// Supplies the leading words of a failure message. ErrorOf never yields Status, Redirect, Aborted
// or File, so those fall back to the default.
const char* WhatOf(HttpError error) {
    switch (error) {
    case HttpError::BadRequest:
        return "Request refused";
    case HttpError::Connect:
        return "Connection failed";
    case HttpError::Timeout:
        return "Time-out";
    case HttpError::Tls:
        return "Secure connection refused";
    case HttpError::TooLarge:
        return "Reply too large";
    default:
        return "Transfer failed";
    }
}

// Deleters for unique_ptr, so every early return in Perform frees its handles. Locals die in
// reverse order, so the header list and the mime are freed before the easy handle.
struct EasyDeleter {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
struct MimeDeleter {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// Formats a duration for messages, for example 5000 becomes "5000 ms".
std::string Milliseconds(int ms) { return std::to_string(ms) + " ms"; }

// Runs one exchange on the multi interface, so that the loop wakes up at
// least every progress interval: the time-outs are checked and the caller's
// progress runs even while nothing arrives.
HttpResult RunExchange(Exchange& x, const HttpOptions& options, SteadyClock::time_point deadline,
                       const UrlParts& url, const char* errorBuffer) {
    // The multi handle is declared before any return path. The easy handle is removed from it
    // before the function returns, and only then does the unique_ptr clean the multi handle up.
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                &curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), x.easy) != CURLM_OK)
        return Failure(HttpError::Transfer, "Transfer failed: no transfer handle", url.display);

    const auto interval = std::chrono::milliseconds(kHttpProgressIntervalMs);
    const auto idle = std::chrono::milliseconds(options.idleTimeoutMs);
    // Starting one interval in the past makes the first pass report progress immediately.
    auto lastProgress = SteadyClock::now() - interval;
    bool startReported = false;
    curl_off_t lastUp = 0, lastDown = 0;
    HttpResult stopped;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            stopped = Failure(HttpError::Transfer, "Transfer failed", url.display);
            break;
        }
        // No running transfers means the exchange ended, successfully or not; its result is read
        // from the info queue after the loop.
        if (running == 0)
            break;
        const auto now = SteadyClock::now();
        curl_off_t up = 0, down = 0;
        curl_easy_getinfo(x.easy, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(x.easy, CURLINFO_SIZE_DOWNLOAD_T, &down);
        // Any change in the byte counts in either direction counts as activity, alongside the
        // timestamps the callbacks set.
        if (up != lastUp || down != lastDown) {
            lastUp = up;
            lastDown = down;
            x.lastActivity = now;
        }
        // The total deadline is checked before the idle limit, so when both have expired the
        // message names the total time-out.
        if (now >= deadline) {
            stopped = Failure(HttpError::Timeout,
                              "Time-out: no complete reply within " +
                                  Milliseconds(options.totalTimeoutMs),
                              url.display);
            break;
        }
        // The idle limit applies only after OnConnected, so a slow connect is judged by the
        // connect time-out instead.
        if (x.connected && now - x.lastActivity > idle) {
            stopped =
                Failure(HttpError::Timeout,
                        "Time-out: nothing received for " + Milliseconds(options.idleTimeoutMs),
                        url.display);
            break;
        }
        // Forces an immediate report when the 2xx headers arrive, so the caller learns the
        // expected length without waiting for the next interval.
        const bool justStarted = x.replyStarted && !startReported;
        if (options.progress && (now - lastProgress >= interval || justStarted)) {
            lastProgress = now;
            startReported = x.replyStarted;
            HttpProgress p;
            p.replyStarted = x.replyStarted;
            // Before the 2xx reply starts, only bytes from other replies have been counted, so
            // received is reported as 0.
            p.received = x.replyStarted ? x.bodyBytes : 0;
            p.expected = x.replyStarted ? x.expected : -1;
            if (!options.progress(p)) {
                stopped = Failure(HttpError::Aborted, "Transfer stopped", url.display);
                break;
            }
        }
        // Waits until there is socket activity or one interval has passed. This is what makes the
        // loop wake at least every kHttpProgressIntervalMs.
        curl_multi_poll(multi.get(), nullptr, 0, kHttpProgressIntervalMs, nullptr);
    }
    // Runs only when the loop itself did not stop. code stays CURLE_OK when the queue holds no
    // DONE message.
    if (stopped.error == HttpError::None) {
        CURLcode code = CURLE_OK;
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi.get(), &left))
            if (m->msg == CURLMSG_DONE)
                code = m->data.result;
        if (code != CURLE_OK || x.tooLarge) {
            const HttpError error = ErrorOf(code, x);
            // The error buffer starts zeroed, so a non-empty first byte means the library wrote
            // its more specific text there.
            std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
            if (error == HttpError::TooLarge)
                detail = "over " + std::to_string(x.maxBody) + " bytes";
            stopped = Failure(error, std::string(WhatOf(error)) + ": " + Scrubbed(detail, url),
                              url.display, static_cast<int>(x.Status()));
        }
    }
    curl_multi_remove_handle(multi.get(), x.easy);
    return stopped;
}

// Returns everything up to and including the last '/' of the SlashPath form: "d/f.txt" gives "d/",
// and a bare name gives "./".
WideString FolderOf(const WideString& path) {
    const WideString p = SlashPath(path);
    const size_t slash = p.rfind(u'/');
    return slash == WideString::npos ? WideString(u"./") : p.substr(0, slash + 1);
}

// Returns the text after the last '/' of the SlashPath form, in UTF-8.
std::string FileNameOf(const WideString& path) {
    const WideString p = SlashPath(path);
    const size_t slash = p.rfind(u'/');
    return Utf16ToUtf8(slash == WideString::npos ? p : p.substr(slash + 1));
}

// One request, following the redirects that a GET may follow. form is null
// for a GET.
HttpResult Perform(const std::string& url, const std::vector<HttpFormField>* form,
                   const std::vector<std::string>* fileContents, std::string& body,
                   const HttpOptions& options) {
    GlobalInit();
    // Emptied first, so every failure path, including the early ones, leaves body empty.
    body.clear();
    // One deadline serves all hops, so redirects share the total time-out.
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(options.totalTimeoutMs);
    // The default is copied once under the lock, so a concurrent SetHttpDefaultCaFile cannot
    // change it in the middle of a request.
    WideString caFile = options.caFile;
    if (caFile.empty()) {
        std::lock_guard<std::mutex> lock(CaMutex());
        caFile = DefaultCaFile();
    }
    std::string current = url;
    // redirects counts the hops already followed. With maxRedirects 5, the sixth redirect reply
    // arrives when redirects is 5 and fails.
    for (int redirects = 0;; ++redirects) {
        const UrlParts u = ParseUrl(current);
        if (!u.valid)
            return Failure(HttpError::BadRequest, "Request refused: not a valid URL",
                           "(invalid URL)");
        if (!IsWebScheme(u.scheme))
            return Failure(HttpError::BadRequest, "Request refused: only http and https are used",
                           u.display);

        // Each hop gets a new handle and a new Exchange, so the body cap and the activity counters
        // restart for each hop.
        std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
        if (!easy)
            return Failure(HttpError::Transfer, "Transfer failed: no transfer handle", u.display);
        CURL* e = easy.get();
        // Must outlive RunExchange, which reads it after the library has filled it.
        char errorBuffer[CURL_ERROR_SIZE] = {};
        Exchange x;
        x.easy = e;
        x.body = &body;
        x.maxBody = options.maxBodyBytes;
        x.lastActivity = SteadyClock::now();

        curl_easy_setopt(e, CURLOPT_URL, current.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // The library does not follow redirects itself; the loop below checks each target against
        // the rules before fetching it.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        // Stops the library from using signals for its time-outs, which matters in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // A name lookup runs on a thread of the library that cannot be
        // stopped; when the request ends first (a silent name server), the
        // library would wait for it on removing the transfer, far past the
        // limits. The thread is left behind instead: it ends, and frees what
        // it holds, when the system's lookup gives up by itself.
        curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
        // Makes the library itself refuse an over-cap announced size. That arrives as
        // CURLE_FILESIZE_EXCEEDED, which ErrorOf maps to TooLarge.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(options.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 requires the certificate to match the host name.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        const std::string ca = Utf16ToUtf8(caFile);
        // Without a CA file the library uses its default authorities.
        if (!ca.empty())
            curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &x);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &x);
        curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &OnConnected);
        curl_easy_setopt(e, CURLOPT_PREREQDATA, &x);

        std::unique_ptr<curl_mime, MimeDeleter> mime;
        std::unique_ptr<curl_slist, ListDeleter> headers;
        // A file part takes the content pre-read at the same index, so fileContents must run
        // parallel to form.
        if (form) {
            mime.reset(curl_mime_init(e));
            for (size_t i = 0; i < form->size(); ++i) {
                const HttpFormField& f = (*form)[i];
                curl_mimepart* part = curl_mime_addpart(mime.get());
                curl_mime_name(part, f.name.c_str());
                const std::string& data = f.filePath.empty() ? f.value : (*fileContents)[i];
                curl_mime_data(part, data.data(), data.size());
                // A file part without a fileName announces its file's own name.
                const std::string fileName =
                    f.fileName.empty() && !f.filePath.empty() ? FileNameOf(f.filePath) : f.fileName;
                if (!fileName.empty())
                    curl_mime_filename(part, fileName.c_str());
                if (!f.contentType.empty())
                    curl_mime_type(part, f.contentType.c_str());
                if (f.eightBit)
                    curl_mime_encoder(part, "8bit");
            }
            curl_easy_setopt(e, CURLOPT_MIMEPOST, mime.get());
            // The body goes at once, without waiting for a "100 Continue"
            // that some servers never send.
            headers.reset(curl_slist_append(nullptr, "Expect:"));
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
        }

        HttpResult r = RunExchange(x, options, deadline, u, errorBuffer);
        // A failed exchange may already have appended part of a 2xx body, so that partial body is
        // dropped.
        if (!r.Ok()) {
            body.clear();
            return r;
        }
        const long status = x.Status();
        // Other 3xx codes, such as 300 or 304, are not followed and fail below as status errors.
        const bool redirect =
            status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        if (redirect) {
            body.clear();
            const int code = static_cast<int>(status);
            if (form)
                return Failure(HttpError::Redirect, "Redirect not followed for a form", u.display,
                               code);
            char* location = nullptr;
            // The library resolves the location to an absolute URL stored in e. e is destroyed at
            // the end of this pass, which is why the text is copied into current below.
            curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
            if (!location)
                return Failure(HttpError::Status,
                               "HTTP status " + std::to_string(code) + " without a location",
                               u.display, code);
            if (redirects >= options.maxRedirects)
                return Failure(HttpError::Redirect, "Too many redirects", u.display, code);
            const UrlParts next = ParseUrl(location);
            if (!next.valid || !IsWebScheme(next.scheme))
                return Failure(HttpError::Redirect,
                               "Redirect to an address other than http(s) refused", u.display,
                               code);
            // Only a downgrade is refused; moving from http to https is allowed.
            if (u.scheme == "https" && next.scheme == "http")
                return Failure(HttpError::Redirect, "Redirect from https to http refused",
                               u.display, code);
            current = location;
            continue;
        }
        // For example, a 404 becomes a Status error carrying 404, and its body is discarded.
        if (!Is2xx(status)) {
            body.clear();
            return Failure(HttpError::Status, "HTTP status " + std::to_string(status), u.display,
                           static_cast<int>(status));
        }
        // A success carries an empty message and the final status.
        HttpResult ok;
        ok.status = static_cast<int>(status);
        return ok;
    }
}

} // namespace

HttpResult HttpGet(const std::string& url, std::string& body, const HttpOptions& options) {
    return Perform(url, nullptr, nullptr, body, options);
}

// The folder is checked before any network traffic. The body is held in memory, up to the cap, and
// written only after a complete 2xx reply. A failed write keeps the reply's status.
HttpResult HttpGetToFile(const std::string& url, const WideString& path,
                         const HttpOptions& options) {
    const std::string display = HttpUrlForDisplay(url);
    if (path.empty() || !DirectoryExists(FolderOf(path)))
        return Failure(HttpError::File, "No folder for the file " + FileNameOf(path), display);
    std::string body;
    HttpResult r = Perform(url, nullptr, nullptr, body, options);
    if (r.Ok() && !WriteFileReplacing(path, body))
        return Failure(HttpError::File, "The file " + FileNameOf(path) + " could not be written",
                       display, r.status);
    return r;
}

HttpResult HttpPostForm(const std::string& url, const std::vector<HttpFormField>& form,
                        std::string& reply, const HttpOptions& options) {
    // reply is emptied first, so a failed file read leaves it empty.
    reply.clear();
    // Runs parallel to form; entries for non-file fields stay empty. All files are read before any
    // connection is opened.
    std::vector<std::string> contents(form.size());
    for (size_t i = 0; i < form.size(); ++i)
        if (!form[i].filePath.empty() && !ReadWholeFile(form[i].filePath, contents[i]))
            return Failure(HttpError::File,
                           "The file " + FileNameOf(form[i].filePath) + " could not be read",
                           HttpUrlForDisplay(url));
    return Perform(url, &form, &contents, reply, options);
}

// Affects requests that start afterwards, because Perform copies the path when it begins.
void SetHttpDefaultCaFile(const WideString& path) {
    std::lock_guard<std::mutex> lock(CaMutex());
    DefaultCaFile() = path;
}

WideString HttpDefaultCaFile() {
    std::lock_guard<std::mutex> lock(CaMutex());
    return DefaultCaFile();
}

// Gives the same display form used in messages, so failures reported before Perform match the ones
// Perform builds.
std::string HttpUrlForDisplay(const std::string& url) {
    const UrlParts u = ParseUrl(url);
    return u.valid ? u.display : "(invalid URL)";
}

} // namespace platform
