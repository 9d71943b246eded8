/*
 * Tests the default-route check that decides whether the machine counts as online.
 * Ipv4RoutesHaveDefault and Ipv6RoutesHaveDefault parse text laid out like /proc/net/route and
 * /proc/net/ipv6_route. IsInternetConnected asks the check installed with SetInternetCheck, which
 * returns the check it replaces, so a test double can be swapped in and back.
 */
#include "platform/core/internet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform;

namespace {
// The IPv4 table's header line; the parser must accept text with or without it.
const char* kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
}

TEST(InternetCheck, Ipv4DefaultRoutes) {
    struct Case {
        const char* routes;
        bool connected;
    };
    // Only the first case, an up default route on eth0, counts as online. A local-network route, a
    // route that is not up, a default route on lo, a reject route, empty text and garbage all
    // count as offline.
    const Case cases[] = {
        {"eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true},
        {"eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         false}, // local network only
        {"eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n", false}, // not up
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
        {"eth0\t00000000\t0102A8C0\t0203\t0\t0\t100\t00000000\t0\t0\t0\n", false}, // reject route
        {"", false},
        {"garbage\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ipv4RoutesHaveDefault(std::string(kIpv4Header) + c.routes), c.connected)
            << c.routes;
        EXPECT_EQ(Ipv4RoutesHaveDefault(c.routes), c.connected) << c.routes;
    }
}

TEST(InternetCheck, Ipv6DefaultRoutes) {
    const std::string zero(32, '0');
    const std::string gw = "fe800000000000000000000000000001";
    struct Case {
        std::string line;
        bool connected;
    };
    // The third case has a destination prefix length of 0x40, so it is not a default route.
    const Case cases[] = {
        {zero + " 00 " + zero + " 00 " + gw + " 00000400 00000001 00000000 00000003 wlan0", true},
        {zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo", false},
        {"fe800000000000000000000000000000 40 " + zero + " 00 " + zero +
             " 00000100 00000001 00000000 00000001 eth0",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ipv6RoutesHaveDefault(c.line + "\n"), c.connected) << c.line;
}

TEST(InternetCheck, ATestDoubleDecidesTheAnswer) {
    FixedInternetCheck fake(true);
    InternetCheck* previous = SetInternetCheck(&fake);
    EXPECT_TRUE(IsInternetConnected());
    fake.SetConnected(false);
    EXPECT_FALSE(IsInternetConnected());
    // Each IsInternetConnected call reached the double once.
    EXPECT_EQ(fake.Calls(), 2);
    EXPECT_EQ(SetInternetCheck(previous), &fake);
    SystemInternetCheck().IsConnected(); // reads the real tables without failing
}

// The kernel's route tables report a size of 0: the system check must read
// them to their end all the same.
TEST(InternetCheck, SystemCheckReadsTheKernelTables) {
    // Reads through the stream buffer until end of file instead of relying on the size the file
    // reports.
    auto read = [](const char* path) {
        std::ifstream in(path);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    };
    const bool expected = Ipv4RoutesHaveDefault(read("/proc/net/route")) ||
                          Ipv6RoutesHaveDefault(read("/proc/net/ipv6_route"));
    // The system check must agree with parsing the same tables directly.
    EXPECT_EQ(SystemInternetCheck().IsConnected(), expected);
}
