// The setup dialog over the real main window in a test folder, with the
// scripted display mediator: what it hands to the mediator and the window,
// its lights, its closes and saves, languages, and the module commands with
// their prompts answered as the operator does.

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxedittime.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/controls/qxspeedbutton.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogedit.h"
#include "Common/Qxlib/dialogs/qxdialogmessagestranslation.h"
#include "Common/Qxlib/utils/gui/qxlibfolderchooser.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "app/dialogmainformparameters.h"
#include "app/dialogmediatorparameters.h"
#include "app/mainform.h"
#include "display/displaygrid.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "platform/core/files.h"
#include "platform/gui/extctrls.h"
#include "platform/gui/menus.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/flags_settings_guard.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/language_texts.h"
#include "tests/support/scripted_display_mediator.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/net/loopback_http_server.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using donotuse::TQXDialogEdit;

namespace {

// Answers the input popups that come up next, in turn: the text typed into
// the popup's field (a choice's key as its decimal text), or nullopt to
// cancel. The captions seen are kept.
void AnswerPopups(std::vector<std::optional<WideString>> answers,
                  std::shared_ptr<std::vector<WideString>> captions = nullptr) {
    // With no answers left no handler is queued, which ends the chain.
    if (answers.empty())
        return;
    const std::optional<WideString> answer = answers.front();
    answers.erase(answers.begin());
    // Each handler queues the next answer before answering its own popup, so a command that opens
    // several popups in a row finds a handler ready for each one.
    guitest::OnNextModal([answer, answers, captions](TCustomForm* form) {
        auto* popup = dynamic_cast<TQXDialogEdit*>(form);
        ASSERT_NE(popup, nullptr);
        // Queued now, while this popup is still open, because the command may open its next popup
        // as soon as this one closes.
        AnswerPopups(answers, captions);
        // Pending events are handled before the caption and the focused control are read.
        guitest::ProcessEvents();
        if (captions)
            captions->push_back(popup->Label->Caption());
        // Keys go to the focused control when there is one, otherwise to the popup itself.
        auto* focused = dynamic_cast<TWinControl*>(popup->ActiveControl());
        // A nullopt answer presses Esc, which cancels the popup.
        if (!answer) {
            guitest::PressKey(focused ? focused : popup, VK_ESCAPE);
            return;
        }
        // Exactly one field is expected to be visible: the number edit, the combo (its key parsed
        // from the decimal text, so u"1" selects key 1; std::stoi throws on text that is not a
        // number), or the text edit.
        if (popup->EditNum->Visible())
            popup->EditNum->SetText(*answer);
        else if (popup->CB->Visible())
            popup->CB->SetValue(std::stoi(Utf16ToUtf8(*answer)));
        else
            popup->EditAlpha->SetText(*answer);
        // Return confirms the popup with the value just put in.
        guitest::PressKey(focused ? focused : popup, VK_RETURN);
    });
}

// Each test starts with a user.ini placing the window at 40, 30, the GUI folder chooser
// registered, and a main window of 800 x 600 client pixels.
class SetupDialogTest : public ::testing::Test {
protected:
    SetupDialogTest() : inFolder(folder.Path()) {
        folder.Write(u"user.ini", "[Parameters]\nVERSION=5\nLEFT=40\nTOP=30\n");
        // The chooser in place before is kept so the destructor can put it back.
        previousChooser = RegisterGuiFolderChooser();
        form = std::make_unique<TMainForm>(nullptr);
        form->SetClientWidth(800);
        form->SetClientHeight(600);
        // Cleared after the window is built, so a test counts only the hand-overs made by its own
        // steps.
        Mediator().handOvers.clear();
    }
    ~SetupDialogTest() override {
        // The dialog is destroyed before the window it edits, then the message instance is freed
        // and the old folder chooser restored.
        dialog.reset();
        form.reset();
        TQXMessage::FreeInstance();
        SetFolderChooser(previousChooser);
    }

    ScriptedDisplayMediator& Mediator() { return mediatorGuard.Mediator(); }
    TDialogMainFormParameters& Open() {
        // The new dialog is built before a previous one, if any, is destroyed by the assignment.
        dialog = std::make_unique<TDialogMainFormParameters>(nullptr);
        return *dialog;
    }
    // The window's module list; positions count from 1, so Get(1) is the first module.
    TQXList2<TDisplayModule*>& Modules() { return *form->GetModuleList(); }
    // Shape modules, each at its own place: module i at (10 i, 20 i), 30 x 40.
    void AddShapes(int count) {
        for (int i = 1; i <= count; ++i) {
            auto* shape = new TDisplayShape();
            shape->AttachTo(form.get());
            shape->Shape()->SetBounds(10 * i, 20 * i, 30, 40);
            shape->ShowModule();
            Modules().Add(shape);
        }
    }
    // dynamic_cast gives null for a module that is not a shape.
    TDisplayShape* ShapeAt(int i) { return dynamic_cast<TDisplayShape*>(Modules().Get(i)); }
    // Grid rows first..last selected (rows count from 1).
    void Select(int first, int last) { dialog->Grid->SetSelection({0, first, 2, last}); }
    // The read's result is not checked; callers compare the returned bytes directly.
    std::string FileBytes(const char16_t* name) {
        std::string bytes;
        ReadWholeFile(folder / name, bytes);
        return bytes;
    }

    TestFolder folder;
    // Declared after folder, so the folder exists before it is made current and outlives the
    // guard.
    CurrentFolderGuard inFolder;
    // Scripted message boxes: answers are taken from a queue and each box shown is recorded with
    // its kind and text.
    ScriptedMessageBoxes boxes;
    // Scripted file dialogs: folderAnswers, saveAnswers and openAnswers hold the paths the next
    // folder, save and open dialogs return.
    guitest::ScriptedDialogs files;
    ScriptedDisplayMediatorGuard mediatorGuard;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TDialogMainFormParameters> dialog;
    // The chooser registered before this fixture, put back by the destructor.
    TQXFolderChooser* previousChooser = nullptr;
};

// ---------------------------------------------------------------- opening

TEST_F(SetupDialogTest, AnEmptyFolderOrHostTakesTheDefaultsInOneHandOver) {
    // Each empty value is replaced by its default, "/default/Events/" for the folder and
    // "localhost" for the host, and both go over in one hand-over pair; when neither is empty
    // nothing is handed over.
    const struct {
        const char16_t* folder;
        const char16_t* host;
        std::vector<std::pair<WideString, WideString>> handOvers;
    } cases[] = {
        {u"", u"", {{u"/default/Events/", u"localhost"}}},
        {u"/races/", u"", {{u"/races/", u"localhost"}}},
        {u"", u"chrono", {{u"/default/Events/", u"chrono"}}},
        {u"/races/", u"chrono", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.folder) + "|" + Utf16ToUtf8(c.host));
        Mediator().SetEventDirectoryAndServer(c.folder, c.host);
        // Cleared after the preset, so the preset's own hand-over is not counted.
        Mediator().handOvers.clear();
        Open();
        EXPECT_EQ(Mediator().handOvers, c.handOvers);
        // Destroyed before the next row opens its own dialog.
        dialog.reset();
    }
}

TEST_F(SetupDialogTest, TheLightsFollowTheDatabaseFileAndTheLiveLink) {
    const WideString events = folder.MakeFolder(u"Events");
    // The folder name must end without a separator for this test to cover that case.
    ASSERT_NE(events.back(), u'/');
    Mediator().SetEventDirectoryAndServer(events, u"localhost");
    Open();
    // No database file yet and no live link: both lights are red.
    EXPECT_EQ(dialog->LblInfoDirectory->LightColor(), clRed);
    EXPECT_EQ(dialog->LblInfoSocket->LightColor(), clRed);
    EXPECT_TRUE(dialog->LblInfoDirectory->Light());

    // Without a trailing separator the folder still finds its database.
    folder.Write(u"Events/Online.qxdb", "");
    Mediator().liveConnected = true;
    // The timer handler is called directly, so the lights are re-evaluated without waiting for the
    // timer.
    dialog->TimerTimer(nullptr);
    EXPECT_EQ(dialog->LblInfoDirectory->LightColor(), clLime);
    EXPECT_EQ(dialog->LblInfoSocket->LightColor(), clLime);
    // The timer fires every 5000 ms and stays on after a tick.
    EXPECT_EQ(dialog->Timer->Interval(), 5000);
    EXPECT_TRUE(dialog->Timer->Enabled());

    Mediator().liveConnected = false;
    // The link going down turns the socket light red again on the next tick.
    dialog->TimerTimer(nullptr);
    EXPECT_EQ(dialog->LblInfoSocket->LightColor(), clRed);
}

TEST_F(SetupDialogTest, ALogoTimeOfZeroBecomesTenSeconds) {
    for (int duration : {0, 4000}) {
        SCOPED_TRACE(duration);
        form->UserLogoDuration = duration;
        Open();
        // Zero is replaced by 10000 ms; any other value is kept, so 4000 stays 4000.
        const int expected = duration == 0 ? 10000 : duration;
        EXPECT_EQ(dialog->EditTimeLogo->GetValue(), expected);
        // The default is written back into the window as well, not only shown in the edit.
        EXPECT_EQ(form->UserLogoDuration, expected);
        dialog.reset();
    }
}

TEST_F(SetupDialogTest, EditsActOnTheWindowAndTheMediatorAtOnce) {
    Open();
    // The edits start from LEFT=40 and TOP=30 of user.ini and the 800-pixel client width set by
    // the fixture.
    EXPECT_EQ(dialog->EditX->GetValue(), 40);
    EXPECT_EQ(dialog->EditY->GetValue(), 30);
    EXPECT_EQ(dialog->EditWidth->GetValue(), 800);
    // A negative left is accepted: the window may sit on a screen left of the main one.
    dialog->EditX->SetValue(-120);
    dialog->EditWidth->SetValue(640);
    dialog->EditHeight->SetValue(480);
    dialog->EditTextUser->SetText(u"Slalom");
    dialog->EditLogoUser[1]->SetText(u"/logos/b.bmp");
    // Each edit acts on the window at once, without Ok or a close.
    EXPECT_EQ(form->Left(), -120);
    EXPECT_EQ(form->ClientWidth(), 640);
    EXPECT_EQ(form->UserText, u"Slalom");
    EXPECT_EQ(form->UserLogo[1], u"/logos/b.bmp");
    // The delete button clears logo 1 in the window.
    dialog->BtnDeleteLogo[1]->Click();
    EXPECT_EQ(form->UserLogo[1], u"");

    // The border changes the frame, not the client size.
    for (bool border : {true, false}) {
        // The box switches between a single border and none; 640 x 480 is kept both ways, so only
        // the outer size takes up the frame.
        dialog->CBBorder->SetChecked(border);
        EXPECT_EQ(form->BorderStyle(), border ? bsSingle : bsNone);
        EXPECT_EQ(form->ClientWidth(), 640);
        EXPECT_EQ(form->ClientHeight(), 480);
    }

    dialog->EditRankingNbrPage->SetValue(3);
    // The three out values start at 0, so a value GetPaging left untouched would fail its check.
    int maxPage = 0, first = 0, other = 0;
    Mediator().GetPaging(maxPage, first, other);
    EXPECT_EQ(maxPage, 3);
    EXPECT_EQ(first, 25000);
    EXPECT_EQ(other, 20000);
}

// Each keystroke resizes or moves the live window: one digit too many ("800"
// typed as "80019") must not ask for a window larger than the machine can
// draw; the size stays within an 8K signal's, which still holds a wall of
// screens in a row. A place allocates nothing: it reaches a fourth screen in
// a row, or one left of the main screen.
TEST_F(SetupDialogTest, TypedSizesStayWithinTheLargestWindowAndPlacesReachEveryScreen) {
    // Window and dialog are shown and active, so the typed keys go through the real key handling.
    guitest::ShowAndActivate(form.get());
    Open();
    guitest::ShowAndActivate(dialog.get());
    using Edit = TQXEditNum* TDialogMainFormParameters::*;
    using Window = int (TMainForm::*)() const;
    const Edit width = &TDialogMainFormParameters::EditWidth;
    const Edit height = &TDialogMainFormParameters::EditHeight;
    const Edit left = &TDialogMainFormParameters::EditX;
    const Edit top = &TDialogMainFormParameters::EditY;
    // The largest width and height are never asked together: the window
    // would hold an 8K picture for nothing.
    const struct {
        const char* what;
        Edit edit;
        Window window;
        const char* typed;
        // The value both the edit and the window must end with: a width over 7680 is held at 7680,
        // a height over 4320 at 4320, and a place beyond 99999 either way at plus or minus 99999.
        int expected;
    } cases[] = {
        {"width", width, &TMainForm::ClientWidth, "80019", 7680},
        {"width", width, &TMainForm::ClientWidth, "5760", 5760},
        {"width", width, &TMainForm::ClientWidth, "1920", 1920},
        {"height", height, &TMainForm::ClientHeight, "99999", 4320},
        {"height", height, &TMainForm::ClientHeight, "1080", 1080},
        {"left", left, &TMainForm::Left, "5760", 5760},
        {"left", left, &TMainForm::Left, "-5000", -5000},
        {"left", left, &TMainForm::Left, "999999", 99999},
        {"left", left, &TMainForm::Left, "-999999", -99999},
        {"top", top, &TMainForm::Top, "4320", 4320},
        {"top", top, &TMainForm::Top, "-120", -120},
        {"top", top, &TMainForm::Top, "-999999", -99999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.typed);
        // ->* picks this row's edit out of the dialog.
        TQXEditNum* edit = dialog.get()->*c.edit;
        // Emptied first, so the typed digits do not add to the previous row's value.
        edit->SetText(u"");
        guitest::TypeTextAsUser(edit, c.typed);
        // Pending events are handled so the edit's change reaches the window before the check.
        guitest::ProcessEvents();
        // The window and the edit hold the same held value, e.g. "999999" typed gives 99999 in
        // both.
        EXPECT_EQ((form.get()->*c.window)(), c.expected);
        EXPECT_EQ(edit->GetValue(), c.expected);
    }
    // Shown without a modal run: hidden as a close would, before it goes.
    dialog->Hide();
    guitest::ProcessEvents();
}

TEST_F(SetupDialogTest, SpeakerModeDisablesThePagingEdits) {
    // Speaker mode is set before the dialog opens, which then shows it as the checked scroll bar
    // box with the paging edits disabled.
    Mediator().SetSpeakerMode(true);
    Open();
    EXPECT_TRUE(dialog->CBScrollbar->Checked());
    EXPECT_FALSE(dialog->EditRankingNbrPage->Enabled());
    EXPECT_FALSE(dialog->EditRankingTimePageX->Enabled());
    // Unchecking writes back to the mediator and enables the paging edits again.
    dialog->CBScrollbar->SetChecked(false);
    EXPECT_FALSE(Mediator().IsSpeakerMode());
    EXPECT_TRUE(dialog->EditRankingNbrPage->Enabled());
    EXPECT_TRUE(dialog->EditRankingTimePage1->Enabled());
}

// ---------------------------------------------------------------- folder and host

TEST_F(SetupDialogTest, AChosenFolderNamesTheTimingComputer) {
    // The starting folder and host; each row then picks a folder through the scripted chooser.
    Mediator().SetEventDirectoryAndServer(u"/races/", u"chrono");
    Open();
    const struct {
        const char16_t* chosen;
        const char16_t* host;
        size_t handOvers;
    } cases[] = {
        {u"/races/", u"chrono", 0},             // the same folder: nothing
        {u"//TIMING/Share/", u"TIMING", 2},     // folder, then host
        {u"//TIMING/Other/", u"TIMING", 1},     // same host: one hand-over
        {u"/home/op/Events/", u"localhost", 2}, // a local folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.chosen));
        Mediator().handOvers.clear();
        // The next folder dialog returns this path.
        files.folderAnswers.push_back(WideString(c.chosen));
        dialog->BtnDirectory->Click();
        EXPECT_EQ(dialog->EditServer->Text(), c.host);
        EXPECT_EQ(Mediator().handOvers.size(), c.handOvers);
        EXPECT_EQ(Mediator().GetServerHost(), c.host);
    }
}

TEST_F(SetupDialogTest, TheHostPromptHandsANewHostOver) {
    Mediator().SetEventDirectoryAndServer(u"/races/", u"chrono");
    Open();
    auto captions = std::make_shared<std::vector<WideString>>();
    // The popup's caption is recorded so the prompt text can be checked.
    AnswerPopups({u"finish-pc"}, captions);
    dialog->BtnServer->Click();
    EXPECT_EQ(Mediator().GetServerHost(), u"finish-pc");
    EXPECT_EQ(*captions, std::vector<WideString>{u"PC - Chronométrage (Server) :"});
    // A cancelled prompt presses Esc, and the host keeps its previous value.
    AnswerPopups({std::nullopt});
    dialog->BtnServer->Click();
    EXPECT_EQ(Mediator().GetServerHost(), u"finish-pc");
}

// ---------------------------------------------------------------- closing and files

TEST_F(SetupDialogTest, EveryCloseSavesTheModel) {
    AddShapes(1);
    // Esc in the grid ends with mrOk, like Ok, and the close box with mrCancel; all three are
    // expected to write the model file.
    const struct {
        const char* how;
        std::function<void(TDialogMainFormParameters*)> close;
        int result;
    } cases[] = {
        {"Ok", [](TDialogMainFormParameters* d) { d->OkButton()->Click(); }, mrOk},
        {"Esc", [](TDialogMainFormParameters* d) { guitest::PressKey(d->Grid, VK_ESCAPE); }, mrOk},
        {"close box", [](TDialogMainFormParameters* d) { guitest::ClickCloseBox(d); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Removed first, so each row proves that its own close wrote the file.
        DeleteFile(folder / u"panovis.ini");
        Open();
        // RunModal shows the dialog modally, calls the lambda inside its loop, and returns the
        // modal result.
        const int result = guitest::RunModal(dialog.get(), [&](TCustomForm*) {
            // Events are handled first, so the dialog is fully up before the close.
            guitest::ProcessEvents();
            c.close(dialog.get());
        });
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(FileExists(folder / u"panovis.ini"));
        dialog.reset();
    }
}

// A model for a wall of three full-HD screens in a row keeps its size
// through the dialog: its edits show it, and the close saves it as it is.
TEST_F(SetupDialogTest, AWallsModelIsShownAndSavedAtItsSize) {
    // A plain model three 1920-pixel screens wide (5760) and 1080 high, with no modules.
    folder.Write(u"wall.txt", "[Parameters]\nWIDTH=5760\nHEIGHT=1080\nMODULE_COUNT=0\n");
    // Scrambled with the model key into the form the dialog loads; the saved panovis.ini is
    // unscrambled with the same key to be read.
    ASSERT_TRUE(ScrambleFile(folder / u"wall.txt", folder / u"wall.dis", ModelKeyText()));
    Open();
    dialog->LoadModelFile(folder / u"wall.dis");
    EXPECT_EQ(dialog->EditWidth->GetValue(), 5760);
    EXPECT_EQ(dialog->EditHeight->GetValue(), 1080);
    guitest::RunModal(dialog.get(), [&](TCustomForm*) {
        guitest::ProcessEvents();
        // Ok closes the dialog, which writes panovis.ini into the current folder.
        dialog->OkButton()->Click();
    });
    ASSERT_TRUE(UnscrambleFile(folder / u"panovis.ini", folder / u"saved.txt", ModelKeyText()));
    const std::string saved = FileBytes(u"saved.txt");
    // Searched as substrings, so the key order and the other keys in the saved file do not matter.
    EXPECT_NE(saved.find("WIDTH=5760"), std::string::npos) << saved;
    EXPECT_NE(saved.find("HEIGHT=1080"), std::string::npos) << saved;
}

TEST_F(SetupDialogTest, SaveAsksAboutTheFinalName) {
    AddShapes(1);
    // A model with known bytes, to show that the No answer leaves it untouched.
    folder.Write(u"kept.dis", "the old model");
    Open();
    // ".dis" is added to a name without it ("plain" gives "plain.dis"), not to one that has it in
    // any case; a name whose file already exists ("kept") brings a question first.
    const struct {
        const char16_t* typed;
        const char16_t* saved;
        bool asked;
    } cases[] = {
        {u"plain", u"plain.dis", false},
        {u"UPPER.DIS", u"UPPER.DIS", false},
        {u"kept", nullptr, true}, // answered No: the old model stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        boxes.shown.clear();
        // The next save dialog returns this path.
        files.saveAnswers.push_back(folder / c.typed);
        dialog->BtnSave->Click();
        // Only the first box shown is checked, for the kind "question".
        EXPECT_EQ(!boxes.shown.empty() && boxes.shown[0].kind == "question", c.asked);
        // The No row has no expected file, so there is nothing to check.
        if (c.saved) {
            EXPECT_TRUE(FileExists(folder / c.saved));
        }
    }
    EXPECT_EQ(FileBytes(u"kept.dis"), "the old model");
    EXPECT_FALSE(FileExists(folder / u"UPPER.DIS.dis"));
    // Saving does not rename the model.
    EXPECT_EQ(dialog->LabelModelName->Caption(), form->GetModelName());

    // The saved model loads back under its own name; a missing file does
    // nothing.
    dialog->LoadModelFile(folder / u"missing.dis");
    // The missing file changes nothing: the one module stays.
    EXPECT_EQ(Modules().Count(), 1);
    // The model name comes from the file name, without the extension and in capitals: "plain.dis"
    // gives "PLAIN".
    files.openAnswers.push_back(folder / u"plain.dis");
    dialog->BtnLoad->Click();
    EXPECT_EQ(form->GetModelName(), u"PLAIN");
    EXPECT_EQ(dialog->LabelModelName->Caption(), u"PLAIN");
    // Still one module: the loaded model replaces the modules instead of adding to them.
    EXPECT_EQ(Modules().Count(), 1);

    // A damaged file is kept aside and changes nothing: the modules and the
    // name stay, and closing the dialog saves the current model, not an
    // empty screen.
    folder.Write(u"damaged.dis", "no model in here");
    files.openAnswers.push_back(folder / u"damaged.dis");
    dialog->BtnLoad->Click();
    // The damaged file is renamed with ".bad" appended.
    EXPECT_TRUE(FileExists(folder / u"damaged.dis.bad"));
    EXPECT_EQ(form->GetModelName(), u"PLAIN");
    EXPECT_EQ(dialog->LabelModelName->Caption(), u"PLAIN");
    EXPECT_EQ(Modules().Count(), 1);
}

// ---------------------------------------------------------------- language

TEST_F(SetupDialogTest, ALanguageRetranslatesTheDialogWithOneOkButton) {
    // Texts 001 and 006 of the Common section go into the en file; they are later expected on the
    // Ok and New buttons.
    StoreText(folder / u"en.qxlg", "Common", "001", u"Okay");
    StoreText(folder / u"en.qxlg", "Common", "006", u"New");
    Open();
    // Before any change the built-in "Ok" shows.
    EXPECT_EQ(dialog->OkButton()->Caption(), u"Ok");
    dialog->CBLangage->SetValue(1);
    // ChangeLanguage applies the combo's value to the window and translates the dialog again.
    dialog->ChangeLanguage();
    EXPECT_EQ(form->GetLanguage(), 1);
    EXPECT_EQ(dialog->OkButton()->Caption(), u"Okay");
    EXPECT_EQ(dialog->BtnNew->Caption(), u"New");
    // Buttons whose modal result is Ok are counted among the dialog's components; after the
    // retranslation there must be exactly one, still the default for Enter.
    int okButtons = 0;
    for (int i = 0; i < dialog->ComponentCount(); ++i)
        if (auto* button = dynamic_cast<TQXButton*>(dialog->Components(i)))
            okButtons += button->ModalResult() == mrOk;
    EXPECT_EQ(okButtons, 1);
    EXPECT_TRUE(dialog->OkButton()->Default());
}

TEST_F(SetupDialogTest, TheUserTranslationOpensAnEditorThatWorksDuringTheModalRun) {
    Open();
    bool typed = false;
    guitest::RunModal(dialog.get(), [&](TCustomForm*) {
        // Language 999 opens the editor for the user's own translation.
        dialog->CBLangage->SetValue(999);
        dialog->ChangeLanguage();
        // TranslationEditor returns a plain form, cast here to the translation editor.
        auto* editor = dynamic_cast<TQXDialogMessagesTranslation*>(dialog->TranslationEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->Visible());
        EXPECT_EQ(editor->Caption(), form->EditLanguageCaption());
        // Stay-on-top keeps the editor above the modal dialog.
        EXPECT_EQ(editor->FormStyle(), fsStayOnTop);
        // The search field takes keys as the operator types them.
        guitest::ShowAndActivate(editor);
        guitest::TypeTextAsUser(editor->QXEditAlpha2, "abc");
        typed = editor->QXEditAlpha2->Text() == u"abc";

        // Apply makes the dialog take the translation's texts.
        StoreText(folder / u"user.qxlg", "Common", "001", u"D'accord");
        // Apply reads the user file again, so the Ok caption afterwards is the one stored just
        // before.
        editor->OnApply();
        EXPECT_EQ(dialog->OkButton()->Caption(), u"D'accord");
        dialog->OkButton()->Click();
    });
    EXPECT_TRUE(typed);
    EXPECT_EQ(form->GetLanguage(), 999);
    // The window points to the dialog for as long as the dialog lives.
    EXPECT_EQ(form->GetParametersDialog(), dialog.get());
    dialog.reset();
    // The window forgets the dialog that is gone.
    EXPECT_EQ(form->GetParametersDialog(), nullptr);
}

TEST_F(SetupDialogTest, F5AsksTheMediatorForTheRankingChoice) {
    Open();
    guitest::RunModal(dialog.get(), [&](TCustomForm*) {
        guitest::ProcessEvents();
        // VK_F1 + 4 is F5, pressed in the grid while the dialog runs modally.
        guitest::PressKey(dialog->Grid, VK_F1 + 4);
        dialog->OkButton()->Click();
    });
    // Exactly one key reached the mediator, the one expected for F5.
    EXPECT_EQ(Mediator().keys, std::vector<int>{116});
}

// ---------------------------------------------------------------- module commands

TEST_F(SetupDialogTest, TheListShowsEveryModule) {
    for (int i = 0; i < 120; ++i)
        Modules().Add(new TDisplayText());
    Open();
    // At least 121 rows: a title row plus one row per module.
    EXPECT_GE(dialog->Grid->RowCount(), 121);
    WideString text;
    TQXGridColType type = gctLeft;
    // GridGetCell takes a column and a row: column 1 gives the module's number, centred, and
    // column 2 its kind.
    dialog->GridGetCell(nullptr, 1, 120, text, type);
    EXPECT_EQ(text, u"120");
    EXPECT_EQ(type, gctCenter);
    dialog->GridGetCell(nullptr, 2, 120, text, type);
    EXPECT_EQ(text, u"TEXT");
    // Cleared first, so a leftover "TEXT" cannot pass the empty check for row 121, past the last
    // module.
    text.clear();
    dialog->GridGetCell(nullptr, 1, 121, text, type);
    EXPECT_EQ(text, u"");
    dialog->GridGetCellTitle(nullptr, 3, 0, text, type);
    EXPECT_EQ(text, u"Description");

    // The last one can be selected and deleted.
    Select(120, 120);
    // One Yes answer is queued for the confirmation.
    boxes.answers = {true};
    dialog->BtnDelete->Click();
    EXPECT_EQ(boxes.shown.back().text, u"Delete ? -1");
    EXPECT_EQ(Modules().Count(), 119);
}

TEST_F(SetupDialogTest, DeleteRemovesTheSelectedModulesFromTheLast) {
    // The number in the question is how many selected rows hold modules, out of three: rows 5-7
    // hold none ("-0"), rows 3-9 only module 3 ("-1"), rows 2-3 two, leaving 1.
    const struct {
        int first, last;
        bool yes;
        const char16_t* question;
        int remaining;
    } cases[] = {
        {5, 7, true, u"Delete ? -0", 3},  // only empty rows
        {2, 3, true, u"Delete ? -2", 1},  // modules 3 and 2
        {3, 9, true, u"Delete ? -1", 2},  // clipped to the modules
        {1, 3, false, u"Delete ? -3", 3}, // No keeps them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Each row starts from three fresh shapes.
        form->ClearModules();
        AddShapes(3);
        TDisplayModule* first = Modules().Get(1);
        Open();
        Select(c.first, c.last);
        boxes.shown.clear();
        boxes.answers = {c.yes};
        dialog->BtnDelete->Click();
        // Exactly one box is shown, even when no selected row holds a module.
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.question);
        EXPECT_EQ(Modules().Count(), c.remaining);
        // Module 1 is the same object afterwards in every row.
        EXPECT_EQ(Modules().Get(1), first);
        dialog.reset();
    }
}

TEST_F(SetupDialogTest, UpAndDownMoveTheSelectionInTheStackingOrder) {
    AddShapes(3);
    TDisplayModule* m1 = Modules().Get(1);
    TDisplayModule* m2 = Modules().Get(2);
    TDisplayModule* m3 = Modules().Get(3);
    // The three overlap at one point, each in its own colour.
    const TColor colours[] = {clRed, clLime, clBlue};
    for (int i = 1; i <= 3; ++i) {
        ShapeAt(i)->Shape()->SetBounds(100, 100, 50, 50);
        ShapeAt(i)->Shape()->SetBrush(TBrush{colours[i - 1], bsSolid});
    }
    guitest::ShowAndActivate(form.get());
    Open();
    // Pixel 125, 125 lies inside the 100..150 square shared by all three.
    const auto top = [&] { return guitest::Grab(form.get()).Pixel(125, 125); };
    EXPECT_TRUE(guitest::NearColor(top(), clBlue, 8));

    // Up with row 1 selected and Down with the last module selected leave the order unchanged.
    Select(1, 2); // Up from row 1: nothing
    dialog->BtnUp->Click();
    Select(2, 3); // Down to the last module: nothing
    dialog->BtnDown->Click();
    EXPECT_EQ(Modules().Get(1), m1);
    EXPECT_EQ(Modules().Get(3), m3);

    // With rows 2-3 still selected, Up gives m2, m3, m1 and the selection follows to rows 1-2; m1,
    // now last, paints red on top.
    dialog->BtnUp->Click(); // rows 2-3 up: the first module goes on top
    EXPECT_EQ(Modules().Get(1), m2);
    EXPECT_EQ(Modules().Get(2), m3);
    EXPECT_EQ(Modules().Get(3), m1);
    EXPECT_EQ(dialog->Grid->Selection().Top, 1);
    EXPECT_EQ(dialog->Grid->Selection().Bottom, 2);
    // Events are handled so the window repaints before it is grabbed.
    guitest::ProcessEvents();
    EXPECT_TRUE(guitest::NearColor(top(), clRed, 8));

    // Down on rows 1-2 brings back m1, m2, m3, with the selection again from row 2.
    dialog->BtnDown->Click(); // and back
    EXPECT_EQ(Modules().Get(1), m1);
    EXPECT_EQ(Modules().Get(3), m3);
    EXPECT_EQ(dialog->Grid->Selection().Top, 2);
    guitest::ProcessEvents();
    EXPECT_TRUE(guitest::NearColor(top(), clBlue, 8));
}

TEST_F(SetupDialogTest, CopyAndPasteGoThroughTheClipboardFile) {
    AddShapes(3);
    Open();
    // All three are copied, then only rows 2-3; the second copy sets the count to 2 but does not
    // remove Copy3 from the first.
    Select(1, 3);
    dialog->BtnCopy->Click();
    Select(2, 3);
    dialog->BtnCopy->Click();
    {
        TQXIniFile ini(folder / u"copy.ini");
        EXPECT_EQ(ini.ReadString(u"Parameters", u"COPY_COUNT", u""), u"2");
        // The third copy of the earlier command stays.
        EXPECT_EQ(ini.ReadString(u"Copy3", u"COPY_MODULE_TYPE", u""), u"2");
        // Copy1 of the second copy is module 2, at left 20.
        EXPECT_EQ(ini.ReadString(u"Copy1", u"LEFT", u""), u"20");
    }
    // Paste reads two sections, so modules 4 and 5 are copies of 2 and 3 with the same bounds.
    dialog->BtnPaste->Click();
    ASSERT_EQ(Modules().Count(), 5);
    // Exact copies over the originals.
    EXPECT_EQ(ShapeAt(4)->Shape()->BoundsRect(), ShapeAt(2)->Shape()->BoundsRect());
    EXPECT_EQ(ShapeAt(5)->Shape()->BoundsRect(), ShapeAt(3)->Shape()->BoundsRect());
}

TEST_F(SetupDialogTest, PasteReadsOnlyTheSectionsThatExist) {
    // A row whose text is empty has no clipboard file; the count limits the sections read, type 77
    // is skipped, and a missing section (Copy2 in the last row) is passed over while the huge
    // count adds nothing beyond the sections present.
    const struct {
        const char* file;
        int pasted;
    } cases[] = {
        {"", 0}, // no clipboard file
        {"[Parameters]\nCOPY_COUNT=2\n[Copy1]\nCOPY_MODULE_TYPE=2\n[Copy2]\nCOPY_MODULE_TYPE=2\n"
         "[Copy3]\nCOPY_MODULE_TYPE=2\n",
         2},
        {"[Parameters]\nCOPY_COUNT=3\n[Copy1]\nCOPY_MODULE_TYPE=77\n[Copy2]\nCOPY_MODULE_TYPE=1\n"
         "[Copy3]\nCOPY_MODULE_TYPE=2\n",
         2}, // an unknown kind is skipped
        {"[Parameters]\nCOPY_COUNT=2000000000\n[Copy1]\nCOPY_MODULE_TYPE=2\n[Copy3]\n"
         "COPY_MODULE_TYPE=2\n",
         2}, // a huge count ends with the sections
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each row starts from an empty window and only its own copy.ini.
        form->ClearModules();
        DeleteFile(folder / u"copy.ini");
        if (*c.file)
            folder.Write(u"copy.ini", c.file);
        dialog->BtnPaste->Click();
        EXPECT_EQ(Modules().Count(), c.pasted);
    }
}

TEST_F(SetupDialogTest, MoveShiftsTheSelectedModules) {
    AddShapes(3);
    Open();
    // Rows 2-3 selected: module 1 must stay where it is.
    Select(2, 3);
    // Two prompts give dx and dy; a cancel at either one, or 0 and 0, moves nothing, while 5 and
    // -7 moves the selected modules.
    const struct {
        std::vector<std::optional<WideString>> answers;
        int dx, dy;
    } cases[] = {
        {{u"0", u"0"}, 0, 0},
        {{u"5", std::nullopt}, 0, 0},
        {{std::nullopt}, 0, 0},
        {{u"5", u"-7"}, 5, -7},
    };
    for (const auto& c : cases) {
        const TRect before1 = ShapeAt(1)->Shape()->BoundsRect();
        const TRect before3 = ShapeAt(3)->Shape()->BoundsRect();
        // A row with a cancel at the first prompt queues only that one handler, since no second
        // prompt follows.
        AnswerPopups(c.answers);
        dialog->BtnMove->Click();
        EXPECT_EQ(ShapeAt(1)->Shape()->BoundsRect(), before1);
        // Moves add up, so each row's expectation starts from the place before that row.
        EXPECT_EQ(ShapeAt(3)->Shape()->Left(), before3.left + c.dx);
        EXPECT_EQ(ShapeAt(3)->Shape()->Top(), before3.top + c.dy);
    }
}

TEST_F(SetupDialogTest, ResizeRescalesEveryModuleAndMarksTheModelOnce) {
    AddShapes(2);
    // A model name, to see the "*" mark when the model changes.
    form->SetModelName(u"FINALE");
    Open();
    // Only row 1 is selected, to show that the resize ignores the selection.
    Select(1, 1);
    auto captions = std::make_shared<std::vector<WideString>>();
    // The current size: nothing changes, no mark.
    AnswerPopups({u"800", u"600"}, captions);
    dialog->BtnResize->Click();
    EXPECT_EQ(form->GetModelName(), u"FINALE");
    // The width and height prompts, in this order.
    EXPECT_EQ(*captions, (std::vector<WideString>{u"Largeur :", u"Hauteur :"}));
    // Cancelling the height resizes nothing: the window stays 800 wide.
    AnswerPopups({u"1600", std::nullopt});
    dialog->BtnResize->Click();
    EXPECT_EQ(form->ClientWidth(), 800);

    // Doubled, both modules whatever the selection.
    AnswerPopups({u"1600", u"1200"});
    dialog->BtnResize->Click();
    // Factor 2: module 1 at 10, 20, 30 x 40 becomes left 20, top 40, right 80, bottom 120; module
    // 2 at 20, 40 becomes 40, 80, 100, 160.
    EXPECT_EQ(ShapeAt(1)->Shape()->BoundsRect(), (TRect{20, 40, 80, 120}));
    EXPECT_EQ(ShapeAt(2)->Shape()->BoundsRect(), (TRect{40, 80, 100, 160}));
    EXPECT_EQ(form->ClientWidth(), 1600);
    EXPECT_EQ(form->ClientHeight(), 1200);
    // One "*" marks the changed model.
    EXPECT_EQ(form->GetModelName(), u"FINALE*");
    EXPECT_EQ(dialog->LabelModelName->Caption(), u"FINALE*");

    // Answers past the prompt's bounds, a 4K screen's although the window
    // takes more, are held; one mark only.
    AnswerPopups({u"5000", u"9000"});
    dialog->BtnResize->Click();
    // 5000 is held to 3840 and 9000 to 2160; the name keeps one "*", not "FINALE**".
    EXPECT_EQ(form->ClientWidth(), 3840);
    EXPECT_EQ(form->ClientHeight(), 2160);
    EXPECT_EQ(form->GetModelName(), u"FINALE*");
}

TEST_F(SetupDialogTest, NewAddsAModuleOfTheChosenKindOnTop) {
    Open();
    // Choice key 1 picks a text module.
    AnswerPopups({u"1"});
    dialog->BtnNew->Click();
    // A cancelled choice adds nothing.
    AnswerPopups({std::nullopt});
    dialog->BtnNew->Click();
    ASSERT_EQ(Modules().Count(), 1);
    EXPECT_EQ(GetModuleKind(Modules().Get(1)), dmkText);
}

TEST_F(SetupDialogTest, ModifyAndADoubleClickEditTheCurrentModule) {
    AddShapes(2);
    std::vector<TDisplayModule*> edited;
    // The shape editor is replaced by one that records the modules passed to it; the old one is
    // kept to be restored.
    const TDisplayModuleEditor previous = SetDisplayModuleEditor(
        dmkShape, [&](TDisplayModule& module, const WideString&) { edited.push_back(&module); });
    Open();
    // Row 2 is module 2; Modify and the double-click each call the editor once.
    dialog->Grid->SetRow(2);
    dialog->BtnModify->Click();
    dialog->GridDblClickCell(dialog->Grid, 1, 2);
    // Row 5 is past the two modules.
    dialog->Grid->SetRow(5); // an empty row edits nothing
    dialog->BtnModify->Click();
    SetDisplayModuleEditor(dmkShape, previous);
    // Module 2 twice, and nothing for row 5.
    EXPECT_EQ(edited, (std::vector<TDisplayModule*>{Modules().Get(2), Modules().Get(2)}));
}

TEST_F(SetupDialogTest, FontButtonsActOnTheSelectionOrOnGridsOnly) {
    // Three text modules at their default font size, 8 as the first checks show.
    for (int i = 0; i < 3; ++i)
        Modules().Add(new TDisplayText());
    // A grid module, whose data font is apart from the text modules' FontSize.
    auto* grid = new TDisplayGrid();
    Modules().Add(grid);
    const int gridSize = grid->GetDataFont()->Size();
    const auto size = [&](int i) {
        return dynamic_cast<TDisplayText*>(Modules().Get(i))->FontSize;
    };
    Open();
    Select(2, 3);
    // Rows 2-3 grow from 8 to 9; module 1 stays 8 and the grid is untouched.
    dialog->BtnFontAdd1->Click();
    EXPECT_EQ(size(1), 8);
    EXPECT_EQ(size(2), 9);
    EXPECT_EQ(size(3), 9);
    EXPECT_EQ(grid->GetDataFont()->Size(), gridSize);
    dialog->BtnFontSub1->Click();
    EXPECT_EQ(size(2), 8);

    // The grid buttons act on every grid, whatever the selection, and on
    // nothing else.
    Select(10, 10);
    // Row 10 holds no module, yet the grid buttons act: up, up, down is one point more.
    dialog->BtnFontSizeUp->Click();
    dialog->BtnFontSizeUp->Click();
    dialog->BtnFontSizeDown->Click();
    EXPECT_EQ(grid->GetDataFont()->Size(), gridSize + 1);
    EXPECT_EQ(size(1), 8);
    EXPECT_EQ(size(2), 8);
}

// ---------------------------------------------------------------- flags

std::string FlagsPackageBytes() {
    TestFolder scratch;
    std::string picture = "BM";
    // A picture starting with "BM", 302 bytes in all, packed with a text file that must not be
    // extracted.
    picture.append(300, 'p');
    EXPECT_TRUE(
        WriteZip(scratch / u"p.zip", {ZipFile("FRA.bmp", picture), ZipFile("readme.txt", "x")}));
    std::string bytes;
    ReadWholeFile(scratch / u"p.zip", bytes);
    // Padded past the size below which a reply is no package.
    bytes[bytes.size() - 2] = static_cast<char>((20000 - bytes.size()) & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>((20000 - bytes.size()) >> 8);
    // Pads to exactly 20000 bytes; the size has not changed since the length was computed.
    bytes.append(20000 - bytes.size(), 'c');
    return bytes;
}

TEST_F(SetupDialogTest, TheMediatorsDialogRunsWithItsTitleAndFlagsFolder) {
    // Ok ends with mrOk and the close box with mrCancel; both are expected to hand back the edited
    // folder and to write panovis.ini.
    const struct {
        const char* how;
        std::function<void(TDialogMediatorParameters*)> close;
        int result;
    } cases[] = {
        {"Ok", [](TDialogMediatorParameters* d) { d->OkButton()->Click(); }, mrOk},
        {"close box", [](TDialogMediatorParameters* d) { guitest::ClickCloseBox(d); }, mrCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        DeleteFile(folder / u"panovis.ini");
        // Passed by reference: it goes into the dialog and comes back with the edited folder.
        WideString flags = u"/flags/";
        WideString title;
        guitest::OnNextModal([&](TCustomForm* shown) {
            auto* d = dynamic_cast<TDialogMediatorParameters*>(shown);
            ASSERT_NE(d, nullptr);
            title = d->Caption();
            EXPECT_EQ(d->EditFlagsDirectory->Text(), u"/flags/");
            EXPECT_EQ(d->GB3->Caption(), u"Fichiers .bmp pour les nations (facultatif)");
            // No download is under way.
            EXPECT_FALSE(d->LabelDownload->Visible());
            d->EditFlagsDirectory->SetText(u"/other/flags");
            c.close(d);
        });
        // The title given is the dialog's caption, and the result is its modal result.
        EXPECT_EQ(RunMediatorParametersDialog(u"Display (F1)", flags), c.result);
        EXPECT_EQ(title, u"Display (F1)");
        EXPECT_EQ(flags, u"/other/flags");
        EXPECT_TRUE(FileExists(folder / u"panovis.ini"));
    }
}

TEST_F(SetupDialogTest, AFlagPackageDownloadsIntoTheFlagsFolder) {
    // A local server gives out the package at the path the dialog asks for; FlagsSettingsGuard
    // points the flags address at that server.
    nettest::LoopbackHttpServer server;
    server.Serve("/media/docs/FlagsCIO.zip", nettest::HttpTestReply::Ok(FlagsPackageBytes()));
    FlagsSettingsGuard settings(server.Url(""));
    TDialogMediatorParameters dlg(nullptr);
    // An empty field means the program's own flags folder.
    dlg.FlagsCIOzip1->Click();
    EXPECT_EQ(dlg.EditFlagsDirectory->Text(), folder / u"Flags/");
    EXPECT_TRUE(FileExists(folder / u"Flags/FRA.bmp"));
    // Only the .bmp file is extracted.
    EXPECT_FALSE(FileExists(folder / u"Flags/readme.txt"));
    ASSERT_FALSE(boxes.shown.empty());
    // An information box reports the success.
    EXPECT_EQ(boxes.shown.back().kind, "information");
    EXPECT_TRUE(dlg.Enabled());
    EXPECT_FALSE(dlg.LabelDownload->Visible());
    EXPECT_EQ(dlg.LabelDownload->LightColor(), clLime);
    // One request only.
    EXPECT_EQ(server.RequestCount(), 1u);
}

// During a transfer only the display runs: Esc and the close box neither end
// the dialog then nor once the transfer is over.
TEST_F(SetupDialogTest, KeysAndTheCloseBoxWaitForAStalledTransfer) {
    nettest::LoopbackHttpServer server;
    nettest::HttpTestReply stalled = nettest::HttpTestReply::Ok(FlagsPackageBytes());
    stalled.stallAfter = 5000;
    server.Serve("/media/docs/FlagsCIO.zip", stalled);
    FlagsSettingsGuard settings(server.Url(""));
    TDialogMediatorParameters dlg(nullptr);
    dlg.EditFlagsDirectory->SetText(folder / u"Flags/");
    bool disabledDuringTransfer = false;
    bool done = false;
    // Waits for the transfer (the first pumping of events comes before it).
    std::function<void()> poke = [&] {
        if (done)
            return;
        // Not downloading yet: poke is queued again for a later pass of the event loop.
        if (!dlg.Downloading()) {
            guitest::Later(poke);
            return;
        }
        // The dialog is disabled during the transfer; Esc and the close box are then tried on it.
        disabledDuringTransfer = !dlg.Enabled();
        guitest::PressKey(&dlg, VK_ESCAPE);
        guitest::ClickCloseBox(&dlg);
        // done stops any poke still queued.
        done = true;
    };
    const int result = guitest::RunModal(&dlg, [&](TCustomForm*) {
        guitest::ProcessEvents();
        // The click returns only after the transfer, so poke can run only because events are
        // handled while the transfer goes on.
        guitest::Later(poke);
        dlg.FlagsCIOzip1Click(nullptr);
        // Set in case the transfer ended before poke saw it under way.
        done = true;
        guitest::ProcessEvents();
        // After the transfer the dialog is still modal with no result: the Esc and the close box
        // were not kept for later.
        EXPECT_TRUE(dlg.Modal());
        EXPECT_EQ(dlg.ModalResult(), mrNone);
        EXPECT_TRUE(dlg.Enabled());
        EXPECT_FALSE(Application()->Terminated());
        // Ok ends the run with mrOk.
        dlg.OkButton()->Click();
    });
    EXPECT_TRUE(disabledDuringTransfer);
    EXPECT_EQ(result, mrOk);
    ASSERT_FALSE(boxes.shown.empty());
    // The stalled transfer ends in an error box.
    EXPECT_EQ(boxes.shown.back().kind, "error");
}

} // namespace
