// The blocking HTTP client against the loopback server of the test support:
// outcomes, bounds, redirects, forms and TLS.

#include "platform/net/http.h"

#include "platform/core/files.h"
#include "tests/support/net/hung_name_lookup.h"
#include "tests/support/net/loopback_http_server.h"
#include "tests/support/net/loopback_tcp_server.h"
#include "tests/support/net/tls_test_server.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using nettest::HttpTestReply;
using nettest::LoopbackHttpServer;
using platform::HttpError;
using platform::HttpOptions;
using Framing = HttpTestReply::Framing;

std::string Body(size_t size) {
    std::string s;
    for (size_t i = 0; s.size() < size; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

// Options with short bounds, so the failing cases end quickly.
HttpOptions Quick() {
    HttpOptions o;
    o.connectTimeoutMs = 1000;
    o.idleTimeoutMs = 300;
    o.totalTimeoutMs = 5000;
    return o;
}

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

// A reply as the server frames it, and what the client makes of it.
TEST(HttpGet, OutcomesOfTheReply) {
    struct Case {
        const char* name;
        HttpTestReply reply;
        HttpError error;
        int status;
        std::string body;
    };
    const std::string text = Body(5000);
    auto framed = [&](Framing f) {
        HttpTestReply r = HttpTestReply::Ok(text);
        r.framing = f;
        return r;
    };
    auto sliced = [&](Framing f) {
        HttpTestReply r = framed(f);
        r.pieceSize = 700;
        r.pieceDelayMs = 5;
        return r;
    };
    auto cut = [&](Framing f) {
        HttpTestReply r = framed(f);
        r.closeAfter = 1000;
        return r;
    };
    HttpTestReply overAnnounced = framed(Framing::Length);
    overAnnounced.announcedLength = 6000;
    const Case cases[] = {
        {"length", framed(Framing::Length), HttpError::None, 200, text},
        {"no length", framed(Framing::None), HttpError::None, 200, text},
        {"chunked", framed(Framing::Chunked), HttpError::None, 200, text},
        {"length in pieces", sliced(Framing::Length), HttpError::None, 200, text},
        {"chunked in pieces", sliced(Framing::Chunked), HttpError::None, 200, text},
        {"empty 204", HttpTestReply::Status(204), HttpError::None, 204, ""},
        {"404 with a page", HttpTestReply::Status(404, "<html>200 OK</html>"), HttpError::Status,
         404, ""},
        {"500", HttpTestReply::Status(500, "oops"), HttpError::Status, 500, ""},
        {"300 is no redirect", HttpTestReply::Status(300, "choose"), HttpError::Status, 300, ""},
        {"closed inside the length", cut(Framing::Length), HttpError::Transfer, 200, ""},
        {"closed inside the chunks", cut(Framing::Chunked), HttpError::Transfer, 200, ""},
        {"length announced beyond the body", overAnnounced, HttpError::Transfer, 200, ""},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/file", c.reply);
        std::string body = "stale";
        const platform::HttpResult r = platform::HttpGet(server.Url("/file"), body, Quick());
        EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(body == c.body) << c.name << ": " << body.size() << " bytes";
        EXPECT_EQ(r.Ok(), r.message.empty()) << c.name;
    }
}

TEST(HttpGet, RefusesAddressesOutsideHttpWithoutAnyRequest) {
    LoopbackHttpServer server;
    const std::string port = std::to_string(server.Port());
    for (const std::string& url :
         {std::string(), std::string("not an url"), "ftp://127.0.0.1:" + port + "/x",
          std::string("file:///etc/passwd"), "gopher://127.0.0.1:" + port + "/"}) {
        std::string body;
        const platform::HttpResult r = platform::HttpGet(url, body, Quick());
        EXPECT_EQ(r.error, HttpError::BadRequest) << url << ": " << r.message;
    }
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

TEST(HttpGet, ConnectionFailuresAreBoundedAndNamed) {
    std::string body;
    platform::HttpResult r = platform::HttpGet(
        "http://127.0.0.1:" + std::to_string(nettest::RefusingPort()) + "/", body, Quick());
    EXPECT_EQ(r.error, HttpError::Connect) << r.message;
    EXPECT_EQ(r.status, 0);

    nettest::BlackHoleListener hole;
    HttpOptions o = Quick();
    o.connectTimeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    r = platform::HttpGet("http://127.0.0.1:" + std::to_string(hole.Port()) + "/", body, o);
    EXPECT_EQ(r.error, HttpError::Timeout) << r.message;
    EXPECT_LT(Since(start).count(), 3000);
}

// A server that stops sending, before its reply or inside the body, and one
// that trickles past the total bound.
TEST(HttpGet, StalledAndSlowServersEndAtTheirTimeOut) {
    struct Case {
        const char* name;
        HttpTestReply reply;
        int idleMs, totalMs;
    };
    HttpTestReply silent = HttpTestReply::Ok("late");
    silent.headerDelayMs = 10000;
    HttpTestReply stalled = HttpTestReply::Ok(Body(10000));
    stalled.stallAfter = 4000;
    HttpTestReply trickle = HttpTestReply::Ok(Body(100));
    trickle.pieceSize = 1;
    trickle.pieceDelayMs = 50;
    const Case cases[] = {
        {"no reply", silent, 300, 10000},
        {"stall in the body", stalled, 300, 10000},
        {"trickle past the total", trickle, 300, 600},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/x", c.reply);
        HttpOptions o = Quick();
        o.idleTimeoutMs = c.idleMs;
        o.totalTimeoutMs = c.totalMs;
        std::string body;
        const auto start = std::chrono::steady_clock::now();
        const platform::HttpResult r = platform::HttpGet(server.Url("/x"), body, o);
        const auto took = Since(start).count();
        EXPECT_EQ(r.error, HttpError::Timeout) << c.name << ": " << r.message;
        EXPECT_TRUE(body.empty()) << c.name;
        EXPECT_GE(took, std::min(c.idleMs, c.totalMs) - 50) << c.name;
        EXPECT_LT(took, std::min(c.idleMs, c.totalMs) + 3000) << c.name;
    }
}

// A name lookup that never answers (the site's name server down) ends at the
// request's own limit, the connect or the total one, whichever comes first,
// in every kind of call, and the caller's progress runs until the call
// returns: the lookup left waiting does not hold the caller.
TEST(HttpNameLookup, AHungLookupEndsAtTheLimitWithTheProgressRunning) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    nettest::HungNameLookup hung;
    TestFolder folder;
    const std::string url = std::string("http://") + nettest::kHungHost + ":8080/file";
    using Call = std::function<platform::HttpResult(const HttpOptions&)>;
    const Call get = [&](const HttpOptions& o) {
        std::string body;
        return platform::HttpGet(url, body, o);
    };
    const Call toFile = [&](const HttpOptions& o) {
        return platform::HttpGetToFile(url, folder / u"f.zip", o);
    };
    const Call form = [&](const HttpOptions& o) {
        std::string reply;
        return platform::HttpPostForm(url, {{"title", "x", {}, {}, {}, false}}, reply, o);
    };
    const struct {
        const char* name;
        Call call;
        int connectMs, totalMs;
    } cases[] = {
        {"a GET, its total limit first", get, 10000, 5000},
        {"a GET, its connect limit first", get, 1500, 10000},
        {"a GET into a file", toFile, 10000, 1500},
        {"a form", form, 10000, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int begun = hung.Begun();
        HttpOptions o = Quick();
        o.connectTimeoutMs = c.connectMs;
        o.totalTimeoutMs = c.totalMs;
        std::vector<Clock::time_point> progress;
        o.progress = [&](const platform::HttpProgress&) {
            progress.push_back(Clock::now());
            return true;
        };
        const auto start = Clock::now();
        const platform::HttpResult r = c.call(o);
        const auto end = Clock::now();
        EXPECT_EQ(r.error, HttpError::Timeout) << r.message;
        EXPECT_GT(hung.Begun(), begun) << "the lookup did not go through the stand-in";
        const int limit = std::min(c.connectMs, c.totalMs);
        EXPECT_GE(ms(end - start), limit - 50);
        EXPECT_LT(ms(end - start), limit + 500);
        // No stretch without a progress call, up to the return.
        auto last = start;
        int64_t widest = 0;
        for (const auto& at : progress) {
            widest = std::max(widest, ms(at - last));
            last = at;
        }
        widest = std::max(widest, ms(end - last));
        EXPECT_LT(widest, 500);
    }
    EXPECT_TRUE(platform::ListFolderFileNames(folder.Path()).empty());
}

TEST(HttpGet, TheBodyCapHoldsForAnnouncedAndUnannouncedLengths) {
    struct Case {
        const char* name;
        size_t size;
        Framing framing;
        HttpError error;
    };
    const Case cases[] = {
        {"at the cap", 10000, Framing::Length, HttpError::None},
        {"announced over it", 10001, Framing::Length, HttpError::TooLarge},
        {"no length, at the cap", 10000, Framing::None, HttpError::None},
        {"no length, over it", 10001, Framing::None, HttpError::TooLarge},
        {"chunked, over it", 10001, Framing::Chunked, HttpError::TooLarge},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        HttpTestReply reply = HttpTestReply::Ok(Body(c.size));
        reply.framing = c.framing;
        server.Serve("/big", reply);
        HttpOptions o = Quick();
        o.maxBodyBytes = 10000;
        std::string body;
        const platform::HttpResult r = platform::HttpGet(server.Url("/big"), body, o);
        EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message;
        EXPECT_EQ(body.size(), c.error == HttpError::None ? c.size : 0u) << c.name;
    }
}

TEST(HttpGet, AnAnnouncedLengthOverTheCapIsRefusedBeforeTheBody) {
    LoopbackHttpServer server;
    HttpTestReply reply = HttpTestReply::Ok("x");
    reply.announcedLength = 50'000'000;
    reply.stallAfter = 0; // nothing of the body ever comes
    server.Serve("/huge", reply);
    HttpOptions o = Quick();
    o.idleTimeoutMs = 10000;
    o.totalTimeoutMs = 20000;
    o.maxBodyBytes = 1'000'000;
    std::string body;
    const auto start = std::chrono::steady_clock::now();
    const platform::HttpResult r = platform::HttpGet(server.Url("/huge"), body, o);
    EXPECT_EQ(r.error, HttpError::TooLarge) << r.message;
    EXPECT_LT(Since(start).count(), 5000); // not at the idle time-out
}

TEST(HttpGet, ProgressRunsWhileNothingArrivesAndCanStopTheTransfer) {
    LoopbackHttpServer server;
    HttpTestReply reply = HttpTestReply::Ok(Body(3000));
    reply.stallAfter = 1000;
    reply.stallMs = 400;
    server.Serve("/slow", reply);

    std::vector<platform::HttpProgress> seen;
    HttpOptions o = Quick();
    o.idleTimeoutMs = 10000;
    o.totalTimeoutMs = 20000;
    o.progress = [&](const platform::HttpProgress& p) {
        seen.push_back(p);
        return true;
    };
    std::string body;
    platform::HttpResult r = platform::HttpGet(server.Url("/slow"), body, o);
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(body.size(), 3000u);
    // The caller's loop ran during the stall, about every interval.
    int atStall = 0;
    for (const auto& p : seen)
        atStall += p.received == 1000 ? 1 : 0;
    EXPECT_GE(atStall, 400 / platform::kHttpProgressIntervalMs / 2);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].received, seen[i - 1].received);
    bool started = false;
    for (const auto& p : seen)
        if (p.replyStarted) {
            started = true;
            EXPECT_EQ(p.expected, 3000);
        } else {
            EXPECT_EQ(p.received, 0);
        }
    EXPECT_TRUE(started);

    // Stopping during the stall ends the transfer at once.
    reply.stallMs = -1;
    server.Serve("/slow", reply);
    o.progress = [](const platform::HttpProgress& p) { return p.received < 1000; };
    const auto start = std::chrono::steady_clock::now();
    r = platform::HttpGet(server.Url("/slow"), body, o);
    EXPECT_EQ(r.error, HttpError::Aborted) << r.message;
    EXPECT_TRUE(body.empty());
    EXPECT_LT(Since(start).count(), 5000); // not at the idle time-out
}

TEST(HttpGet, FollowsRedirectsWithinTheRules) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, HttpTestReply>> routes;
        HttpError error;
        std::string body;
    };
    auto to = [](int status, std::string location) {
        return HttpTestReply::Redirect(status, location);
    };
    const std::vector<std::pair<std::string, HttpTestReply>> target = {
        {"/end", HttpTestReply::Ok("arrived")}};
    auto with = [&](std::vector<std::pair<std::string, HttpTestReply>> r) {
        r.insert(r.end(), target.begin(), target.end());
        return r;
    };
    const Case cases[] = {
        {"302 relative", with({{"/start", to(302, "/end")}}), HttpError::None, "arrived"},
        {"301 then 307", with({{"/start", to(301, "/mid")}, {"/mid", to(307, "end")}}),
         HttpError::None, "arrived"},
        {"303 and 308", with({{"/start", to(303, "/mid")}, {"/mid", to(308, "/end")}}),
         HttpError::None, "arrived"},
        {"a loop", {{"/start", to(302, "/start")}}, HttpError::Redirect, ""},
        {"to ftp", {{"/start", to(302, "ftp://127.0.0.1/end")}}, HttpError::Redirect, ""},
        {"to a file", {{"/start", to(302, "file:///etc/passwd")}}, HttpError::Redirect, ""},
        {"no location", {{"/start", HttpTestReply::Status(302)}}, HttpError::Status, ""},
        {"to a missing page", {{"/start", to(302, "/nowhere")}}, HttpError::Status, ""},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        for (const auto& [path, reply] : c.routes)
            server.Serve(path, reply);
        std::string body;
        const platform::HttpResult r = platform::HttpGet(server.Url("/start"), body, Quick());
        EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message;
        EXPECT_EQ(body, c.body) << c.name;
        EXPECT_LE(server.RequestCount(), 6u) << c.name;
    }
}

TEST(HttpGet, ErrorTextsHoldNoCredentialOrQuery) {
    LoopbackHttpServer server;
    server.Serve("/private", HttpTestReply::Status(403, "denied"));
    HttpTestReply stall = HttpTestReply::Ok("x");
    stall.headerDelayMs = 5000;
    server.Serve("/stall", stall);
    const std::string port = std::to_string(server.Port());
    const std::string refused = std::to_string(nettest::RefusingPort());
    for (const std::string& url : {
             "http://racer:s3cr3tpass@127.0.0.1:" + port + "/private?token=t0ps3cret",
             "http://racer:s3cr3tpass@127.0.0.1:" + port + "/stall?token=t0ps3cret#fragm3nt",
             "http://racer:s3cr3tpass@127.0.0.1:" + refused + "/x?token=t0ps3cret",
         }) {
        std::string body;
        const platform::HttpResult r = platform::HttpGet(url, body, Quick());
        ASSERT_FALSE(r.Ok());
        for (const char* secret : {"s3cr3tpass", "racer", "t0ps3cret", "token", "fragm3nt"})
            EXPECT_EQ(r.message.find(secret), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("127.0.0.1"), std::string::npos) << r.message;
    }
    EXPECT_EQ(platform::HttpUrlForDisplay("https://u:p@host.example:8443/a/b?q=1#f"),
              "https://host.example:8443/a/b");
}

TEST(HttpGetToFile, WritesTheFileOnlyAfterACompleteReply) {
    TestFolder folder;
    const WideString path = folder / u"FlagsCIO.zip";
    const std::string package = Body(20000);
    LoopbackHttpServer server;
    server.Serve("/ok", HttpTestReply::Ok(package));
    HttpTestReply cut = HttpTestReply::Ok(Body(20000));
    cut.closeAfter = 5000;
    server.Serve("/cut", cut);
    HttpTestReply slow = HttpTestReply::Ok(Body(20000));
    slow.stallAfter = 100;
    server.Serve("/slow", slow);

    ASSERT_TRUE(platform::HttpGetToFile(server.Url("/ok"), path, Quick()).Ok());
    std::string stored;
    ASSERT_TRUE(platform::ReadWholeFile(path, stored));
    EXPECT_TRUE(stored == package);

    HttpOptions stop = Quick();
    stop.progress = [](const platform::HttpProgress& p) { return p.received == 0; };
    for (const auto& [route, options] : std::vector<std::pair<std::string, HttpOptions>>{
             {"/cut", Quick()}, {"/missing", Quick()}, {"/slow", Quick()}, {"/slow", stop}}) {
        const platform::HttpResult r = platform::HttpGetToFile(server.Url(route), path, options);
        EXPECT_FALSE(r.Ok()) << route;
        ASSERT_TRUE(platform::ReadWholeFile(path, stored));
        EXPECT_TRUE(stored == package) << route << ": the old file changed";
        EXPECT_EQ(platform::ListFolderFileNames(folder.Path()).size(), 1u)
            << route << ": a file was left";
    }

    const size_t before = server.RequestCount();
    const platform::HttpResult r =
        platform::HttpGetToFile(server.Url("/ok"), folder / u"none/x.zip", Quick());
    EXPECT_EQ(r.error, HttpError::File) << r.message;
    EXPECT_EQ(server.RequestCount(), before);
}

TEST(HttpPostForm, SendsThePartsInOrderAsTheyAre) {
    TestFolder folder;
    const std::string pdf = "%PDF-1.4\n\xE2\xE3\xCF\xD3\n" + std::string(1, '\0') + "end";
    const WideString pdfPath = folder.Write(u"results.pdf", pdf);
    LoopbackHttpServer server;
    server.Serve("/publish.php", HttpTestReply::Ok("200"));

    std::vector<platform::HttpFormField> form;
    form.push_back({"title", "R\xE9sultats", {}, {}, {}, true});
    form.push_back({"data_file", {}, pdfPath, "Official.pdf", "application/pdf", false});
    form.push_back({"title1", "Cr\xEAte d'Or; \"GS\"", {}, {}, {}, true});
    form.push_back({"data_type", "event_parameters", {}, {}, {}, false});
    form.push_back({"empty", "", {}, {}, {}, false});
    std::string reply;
    const platform::HttpResult r =
        platform::HttpPostForm(server.Url("/publish.php"), form, reply, Quick());
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(reply, "200");

    ASSERT_EQ(server.RequestCount(), 1u);
    const nettest::HttpTestRequest req = server.Requests()[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.PartNames(),
              (std::vector<std::string>{"title", "data_file", "title1", "data_type", "empty"}));
    EXPECT_EQ(req.parts[0].body, "R\xE9sultats");
    EXPECT_EQ(req.parts[0].transferEncoding, "8bit");
    EXPECT_TRUE(req.parts[0].contentType.empty());
    EXPECT_TRUE(req.parts[1].body == pdf);
    EXPECT_EQ(req.parts[1].fileName, "Official.pdf");
    EXPECT_EQ(req.parts[1].contentType, "application/pdf");
    EXPECT_EQ(req.parts[2].body, "Cr\xEAte d'Or; \"GS\"");
    EXPECT_EQ(req.parts[2].transferEncoding, "8bit");
    EXPECT_TRUE(req.parts[3].transferEncoding.empty());
    EXPECT_EQ(req.parts[4].body, "");
}

TEST(HttpPostForm, FailsWithoutLeakingTheFormAndFollowsNoRedirect) {
    LoopbackHttpServer server;
    server.Serve("/refused", HttpTestReply::Status(500, "error"));
    server.Serve("/moved", HttpTestReply::Redirect(302, "/elsewhere"));
    server.Serve("/elsewhere", HttpTestReply::Ok("200"));
    HttpTestReply stall = HttpTestReply::Ok("200");
    stall.headerDelayMs = 5000;
    server.Serve("/stall", stall);

    const std::vector<platform::HttpFormField> form = {{"username", "jdupont", {}, {}, {}, true},
                                                       {"password", "Pa55w0rd!", {}, {}, {}, true}};
    struct Case {
        std::string path;
        HttpError error;
    };
    for (const Case& c : {Case{"/refused", HttpError::Status}, Case{"/moved", HttpError::Redirect},
                          Case{"/stall", HttpError::Timeout}}) {
        std::string reply;
        const platform::HttpResult r =
            platform::HttpPostForm(server.Url(c.path), form, reply, Quick());
        EXPECT_EQ(r.error, c.error) << c.path << ": " << r.message;
        EXPECT_TRUE(reply.empty());
        EXPECT_EQ(r.message.find("Pa55w0rd"), std::string::npos) << r.message;
        EXPECT_EQ(r.message.find("jdupont"), std::string::npos) << r.message;
    }
    for (const auto& req : server.Requests())
        EXPECT_NE(req.path, "/elsewhere");

    const size_t before = server.RequestCount();
    std::string reply;
    TestFolder folder;
    const platform::HttpResult r = platform::HttpPostForm(
        server.Url("/refused"),
        {{"data_file", {}, folder / u"missing.pdf", {}, "application/pdf", false}}, reply, Quick());
    EXPECT_EQ(r.error, HttpError::File) << r.message;
    EXPECT_EQ(server.RequestCount(), before);
}

class HttpTls : public testing::Test {
protected:
    void TearDown() override { platform::SetHttpDefaultCaFile({}); }
};

TEST_F(HttpTls, ThePeerIsCheckedAgainstTheAuthoritiesInForce) {
    nettest::TlsTestServer server;
    ASSERT_TRUE(server.Running()) << server.Error();
    server.Serve("version.txt", "2.1.0");
    std::string body;

    platform::HttpResult r = platform::HttpGet(server.Url("/version.txt"), body, Quick());
    EXPECT_EQ(r.error, HttpError::Tls) << r.message;
    EXPECT_TRUE(body.empty());

    HttpOptions trusted = Quick();
    trusted.caFile = server.CaFile();
    r = platform::HttpGet(server.Url("/version.txt"), body, trusted);
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(body, "2.1.0");

    // The program's setting serves every request that names no file.
    platform::SetHttpDefaultCaFile(server.CaFile());
    r = platform::HttpGet(server.Url("/version.txt"), body, Quick());
    EXPECT_TRUE(r.Ok()) << r.message;
}

TEST_F(HttpTls, ACertificateForAnotherNameIsRefusedEvenWhenItsAuthorityIsTrusted) {
    nettest::TlsTestServer server("DNS:results.example.invalid");
    ASSERT_TRUE(server.Running()) << server.Error();
    server.Serve("version.txt", "2.1.0");
    HttpOptions trusted = Quick();
    trusted.caFile = server.CaFile();
    std::string body;
    const platform::HttpResult r = platform::HttpGet(server.Url("/version.txt"), body, trusted);
    EXPECT_EQ(r.error, HttpError::Tls) << r.message;
}

TEST_F(HttpTls, ARedirectNeverLeavesHttpsForHttp) {
    LoopbackHttpServer plain;
    plain.Serve("/flags.zip", HttpTestReply::Ok("clear text"));
    nettest::TlsTestServer server("IP:127.0.0.1", true);
    ASSERT_TRUE(server.Running()) << server.Error();
    server.Serve("down", "HTTP/1.0 302 Found\r\nLocation: " + plain.Url("/flags.zip") + "\r\n\r\n");
    server.Serve("across", "HTTP/1.0 302 Found\r\nLocation: /target\r\n\r\n");
    server.Serve("target", "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecure");
    HttpOptions trusted = Quick();
    trusted.caFile = server.CaFile();
    std::string body;

    platform::HttpResult r = platform::HttpGet(server.Url("/down"), body, trusted);
    EXPECT_EQ(r.error, HttpError::Redirect) << r.message;
    EXPECT_EQ(plain.RequestCount(), 0u);

    r = platform::HttpGet(server.Url("/across"), body, trusted);
    ASSERT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(body, "secure");
}

} // namespace
