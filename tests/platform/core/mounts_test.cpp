#include "platform/core/mounts.h"

#include <gtest/gtest.h>

using platform::NetworkHostOfPath;

namespace {

// A mount table as /proc/self/mountinfo gives it: a local root, a CIFS share,
// an NFS export with a local folder mounted inside it, an IPv6 NFS server, a
// share whose mount point holds a space.
const char* const kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 22 0:45 / /mnt/timing rw,relatime shared:20 - cifs //CHRONO-PC/Events rw,vers=3.0\n"
    "41 22 0:46 / /srv/nfs rw,relatime - nfs4 racehost.local:/export/events rw\n"
    "42 41 8:2 / /srv/nfs/local rw,relatime - ext4 /dev/sdb1 rw\n"
    "43 22 0:47 / /mnt/v6 rw - nfs [fe80::1]:/e rw\n"
    "44 22 0:48 / /mnt/finish\\040line rw - smb3 //FINISH/Share rw\n"
    "45 22 0:49 / /mnt/bad\n";

} // namespace

TEST(NetworkHostOfPath, FromTheMountThatHoldsTheFolderOrFromThePathText) {
    const struct {
        const char16_t* path;
        const char16_t* host;
    } cases[] = {
        {u"/mnt/timing/", u"CHRONO-PC"},
        {u"/mnt/timing/Events/2026/", u"CHRONO-PC"},
        {u"/mnt/timingx/", u""}, // a sibling folder is the local root's
        {u"/srv/nfs/Race", u"racehost.local"},
        {u"/srv/nfs/local/Race/", u""}, // a local mount inside the export
        {u"/mnt/v6/x/", u"fe80::1"},
        {u"/mnt/finish line/Events/", u"FINISH"},
        {u"/home/op/Events/", u""},
        {u"/run/user/1000/gvfs/smb-share:server=timing2,share=events/", u"timing2"},
        {u"//CHRONO/Share/Events/", u"CHRONO"},
        {u"\\\\CHRONO\\Share\\", u"CHRONO"},
        {u"///x/", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.path));
        EXPECT_EQ(NetworkHostOfPath(c.path, kMountInfo), c.host);
    }
}

TEST(NetworkHostOfPath, ThisProcessHasALocalRoot) {
    // The test machine's own table: its root folder is no network share.
    EXPECT_EQ(NetworkHostOfPath(u"/proc/"), u"");
}
