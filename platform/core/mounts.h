#pragma once
// The computer that serves a folder. On the timing suite's own platform a
// network folder is a "\\host\share" path; here a folder chooser answers the
// local mount point, so the host is read from the mount table: the source of
// the CIFS/SMB or NFS mount that holds the folder. A desktop's user-space
// mount ("smb-share:server=host,share=..." in the path) and a path written as
// "//host/share" or "\\host\share" name it too.

#include "platform/core/text.h"

#include <string>
#include <string_view>

namespace platform {

// The host name of the network share that holds the path, found in a mount
// table in the form of /proc/self/mountinfo; the empty text for a local
// folder.
WideString NetworkHostOfPath(const WideString& path, std::string_view mountInfo);
// The same with this process's mount table.
WideString NetworkHostOfPath(const WideString& path);

} // namespace platform
