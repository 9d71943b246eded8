/*
 * Decides connectivity without network traffic by reading the kernel's IPv4 and IPv6 route tables
 * as text. Each table is split into lines and whitespace-separated words by AnyLine and Words, and
 * a per-format lambda picks the destination, prefix, flags and interface columns.
 * IsInternetConnected asks the check stored in the atomic registered pointer, or the static
 * ProcRoutes instance when none is registered, so tests can swap in their own answer.
 */
#include "platform/core/internet.h"

#include "platform/core/files.h"

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr unsigned long kRouteUp = 0x0001;
constexpr unsigned long kRouteReject = 0x0200;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool AllZero(const std::string& hex) {
    // The empty text is not all zero, so a missing column never matches.
    return !hex.empty() && hex.find_first_not_of('0') == std::string::npos;
}

// Text that is not hex gives 0, which lacks kRouteUp, so the route counts as unusable.
unsigned long Hex(const std::string& s) { return std::strtoul(s.c_str(), nullptr, 16); }

bool Usable(const std::string& iface, unsigned long flags) {
    return iface != "lo" && (flags & kRouteUp) && !(flags & kRouteReject);
}

// Calls test(words) for each line; true when one answers true.
template <typename Test> bool AnyLine(std::string_view table, Test test) {
    std::istringstream in{std::string(table)};
    for (std::string line; std::getline(in, line);)
        if (test(Words(line)))
            return true;
    return false;
}

// The text of a file; empty when it cannot be read.
std::string ReadText(std::u16string_view path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

class ProcRoutes : public InternetCheck {
public:
    bool IsConnected() override {
        // The IPv6 table is read only when the IPv4 one holds no usable default route; an
        // unreadable file gives the empty text and so no route.
        return Ipv4RoutesHaveDefault(ReadText(u"/proc/net/route")) ||
               Ipv6RoutesHaveDefault(ReadText(u"/proc/net/ipv6_route"));
    }
};

std::atomic<InternetCheck*> registered{nullptr};

} // namespace

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
bool Ipv4RoutesHaveDefault(std::string_view table) {
    return AnyLine(table, [](const std::vector<std::string>& w) {
        // The header line starting "Iface" is skipped; w[1] is the destination, w[7] the mask and
        // w[3] the flags, so flags "0003" give 3, which has kRouteUp and not kRouteReject.
        return w.size() >= 8 && w[0] != "Iface" && AllZero(w[1]) && AllZero(w[7]) &&
               Usable(w[0], Hex(w[3]));
    });
}

// Destination Prefix Source Prefix NextHop Metric RefCnt Use Flags Iface
bool Ipv6RoutesHaveDefault(std::string_view table) {
    return AnyLine(table, [](const std::vector<std::string>& w) {
        // This table has no header; w[0] is the destination, w[1] its prefix length, w[8] the
        // flags and w[9] the interface.
        return w.size() >= 10 && AllZero(w[0]) && AllZero(w[1]) && Usable(w[9], Hex(w[8]));
    });
}

InternetCheck& SystemInternetCheck() {
    static ProcRoutes check;
    return check;
}

// The exchange is atomic, so a concurrent IsInternetConnected sees either the old check or the new
// one.
InternetCheck* SetInternetCheck(InternetCheck* check) { return registered.exchange(check); }

bool IsInternetConnected() {
    InternetCheck* c = registered.load();
    return (c ? *c : SystemInternetCheck()).IsConnected();
}

} // namespace platform
