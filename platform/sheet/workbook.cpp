#include "platform/sheet/workbook.h"

#include "platform/core/fd.h"
#include "platform/core/files.h"
#include "platform/sheet/workfolder.h"
#include "platform/xml/xmldoc.h"
#include "platform/zip/zip.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Parts of a zip package

// The small parts (relationships, workbook, settings) and content.xml, which
// holds every cell of an OpenDocument workbook.
constexpr uint64_t kMaxSmallPartBytes = 16u << 20;
constexpr uint64_t kMaxContentBytes = 256u << 20;

// Extracts the entries of those stored names into the folder, each under the
// local name given, and answers the paths of those written.
std::map<std::string, std::u16string>
ExtractParts(std::u16string_view archive, const std::string& folder,
             const std::vector<std::pair<std::string, std::string>>& wanted, uint64_t maxBytes) {
    TZipLimits limits;
    limits.MaxEntryBytes = maxBytes;
    limits.MaxTotalBytes = maxBytes * wanted.size();
    limits.MaxEntries = 1u << 20; // skipping an entry costs nothing
    const TZipExtraction done = ExtractZip(
        archive, Utf8ToUtf16(folder),
        [&](const TZipEntryInfo& entry) {
            for (const auto& [stored, local] : wanted)
                if (entry.RawName == stored && !entry.Folder && !entry.Symlink && !entry.Encrypted)
                    return TZipEntryPlan{TZipEntryPlan::Write, {Utf8ToUtf16(local)}};
            return TZipEntryPlan{TZipEntryPlan::Skip, {}};
        },
        limits);
    std::map<std::string, std::u16string> written;
    for (const WideString& name : done.Written)
        written[Utf16ToUtf8(name)] = Utf8ToUtf16(folder + "/") + name;
    return written;
}

std::string_view LocalName(std::string_view written) {
    const size_t colon = written.find(':');
    return colon == std::string_view::npos ? written : written.substr(colon + 1);
}

bool Is(const TXmlElement& element, std::string_view local) {
    return LocalName(Utf16ToUtf8(element.Name())) == local;
}

// The first child of that local name (a null element when none), and, when
// an attribute is named, whose attribute has that value.
TXmlElement Child(const TXmlElement& parent, std::string_view local,
                  std::string_view attribute = {}, std::u16string_view value = {}) {
    for (const TXmlElement& child : parent.ChildElements())
        if (Is(child, local) && (attribute.empty() || child.Attribute(attribute) == value))
            return child;
    return TXmlElement();
}

// A whole non-negative number of at most nine digits; -1 otherwise.
int SmallNumber(const WideString& text) {
    if (text.empty() || text.size() > 9)
        return -1;
    int n = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

bool LoadPart(const std::map<std::string, std::u16string>& parts, const std::string& name,
              TXmlDocument& document) {
    const auto found = parts.find(name);
    document.SetMaxBytes(kMaxSmallPartBytes);
    return found != parts.end() && document.LoadFromFile(found->second) == TXmlLoadError::None;
}

// The workbook part named by the package's relationships: "/xl/workbook.xml"
// as a rule.
std::string WorkbookPartName(const TXmlDocument& relationships) {
    for (const TXmlElement& r : relationships.DocumentElement().ChildElements()) {
        if (!Is(r, "Relationship") ||
            !Utf16ToUtf8(r.Attribute("Type")).ends_with("/officeDocument"))
            continue;
        std::string target = Utf16ToUtf8(r.Attribute("Target"));
        while (target.starts_with("/"))
            target.erase(0, 1);
        return target;
    }
    return std::string();
}

int ActiveSheetOfOfficeOpenXml(std::u16string_view archive, const std::string& folder,
                               const TXmlDocument& relationships) {
    const std::string name = WorkbookPartName(relationships);
    TXmlDocument workbook;
    if (name.empty() ||
        !LoadPart(ExtractParts(archive, folder, {{name, "workbook.xml"}}, kMaxSmallPartBytes),
                  "workbook.xml", workbook))
        return 0;
    const TXmlElement root = workbook.DocumentElement();
    if (!Is(root, "workbook"))
        return 0;
    int sheets = 0;
    for (const TXmlElement& sheet : Child(root, "sheets").ChildElements())
        sheets += Is(sheet, "sheet") ? 1 : 0;
    // Without a view (or an active tab in it) the first sheet is the active one.
    const TXmlElement view = Child(Child(root, "bookViews"), "workbookView");
    const int tab = view.HasAttribute("activeTab") ? SmallNumber(view.Attribute("activeTab")) : 0;
    return tab >= 0 && tab < sheets ? tab + 1 : 0;
}

// The sheet's name that the first view of the document shows.
WideString ActiveTableName(const TXmlDocument& settings) {
    const TXmlElement root = settings.DocumentElement();
    if (!Is(root, "document-settings"))
        return WideString();
    const TXmlElement viewSettings =
        Child(Child(root, "settings"), "config-item-set", "config:name", u"ooo:view-settings");
    const TXmlElement firstView =
        Child(Child(viewSettings, "config-item-map-indexed", "config:name", u"Views"),
              "config-item-map-entry");
    return Child(firstView, "config-item", "config:name", u"ActiveTable").Text();
}

int ActiveSheetOfOpenDocument(std::u16string_view archive, const std::string& folder,
                              const TXmlDocument& settings) {
    const WideString active = ActiveTableName(settings);
    if (active.empty())
        return 0;
    const auto parts =
        ExtractParts(archive, folder, {{"content.xml", "content.xml"}}, kMaxContentBytes);
    const auto content = parts.find("content.xml");
    if (content == parts.end())
        return 0;
    // The sheets are the tables directly in the spreadsheet of the body.
    std::array<std::string, 4> path;
    int tables = 0;
    int found = 0;
    const TXmlLoadError scanned = ScanXmlFile(
        content->second,
        [&](const TXmlStartTag& tag) {
            const std::string local(LocalName(tag.Name));
            if (tag.Depth <= 3)
                path[static_cast<size_t>(tag.Depth)] = local;
            if (tag.Depth != 4 || local != "table" || path[1] != "document-content" ||
                path[2] != "body" || path[3] != "spreadsheet")
                return true;
            ++tables;
            if (tag.Attribute("table:name") != active)
                return true;
            found = tables;
            return false;
        },
        kMaxContentBytes);
    return scanned == TXmlLoadError::None ? found : 0;
}

int ActiveSheetOfZipPackage(std::u16string_view archive) {
    const TSheetWorkFolder work;
    if (work.Path().empty())
        return 0;
    const auto parts = ExtractParts(archive, work.Path(),
                                    {{"_rels/.rels", "rels.xml"}, {"settings.xml", "settings.xml"}},
                                    kMaxSmallPartBytes);
    TXmlDocument document;
    if (LoadPart(parts, "rels.xml", document))
        return ActiveSheetOfOfficeOpenXml(archive, work.Path(), document);
    if (LoadPart(parts, "settings.xml", document))
        return ActiveSheetOfOpenDocument(archive, work.Path(), document);
    return 0;
}

// ---------------------------------------------------------------------------
// Compound file (.xls)

constexpr unsigned char kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr size_t kDirectoryEntryBytes = 128;
constexpr uint64_t kMaxDirectoryBytes = 4u << 20;
constexpr uint64_t kMaxMiniStreamBytes = 16u << 20;
// The globals of a workbook stream come first; the records looked for are
// near their start, before the fonts, formats and shared strings end them.
constexpr uint64_t kMaxGlobalsBytes = 4u << 20;

uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads the bytes at the offset; past the end of the file they are zeros.
bool ReadAt(int fd, uint64_t offset, unsigned char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    std::memset(buffer + done, 0, size - done);
    return true;
}

// A compound file (the OLE2 container of .xls) read only as far as needed:
// its allocation table, its directory, and a stream's first bytes.
class CompoundFile {
public:
    bool Open(int fd, uint64_t fileSize);
    // The first `limit` bytes of the stream of that name (fewer when the
    // stream is shorter); false when there is no such stream or it cannot be
    // read.
    bool ReadStream(const std::vector<std::u16string>& names, uint64_t limit, std::string& out);

private:
    bool ReadSector(uint32_t sector, std::string& out) const;
    // Follows a chain of the table from its start sector, appending each
    // sector's bytes until the chain ends or `limit` bytes are in.
    bool ReadChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t limit,
                   uint64_t unitBytes, const std::string* from, std::string& out) const;

    int fd_ = -1;
    uint32_t sectorShift_ = 9;
    uint64_t sectorBytes_ = 512;
    uint64_t sectorCount_ = 0;
    unsigned char header_[512] = {};
    std::vector<uint32_t> fat_;
};

bool CompoundFile::Open(int fd, uint64_t fileSize) {
    fd_ = fd;
    if (!ReadAt(fd, 0, header_, sizeof header_) ||
        std::memcmp(header_, kCompoundSignature, sizeof kCompoundSignature) != 0 ||
        U16(header_ + 0x1C) != 0xFFFE)
        return false;
    sectorShift_ = U16(header_ + 0x1E);
    if ((sectorShift_ != 9 && sectorShift_ != 12) || U16(header_ + 0x20) != 6)
        return false;
    sectorBytes_ = uint64_t{1} << sectorShift_;
    if (fileSize <= sectorBytes_)
        return false;
    sectorCount_ = (fileSize - sectorBytes_ + sectorBytes_ - 1) / sectorBytes_;
    // The table never needs more sectors than it takes to map every sector.
    const uint64_t perSector = sectorBytes_ / 4;
    const uint64_t fatSectors = U32(header_ + 0x2C);
    if (fatSectors == 0 || fatSectors > sectorCount_ / perSector + 1)
        return false;
    std::vector<uint32_t> fatSectorList;
    for (size_t i = 0; i < 109 && fatSectorList.size() < fatSectors; ++i)
        fatSectorList.push_back(U32(header_ + 0x4C + 4 * i));
    uint32_t difat = U32(header_ + 0x44);
    const uint64_t difatSectors = U32(header_ + 0x48);
    std::string bytes;
    for (uint64_t k = 0; k < difatSectors && fatSectorList.size() < fatSectors; ++k) {
        bytes.clear();
        if (!ReadSector(difat, bytes))
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (uint64_t i = 0; i + 1 < perSector && fatSectorList.size() < fatSectors; ++i)
            fatSectorList.push_back(U32(p + 4 * i));
        difat = U32(p + 4 * (perSector - 1));
    }
    if (fatSectorList.size() < fatSectors)
        return false;
    fat_.reserve(fatSectors * perSector);
    for (uint32_t sector : fatSectorList) {
        bytes.clear();
        if (!ReadSector(sector, bytes))
            return false;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (uint64_t i = 0; i < perSector; ++i)
            fat_.push_back(U32(p + 4 * i));
    }
    return true;
}

bool CompoundFile::ReadSector(uint32_t sector, std::string& out) const {
    if (sector >= sectorCount_)
        return false;
    const size_t at = out.size();
    out.resize(at + sectorBytes_);
    return ReadAt(fd_, (uint64_t{sector} + 1) << sectorShift_,
                  reinterpret_cast<unsigned char*>(out.data() + at), sectorBytes_);
}

// `from` is null for the file's sectors, else the mini stream whose units of
// unitBytes the chain walks.
bool CompoundFile::ReadChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t limit,
                             uint64_t unitBytes, const std::string* from, std::string& out) const {
    uint32_t unit = start;
    // A chain visits each unit once at most: a unit met again is a loop.
    std::vector<bool> visited(table.size());
    while (out.size() < limit && unit != kEndOfChain) {
        if (unit >= table.size() || visited[unit])
            return false;
        visited[unit] = true;
        if (from) {
            const uint64_t offset = uint64_t{unit} * unitBytes;
            if (offset + unitBytes > from->size())
                return false;
            out.append(*from, offset, unitBytes);
        } else if (!ReadSector(unit, out)) {
            return false;
        }
        unit = table[unit];
    }
    return true;
}

std::vector<uint32_t> Entries32(const std::string& bytes) {
    std::vector<uint32_t> entries(bytes.size() / 4);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = U32(reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i);
    return entries;
}

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool CompoundFile::ReadStream(const std::vector<std::u16string>& names, uint64_t limit,
                              std::string& out) {
    std::string directory;
    if (!ReadChain(fat_, U32(header_ + 0x30), kMaxDirectoryBytes, sectorBytes_, nullptr,
                   directory) ||
        directory.size() < kDirectoryEntryBytes)
        return false;
    const auto* root = reinterpret_cast<const unsigned char*>(directory.data());
    if (root[0x42] != 5) // the root storage comes first
        return false;
    const bool version3 = sectorShift_ == 9;
    auto sizeOf = [version3](const unsigned char* entry) {
        const uint64_t low = U32(entry + 0x78);
        return version3 ? low : low | (uint64_t{U32(entry + 0x7C)} << 32);
    };
    // Each name in the order asked: "Workbook" before the older "Book".
    const unsigned char* stream = nullptr;
    for (size_t n = 0; n < names.size() && !stream; ++n) {
        for (size_t at = 0; at + kDirectoryEntryBytes <= directory.size() && !stream;
             at += kDirectoryEntryBytes) {
            const auto* entry = reinterpret_cast<const unsigned char*>(directory.data() + at);
            const size_t nameBytes = U16(entry + 0x40);
            if (entry[0x42] != 2 || nameBytes < 2 || nameBytes > 64 || nameBytes % 2 != 0)
                continue;
            std::u16string name;
            for (size_t i = 0; i + 2 < nameBytes; i += 2) // the last unit is the terminator
                name += static_cast<char16_t>(U16(entry + i));
            if (SameNameIgnoringCase(name, names[n]))
                stream = entry;
        }
    }
    if (!stream)
        return false;
    const uint64_t size = sizeOf(stream);
    const uint64_t wanted = std::min(size, limit);
    const uint32_t start = U32(stream + 0x74);
    out.clear();
    if (size < U32(header_ + 0x38)) {
        // A small stream lives in the mini stream, in units of 64 bytes.
        std::string miniTable;
        const uint64_t miniTableBytes = uint64_t{U32(header_ + 0x40)} * sectorBytes_;
        std::string mini;
        if (!ReadChain(fat_, U32(header_ + 0x3C), std::min(miniTableBytes, kMaxMiniStreamBytes),
                       sectorBytes_, nullptr, miniTable) ||
            !ReadChain(fat_, U32(root + 0x74), std::min(sizeOf(root), kMaxMiniStreamBytes),
                       sectorBytes_, nullptr, mini) ||
            !ReadChain(Entries32(miniTable), start, wanted, 64, &mini, out))
            return false;
    } else if (!ReadChain(fat_, start, wanted, sectorBytes_, nullptr, out)) {
        return false;
    }
    if (out.size() < wanted)
        return false;
    out.resize(wanted);
    return true;
}

// The active tab of the globals, an index among their sheets; -1 when they
// do not say or the records cannot be read.
int ActiveTabOfGlobals(const std::string& stream) {
    constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kWindow1 = 0x003D,
                       kBoundSheet = 0x0085;
    const auto* p = reinterpret_cast<const unsigned char*>(stream.data());
    if (stream.size() < 4 || U16(p) != kBof)
        return -1;
    int active = -1;
    int sheets = 0;
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t type = U16(p + at);
        const size_t length = U16(p + at + 2);
        if (at + 4 + length > stream.size())
            break;
        if (type == kFilePass) // what follows is encrypted
            return -1;
        if (type == kWindow1 && length >= 12 && active < 0)
            active = U16(p + at + 4 + 10);
        if (type == kBoundSheet)
            ++sheets;
        if (type == kEof)
            break;
        at += 4 + length;
    }
    return active >= 0 && active < sheets ? active : -1;
}

int ActiveSheetOfCompoundFile(int fd, uint64_t fileSize) {
    CompoundFile file;
    std::string globals;
    if (!file.Open(fd, fileSize) ||
        !file.ReadStream({u"Workbook", u"Book"}, kMaxGlobalsBytes, globals))
        return 0;
    return ActiveTabOfGlobals(globals) + 1;
}

} // namespace

int ActiveSheetNumber(std::u16string_view workbook) {
    const FileDescriptor fd(::open(FsPath(workbook).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    unsigned char magic[8] = {};
    if (!ReadAt(fd.get(), 0, magic, sizeof magic))
        return 0;
    if (std::memcmp(magic, "PK\x03\x04", 4) == 0)
        return ActiveSheetOfZipPackage(workbook);
    if (std::memcmp(magic, kCompoundSignature, sizeof kCompoundSignature) == 0)
        return ActiveSheetOfCompoundFile(fd.get(), static_cast<uint64_t>(st.st_size));
    return 0;
}

} // namespace platform
