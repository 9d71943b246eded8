/*
 * Turns a spreadsheet file into a tab-separated text file through a platform converter. The
 * converter is kept in one function-local static, replaced by SetSpreadsheetConverter and copied
 * out by GetSpreadsheetConverter.
 */
#include "Common/Qxlib/utils/qxlibutils_spreadsheet.h"

#include "Common/Qxlib/utils/qxliblanguage.h"
#include "Common/Qxlib/utils/qxlibmsg.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"

namespace {

platform::TSheetConverter& Converter() {
    static platform::TSheetConverter converter;
    return converter;
}

} // namespace

void SetSpreadsheetConverter(const platform::TSheetConverter& converter) {
    Converter() = converter;
}

platform::TSheetConverter GetSpreadsheetConverter() { return Converter(); }

bool ConvertSpreadsheetToText(const WideString& source, const WideString& target) {
    if (!FileExistsWide(source))
        return false;
    // The old target is removed first, and the result of the delete is ignored, so a leftover file
    // is not taken for new output.
    if (FileExistsWide(target))
        DeleteFileWide(target);
    if (platform::ConvertSheetToTabText(source, target, Converter()) ==
        platform::TSheetResult::Converted)
        return true;
    // Any result other than Converted shows this error; a missing source has already returned
    // false without a message.
    MsgError(LanguageText("Common", "ImpossibleToOpenSpreadsheet",
                          u"Impossible d'ouvrir ce type de fichier : installez un tableur comme "
                          u"OpenOffice Calc ou Office Excel."));
    return false;
}
