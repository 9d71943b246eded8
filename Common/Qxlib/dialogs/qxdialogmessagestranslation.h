#pragma once
// The message translation editor: one row per message of the reference
// language file (the French "fr.qxlg"), with the message in a chosen source
// language beside its text in the destination file, the user translation
// "user.qxlg" of the program's folder unless the operator picks another. The
// operator edits the destination texts in the grid; Apply writes them and
// makes the program use them at once. The editor also writes them before
// another destination is opened and when it is destroyed.
//
// Language files are SQLite files with the table TMESSAGE (C_SECTION, C_NAME,
// C_VALUE). The texts of each file are read once when it is opened, so that
// painting and searching the grid never wait on a file.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "platform/gui/forms.h"

#include <functional>
#include <map>
#include <utility>

class TQXDb;
class TQXButton;
class TQXEditAlpha;
class TQXStringGrid;
class TQXGridAlpha;
class TQXComboBox;
class TQXLabelInfo;
class TQXPopupMenu;
namespace platform {
class TLabel;
class TPanel;
class TMenuItem;
class TAction;
class TActionList;
} // namespace platform

class TQXDialogMessagesTranslation : public platform::TForm {
public:
    using TApplyEvent = std::function<void()>;

    // Raises std::runtime_error("MessagesTranslation error") when the
    // reference messages cannot be read. onApply may be null.
    TQXDialogMessagesTranslation(platform::TComponent* owner, TApplyEvent onApply);
    ~TQXDialogMessagesTranslation() override;

    // The source file, not created when missing: its texts are read now (all
    // empty when it cannot be read).
    void OpenSourceFile(const WideString& path);
    // Writes the open destination, then opens (creating it when missing) the
    // file as the destination and reads its texts; an empty path only writes.
    void OpenDestinationFile(const WideString& path);
    // Writes every row's translation into the destination in one transaction;
    // on a database error nothing is written and the error box shows it.
    void SaveDestination();
    // The source text of a message, as read when the source was opened.
    WideString ReadSourceText(const AnsiString& section, const AnsiString& name) const;
    // The destination file's text of a message, read from the file now.
    WideString ReadDestinationText(const AnsiString& section, const AnsiString& name);
    // The known language files that exist here or one folder up, by key;
    // "fr.qxlg" (key 0) always.
    void ListLanguageFiles(std::map<int, WideString>& files);
    void UpdateCounter();
    // Makes current the first cell from (column index, row) on, over the
    // source and translation columns, whose text holds the text in any case.
    void Search(const WideString& text, int column, int row);

    // The row's source text and translation (rows from 1).
    WideString SourceText(int row) const { return SourceTexts.Get(row); }

    TQXButton* BtnApply;
    platform::TLabel* Label1;
    TQXEditAlpha* QXEditAlpha1;
    TQXButton* BtnOpen;
    platform::TLabel* Label2;
    TQXEditAlpha* QXEditAlpha2;
    TQXStringGrid* Grid;
    TQXGridAlpha* GridAlpha2;
    TQXGridAlpha* GridAlpha1;
    TQXComboBox* CBOriginalMessage;
    platform::TPanel* PanelDestMessage;
    TQXLabelInfo* LabelNumber;
    TQXButton* BtnDestFile;
    TQXPopupMenu* PopupMenuDestFile;
    platform::TMenuItem* DestFileOption1;
    platform::TMenuItem* DestFileOption2;
    // The platform's list: the toolkit's name is taken by the language
    // texts' action interface, which this file also needs.
    platform::TActionList* ActionList;
    platform::TAction* ActionSearchNext;
    platform::TAction* ActionLoad;

    TQXList2<AnsiString> Sections;
    TQXList2<AnsiString> Idents;
    TQXList2<WideString> Translations;
    TApplyEvent OnApply;
    const TColor GroupColor1;
    const TColor GroupColor2;
    TQXList2<bool> GroupFlags;
    SmartPtr<TQXDb> SourceDb;
    SmartPtr<TQXDb> DestinationDb;

    // The handlers, public so that tests can run them as the operator does.
    void BtnApplyClick();
    void BtnOpenClick();
    void BtnDestFileClick();
    void DestFileOption1Click();
    void DestFileOption2Click();
    void ChangeSourceFile();

private:
    using TTexts = std::map<std::pair<AnsiString, AnsiString>, WideString>;
    // Every text of the file's TMESSAGE table; empty on a database error.
    static TTexts ReadAllTexts(TQXDb* db);
    // The texts' entries for the rows.
    void TextsByRow(const TTexts& texts, TQXList2<WideString>& rows) const;
    bool DestinationShown() const;

    void GridGetCellTitle(int col, WideString& text);
    void GridGetCell(int col, int row, WideString& text);
    void GridDblClickCell(int col);
    void GridLoadValue(int col, int row);
    void GridSaveValue(int col, int row);

    // The source texts of the rows, read when the source was opened.
    TQXList2<WideString> SourceTexts;
    TTexts sourceTexts_;
};
