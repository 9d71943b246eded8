/*
 * Drives the import dialog end to end. A file, pasted text or converted workbook is loaded, and
 * the format controls and the column-to-field map shape a grid preview. An import then hands each
 * line's assigned fields to overridable hooks. RecordingImport overrides those hooks to log every
 * call as a string, so a test can compare the whole sequence; its std::function members let a test
 * refuse lines or act in the middle of an import. TitleOf and CellOf call the grid's paint
 * handlers on a canvas painted fuchsia first, so the colours read back are the ones the handler
 * set. The fixture supplies the parameters table that holds the settings, a folder for files, and
 * scripted message boxes.
 */
#include "Common/Qxlib/dialogs/qxdialogimport.h"
#include "Common/Qxlib/dialogs/qximportrules.h"

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/gui/qxlibdialogmodal.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "platform/gui/clipbrd.h"
#include "platform/gui/comctrls.h"
#include "platform/gui/stdctrls.h"
#include "tests/Common/Qxlib/dialogs/stay_on_top_parameters.h"
#include "tests/Common/Qxlib/dialogs/import_dialog_steps.h"
#include "tests/support/parameters_table.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/spreadsheet_standin.h"
#include "tests/support/workbook_maker.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {

// A subclass of the tests' own: it records every call an import makes.
class RecordingImport : public TQXDialogImport {
public:
    // Fields 1 and 2 get captions so titles can be checked by name. A field with no caption, such
    // as 9, shows as an empty title.
    explicit RecordingImport(TQXDbParameters* parameters) : TQXDialogImport(nullptr, parameters) {
        ComboBoxField->SetItem(1, u"Dossard");
        ComboBoxField->SetItem(2, u"Heure");
    }

    // Each hook appends one entry: "begin", "line N", "field=value", and "end at line N".
    std::vector<std::string> calls;
    // Gives EndLine's answer. True takes the line and false refuses it, which shows in the label's
    // taken count.
    std::function<bool()> takeLine = [] { return true; };
    // Run at the start of each line with data, with its line number.
    std::function<void(int)> onLine;
    std::function<void()> onLoadExtra;
    std::function<void()> onSaveExtra;

protected:
    void BeginImport() override { calls.push_back("begin"); }
    void BeginLine() override {
        calls.push_back("line " + std::to_string(CurrentLineNumber()));
        if (onLine)
            onLine(CurrentLineNumber());
    }
    void SetFieldValue(int field, const WideString& text) override {
        calls.push_back(std::to_string(field) + "=" + Utf16ToUtf8(text));
    }
    bool EndLine() override { return takeLine(); }
    void EndImport() override {
        calls.push_back("end at line " + std::to_string(CurrentLineNumber()));
    }
    void LoadExtraSettings() override {
        if (onLoadExtra)
            onLoadExtra();
    }
    void SaveExtraSettings() override {
        if (onSaveExtra)
            onSaveExtra();
    }
};

// What the title of a column shows, and in which colours.
struct Title {
    WideString text;
    TColor background;
    TColor font;
};
Title TitleOf(TQXDialogImport& dialog, int column) {
    Title t;
    TQXGridColType type = gctLeft;
    TCanvas* canvas = dialog.Grid->Canvas();
    // Fuchsia is a sentinel: a colour the handler leaves alone reads back as fuchsia and fails the
    // comparison.
    canvas->Brush.Color = clFuchsia;
    canvas->Font.SetColor(clFuchsia);
    // Row 0 is the title row.
    dialog.Grid->OnGetCellTitle(dialog.Grid, column, 0, t.text, type);
    t.background = canvas->Brush.Color;
    t.font = canvas->Font.Color();
    return t;
}

Title CellOf(TQXDialogImport& dialog, int column, int row) {
    Title t;
    TQXGridColType type = gctLeft;
    TCanvas* canvas = dialog.Grid->Canvas();
    canvas->Brush.Color = clFuchsia;
    canvas->Font.SetColor(clFuchsia);
    // Unlike GetImportCellText, this handler takes the column before the row.
    dialog.Grid->OnGetCell(dialog.Grid, column, row, t.text, type);
    t.background = canvas->Brush.Color;
    t.font = canvas->Font.Color();
    return t;
}

class ImportDialogTest : public ParametersTableTest {
protected:
    // Loads the text as a file chosen by the operator.
    void Load(TQXDialogImport& dialog, const std::string& bytes,
              const std::u16string& name = u"list.txt") {
        // Setting the edit's text is what loads the file; the typed-path test shows that no other
        // call is needed.
        dialog.EditFile->SetText(folder.Write(name, bytes));
    }

    // Records message boxes instead of showing them; tests read boxes.shown.
    ScriptedMessageBoxes boxes;
};

} // namespace

// Checks a fresh dialog before LoadSettings. The encoding shows 2, the first of the values {2, 1,
// 0}, while LoadSettings with nothing stored picks 0, as the settings test shows. The grid has 50
// columns and 8 rows, and titles stay empty while nothing is loaded.
TEST_F(ImportDialogTest, AtFirstOnlyTheFileGroupAndTheCloseButtonShow) {
    RecordingImport dialog(&params);
    EXPECT_EQ(dialog.ClientWidth(), 540);
    EXPECT_EQ(dialog.ClientHeight(), 436);
    EXPECT_EQ(dialog.KeyPrefix(), "IMPORT");
    for (TControl* shown :
         std::initializer_list<TControl*>{dialog.GroupBoxFile, dialog.BtnClose, dialog.Grid})
        EXPECT_TRUE(shown->Visible());
    for (TControl* hidden : std::initializer_list<TControl*>{
             dialog.GroupBoxFormat, dialog.GroupBoxField, dialog.BtnImport, dialog.LabelInfos,
             dialog.BtnDetails, dialog.ProgressBar})
        EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(dialog.CBCodage->Values(), (TQXItemValues{2, 1, 0}));
    EXPECT_EQ(dialog.CBCodage->GetValue(), 2); // the first encoding added
    EXPECT_EQ(dialog.CBCodage->GetText(1), u"UTF8");
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->Values(), (TQXItemValues{0, 1, 2, 3, 4}));
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetText(0), u"<tab>");
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 0);
    EXPECT_FALSE(dialog.CheckBoxFieldDelimitor->Checked());
    EXPECT_EQ(dialog.EditLinesHeader->GetValue(), 0);
    EXPECT_EQ(dialog.EditLinesHeader->Maximum(), 99);
    EXPECT_EQ(dialog.ComboBoxField->GetText(0), u"Ignorer le champ 1");
    EXPECT_EQ(dialog.EditFile->Text(), u"");
    EXPECT_EQ(dialog.Grid->ColCount(), 50);
    EXPECT_EQ(dialog.Grid->RowCount(), 8);
    EXPECT_EQ(dialog.Grid->FixedCols(), 0);
    EXPECT_EQ(dialog.CurrentColumn(), 0);
    EXPECT_EQ(dialog.CurrentLineNumber(), 0);
    EXPECT_EQ(TitleOf(dialog, 1).text, u""); // nothing to preview yet
}

// Each line with a value in an assigned column gets BeginLine, one value
// per assigned column in column order (empty ones too), then EndLine; the
// label counts the lines taken and the lines with data.
TEST_F(ImportDialogTest, AnImportHandsTheAssignedColumnsLineByLine) {
    struct Case {
        const char* what;
        std::string file;
        int header;
        const char16_t* fields;
        std::vector<std::string> calls;
        int withData;
    };
    const std::vector<Case> cases = {
        {"two header lines over a file of two", "a;b\r\nc;d", 2, u"1;2;", {}, 0},
        {"data only in ignored columns", "x;;z\r\n\r\n;;\r\n;y;", 0, u"0;1;", {"line 4", "1=y"}, 1},
        {"a value in one of two assigned columns",
         "a;\r\n;b",
         0,
         u"1;2;",
         {"line 1", "1=a", "2=", "line 2", "1=", "2=b"},
         2},
        {"two columns on one field",
         "a;b;c\r\nd;e;f",
         0,
         u"1;0;1;",
         {"line 1", "1=a", "1=c", "line 2", "1=d", "1=f"},
         2},
        {"a field the field box does not hold", "a;b", 0, u"9;0;", {"line 1", "9=a"}, 1},
        {"header lines counted in the line number",
         "h\r\nx\r\ny",
         1,
         u"1;",
         {"line 2", "1=x", "line 3", "1=y"},
         2},
        {"more header lines than lines", "a", 5, u"1;", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings are written before the dialog is built and read by LoadSettings, so each
        // case starts from its own header count and map.
        params.WriteInteger("IMPORT_IMPORT_SEPARATOR", 1);
        params.WriteInteger("IMPORT_IMPORT_LINES_HEADER", c.header);
        params.WriteWideString("IMPORT_IMPORT_FIELDS", c.fields);
        RecordingImport dialog(&params);
        dialog.LoadSettings();
        Load(dialog, c.file);
        dialog.BtnImportClick();
        std::vector<std::string> expected = {"begin"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.push_back("end at line 0");
        EXPECT_EQ(dialog.calls, expected);
        // ImportLabel takes the taken count, then the count of lines with data. Every line with
        // data is taken here, so both numbers are equal.
        EXPECT_EQ(dialog.LabelInfos->Caption(), ImportLabel(c.withData, c.withData));
        EXPECT_TRUE(dialog.LabelInfos->Visible());
        EXPECT_FALSE(dialog.ProgressBar->Visible());
        EXPECT_FALSE(dialog.BtnDetails->Visible());
        EXPECT_EQ(dialog.CurrentLineNumber(), 0);
    }
}

TEST_F(ImportDialogTest, TheLabelCountsTakenLinesApartFromLinesWithData) {
    RecordingImport dialog(&params);
    dialog.ComboBoxFieldSeparator->SetValue(1);
    Load(dialog, "1;a\r\n;b\r\n3;c");
    AssignColumn(dialog, 1, 1);
    AssignColumn(dialog, 2, 2);
    int line = 0;
    dialog.onLine = [&](int n) { line = n; };
    dialog.takeLine = [&] { return line != 2; };
    dialog.BtnImportClick();
    EXPECT_EQ(dialog.LabelInfos->Caption(), ImportLabel(2, 3));
    // A second run hands every line again.
    dialog.BtnImportClick();
    EXPECT_EQ(std::count(dialog.calls.begin(), dialog.calls.end(), "begin"), 2);
    EXPECT_EQ(std::count(dialog.calls.begin(), dialog.calls.end(), "line 1"), 2);
    EXPECT_EQ(dialog.LabelInfos->Caption(), ImportLabel(2, 3));
}

// An assigned column's title is its field's caption on the info colours, red
// when another column has the same field; an ignored one says so on the
// button face.
TEST_F(ImportDialogTest, TitlesNameTheAssignedFields) {
    // Columns 1 and 3 both map to field 1, so both titles are red. Column 5 maps to field 9, which
    // has no caption, so its title is empty on the info colours. Column 50, beyond the five
    // entries in the text, is ignored.
    params.WriteWideString("IMPORT_IMPORT_FIELDS", u"1;0;1;2;9;");
    RecordingImport dialog(&params);
    dialog.LoadSettings();
    EXPECT_EQ(TitleOf(dialog, 1).text, u""); // no data, no titles
    Load(dialog, "a;b;c;d;e");
    struct Expected {
        int column;
        const char16_t* text;
        TColor background;
        TColor font;
    };
    const Expected expected[] = {
        {1, u"Dossard", clInfoBk, clRed}, {2, u"Ignorer le champ 2", clBtnFace, clWindowText},
        {3, u"Dossard", clInfoBk, clRed}, {4, u"Heure", clInfoBk, clInfoText},
        {5, u"", clInfoBk, clInfoText},   {50, u"Ignorer le champ 50", clBtnFace, clWindowText},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.column);
        const Title t = TitleOf(dialog, e.column);
        EXPECT_EQ(t.text, e.text);
        EXPECT_EQ(t.background, e.background);
        EXPECT_EQ(t.font, e.font);
    }
    // Unassigning column 3 leaves column 1 alone on field 1, so its title returns to the plain
    // info text colour.
    AssignColumn(dialog, 3, 0);
    EXPECT_EQ(TitleOf(dialog, 1).font, clInfoText);
}

// Cells show the field of their data row by the format choices; the current
// column is drawn in the active-caption colours.
TEST_F(ImportDialogTest, PreviewCellsFollowTheFormatAndTheCurrentColumn) {
    RecordingImport dialog(&params);
    // Nine data lines follow a title line. Each has a quoted first field and a second field padded
    // with spaces.
    std::string file = "titre;x\r\n";
    for (int i = 1; i <= 9; ++i)
        file += "\"l" + std::to_string(i) + "\";  v" + std::to_string(i) + "  \r\n";
    Load(dialog, file);
    EXPECT_EQ(dialog.CurrentColumn(), 1);
    dialog.ComboBoxFieldSeparator->SetValue(1);
    // GetImportCellText takes the row, then the column. With the separator set but the delimiter
    // box off, the quotes stay in the text.
    EXPECT_EQ(dialog.GetImportCellText(1, 1), u"titre");
    EXPECT_EQ(dialog.GetImportCellText(2, 1), u"\"l1\"");
    dialog.CheckBoxFieldDelimitor->SetChecked(true);
    dialog.EditLinesHeader->SetValue(1);
    // With the delimiter box on, the quotes are dropped. One header line makes row 1 the first
    // data line, and the padded field comes back trimmed. Row 10 is past the nine data lines and
    // column 51 is past the 50 columns, so both are empty.
    EXPECT_EQ(dialog.GetImportCellText(1, 1), u"l1");
    EXPECT_EQ(dialog.GetImportCellText(1, 2), u"v1");
    EXPECT_EQ(dialog.GetImportCellText(9, 1), u"l9");
    EXPECT_EQ(dialog.GetImportCellText(10, 1), u"");
    EXPECT_EQ(dialog.GetImportCellText(1, 51), u"");

    // CellOf takes the column, then the row. Column 1 is current after loading, so its cell gets
    // the active-caption colours, while column 2, row 7 is drawn in window colours.
    const Title current = CellOf(dialog, 1, 1);
    EXPECT_EQ(current.text, u"l1");
    EXPECT_EQ(current.background, clActiveCaption);
    EXPECT_EQ(current.font, clCaptionText);
    const Title other = CellOf(dialog, 2, 7);
    EXPECT_EQ(other.text, u"v7");
    EXPECT_EQ(other.background, clWindow);
    EXPECT_EQ(other.font, clWindowText);

    dialog.ComboBoxFieldSeparator->SetValue(0);
    dialog.CheckBoxFieldDelimitor->SetChecked(false);
    EXPECT_EQ(dialog.GetImportCellText(1, 1), u"\"l1\";  v1"); // one tab-separated field
}

// AssignColumn both selects the column and picks its field. So the current column moves to 3, and
// the field box's first entry names that column.
TEST_F(ImportDialogTest, SelectingAColumnShowsItsFieldAndChoosingOneAssignsIt) {
    RecordingImport dialog(&params);
    Load(dialog, "a\tb\tc\td");
    AssignColumn(dialog, 3, 2);
    EXPECT_EQ(dialog.CurrentColumn(), 3);
    EXPECT_EQ(dialog.ColumnMap().Get(3), 2);
    EXPECT_EQ(dialog.ComboBoxField->GetText(0), u"Ignorer le champ 3");

    dialog.Grid->OnClickCell(dialog.Grid, 1, 4); // a cell selects its column too
    EXPECT_EQ(dialog.CurrentColumn(), 1);
    EXPECT_EQ(dialog.ComboBoxField->GetValue(), 0);
    EXPECT_EQ(dialog.ComboBoxField->GetText(0), u"Ignorer le champ 1");
    // Selecting column 3 again shows its field 2 in the box.
    dialog.SelectColumn(3);
    EXPECT_EQ(dialog.ComboBoxField->GetValue(), 2);
    dialog.SelectColumn(0); // no column: nothing changes
    EXPECT_EQ(dialog.CurrentColumn(), 3);
    AssignColumn(dialog, 3, 0);
    EXPECT_EQ(dialog.ColumnMap().Get(3), 0);

    // Loading again keeps the map, the format and the current column.
    AssignColumn(dialog, 2, 1);
    dialog.CBCodage->SetValue(1);
    Load(dialog, "x\ty", u"other.txt");
    EXPECT_EQ(dialog.Lines().Count(), 1);
    EXPECT_EQ(dialog.ColumnMap().Get(2), 1);
    EXPECT_EQ(dialog.CBCodage->GetValue(), 1);
    EXPECT_EQ(dialog.CurrentColumn(), 1); // loading selects column 1
}

TEST_F(ImportDialogTest, ColumnsWidenToTheirWidestPreviewText) {
    RecordingImport dialog(&params);
    // An 80-letter run, wider than the 110 default, sits in column 2 of the first line. A still
    // wider one sits in the ninth line, outside the seven preview rows while no header is set.
    const std::string wide(80, 'W');
    std::string file = "a\tb\r\n";
    for (int i = 2; i <= 7; ++i)
        file += "a\tb\r\n";
    file += "a\t" + wide + "W\r\n"; // the eighth line is not previewed
    Load(dialog, "x\t" + wide + "\r\n" + file);
    // A column is as wide as its widest previewed text plus 5, or 110 when that is narrower.
    const int width = dialog.Grid->CanvasTextWidth(AsciiToWide(wide)) + 5;
    ASSERT_GT(width, 110);
    EXPECT_EQ(dialog.Grid->ColWidths(0), 110);
    EXPECT_EQ(dialog.Grid->ColWidths(1), width);
    dialog.EditLinesHeader->SetValue(1); // the wide line becomes a header line
    EXPECT_EQ(dialog.Grid->ColWidths(1), 110);
    dialog.EditLinesHeader->SetValue(2); // now the eighth line shows
    EXPECT_GT(dialog.Grid->ColWidths(1), width);
}

// Keys are the prefix ("IMPORT" without one) followed by the suffix; the
// fields text always holds 50 entries.
TEST_F(ImportDialogTest, SettingsAreStoredUnderTheKeyPrefix) {
    struct Case {
        AnsiString prefix;
        AnsiString key;
        AnsiString other;
    };
    // An empty prefix stores under IMPORT; a prefix of START stores under START.
    const Case cases[] = {{"", "IMPORT", "START"}, {"START", "START", "IMPORT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        {
            RecordingImport dialog(&params);
            dialog.SetKeyPrefix(c.prefix);
            dialog.LoadSettings();
            EXPECT_EQ(dialog.CBCodage->GetValue(), 0); // nothing stored: UNICODE
            dialog.CBCodage->SetValue(1);
            dialog.ComboBoxFieldSeparator->SetValue(2);
            dialog.EditLinesHeader->SetValue(3);
            dialog.CheckBoxFieldDelimitor->SetChecked(true);
            Load(dialog, "a,b,c");
            AssignColumn(dialog, 2, 1);
            AssignColumn(dialog, 3, 2);
            // Close stores the settings; the dialog's scope then ends before the stored values are
            // read.
            dialog.Close();
        }
        EXPECT_EQ(Stored(c.key + "_IMPORT_CODAGE"), "1");
        EXPECT_EQ(Stored(c.key + "_IMPORT_SEPARATOR"), "2");
        EXPECT_EQ(Stored(c.key + "_IMPORT_LINES_HEADER"), "3");
        EXPECT_EQ(Stored(c.key + "_IMPORT_DELIMITOR"), "1");
        // Column 1 is ignored, and columns 2 and 3 carry fields 1 and 2. The 47 columns after them
        // are stored as 0, for 50 entries in all.
        WideString fields = u"0;1;2;";
        for (int i = 4; i <= 50; ++i)
            fields += u"0;";
        EXPECT_EQ(Utf8ToUtf16(Stored(c.key + "_IMPORT_FIELDS")), fields);

        RecordingImport again(&params);
        again.SetKeyPrefix(c.prefix);
        again.LoadSettings();
        EXPECT_EQ(again.CBCodage->GetValue(), 1);
        EXPECT_EQ(again.ComboBoxFieldSeparator->GetValue(), 2);
        EXPECT_EQ(again.EditLinesHeader->GetValue(), 3);
        EXPECT_TRUE(again.CheckBoxFieldDelimitor->Checked());
        EXPECT_EQ(again.ColumnMap().Get(3), 2);
        EXPECT_EQ(again.ColumnMap().Count(), 50);

        // Cleared so the next case starts with nothing stored.
        params.DeleteAll();
    }
    // Without a prefix the keys are IMPORT_IMPORT_..., not _IMPORT_...
    EXPECT_EQ(Stored("_IMPORT_CODAGE"), "");
}

TEST_F(ImportDialogTest, StoredValuesOutOfRangeShowTheFirstChoice) {
    // Encoding 7 is not among {2, 1, 0} and comes back as 2. Separator -1 comes back as value 0.
    // 250 header lines are held at the maximum of 99.
    params.WriteInteger("IMPORT_IMPORT_CODAGE", 7);
    params.WriteInteger("IMPORT_IMPORT_SEPARATOR", -1);
    params.WriteInteger("IMPORT_IMPORT_LINES_HEADER", 250);
    RecordingImport dialog(&params);
    dialog.LoadSettings();
    EXPECT_EQ(dialog.CBCodage->GetValue(), 2);
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 0);
    EXPECT_EQ(dialog.EditLinesHeader->GetValue(), 99);
}

// Database errors in the settings are swallowed: loading stops where it
// failed and leaves every column ignored; saving stops silently.
TEST_F(ImportDialogTest, DatabaseErrorsInTheSettingsAreSwallowed) {
    // The stored separator and map let the test tell what was read before the error was thrown.
    params.WriteInteger("IMPORT_IMPORT_SEPARATOR", 1);
    params.WriteWideString("IMPORT_IMPORT_FIELDS", u"1;2;");
    {
        RecordingImport dialog(&params);
        bool saved = false;
        // The throw comes from the extra-settings hook, after the separator has been read.
        dialog.onLoadExtra = [] { throw TQXDbException(u"SELECT", u"disk I/O error", 10); };
        dialog.onSaveExtra = [&] { saved = true; };
        EXPECT_NO_THROW(dialog.LoadSettings());
        EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 1); // read before the error
        EXPECT_EQ(dialog.ColumnMap().Get(1), 0);
        EXPECT_EQ(dialog.ColumnMap().Get(2), 0);
        // Closing still saves, and it reaches SaveExtraSettings despite the earlier load error.
        EXPECT_NO_THROW(dialog.Close());
        EXPECT_TRUE(saved);
    }

    // The parameters are bound to a table that does not exist. Loading still fills a map of 50
    // ignored columns, and closing does not create the table.
    TQXDbParameters missing(false, "TMISSING", "");
    missing.SetDb(&db);
    RecordingImport dialog(&missing);
    EXPECT_NO_THROW(dialog.LoadSettings());
    EXPECT_EQ(dialog.ColumnMap().Count(), 50);
    Load(dialog, "a;b");
    AssignColumn(dialog, 1, 1);
    EXPECT_NO_THROW(dialog.Close());
    EXPECT_FALSE(db.TableExists("TMISSING"));

    RecordingImport unbound(nullptr); // no table: nothing read or stored
    EXPECT_NO_THROW(unbound.LoadSettings());
    // With no table bound, the map stays empty.
    EXPECT_EQ(unbound.ColumnMap().Count(), 0);
    EXPECT_NO_THROW(unbound.Close());
}

// Pasted text is split into lines whatever its line ends; neither the file
// edit nor the separator changes.
TEST_F(ImportDialogTest, PastingTakesTheClipboardTextAndKeepsTheSeparator) {
    RecordingImport dialog(&params);
    // With an empty clipboard, a paste loads nothing and the format group stays hidden.
    Clipboard()->Clear();
    dialog.BtnPasteClick();
    EXPECT_FALSE(dialog.GroupBoxFormat->Visible());
    EXPECT_EQ(dialog.Lines().Count(), 0);

    dialog.ComboBoxFieldSeparator->SetValue(1);
    dialog.EditFile->SetText(u"not a file");
    // One line ends in LF and the other in CRLF; Lines counts from 1.
    Clipboard()->SetAsText(u"12;Zoé\n7;Bürki\r\n");
    dialog.BtnPasteClick();
    EXPECT_TRUE(dialog.GroupBoxFormat->Visible());
    EXPECT_TRUE(dialog.GroupBoxField->Visible());
    EXPECT_TRUE(dialog.BtnImport->Visible());
    ASSERT_GE(dialog.Lines().Count(), 2);
    EXPECT_EQ(dialog.Lines().Get(1), u"12;Zoé");
    EXPECT_EQ(dialog.Lines().Get(2), u"7;Bürki");
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 1);
    EXPECT_EQ(dialog.EditFile->Text(), u"not a file");
    // Changing the encoding after a paste leaves the pasted lines in place for the import below.
    dialog.CBCodage->SetValue(0);
    // Maps column 2 to field 1, so each line hands only its second value.
    AssignColumn(dialog, 2, 1);
    dialog.BtnImportClick();
    EXPECT_EQ(dialog.calls, (std::vector<std::string>{"begin", "line 1", "1=Zoé", "line 2",
                                                      "1=Bürki", "end at line 0"}));
    Clipboard()->Clear();
}

// A workbook is turned into text in the private temporary folder, which is
// removed once read; the separator becomes tab, the encoding stays.
TEST_F(ImportDialogTest, AWorkbookIsConvertedAndTheSeparatorBecomesTab) {
    ConverterStandIn standIn("printf 'Nom\\tDossard\\nZo\\351\\t12\\n' > \"$out/$stem.txt\"");
    ConverterGuard guard(standIn.Converter());
    RecordingImport dialog(&params);
    dialog.ComboBoxFieldSeparator->SetValue(1);
    // Separator 1 and encoding 2 are set first, so the test can see the load reset the one and
    // keep the other.
    dialog.CBCodage->SetValue(2);
    const WideString workbook = folder.Write(u"liste.ods", "workbook");
    dialog.EditFile->SetText(workbook);
    ASSERT_TRUE(standIn.Ran());
    // The workbook's path is the converter's last argument.
    EXPECT_EQ(standIn.Args().back(), Utf16ToUtf8(workbook));
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 0);
    EXPECT_EQ(dialog.CBCodage->GetValue(), 2);
    ASSERT_EQ(dialog.Lines().Count(), 2);
    EXPECT_EQ(dialog.GetImportCellText(2, 1), u"Zoé");
    EXPECT_EQ(dialog.GetImportCellText(2, 2), u"12");
    EXPECT_FALSE(FileExistsWide(TempDirectory() + u"qxtmp.txt"));
    EXPECT_EQ(ReadFileBytes(workbook), "workbook");
    // A conversion that works shows no message box.
    EXPECT_TRUE(boxes.shown.empty());

    // The other kinds too, whatever the case of their extension's letters.
    for (const char16_t* name : {u"liste.xls", u"LISTE.XLSX"}) {
        dialog.ComboBoxFieldSeparator->SetValue(3);
        dialog.EditFile->SetText(folder.Write(name, "workbook"));
        EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 0) << Utf16ToUtf8(name);
    }
}

TEST_F(ImportDialogTest, AWorkbookThatCannotBeConvertedChangesNothing) {
    // The script exits with status 3, so the conversion fails. Its own message box is the only one
    // shown, and the lines, the format group and the separator are left as they were.
    ConverterStandIn standIn("exit 3");
    ConverterGuard guard(standIn.Converter());
    RecordingImport dialog(&params);
    dialog.ComboBoxFieldSeparator->SetValue(1);
    dialog.EditFile->SetText(folder.Write(u"liste.xlsx", "workbook"));
    EXPECT_EQ(boxes.shown.size(), 1u); // the conversion's own box
    EXPECT_EQ(dialog.Lines().Count(), 0);
    EXPECT_FALSE(dialog.GroupBoxFormat->Visible());
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 1);
}

TEST_F(ImportDialogTest, TypingAPathLoadsTheFileAsSoonAsItExists) {
    RecordingImport dialog(&params);
    const WideString path = folder.Write(u"list.txt", "a\tb\r\nc\td\r\n");
    // Every character but the last is typed, so the path names no existing file and nothing loads.
    // The last character completes the path, and the file loads at once.
    guitest::TypeText(dialog.EditFile, path.substr(0, path.size() - 1));
    EXPECT_EQ(dialog.Lines().Count(), 0);
    EXPECT_FALSE(dialog.GroupBoxFormat->Visible());
    guitest::TypeText(dialog.EditFile, path.substr(path.size() - 1));
    EXPECT_EQ(dialog.EditFile->Text(), path);
    EXPECT_EQ(dialog.Lines().Count(), 2);
    EXPECT_TRUE(dialog.GroupBoxFormat->Visible());
}

TEST_F(ImportDialogTest, TheFilePickerOffersTextFilesAndWorkbooks) {
    guitest::ScriptedDialogs dialogs;
    RecordingImport dialog(&params);
    const WideString path = folder.Write(u"list.txt", "a\tb");
    // The first open request is answered as cancelled and leaves the edit empty. The second
    // returns the path and loads it.
    dialogs.openAnswers = {std::nullopt, path};
    dialog.BtnFileClick(); // cancelled
    EXPECT_EQ(dialog.EditFile->Text(), u"");
    dialog.BtnFileClick();
    EXPECT_EQ(dialog.EditFile->Text(), path);
    EXPECT_EQ(dialog.Lines().Count(), 1);
    ASSERT_EQ(dialogs.openRequests.size(), 2u);
    // Checks that the second request's filter holds the text-or-workbook entry and the all-files
    // entry.
    const WideString filter = dialogs.openRequests[1].Filter;
    EXPECT_NE(filter.find(u"Fichier Texte ou Excel (*.xls, *.xlsx, *.ods, *.txt)|"),
              WideString::npos);
    EXPECT_NE(filter.find(u"|Tous les fichiers (*.*)|"), WideString::npos);
}

TEST_F(ImportDialogTest, DetailsGrowTheDialogAndAnImportShrinksIt) {
    RecordingImport dialog(&params);
    const int height = dialog.Height();
    // Each details click toggles the height by 130 pixels.
    dialog.BtnDetailsClick();
    EXPECT_EQ(dialog.Height(), height + 130);
    dialog.BtnDetailsClick();
    EXPECT_EQ(dialog.Height(), height);

    Load(dialog, "1\r\n2");
    AssignColumn(dialog, 1, 1);
    dialog.onLine = [&](int line) {
        if (line == 2)
            dialog.MemoInfos->SetText(u"line 2 refused");
    };
    dialog.BtnDetailsClick();
    dialog.BtnImportClick();
    EXPECT_EQ(dialog.Height(), height);
    EXPECT_TRUE(dialog.BtnDetails->Visible()); // the memo holds a line
    dialog.onLine = nullptr;
    dialog.BtnImportClick(); // the memo is emptied first
    EXPECT_EQ(dialog.MemoInfos->Text(), u"");
    EXPECT_FALSE(dialog.BtnDetails->Visible());
}

// While an import runs the dialog takes no input: "Importer", "Fermer" and
// the close box pressed meanwhile do nothing, and the dialog stays open.
TEST_F(ImportDialogTest, ImportAndClosePressedDuringAnImportDoNothing) {
    RecordingImport dialog(&params);
    Load(dialog, "1\r\n2\r\n3\r\n4");
    AssignColumn(dialog, 1, 1);
    bool pressed = false, blocked = false, stillOpen = false, enabledAfter = false;
    WideString label;
    int progress = -1;
    dialog.onLine = [&](int line) {
        if (line != 1)
            return;
        // Runs among the events the import lets through after line 1.
        guitest::Later([&] {
            blocked = !dialog.BtnImport->Enabled() && !dialog.BtnClose->Enabled() &&
                      !dialog.GroupBoxFile->Enabled() && !dialog.Grid->Enabled();
            guitest::Click(dialog.BtnImport, 20, 15);
            guitest::Click(dialog.BtnClose, 20, 15);
            guitest::ClickCloseBox(&dialog);
            dialog.BtnImportClick();
            dialog.BtnCloseClick();
            pressed = true;
        });
    };
    // Once the modal run starts, one real click imports, and the state is read after it returns.
    // The Fermer click then ends the run, which returns mrCancel.
    guitest::OnNextModal([&](TCustomForm*) {
        guitest::Click(dialog.BtnImport, 20, 15);
        stillOpen = dialog.Visible() && dialog.ModalResult() == mrNone;
        label = dialog.LabelInfos->Caption();
        progress = dialog.ProgressBar->Position();
        enabledAfter = dialog.BtnImport->Enabled() && dialog.BtnClose->Enabled() &&
                       dialog.GroupBoxFile->Enabled() && dialog.Grid->Enabled();
        guitest::Click(dialog.BtnClose, 20, 15);
    });
    const int result = ShowDialogModal(nullptr, &dialog);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(blocked);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(enabledAfter);
    // After the import, the progress bar reads 100 and all four lines were taken.
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(label, ImportLabel(4, 4));
    EXPECT_EQ(std::count(dialog.calls.begin(), dialog.calls.end(), "begin"), 1);
    EXPECT_EQ(dialog.calls.size(), 10u); // begin, four lines of two calls, end
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(dialog.Importing());
    EXPECT_EQ(Stored("IMPORT_IMPORT_FIELDS").substr(0, 4), "1;0;"); // the close stored them
}

TEST_F(ImportDialogTest, OnTopTheDialogCannotBeClosedDuringAnImport) {
    StayOnTopParameters onTop;
    RecordingImport dialog(&params);
    Load(dialog, "1\r\n2");
    AssignColumn(dialog, 1, 1);
    bool stillShown = false;
    dialog.onLine = [&](int line) {
        if (line == 1)
            guitest::Later([&] {
                guitest::ClickCloseBox(&dialog);
                dialog.BtnCloseClick();
            });
    };
    guitest::Later([&] {
        dialog.BtnImportClick();
        stillShown = dialog.Visible();
        dialog.BtnCloseClick();
    });
    ShowDialogModal(nullptr, &dialog);
    EXPECT_TRUE(stillShown);
    EXPECT_FALSE(dialog.Visible());
    // Six calls: begin, two lines of two entries each, and end.
    EXPECT_EQ(dialog.calls.size(), 6u);
    EXPECT_EQ(Stored("IMPORT_IMPORT_FIELDS").substr(0, 2), "1;");
}

// LibreOffice itself, both ways: a workbook saved from a CSV file, then read
// back by the dialog through the program's converter.
TEST_F(ImportDialogTest, AnOdsWorkbookIsReadThroughLibreOffice) {
    // Uses the real converter, so the test is skipped where LibreOffice is absent.
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed (scripts/setup.sh installs it)";
    ConverterGuard guard(TSheetConverter{});
    const WideString csv = folder.Write(u"départ.csv", "Nom,Dossard\nZoé Müller,12\nBürki,7\n");
    // MakeWorkbook turns the CSV into départ.ods in the same folder, using its own profile folder.
    ASSERT_TRUE(MakeWorkbook(csv, folder.Path(), "ods", folder.MakeFolder(u"profile")));
    const WideString workbook = folder / u"départ.ods";
    ASSERT_TRUE(FileExistsWide(workbook));

    RecordingImport dialog(&params);
    // Separator 2 and the ANSI encoding are set before loading; the conversion then resets the
    // separator to tab.
    dialog.ComboBoxFieldSeparator->SetValue(2);
    dialog.CBCodage->SetValue(ieAnsi);
    dialog.EditFile->SetText(workbook);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(dialog.ComboBoxFieldSeparator->GetValue(), 0);
    ASSERT_EQ(dialog.Lines().Count(), 3);
    dialog.EditLinesHeader->SetValue(1);
    // Column 1 goes to field 2 and column 2 to field 1. The calls still come in column order, and
    // line numbers count the header line.
    AssignColumn(dialog, 1, 2);
    AssignColumn(dialog, 2, 1);
    dialog.BtnImportClick();
    EXPECT_EQ(dialog.calls,
              (std::vector<std::string>{"begin", "line 2", "2=Zoé Müller", "1=12", "line 3",
                                        "2=Bürki", "1=7", "end at line 0"}));
}
