#pragma once
// Writes Excel 97-2003 workbooks for the tests, as bytes: a compound file
// (the OLE2 container, version 3, 512-byte sectors) holding one stream, and
// the BIFF records of a workbook stream's globals. Only what the reader of
// the active sheet looks at is there, so each test can also break one piece
// of it (the sector numbers of the layout are given for that).

#include <cstdint>
#include <string>
#include <vector>

namespace compound {

constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFatSector = 0xFFFFFFFD;
constexpr size_t kSector = 512;

inline void Put16(std::string& bytes, size_t at, uint16_t v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}
inline void Put32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void Append16(std::string& bytes, uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
}

// Where the pieces lie: sector 0 is the allocation table, sector 1 the
// directory (entry 0 the root, entry 1 the stream); a stream of 4096 bytes
// or more fills sectors 2 and on, a smaller one lies in the mini stream (its
// table in sector 2, its data from sector 3).
struct Layout {
    std::string bytes;
    bool mini = false;
    uint32_t streamStart = 0;      // first sector (or mini sector) of the stream
    uint32_t lastStreamSector = 0; // of the file: the stream's, or the mini stream's
};

// The byte offset of a sector (sector 0 follows the 512-byte header).
inline size_t SectorOffset(uint32_t sector) { return (sector + 1) * kSector; }
// The byte offset of the allocation table's entry for the sector.
inline size_t FatEntry(uint32_t sector) { return SectorOffset(0) + 4 * sector; }

inline Layout Build(const std::u16string& streamName, const std::string& stream) {
    Layout layout;
    layout.mini = stream.size() < 4096;
    const size_t dataSectors = (stream.size() + kSector - 1) / kSector;
    std::string& b = layout.bytes;
    const uint32_t firstData = layout.mini ? 3 : 2;
    const size_t sectors =
        firstData + (layout.mini ? (stream.size() + kSector - 1) / kSector : dataSectors);
    b.assign(SectorOffset(static_cast<uint32_t>(sectors)), '\0');
    // Header.
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    b.replace(0, 8, reinterpret_cast<const char*>(signature), 8);
    Put16(b, 0x18, 0x3E);
    Put16(b, 0x1A, 3);
    Put16(b, 0x1C, 0xFFFE);
    Put16(b, 0x1E, 9);
    Put16(b, 0x20, 6);
    Put32(b, 0x2C, 1); // one allocation-table sector
    Put32(b, 0x30, 1); // the directory
    Put32(b, 0x38, 4096);
    Put32(b, 0x3C, layout.mini ? 2 : kEnd);
    Put32(b, 0x40, layout.mini ? 1 : 0);
    Put32(b, 0x44, kEnd);
    Put32(b, 0x48, 0);
    for (size_t i = 0; i < 109; ++i)
        Put32(b, 0x4C + 4 * i, i == 0 ? 0 : kFree);
    // Allocation table.
    for (uint32_t s = 0; s < kSector / 4; ++s)
        Put32(b, FatEntry(s), kFree);
    Put32(b, FatEntry(0), kFatSector);
    Put32(b, FatEntry(1), kEnd);
    if (layout.mini)
        Put32(b, FatEntry(2), kEnd);
    for (uint32_t s = firstData; s < sectors; ++s)
        Put32(b, FatEntry(s), s + 1 < sectors ? s + 1 : kEnd);
    layout.lastStreamSector = static_cast<uint32_t>(sectors - 1);
    // The stream's data; in the mini stream, its chain of 64-byte units.
    b.replace(SectorOffset(firstData), stream.size(), stream);
    if (layout.mini) {
        const size_t units = (stream.size() + 63) / 64;
        for (uint32_t u = 0; u < kSector / 4; ++u)
            Put32(b, SectorOffset(2) + 4 * u, u < units ? (u + 1 < units ? u + 1 : kEnd) : kFree);
    }
    layout.streamStart = layout.mini ? 0 : firstData;
    // Directory.
    auto entry = [&](size_t index, const std::u16string& name, uint8_t type, uint32_t start,
                     uint32_t size, uint32_t child) {
        const size_t at = SectorOffset(1) + 128 * index;
        for (size_t i = 0; i < name.size() && i < 31; ++i)
            Put16(b, at + 2 * i, name[i]);
        Put16(b, at + 0x40, static_cast<uint16_t>(2 * (name.size() + 1)));
        b[at + 0x42] = static_cast<char>(type);
        b[at + 0x43] = 1; // black
        Put32(b, at + 0x44, kFree);
        Put32(b, at + 0x48, kFree);
        Put32(b, at + 0x4C, child);
        Put32(b, at + 0x74, start);
        Put32(b, at + 0x78, size);
    };
    for (size_t i = 0; i < 4; ++i)
        Put32(b, SectorOffset(1) + 128 * i + 0x4C, kFree);
    entry(0, u"Root Entry", 5, layout.mini ? firstData : kEnd,
          layout.mini ? static_cast<uint32_t>((stream.size() + 63) / 64 * 64) : 0, 1);
    entry(1, streamName, 2, layout.streamStart, static_cast<uint32_t>(stream.size()), kFree);
    return layout;
}

// ---- BIFF records ----

inline std::string Record(uint16_t type, const std::string& data) {
    std::string r;
    Append16(r, type);
    Append16(r, static_cast<uint16_t>(data.size()));
    return r + data;
}

inline std::string Bof() {
    std::string data(16, '\0');
    Put16(data, 0, 0x0600); // BIFF8
    Put16(data, 2, 0x0005); // workbook globals
    return Record(0x0809, data);
}

// The window record whose active tab is the given 0-based sheet.
inline std::string Window1(uint16_t activeTab) {
    std::string data(18, '\0');
    Put16(data, 10, activeTab);
    Put16(data, 14, 1);
    return Record(0x003D, data);
}

inline std::string BoundSheet(const std::string& name) {
    std::string data(6, '\0');
    data.push_back(static_cast<char>(name.size()));
    data.push_back('\0'); // 8-bit characters
    return Record(0x0085, data + name);
}

inline std::string Eof() { return Record(0x000A, ""); }

// The globals of a workbook of those sheets whose active tab is given.
inline std::string Globals(uint16_t activeTab, const std::vector<std::string>& sheets,
                           const std::string& before = "") {
    std::string s = Bof() + before + Window1(activeTab);
    for (const std::string& sheet : sheets)
        s += BoundSheet(sheet);
    return s + Eof();
}

} // namespace compound
