// fuzz-deps: qx_import
// The dBase reader over any bytes: the header is accepted exactly when its
// three values fit the bytes, and then every counted record is read, each the
// bytes of its place in the file after the deletion mark up to the first NUL;
// the fields cut from a record are pieces of it, never longer than asked.
// Half of the runs put a header that agrees with the bytes in front, so the
// records are reached often.

#include "fuzz/fuzz_input.h"
#include "import/dbfreader.h"
#include "tests/support/dbf_builder.h"

#include <memory>
#include <sstream>

namespace {

uint32_t LittleEndian(const std::string& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// The status the header's values call for.
TDbfStatus Expected(const std::string& bytes) {
    if (bytes.size() < 12)
        return TDbfStatus::ShorterThanHeader;
    const int64_t count = LittleEndian(bytes, 4, 4);
    const int64_t header = LittleEndian(bytes, 8, 2), length = LittleEndian(bytes, 10, 2);
    const auto size = static_cast<int64_t>(bytes.size());
    if (header < 12)
        return TDbfStatus::BadHeaderLength;
    if (header > size)
        return TDbfStatus::ShorterThanHeader;
    if (length < 2)
        return TDbfStatus::BadRecordLength;
    if (count * length > size - header)
        return TDbfStatus::MissingRecords;
    return TDbfStatus::Ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::string bytes;
    if (in.Bool()) {
        // A header that agrees with the records that follow it.
        const uint16_t header = static_cast<uint16_t>(12 + in.Pick(40));
        const uint16_t length = static_cast<uint16_t>(2 + in.Pick(60));
        std::string rest = in.Rest();
        const uint32_t count = static_cast<uint32_t>(rest.size() / length);
        bytes = DbfFileBytes(count, header, length, {});
        bytes.resize(header, '\r');
        bytes += rest;
    } else {
        bytes = in.Rest();
    }

    TDbfReader reader;
    const TDbfStatus status = reader.Open(std::make_unique<std::istringstream>(bytes));
    FUZZ_CHECK(status == Expected(bytes));
    FUZZ_CHECK(reader.Status() == status);
    if (status != TDbfStatus::Ok) {
        FUZZ_CHECK(reader.RecordCount() == 0 && reader.RecordLength() == 0);
        AnsiString text = "x";
        FUZZ_CHECK(!reader.NextRecord(text) && text.empty());
        return 0;
    }
    const size_t header = LittleEndian(bytes, 8, 2);
    const auto length = static_cast<size_t>(reader.RecordLength());
    FUZZ_CHECK(length == LittleEndian(bytes, 10, 2));
    FUZZ_CHECK(reader.RecordCount() == LittleEndian(bytes, 4, 4));

    fuzz::Input fields(data, size);
    AnsiString text;
    int64_t read = 0;
    while (reader.NextRecord(text)) {
        ++read;
        FUZZ_CHECK(reader.RecordNumber() == read);
        const std::string_view place = std::string_view(bytes).substr(
            header + static_cast<size_t>(read - 1) * length + 1, length - 1);
        FUZZ_CHECK(text == place.substr(0, place.find('\0')));
        // A field is the piece of the text at its place, cut to its length.
        const int position = static_cast<int8_t>(fields.Byte());
        const int fieldLength = static_cast<int8_t>(fields.Byte());
        const AnsiString field = DbfField(text, position, fieldLength);
        FUZZ_CHECK(field.size() <= static_cast<size_t>(std::max(fieldLength, 0)));
        if (!field.empty()) {
            const size_t from = static_cast<size_t>(std::max(position, 2) - 2);
            FUZZ_CHECK(std::string_view(text).substr(from, field.size()) == field);
        }
    }
    FUZZ_CHECK(read == reader.RecordCount());
    FUZZ_CHECK(reader.Status() == TDbfStatus::Ok);
    return 0;
}
