// fuzz-deps: platform_sheet
// The active sheet of a workbook from outside: the fuzzed bytes written as a
// file, or an Excel 97-2003 workbook (a compound file holding the globals of
// a workbook stream) built from fuzzed records, then damaged in fuzzed places
// of its header, allocation table and directory. The zip packages' readers
// have targets of their own (unzip, xmldoc). Whatever the file holds:
//   - reading it stays inside what was read from the file (the sanitizers
//     watch every offset, chain and length);
//   - the answer is a sheet number the workbook could have, 0 included: for
//     a built workbook left whole, one of its BOUNDSHEET records at most.

#include "fuzz/fuzz_input.h"
#include "platform/sheet/workbook.h"
#include "tests/support/compound_builder.h"
#include "tests/support/temp_folder.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    static const TestFolder folder;
    FUZZ_CHECK(!folder.Path().empty());
    const uint8_t mode = in.Byte();
    if (mode % 2 == 0) {
        const int sheet = platform::ActiveSheetNumber(folder.Write(u"raw.xls", in.Rest()));
        FUZZ_CHECK(sheet >= 0 && sheet <= 65536);
        return 0;
    }
    // The globals: a beginning, then fuzzed records, among them windows and
    // sheets.
    std::string globals = compound::Bof();
    int sheets = 0;
    for (size_t i = 0, n = in.Pick(12); i < n; ++i) {
        switch (in.Pick(4)) {
        case 0:
            globals += compound::Window1(static_cast<uint16_t>(in.Byte() % 8));
            break;
        case 1:
            globals += compound::BoundSheet(in.Bytes(8));
            ++sheets;
            break;
        case 2: {
            const uint8_t type = in.Byte();
            globals += compound::Record(type, in.Bytes(32));
            sheets += type == 0x85 ? 1 : 0; // a sheet's record all the same
            break;
        }
        default:
            globals += compound::Record(0x00E2, std::string(in.Byte() * 32, 'f'));
        }
    }
    if (in.Bool())
        globals += compound::Eof();
    const std::u16string name = in.Bool() ? u"Workbook" : u"Book";
    compound::Layout layout = compound::Build(name, globals);
    std::string& bytes = layout.bytes;
    // A few 32-bit values put in the sectors before the stream's data
    // (header, table, directory, mini table), and the file perhaps cut short.
    const size_t before = compound::SectorOffset(layout.mini ? 3 : 2);
    const size_t damages = in.Pick(4);
    for (size_t i = 0; i < damages; ++i) {
        const size_t at = ((static_cast<size_t>(in.Byte()) << 8 | in.Byte()) % before) & ~size_t{3};
        compound::Put32(bytes, at, in.U32());
    }
    const bool cut = in.Bool();
    if (cut)
        bytes.resize(bytes.size() * in.Byte() / 256);
    const int sheet = platform::ActiveSheetNumber(folder.Write(u"built.xls", bytes));
    FUZZ_CHECK(sheet >= 0 && sheet <= 65536);
    if (damages == 0 && !cut)
        FUZZ_CHECK(sheet <= sheets);
    return 0;
}
