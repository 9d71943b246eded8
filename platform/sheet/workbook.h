#pragma once
// The active sheet of a workbook: the one its user had in front of them when
// it was saved, which the workbook records itself. LibreOffice converting
// without a window exports the first sheet unless told which one; the
// converter (sheet.h) tells it this one.
//
//   - Office Open XML (.xlsx): "activeTab" of the first workbook view of the
//     workbook part, a 0-based index among its sheets;
//   - OpenDocument (.ods): the "ActiveTable" view setting of settings.xml, a
//     sheet's name, found among the tables of content.xml in their order;
//   - Excel 97-2003 (.xls, BIFF5 and BIFF8 in a compound file): the active
//     tab of the WINDOW1 record in the workbook stream's globals, an index
//     among its BOUNDSHEET records.
//
// The kind is told by the file's first bytes, not by its name. The file
// comes from outside: the zip parts go through the safe extractor (platform/
// zip, into a private folder, under caps), their XML through the safe reader
// (platform/xml; content.xml, the large one, is scanned without being held),
// and every sector number, chain and length of a compound file is checked
// against the file and bounded, so a damaged or hostile workbook answers 0.

#include <string_view>

namespace platform {

// The 1-based number of the active sheet in the workbook's order of sheets,
// hidden sheets counted, as LibreOffice numbers them; 0 when the workbook
// does not say, names a sheet it does not have, or cannot be read.
int ActiveSheetNumber(std::u16string_view workbook);

} // namespace platform
