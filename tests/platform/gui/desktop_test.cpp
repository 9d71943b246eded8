// Web links through the desktop: only http and https links with a host reach
// the opener.

#include "platform/gui/desktop.h"

#include "tests/support/recording_link_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using RecordingOpener = RecordingLinkOpener;

// A link opens only with an http or https scheme, in any letter case, and a non-empty host. A
// blank in the host or a line break after the path refuses it, as do other schemes, bare hosts and
// paths. IsWebLink and OpenWebLink must agree on every case.
TEST(WebLinks, OnlyHttpAndHttpsLinksWithAHostOpen) {
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://www.example.org/", true},
        {"http://example.org/race?id=3&x=%20", true},
        {"HTTPS://Example.org", true},
        {"http://127.0.0.1:8080/results", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"example.org", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org/", false},
        {"smb://server/share", false},
        {"http://", false},
        {"http:///path", false},
        {"http://exa mple.org/", false},
        {"https://example.org/\n--flag", false},
    };
    // Creating the opener registers it, so each OpenWebLink below reaches it. opened is cleared
    // for every case, so it holds only that case's link.
    RecordingOpener opener;
    for (const Case& c : cases) {
        opener.opened.clear();
        EXPECT_EQ(platform::IsWebLink(c.url), c.opens) << c.url;
        EXPECT_EQ(platform::OpenWebLink(c.url), c.opens) << c.url;
        // An accepted link reaches the opener as the exact string given, with its case and query.
        EXPECT_EQ(opener.opened,
                  c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{})
            << c.url;
    }
}

TEST(WebLinks, AFailureOfTheDesktopIsReported) {
    RecordingOpener opener;
    // answer is what the opener reports back. false makes OpenWebLink fail even though the link
    // was passed on once.
    opener.answer = false;
    EXPECT_FALSE(platform::OpenWebLink("https://example.org/"));
    EXPECT_EQ(opener.opened.size(), 1u);
}

// When the inner opener goes out of scope, the outer one is registered again and receives the
// later link.
TEST(WebLinks, TheRegistrationRestoresThePreviousOpener) {
    RecordingOpener outer;
    {
        RecordingOpener inner;
        platform::OpenWebLink("https://example.org/a");
        EXPECT_EQ(inner.opened.size(), 1u);
    }
    platform::OpenWebLink("https://example.org/b");
    EXPECT_EQ(outer.opened, std::vector<std::string>{"https://example.org/b"});
}
