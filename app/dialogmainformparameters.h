#pragma once
// The setup dialog: the operator's one place to build and adjust the display.
// It lists the modules of the current model and runs the commands that
// build it (new, modify, delete, up, down, copy and paste through the module
// clipboard "copy.ini", move, rescale, font sizes); it sets the main window's
// place, client size, colour and border, the user logos and text, the
// ranking paging and speaker mode, the events folder and the timing
// computer (each change handed to the mediator at once, with a status light
// for each), loads and saves model files and chooses the language.
//
// Every change acts on the running display at once: the main window's loop
// keeps refreshing it while this dialog runs modally. Nothing is undone, and
// whatever closes the dialog, the model is saved to "panovis.ini" of the
// start folder. The dialog keeps no state of its own: every value lives in
// the main window, the mediator or the module list.
//
// On this platform a folder chooser answers a mount point: the timing
// computer is the host of the network share that holds the chosen folder
// (platform/core/mounts.h), "localhost" for a local folder.

#include "Common/Qxlib/containers/qxlist2.h"
#include "Common/Qxlib/containers/qxsmartptr.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/dialogs/qxdialog.h"

class TQXButton;
class TQXCheckBox;
class TQXComboBox;
class TQXEditAlpha;
class TQXEditColor;
class TQXEditNum;
class TQXEditTime;
class TQXGroupBox;
class TQXLabelInfo;
class TQXSpeedButton;
class TDisplayModule;
class TMainForm;
namespace platform {
class TAction;
class TActionList;
class TLabel;
class TTimer;
} // namespace platform

class TDialogMainFormParameters : public TQXDialogParameters {
public:
    explicit TDialogMainFormParameters(platform::TComponent* owner);
    ~TDialogMainFormParameters() override;

    // The texts of the language; ends with TranslateExtraCaptions.
    void TranslateCaptions();
    // The texts of a derived dialog's own controls.
    virtual void TranslateExtraCaptions() {}
    // Model name, client size and colour of the main window, shown without
    // running their change handlers.
    void ShowModelValues();
    // Loads the model file (nothing when it does not exist) and names the
    // model after it.
    void LoadModelFile(const WideString& fileName);
    // Folder light: "Online.qxdb" in the events folder; link light: the live
    // link to the timing computer is up.
    void UpdateIndicatorLights();
    // Applies the language chosen in the list; 999 shows the translation
    // editor.
    void ChangeLanguage();
    void FormCloseQuery(platform::TObject* sender, bool& canClose);

    // The handlers of the settings.
    void EditXChange(platform::TObject* sender);
    void EditYChange(platform::TObject* sender);
    void EditWidthChange(platform::TObject* sender);
    void EditHeightChange(platform::TObject* sender);
    void EditColorChange(platform::TObject* sender);
    void CBBorderClick(platform::TObject* sender);
    void EditTextUserChange(platform::TObject* sender);
    void EditLogoUserChange(int logo);
    void BtnLogoClick(int logo);
    void BtnDeleteLogoClick(int logo);
    void EditTimeLogoChange(platform::TObject* sender);
    void CBScrollbarClick(platform::TObject* sender);
    void EditRankingChange(platform::TObject* sender);
    void EditDirectoryChange(platform::TObject* sender);
    void BtnDirectoryClick(platform::TObject* sender);
    void BtnServerClick(platform::TObject* sender);
    void BtnLoadClick(platform::TObject* sender);
    void BtnSaveClick(platform::TObject* sender);
    void TimerTimer(platform::TObject* sender);
    void ActionF5Execute(platform::TObject* sender);

    // The module list and its commands.
    void GridGetCellTitle(platform::TObject* sender, int col, int row, WideString& text,
                          TQXGridColType& type);
    void GridGetCell(platform::TObject* sender, int col, int row, WideString& text,
                     TQXGridColType& type);
    void GridDblClickCell(platform::TObject* sender, int col, int row);
    void BtnNewClick(platform::TObject* sender);
    void BtnModifyClick(platform::TObject* sender);
    void BtnDeleteClick(platform::TObject* sender);
    void BtnUpClick(platform::TObject* sender);
    void BtnDownClick(platform::TObject* sender);
    void BtnCopyClick(platform::TObject* sender);
    void BtnPasteClick(platform::TObject* sender);
    void BtnMoveClick(platform::TObject* sender);
    void BtnResizeClick(platform::TObject* sender);
    void BtnFontAdd1Click(platform::TObject* sender);
    void BtnFontSub1Click(platform::TObject* sender);
    void BtnFontSizeUpClick(platform::TObject* sender);
    void BtnFontSizeDownClick(platform::TObject* sender);

    // The module rows selected, clipped to the modules: first..last, none
    // when last < first.
    void SelectedModules(int& first, int& last) const;
    // The translation editor shown by language 999; null before.
    platform::TForm* TranslationEditor() const { return Translation.get(); }
    TQXButton* OkButton() const { return DefaultBtnOk; }

    // The module clipboard's file name, in the start folder.
    static constexpr const char* CopyFileName = "copy.ini";

    TQXGroupBox* GBData;
    TQXComboBox* CBLangage;
    TQXGroupBox* GBDirectory;
    TQXEditAlpha* EditDirectory;
    TQXButton* BtnDirectory;
    TQXLabelInfo* LabelServer;
    TQXEditAlpha* EditServer;
    TQXButton* BtnServer;
    TQXLabelInfo* LblInfoDirectory;
    TQXLabelInfo* LblInfoSocket;
    TQXGroupBox* GBDisplay;
    TQXGroupBox* GBPosition;
    TQXEditNum* EditX;
    TQXEditNum* EditY;
    TQXCheckBox* CBBorder;
    TQXGroupBox* GBLogos;
    platform::TLabel* LabelUserText;
    TQXEditAlpha* EditTextUser;
    TQXEditAlpha* EditLogoUser[3];
    TQXButton* BtnLogo[3];
    TQXButton* BtnDeleteLogo[3];
    TQXEditTime* EditTimeLogo;
    TQXGroupBox* GBRanking;
    TQXCheckBox* CBScrollbar;
    platform::TLabel* LabelRanking1;
    platform::TLabel* LabelRanking2;
    platform::TLabel* LabelRanking3;
    TQXEditNum* EditRankingNbrPage;
    TQXEditTime* EditRankingTimePage1;
    TQXEditTime* EditRankingTimePageX;
    TQXLabelInfo* LabelModelEdit;
    TQXLabelInfo* LabelModelName;
    TQXGroupBox* GBDisplayModule;
    TQXStringGrid* Grid;
    TQXButton* BtnNew;
    TQXButton* BtnModify;
    TQXButton* BtnDelete;
    TQXButton* BtnUp;
    TQXButton* BtnDown;
    TQXButton* BtnCopy;
    TQXButton* BtnPaste;
    TQXButton* BtnMove;
    TQXButton* BtnFontAdd1;
    TQXButton* BtnFontSub1;
    TQXGroupBox* GBWindow;
    platform::TLabel* LabelWidth;
    platform::TLabel* LabelHeight;
    platform::TLabel* LabelColor;
    TQXEditNum* EditWidth;
    TQXEditNum* EditHeight;
    TQXEditColor* EditColor;
    TQXSpeedButton* BtnResize;
    TQXSpeedButton* BtnFontSizeUp;
    TQXSpeedButton* BtnFontSizeDown;
    TQXButton* BtnLoad;
    TQXButton* BtnSave;
    platform::TActionList* ActionList;
    platform::TAction* ActionF5;
    platform::TTimer* Timer;

protected:
    // Makes room for a group of the derived dialog between the events-folder
    // group and the display group; answers the top of that room.
    int InsertGroupRoom(int height);

private:
    TMainForm& Main() const;
    TQXList2<TDisplayModule*>& Modules() const;
    void AttachHandlers();
    void AttachModelHandlers(bool attach);
    // The rows of the list follow the modules (never fewer than 100).
    void RefreshModuleList();
    // Every module off the window, then back in list order: the stacking
    // order follows the list.
    void ReattachModules();
    void ChangeSelectedFontSize(int delta);
    void ChangeGridFontSize(int delta);
    // The screen point under the button's lower left corner, where its
    // prompts come up.
    platform::TPoint PromptPoint(platform::TControl* button) const;

    // The translation editor, made on the first choice of language 999.
    SmartPtr<platform::TForm> Translation;
};
