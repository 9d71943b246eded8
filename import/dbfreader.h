#pragma once
// Reading the dBase files in which federations publish their competitor and
// club lists. The importers take every field at a fixed position of the
// record, so only three header values are read (record count, header length,
// record length) and then the fixed-length records one after the other; the
// field descriptors of the header are not read.
//
// The header is checked against the file's size before any record is read:
// a file shorter than its header, a header length below 12, a record length
// below 2 or a file holding fewer records than its header counts is refused
// with its own status, so that an importer never loops on empty records,
// never reads past a buffer and never replaces a full list with a truncated
// one. Records are read one at a time into one buffer of the record length;
// the file is never held whole in memory.
//
// Numbers in the header are little-endian and unsigned:
//   offset 4, 4 bytes: number of records
//   offset 8, 2 bytes: header length, the offset of the first record
//   offset 10, 2 bytes: record length, the deletion mark included

#include "platform/core/text.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string_view>
#include <vector>

enum class TDbfStatus {
    Ok,
    CannotOpen,        // missing, not a regular file, unreadable, or of unknown size
    ShorterThanHeader, // fewer than the 12 bytes of the header values, or than the header length
    BadHeaderLength,   // header length below 12
    BadRecordLength,   // record length below 2
    MissingRecords,    // fewer bytes after the header than the counted records take
};

// Reads and checks the header of a dBase file open for reading; on success
// the stream stands at the first record. On failure the count and length are
// 0 and the stream's position is unspecified.
TDbfStatus ReadDbfHeader(std::istream& stream, int64_t& recordCount, int& recordLength);

// A dBase file read record by record. The file stays open as long as the
// reader lives.
class TDbfReader {
public:
    // Opens the file and reads its header.
    TDbfStatus Open(std::u16string_view path);
    // The same over a stream the reader takes over (bytes in memory, say).
    TDbfStatus Open(std::unique_ptr<std::istream> stream);

    int64_t RecordCount() const { return recordCount_; }
    int RecordLength() const { return recordLength_; }

    // Reads the next record. Its text is the record's bytes after the
    // deletion mark up to the first zero byte (all of them when there is
    // none); the mark is not examined, so a record marked deleted is read like
    // any other. False after the last counted record, and when the file ended
    // early (it changed after Open): Status then says MissingRecords and the
    // importer must not keep what it read.
    bool NextRecord(AnsiString& text);
    // The 1-based number of the record last read.
    int64_t RecordNumber() const { return recordNumber_; }
    TDbfStatus Status() const { return status_; }

private:
    std::unique_ptr<std::istream> stream_;
    std::vector<char> buffer_;
    int64_t recordCount_ = 0;
    int recordLength_ = 0;
    int64_t recordNumber_ = 0;
    TDbfStatus status_ = TDbfStatus::CannotOpen;
};

// The field at a 1-based record position for a length, taken from a record
// text of NextRecord. Position 1 is the deletion mark, so position 2 is the
// first character of the text. The field is shorter when the text ends
// earlier, empty when it ends before the position; it keeps the spaces that
// fill it out. A position below 2 starts the field at position 2, the length
// still counting from the position asked for.
AnsiString DbfField(std::string_view recordText, int position, int length);
