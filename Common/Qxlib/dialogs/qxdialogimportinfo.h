#pragma once
// TQXDialogImportInfo: the import dialog that turns an import into one list of
// texts per target field. The owner registers the fields the operator may
// assign to columns, may ask for a time pattern, shows the dialog and, once it
// is closed, copies out the texts of each field and converts them as it needs.
//
// Each assigned column hands one text per data line with data, so the lists
// of fields assigned to one column each stay parallel (entry i of each comes
// from the same line). The lists only grow: every "Importer" appends its lines
// again, and the owner reads what was gathered over the whole session.
//
// Calling order: construct, set the caption and the key prefix, RegisterField
// (and ShowTimeFormat), LoadSettings, show modally, then GetFieldValues and
// GetTimeFormat.

#include "Common/Qxlib/dialogs/qxdialogimport.h"

#include <vector>

class TQXDialogImportInfo : public TQXDialogImport {
public:
    // The key prefix starts as "INFO".
    TQXDialogImportInfo(platform::TComponent* owner, TQXDbParameters* parameters);
    ~TQXDialogImportInfo() override;

    // Offers the field (number above 0, not registered yet) in the field box
    // with its caption, after the fields registered before; others are
    // ignored.
    void RegisterField(int field, const WideString& caption);
    // Shows the time pattern entry with its caption; an empty entry takes the
    // default pattern.
    void ShowTimeFormat(const WideString& caption, const AnsiString& defaultPattern);
    // The pattern as typed.
    AnsiString GetTimeFormat() const;
    // Makes the target a copy of the texts gathered for a registered field;
    // leaves it as it was for any other number.
    void GetFieldValues(int field, TQXList2<WideString>& target) const;

    TQXLabel* LabelTimeFormat;
    TQXEditAlpha* EditTimeFormat;

protected:
    void BeginImport() override {}
    void BeginLine() override {}
    void SetFieldValue(int field, const WideString& text) override;
    bool EndLine() override { return true; }
    void EndImport() override {}
    // A stored pattern replaces the owner's default; a missing one keeps it.
    void LoadExtraSettings() override;
    void SaveExtraSettings() override;

private:
    AnsiString TimeFormatKey() const { return KeyPrefix() + "_TIME_FORMAT"; }

    TQXList2<int> registered_;
    // The texts of registered field k at position k - 1.
    std::vector<TQXList2<WideString>> values_;
};
