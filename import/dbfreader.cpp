/*
 * Reads a dBase file's header values and then its records, one fixed-length block at a time.
 * ReadDbfHeader measures the stream, checks the header against that size and leaves the stream at
 * the first record. TDbfReader::Open passes it the stream and sizes its single buffer from the
 * record length. NextRecord then refills that buffer on each call until the counted records are
 * read or the stream runs short, and DbfField cuts fields from the text it returns. Before a
 * successful Open the status is CannotOpen, so NextRecord reads nothing.
 */
#include "import/dbfreader.h"

#include "platform/core/files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The values read end at byte 12, because the record length occupies offsets 10 and 11.
constexpr int kHeaderValuesEnd = 12;

// Combines the bytes from the highest down, so the bytes 0x10 0x02 give 0x0210, which is 528.
uint32_t LittleEndian(const unsigned char* bytes, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

TDbfStatus Refuse(TDbfStatus status, int64_t& recordCount, int& recordLength) {
    recordCount = 0;
    recordLength = 0;
    return status;
}

} // namespace

TDbfStatus ReadDbfHeader(std::istream& stream, int64_t& recordCount, int& recordLength) {
    // Clears any failure or end-of-file flag left by earlier reads, since with one set every seek
    // below would fail.
    stream.clear();
    if (!stream.seekg(0, std::ios::end))
        return Refuse(TDbfStatus::CannotOpen, recordCount, recordLength);
    // After the seek to the end, the position is the file's size in bytes.
    const std::streamoff size = stream.tellg();
    if (size < 0)
        return Refuse(TDbfStatus::CannotOpen, recordCount, recordLength);
    if (size < kHeaderValuesEnd)
        return Refuse(TDbfStatus::ShorterThanHeader, recordCount, recordLength);

    unsigned char header[kHeaderValuesEnd];
    if (!stream.seekg(0) || !stream.read(reinterpret_cast<char*>(header), sizeof header))
        return Refuse(TDbfStatus::CannotOpen, recordCount, recordLength);
    const int64_t count = LittleEndian(header + 4, 4);
    const int headerLength = static_cast<int>(LittleEndian(header + 8, 2));
    const int length = static_cast<int>(LittleEndian(header + 10, 2));

    if (headerLength < kHeaderValuesEnd)
        return Refuse(TDbfStatus::BadHeaderLength, recordCount, recordLength);
    if (headerLength > size)
        return Refuse(TDbfStatus::ShorterThanHeader, recordCount, recordLength);
    if (length < 2)
        return Refuse(TDbfStatus::BadRecordLength, recordCount, recordLength);
    // At most 2^32 records of 2^16 bytes: the product fits in 64 bits.
    if (count * length > size - headerLength)
        return Refuse(TDbfStatus::MissingRecords, recordCount, recordLength);
    // Skips whatever lies between byte 12 and the header length; a header length of 97 skips 85
    // bytes.
    if (!stream.seekg(headerLength))
        return Refuse(TDbfStatus::CannotOpen, recordCount, recordLength);

    recordCount = count;
    recordLength = length;
    return TDbfStatus::Ok;
}

TDbfStatus TDbfReader::Open(std::u16string_view path) {
    auto file = std::make_unique<std::ifstream>();
    // Only a regular file (or a link to one) is a list: a folder opens as a
    // stream on Linux, and opening a fifo waits for a writer that may never
    // come.
    std::error_code error;
    if (std::filesystem::is_regular_file(platform::FsPath(path), error))
        file->open(platform::FsPath(path), std::ios::binary);
    if (!file->is_open()) {
        stream_.reset();
        buffer_.clear();
        recordCount_ = recordLength_ = 0;
        recordNumber_ = 0;
        return status_ = TDbfStatus::CannotOpen;
    }
    return Open(std::move(file));
}

TDbfStatus TDbfReader::Open(std::unique_ptr<std::istream> stream) {
    stream_ = std::move(stream);
    recordNumber_ = 0;
    buffer_.clear();
    if (!stream_) {
        recordCount_ = recordLength_ = 0;
        return status_ = TDbfStatus::CannotOpen;
    }
    status_ = ReadDbfHeader(*stream_, recordCount_, recordLength_);
    if (status_ == TDbfStatus::Ok)
        buffer_.resize(static_cast<size_t>(recordLength_));
    return status_;
}

bool TDbfReader::NextRecord(AnsiString& text) {
    text.clear();
    if (status_ != TDbfStatus::Ok || recordNumber_ >= recordCount_)
        return false;
    // A short read means the file shrank after Open; the status then stops every later call as
    // well.
    if (!stream_->read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()))) {
        status_ = TDbfStatus::MissingRecords;
        return false;
    }
    ++recordNumber_;
    // Drops the deletion mark, so a record length of 50 leaves at most 49 bytes of text.
    const std::string_view record(buffer_.data() + 1, buffer_.size() - 1);
    text.assign(record.substr(0, record.find('\0')));
    return true;
}

AnsiString DbfField(std::string_view recordText, int position, int length) {
    // Position 1 with length 5 becomes position 2 with length 4, so the field ends at the same
    // place; position 0 with length 1 leaves a negative length, which returns empty.
    if (position < 2) {
        length -= 2 - position;
        position = 2;
    }
    const size_t start = static_cast<size_t>(position - 2);
    if (length <= 0 || start >= recordText.size())
        return {};
    // substr shortens a length that runs past the text's end.
    return AnsiString(recordText.substr(start, static_cast<size_t>(length)));
}
