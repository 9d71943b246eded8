#include "platform/core/fd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <utility>

using namespace platform;

namespace {

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

} // namespace

// Each owner closes exactly once: the scope's end, a move, an early close
// and a release never leave a descriptor open nor close one twice (which
// would close whatever file took the number meanwhile).
TEST(FileDescriptor, OwnershipClosesEachDescriptorOnce) {
    int raw = OpenNull();
    ASSERT_GE(raw, 0);
    { FileDescriptor fd(raw); }
    EXPECT_FALSE(IsOpen(raw));

    raw = OpenNull();
    FileDescriptor moved;
    {
        FileDescriptor first(raw);
        moved = std::move(first);
        EXPECT_EQ(first.get(), -1);
    }
    EXPECT_TRUE(IsOpen(raw));
    FileDescriptor taken(std::move(moved));
    EXPECT_EQ(taken.get(), raw);
    EXPECT_TRUE(taken.Close());
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_FALSE(taken.Close()) << "nothing left to close";

    raw = OpenNull();
    int kept = -1;
    {
        FileDescriptor fd(raw);
        kept = fd.Release();
    }
    EXPECT_EQ(kept, raw);
    EXPECT_TRUE(IsOpen(kept));
    ::close(kept);

    // Assigning over an owner closes what it held.
    const int a = OpenNull();
    const int b = OpenNull();
    FileDescriptor holder(a);
    holder = FileDescriptor(b);
    EXPECT_FALSE(IsOpen(a));
    EXPECT_TRUE(IsOpen(b));
    EXPECT_FALSE(FileDescriptor(-1).Close());
}
