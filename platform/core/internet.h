#pragma once
// Whether the computer has an Internet connection, as far as it knows without
// sending anything: a network interface that is up and holds a default route.
// A check that reaches out (a name lookup, a request) would block the screen;
// callers that need a server still handle its failure.
//
// The check sits behind an interface so that tests decide the answer.

#include <string_view>

namespace platform {

class InternetCheck {
public:
    virtual ~InternetCheck() = default;
    virtual bool IsConnected() = 0;
};

// Reads /proc/net/route and /proc/net/ipv6_route.
InternetCheck& SystemInternetCheck();

// Registers a check (not owned); null restores the system's. Returns the
// check registered before, null when that was the system's.
InternetCheck* SetInternetCheck(InternetCheck* check);
bool IsInternetConnected();

// The answer of a test: a fixed value, and how often it was asked.
class FixedInternetCheck : public InternetCheck {
public:
    explicit FixedInternetCheck(bool connected) : connected_(connected) {}
    bool IsConnected() override {
        ++calls_;
        return connected_;
    }
    void SetConnected(bool connected) { connected_ = connected; }
    int Calls() const { return calls_; }

private:
    bool connected_;
    int calls_ = 0;
};

// True when a route table in the text form of /proc/net/route (IPv4) or
// /proc/net/ipv6_route holds a usable default route: destination and prefix
// zero, flagged up and not a reject route, on an interface other than "lo".
bool Ipv4RoutesHaveDefault(std::string_view table);
bool Ipv6RoutesHaveDefault(std::string_view table);

} // namespace platform
