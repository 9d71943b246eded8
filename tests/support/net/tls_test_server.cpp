/*
 * Makes a private certificate authority and a server certificate by running the openssl command in
 * child shells inside the test's folder, then starts "openssl s_server" as a lasting child that
 * serves the www subfolder. Spawn forks a shell with its output redirected, and Reap waits for a
 * child until a deadline, then kills it. The constructor stops at the first failed step with
 * error_ set and port_ still 0, so Running() is false. The port is read back from the server's
 * log, and the destructor ends the child by its pid.
 */
#include "tests/support/net/tls_test_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace nettest {

namespace {

using namespace std::chrono_literals;

std::string Native(const WideString& path) { return platform::Utf16ToUtf8(path); }

// Starts a child running the shell command in the folder, its output going
// to the file (or nowhere); answers its process id, -1 on failure.
pid_t Spawn(const std::string& command, const std::string& folder, const std::string& output) {
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 when fork fails; only the child goes on.
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test process
    if (::chdir(folder.c_str()) != 0)
        ::_exit(127);
    // O_TRUNC gives each start an empty log, so the port search never finds a stale line.
    const int out =
        ::open(output.empty() ? "/dev/null" : output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Standard input comes from /dev/null, so the child reads nothing of the test's own input.
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// Waits for the child within the time; kills it when it is late.
bool Reap(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // With WNOHANG, waitpid answers 0 while the child still runs.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // The kill and the blocking wait leave no zombie behind, even when the child was late.
    return false;
}

} // namespace

TlsTestServer::TlsTestServer(const std::string& subjectAltName, bool raw) {
    const std::string dir = Native(folder_.Path());
    folder_.MakeFolder(u"www");
    folder_.Write(u"server.ext", "subjectAltName=" + subjectAltName + "\n");
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const char* steps[] = {
        "openssl req -x509 %EC -keyout ca.key -out ca.pem -days 2 -subj '/CN=Loopback test CA'",
        "openssl req %EC -keyout server.key -out server.csr -subj '/CN=loopback test server'",
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
        "-days 2 -extfile server.ext",
    };
    for (const char* step : steps) {
        std::string command = step;
        // Only the first "%EC" is replaced; the third step has none, and find answers npos.
        const size_t at = command.find("%EC");
        if (at != std::string::npos)
            command.replace(at, 3, ec);
        if (!Run(command, dir))
            return;
    }
    const std::string log = dir + "server.log";
    pid_ = Spawn(std::string("exec openssl s_server -accept 127.0.0.1:0 -cert ../server.pem -key "
                             "../server.key -naccept 100 ") +
                     (raw ? "-HTTP" : "-WWW"),
                 dir + "www", log);
    if (pid_ < 0) {
        error_ = "cannot start openssl s_server";
        return;
    }
    // The server names its port in its first lines: "ACCEPT 127.0.0.1:<port>".
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
        // The log is opened again on each pass to see the lines written since the last one.
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            const size_t at = line.find("ACCEPT 127.0.0.1:");
            if (at != std::string::npos) {
                port_ = std::stoi(line.substr(at + 17));
                return;
            }
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is already reaped, so the destructor must not signal that pid.
            pid_ = -1;
            error_ = "openssl s_server ended at start";
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    error_ = "openssl s_server named no port";
}

TlsTestServer::~TlsTestServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        Reap(pid_, 2000ms, status);
    }
}

bool TlsTestServer::Run(const std::string& command, const std::string& folder) {
    const pid_t pid = Spawn(command, folder, "");
    int status = 0;
    // Success needs a normal exit with status 0 within 20 s; a killed or late step fails.
    if (pid < 0 || !Reap(pid, 20000ms, status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error_ = "failed: " + command;
        return false;
    }
    return true;
}

std::string TlsTestServer::Url(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

WideString TlsTestServer::CaFile() const { return folder_ / u"ca.pem"; }

void TlsTestServer::Serve(const std::string& name, const std::string& content) const {
    folder_.Write(u"www/" + platform::Utf8ToUtf16(name), content);
}

} // namespace nettest
