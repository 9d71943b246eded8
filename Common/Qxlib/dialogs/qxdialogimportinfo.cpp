/*
 * Gathers, for each registered field, one list of texts over every import of the session, and
 * offers an optional time pattern entry stored under the dialog's key prefix. registered_ holds
 * field numbers in registration order and values_ the matching lists at index minus one;
 * RegisterField grows both together, and SetFieldValue and GetFieldValues use the same lookup.
 */
#include "Common/Qxlib/dialogs/qxdialogimportinfo.h"

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"

using namespace platform;

TQXDialogImportInfo::TQXDialogImportInfo(TComponent* owner, TQXDbParameters* parameters)
    : TQXDialogImport(owner, parameters) {
    // The pattern entry sits in the format group's third row and stays hidden until
    // ShowTimeFormat.
    LabelTimeFormat = new TQXLabel(this);
    LabelTimeFormat->SetParent(GroupBoxFormat);
    LabelTimeFormat->SetAutoSize(false);
    LabelTimeFormat->SetAlignment(taRightJustify);
    LabelTimeFormat->SetBounds(8, 76, 122, 13);
    LabelTimeFormat->SetCaption(u"Format des temps :");
    LabelTimeFormat->SetVisible(false);
    EditTimeFormat = new TQXEditAlpha(this);
    EditTimeFormat->SetParent(GroupBoxFormat);
    EditTimeFormat->SetBounds(134, 72, 110, 21);
    EditTimeFormat->SetVisible(false);
    SetKeyPrefix("INFO");
}

TQXDialogImportInfo::~TQXDialogImportInfo() = default;

void TQXDialogImportInfo::RegisterField(int field, const WideString& caption) {
    // IndexOf gives 0 for an absent field and positions from 1 otherwise, so a number above 0 is
    // added only once.
    if (field <= 0 || registered_.IndexOf(field, 1) != 0)
        return;
    ComboBoxField->SetItem(field, caption);
    registered_.Add(field);
    // One empty list per registered field keeps values_ aligned with registered_.
    values_.emplace_back();
}

void TQXDialogImportInfo::ShowTimeFormat(const WideString& caption,
                                         const AnsiString& defaultPattern) {
    LabelTimeFormat->SetCaption(caption + GetLabelSuffix());
    LabelTimeFormat->SetVisible(true);
    EditTimeFormat->SetVisible(true);
    // A pattern already typed or loaded is kept; only an empty entry takes the default.
    if (EditTimeFormat->Text().empty())
        EditTimeFormat->SetText(AnsiToWide(defaultPattern));
}

AnsiString TQXDialogImportInfo::GetTimeFormat() const { return WideToAnsi(EditTimeFormat->Text()); }

void TQXDialogImportInfo::GetFieldValues(int field, TQXList2<WideString>& target) const {
    if (field < 1)
        return;
    if (const int k = registered_.IndexOf(field, 1); k != 0)
        target.Assign(values_[static_cast<size_t>(k - 1)]);
}

void TQXDialogImportInfo::SetFieldValue(int field, const WideString& text) {
    // Texts for unregistered field numbers are dropped; each import appends to the lists, never
    // clearing them.
    if (const int k = registered_.IndexOf(field, 1); k != 0)
        values_[static_cast<size_t>(k - 1)].Add(text);
}

void TQXDialogImportInfo::LoadExtraSettings() {
    // The text before loading, such as the default from ShowTimeFormat, is restored when no
    // pattern is stored.
    const WideString typed = EditTimeFormat->Text();
    // Parameters is not checked here: LoadSettings and SaveSettings return before reaching this
    // when the table is null.
    EditTimeFormat->SetText(Parameters->ReadWideString(TimeFormatKey()));
    if (EditTimeFormat->Text().empty())
        EditTimeFormat->SetText(typed);
}

void TQXDialogImportInfo::SaveExtraSettings() {
    Parameters->WriteWideString(TimeFormatKey(), EditTimeFormat->Text());
}
