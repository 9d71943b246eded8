#pragma once
// An HTTPS server on 127.0.0.1 for the TLS tests: a private certificate
// authority and a server certificate made with the openssl command, served by
// "openssl s_server" from a folder of the test's own.
//
// The files of Www() are served by name. In raw mode each file holds a whole
// reply (status line, headers, blank line, body), so a test can script a
// redirect; otherwise each file is the body of a 200 reply.
//
// The server is a child process: it accepts a bounded number of connections,
// dies with the test process, and the destructor ends it by its process id.

#include "platform/core/text.h"
#include "tests/support/temp_folder.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace nettest {

class TlsTestServer {
public:
    // subjectAltName names the server in its certificate, as openssl writes
    // it: "IP:127.0.0.1" matches the URLs of Url(), "DNS:example.invalid"
    // does not.
    explicit TlsTestServer(const std::string& subjectAltName = "IP:127.0.0.1", bool raw = false);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    // False when a step failed; Error() says which.
    bool Running() const { return port_ > 0; }
    const std::string& Error() const { return error_; }

    int Port() const { return port_; }
    // "https://127.0.0.1:<port>" followed by the path.
    std::string Url(std::string_view path) const;
    // The authority's certificate, for the client's CA file.
    WideString CaFile() const;
    // Writes a file to serve.
    void Serve(const std::string& name, const std::string& content) const;

private:
    bool Run(const std::string& command, const std::string& folder);

    TestFolder folder_;
    std::string error_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace nettest
