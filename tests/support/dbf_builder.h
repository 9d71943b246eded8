#pragma once
// dBase files built byte by byte for the tests of the dBase reader and of the
// importers of dBase lists: a record with texts put at 1-based positions, and
// a file of a header (with any values, true or not) followed by records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One record: position 1 is the deletion mark (a space: not deleted), the
// rest spaces until texts are put at their positions. Texts running past the
// end of the record are cut.
class DbfRecord {
public:
    explicit DbfRecord(int length) : bytes_(static_cast<size_t>(length), ' ') {}

    DbfRecord& Put(int position, std::string_view text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const size_t at = static_cast<size_t>(position - 1) + i;
            if (at < bytes_.size())
                bytes_[at] = text[i];
        }
        return *this;
    }
    DbfRecord& Mark(char mark) { return Put(1, std::string_view(&mark, 1)); }

    const std::string& Bytes() const { return bytes_; }
    operator std::string() const { return bytes_; }

private:
    std::string bytes_;
};

// The bytes of a dBase file whose header says `countedRecords`,
// `headerLength` and `recordLength`, followed by the records as given (the
// caller decides whether they agree with the header) and the end-of-file mark
// 0x1A. A header length below 12 still gets the 12 bytes of the header
// values; the header is otherwise filled up to its length, ending in the
// descriptor terminator 0x0D.
inline std::string DbfFileBytes(uint32_t countedRecords, uint16_t headerLength,
                                uint16_t recordLength, const std::vector<std::string>& records) {
    std::string bytes(12, '\0');
    bytes[0] = 0x03; // dBase III without memo
    bytes[1] = 124;  // last update: 2024-05-01
    bytes[2] = 5;
    bytes[3] = 1;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((countedRecords >> (8 * i)) & 0xFF);
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    if (headerLength > 12) {
        bytes.resize(headerLength, '\0');
        bytes[headerLength - 1] = 0x0D;
    }
    for (const std::string& record : records)
        bytes += record;
    bytes += '\x1A';
    return bytes;
}
