#include "Common/Qxlib/dialogs/qxdialogimportinfo.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "tests/Common/Qxlib/dialogs/import_dialog_steps.h"
#include "tests/support/parameters_table.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

std::vector<WideString> Values(const TQXDialogImportInfo& dialog, int field) {
    TQXList2<WideString> list;
    dialog.GetFieldValues(field, list);
    std::vector<WideString> out;
    for (int i = 1; i <= list.Count(); ++i)
        out.push_back(list.Get(i));
    return out;
}

class ImportInfoTest : public ParametersTableTest {
protected:
    // The dialog as the start-list editor prepares it.
    void Prepare(TQXDialogImportInfo& dialog, const AnsiString& prefix) {
        dialog.SetKeyPrefix(prefix);
        dialog.RegisterField(1, u"Dossard");
        dialog.RegisterField(2, u"Heure de départ");
        dialog.ShowTimeFormat(u"Heure de départ - Format", "HH:MM:SS");
        dialog.LoadSettings();
    }
    void Load(TQXDialogImport& dialog, const std::string& bytes) {
        dialog.EditFile->SetText(folder.Write(u"start.txt", bytes));
    }
    // A start list of bibs and start times separated by ";", imported once.
    void ImportStartList(TQXDialogImportInfo& dialog, const std::string& bytes) {
        Prepare(dialog, "START");
        dialog.ComboBoxFieldSeparator->SetValue(1);
        Load(dialog, bytes);
        AssignColumn(dialog, 1, 1);
        AssignColumn(dialog, 2, 2);
        dialog.BtnImportClick();
    }
};

} // namespace

TEST_F(ImportInfoTest, AFieldIsRegisteredOnceAndOnlyAboveZero) {
    TQXDialogImportInfo dialog(nullptr, &params);
    EXPECT_EQ(dialog.KeyPrefix(), "INFO");
    dialog.RegisterField(2, u"Heure");
    dialog.RegisterField(1, u"Dossard");
    dialog.RegisterField(1, u"Encore");
    dialog.RegisterField(0, u"Zéro");
    dialog.RegisterField(-1, u"Moins un");
    EXPECT_EQ(dialog.ComboBoxField->Values(), (TQXItemValues{0, 2, 1}));
    EXPECT_EQ(dialog.ComboBoxField->GetText(1), u"Dossard");

    Load(dialog, "7\r\n8");
    AssignColumn(dialog, 1, 1);
    dialog.BtnImportClick();
    EXPECT_EQ(Values(dialog, 1), (std::vector<WideString>{u"7", u"8"}));
    EXPECT_TRUE(Values(dialog, 2).empty()); // registered, assigned to no column
}

// The lists only grow: every "Importer" appends its lines again.
TEST_F(ImportInfoTest, TwoImportsOfThreeLinesGiveSixEntries) {
    TQXDialogImportInfo dialog(nullptr, &params);
    ImportStartList(dialog, "12;10:00:00\r\n7;10:01:00\r\n3;10:02:00\r\n");
    dialog.BtnImportClick();
    EXPECT_EQ(Values(dialog, 1), (std::vector<WideString>{u"12", u"7", u"3", u"12", u"7", u"3"}));
    EXPECT_EQ(Values(dialog, 2).size(), 6u);
    EXPECT_EQ(Values(dialog, 2)[4], u"10:01:00");
}

// Entry i of each singly assigned field comes from the same line: a line
// with a value only in field 2's column gives field 1 an empty text.
TEST_F(ImportInfoTest, ListsStayParallel) {
    TQXDialogImportInfo dialog(nullptr, &params);
    ImportStartList(dialog, "12;10:00:00\r\n;10:05:00\r\n;\r\n9;");
    EXPECT_EQ(Values(dialog, 1), (std::vector<WideString>{u"12", u"", u"9"}));
    EXPECT_EQ(Values(dialog, 2), (std::vector<WideString>{u"10:00:00", u"10:05:00", u""}));
    EXPECT_EQ(dialog.LabelInfos->Caption(), ImportLabel(3, 3));
}

// Texts of a field that is not registered (an old stored map) are dropped,
// yet their line counts; a field on two columns gets two entries a line.
TEST_F(ImportInfoTest, UnregisteredFieldsAreDroppedAndTwoColumnsGiveTwoEntries) {
    params.WriteWideString("INFO_IMPORT_FIELDS", u"5;1;1;");
    params.WriteInteger("INFO_IMPORT_SEPARATOR", 1);
    TQXDialogImportInfo dialog(nullptr, &params);
    dialog.RegisterField(1, u"Dossard");
    dialog.LoadSettings();
    Load(dialog, "x;a;b\r\ny;;");
    dialog.BtnImportClick();
    EXPECT_EQ(Values(dialog, 1), (std::vector<WideString>{u"a", u"b", u"", u""}));
    EXPECT_EQ(dialog.LabelInfos->Caption(), ImportLabel(2, 2));
}

TEST_F(ImportInfoTest, AFieldThatIsNotRegisteredLeavesTheCallersListAsItWas) {
    TQXDialogImportInfo dialog(nullptr, &params);
    dialog.RegisterField(1, u"Dossard");
    for (const int field : {2, 0, -1}) {
        TQXList2<WideString> list;
        list.Add(u"kept");
        dialog.GetFieldValues(field, list);
        ASSERT_EQ(list.Count(), 1) << field;
        EXPECT_EQ(list.Get(1), u"kept");
    }
    TQXList2<WideString> list;
    list.Add(u"replaced");
    dialog.GetFieldValues(1, list); // a registered field: a copy of its empty list
    EXPECT_EQ(list.Count(), 0);
}

// The owner's default shows until the operator types another pattern, which
// the next dialog of the same prefix shows instead.
TEST_F(ImportInfoTest, TheTypedTimeFormatIsKeptForThePrefix) {
    {
        TQXDialogImportInfo dialog(nullptr, &params);
        EXPECT_FALSE(dialog.LabelTimeFormat->Visible());
        EXPECT_FALSE(dialog.EditTimeFormat->Visible());
        Prepare(dialog, "START");
        EXPECT_TRUE(dialog.LabelTimeFormat->Visible());
        EXPECT_TRUE(dialog.EditTimeFormat->Visible());
        EXPECT_EQ(dialog.LabelTimeFormat->Caption(),
                  u"Heure de départ - Format" + GetLabelSuffix());
        EXPECT_EQ(dialog.EditTimeFormat->Text(), u"HH:MM:SS");
        EXPECT_EQ(dialog.GetTimeFormat(), "HH:MM:SS");
        guitest::OnNextModal([&](TCustomForm*) {
            dialog.EditTimeFormat->SetText(u"");
            guitest::TypeText(dialog.EditTimeFormat, u"HHMMSS");
            guitest::Click(dialog.BtnClose, 20, 15);
        });
        ShowDialogModal(nullptr, &dialog);
        EXPECT_EQ(dialog.GetTimeFormat(), "HHMMSS");
    }
    EXPECT_EQ(Stored("START_TIME_FORMAT"), "HHMMSS");

    TQXDialogImportInfo again(nullptr, &params);
    Prepare(again, "START");
    EXPECT_EQ(again.GetTimeFormat(), "HHMMSS");

    TQXDialogImportInfo other(nullptr, &params);
    Prepare(other, "OTHER");
    EXPECT_EQ(other.GetTimeFormat(), "HH:MM:SS");

    // Without ShowTimeFormat nothing is stored either, and the edit stays empty.
    TQXDialogImportInfo plain(nullptr, &params);
    plain.LoadSettings();
    EXPECT_EQ(plain.GetTimeFormat(), "");
    plain.Close();
    EXPECT_EQ(Stored("INFO_TIME_FORMAT"), "");
    EXPECT_EQ(Stored("INFO_IMPORT_CODAGE"), "0"); // read as UNICODE when none was stored
}

// The whole round as the start-list editor runs it: the operator loads a
// file, assigns the columns with the mouse, imports and closes; the owner
// then copies the texts out.
TEST_F(ImportInfoTest, AnOwnerReadsWhatTheOperatorImported) {
    TQXList2<WideString> bibs, starts;
    AnsiString pattern;
    {
        TQXDialogImportInfo dialog(nullptr, &params);
        dialog.SetCaption(u"Importer la liste de départ");
        Prepare(dialog, "START");
        guitest::OnNextModal([&](TCustomForm*) {
            dialog.EditFile->SetText(folder.Write(u"start.txt", "Dossard\tHeure\r\n"
                                                                "12\t10:00:00\r\n"
                                                                "7\t10:01:00\r\n"));
            dialog.EditLinesHeader->SetValue(1);
            AssignColumn(dialog, 2, 2);
            AssignColumn(dialog, 1, 1);
            guitest::Click(dialog.BtnImport, 20, 15);
            guitest::Click(dialog.BtnClose, 20, 15);
        });
        ShowDialogModal(nullptr, &dialog);
        dialog.GetFieldValues(1, bibs);
        dialog.GetFieldValues(2, starts);
        pattern = dialog.GetTimeFormat();
    }
    ASSERT_EQ(bibs.Count(), 2);
    EXPECT_EQ(bibs.Get(1), u"12");
    EXPECT_EQ(starts.Get(2), u"10:01:00");
    EXPECT_EQ(pattern, "HH:MM:SS");
    EXPECT_EQ(Stored("START_IMPORT_LINES_HEADER"), "1");
    EXPECT_EQ(Stored("START_IMPORT_FIELDS").substr(0, 6), "1;2;0;");
    EXPECT_EQ(Stored("START_TIME_FORMAT"), "HH:MM:SS");
}
