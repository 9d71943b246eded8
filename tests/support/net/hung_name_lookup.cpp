/*
 * Defines the process's getaddrinfo: names under hung.test wait on a shared condition variable
 * while a HungNameLookup is armed and then answer EAI_AGAIN, and every other call goes on to the
 * definition that dlsym finds next. The guard's constructor arms the shared state and resets the
 * count, its destructor disarms it, starts a new generation to release waiters and waits for them
 * to leave, and Begun reads the count under the same mutex.
 */
#include "tests/support/net/hung_name_lookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

namespace {

struct LookupState {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    unsigned generation = 0; // a new one releases the lookups waiting on the old
    int capMs = 0;
    int begun = 0;
    int waiting = 0;
};

LookupState& State() {
    static LookupState state;
    return state;
}

// Matches the domain itself or any name under it, case-insensitively, after dropping one trailing
// dot: "Server.HUNG.test." matches, while "nothung.test" fails because the character before the
// tail must be a dot.
bool IsHungName(std::string_view name) {
    constexpr std::string_view kDomain = "hung.test";
    if (!name.empty() && name.back() == '.')
        name.remove_suffix(1);
    if (name.size() < kDomain.size())
        return false;
    const std::string_view tail = name.substr(name.size() - kDomain.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        const char c = tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] + 32) : tail[i];
        if (c != kDomain[i])
            return false;
    }
    return name.size() == kDomain.size() || name[name.size() - kDomain.size() - 1] == '.';
}

using GetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

GetAddrInfo SystemLookup() {
    static const auto next = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next;
}

} // namespace

// The executable's own getaddrinfo, found before the C library's by every
// caller in the process.
extern "C" int getaddrinfo(const char* __restrict name, const char* __restrict service,
                           const addrinfo* __restrict hints, addrinfo** __restrict result) {
    if (name && IsHungName(name)) {
        LookupState& s = State();
        std::unique_lock<std::mutex> lock(s.mutex);
        if (s.armed) {
            ++s.begun;
            ++s.waiting;
            const unsigned generation = s.generation;
            // Only the destructor's new generation ends the wait early; otherwise the lookup waits
            // the full capMs.
            s.changed.wait_for(lock, std::chrono::milliseconds(s.capMs),
                               [&] { return s.generation != generation; });
            --s.waiting;
            // Wakes the destructor, which waits until the waiting count is back to zero.
            s.changed.notify_all();
            return EAI_AGAIN;
        }
    }
    const GetAddrInfo system = SystemLookup();
    return system ? system(name, service, hints, result) : EAI_SYSTEM;
}

namespace nettest {

HungNameLookup::HungNameLookup(int capMs) {
    SystemLookup(); // looked up now, not first from a resolver thread
    LookupState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.armed = true;
    s.capMs = capMs;
    s.begun = 0;
}

HungNameLookup::~HungNameLookup() {
    LookupState& s = State();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.armed = false;
    ++s.generation;
    s.changed.notify_all();
    s.changed.wait_for(lock, std::chrono::seconds(10), [&] { return s.waiting == 0; });
}

int HungNameLookup::Begun() const {
    LookupState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.begun;
}

} // namespace nettest
