/*
 * Keeps one release function per object kind and calls the set ones in enum order.
 */
#include "Common/Qxlib/utils/qxlibsingletons.h"

#include <array>
#include <cstddef>

namespace {

constexpr size_t kKinds = 2;

std::array<void (*)(), kKinds>& Releases() {
    static std::array<void (*)(), kKinds> releases{};
    return releases;
}

} // namespace

void RegisterLibrarySingleton(TQXLibrarySingleton which, void (*release)()) {
    // A later registration for the same kind replaces the earlier one.
    Releases().at(static_cast<size_t>(which)) = release;
}

void ReleaseLibrarySingletons() {
    for (void (*release)() : Releases())
        if (release)
            release();
}
