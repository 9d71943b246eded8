#pragma once
// A name server that never answers, as at a race site whose uplink is down:
// while a HungNameLookup lives, every lookup of a name under "hung.test" (a
// domain kept for tests, never a real host) waits in the C library's
// getaddrinfo, as a lookup waiting on a silent DNS server does, until the
// guard ends or its wait cap (the resolver's own time-out) passes; it then
// answers "try again later" (EAI_AGAIN). Every other name is looked up as
// usual, and nothing changes while no guard lives.
//
// It stands in for the resolver by defining getaddrinfo in the test
// executable that uses it: the shared libraries (libcurl's resolver thread)
// call that definition instead of the C library's, so the real client runs
// its real lookup path into a lookup that hangs. No network, name server or
// privilege is needed.
//
// The guard's end releases the waiting lookups and waits (boundedly) until
// they have all left the stand-in, so no lookup of one test outlives it.

namespace nettest {

// A name whose lookup hangs while a HungNameLookup lives.
inline constexpr const char* kHungHost = "server.hung.test";

class HungNameLookup {
public:
    // capMs: how long a lookup waits at most, like a resolver's time-out.
    explicit HungNameLookup(int capMs = 15000);
    ~HungNameLookup();
    HungNameLookup(const HungNameLookup&) = delete;
    HungNameLookup& operator=(const HungNameLookup&) = delete;

    // Lookups of a hung name begun since the guard started.
    int Begun() const;
};

} // namespace nettest
