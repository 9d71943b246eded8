#pragma once
// Writes zip archives for the tests with minizip's zip layer: entries with
// any stored name bytes, the UTF-8 name flag, Unix links and folders,
// encryption, and data whose declared size or CRC lies.

#include "platform/core/files.h"

#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

struct ZipEntrySpec {
    std::string name; // the stored bytes
    std::string data;
    bool utf8 = false;    // the UTF-8 name flag
    bool symlink = false; // a Unix link whose target is the data
    bool folder = false;  // a Unix folder (give the name its "/")
    std::string password; // encrypted when not empty
    // Declared uncompressed size differing from the data's.
    std::optional<uint64_t> declaredSize;
    // Declared CRC differing from the data's.
    std::optional<uint32_t> declaredCrc;
};

inline ZipEntrySpec ZipFile(std::string name, std::string data) {
    ZipEntrySpec e;
    e.name = std::move(name);
    e.data = std::move(data);
    return e;
}

namespace zipbuilder {

// Raw deflate (no zlib header), as a zip entry holds it.
inline std::string Deflate(const std::string& data) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&s, data.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

} // namespace zipbuilder

inline bool WriteZip(const WideString& path, const std::vector<ZipEntrySpec>& entries) {
    const std::string native = platform::Utf16ToUtf8(platform::SlashPath(path));
    zipFile zf = zipOpen64(native.c_str(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const ZipEntrySpec& e : entries) {
        zip_fileinfo info{};
        int versionMadeBy = 0;
        if (e.symlink || e.folder) {
            versionMadeBy = 3 << 8; // Unix
            const mode_t mode = e.symlink ? (S_IFLNK | 0777) : (S_IFDIR | 0755);
            info.external_fa = static_cast<uLong>(mode) << 16;
        }
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()),
                                static_cast<uInt>(e.data.size()));
        const bool raw = e.declaredSize.has_value() || e.declaredCrc.has_value();
        const std::string body = raw ? zipbuilder::Deflate(e.data) : e.data;
        ok = ok && zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, Z_DEFLATED, Z_BEST_COMPRESSION, raw ? 1 : 0,
                                           -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                           e.password.empty() ? nullptr : e.password.c_str(), crc,
                                           versionMadeBy, e.utf8 ? 0x800 : 0, 0) == ZIP_OK;
        ok = ok &&
             zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())) == ZIP_OK;
        ok = ok && (raw ? zipCloseFileInZipRaw64(zf, e.declaredSize.value_or(e.data.size()),
                                                 e.declaredCrc.value_or(crc))
                        : zipCloseFileInZip(zf)) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}
