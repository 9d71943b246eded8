/*
 * Drives the main window through start-up, shutdown and its timer from a temporary folder that is
 * made the current folder, so every settings, model and language file it touches is one the test
 * wrote or can read back. The fixture replaces message boxes and the display mediator with
 * scripted ones, writes "user.ini" or model files first, then calls Start. Destroying the form
 * runs the shutdown that saves the settings, so tests reset it before starting again or reading
 * what was written. The later fixture registers the program's real mediator instead, loads a
 * sample race and checks what the modules, grids, keys and setup dialog get from it.
 */
#include "Common/Qxlib/classification/qxclassification.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxlabelinfo.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibdbcompetitors.h"
#include "Common/Qxlib/db/qxlibdbcustomtimeinfos.h"
#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/online/qxlibonlineresults.h"
#include "Common/Qxlib/utils/qxliblistpicker.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "app/dialogmediatorparameters.h"
#include "app/mainform.h"
#include "app/programmediator.h"
#include "app/startup.h"
#include "display/displaygrid.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "event/dbcompetitorsimport.h"
#include "event/parameters.h"
#include "import/importprogress.h"
#include "mediator/flagspackage.h"
#include "mediator/mediator.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/gui/recordingcanvas.h"
#include "rules/competitorfieldpicker.h"
#include "rules/startlisteditor.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/net/loopback_tcp_server.h"
#include "tests/support/language_texts.h"
#include "tests/support/scripted_display_mediator.h"
#include "tests/support/sample/sample_event.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class MainFormTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so `folder` exists and has its path before the guard
    // switches into it.
    MainFormTest() : inFolder(folder.Path()) {}
    ~MainFormTest() override {
        // The form goes first so its shutdown still finds the message singleton; freeing that
        // singleton afterwards gives the next test a fresh one.
        form.reset();
        TQXMessage::FreeInstance();
    }

    // Each call replaces the whole file with one [Parameters] section, so a test can start from
    // exactly the lines it gives.
    void UserIni(const std::string& lines) { folder.Write(u"user.ini", "[Parameters]\n" + lines); }
    // Reads the saved file from disk, not the form's memory; "<missing>" lets a test tell an
    // absent key from an empty value.
    WideString UserValue(const char16_t* key) {
        TQXIniFile ini(folder / u"user.ini");
        return ini.ReadString(u"Parameters", key, u"<missing>");
    }
    // Copies a shipped model into the temporary folder under the same name. An ASSERT failure here
    // only leaves this helper, not the test.
    void CopyDefaultModel(const char* name) {
        std::string bytes;
        ASSERT_TRUE(platform::ReadWholeFile(
            platform::Utf8ToUtf16(std::string(QX_DEFAULT_MODELS_DIR) + name), bytes));
        folder.Write(platform::Utf8ToUtf16(name), bytes);
    }
    // The read result is ignored, so a missing file compares as an empty string.
    std::string FileBytes(const char16_t* name) {
        std::string bytes;
        platform::ReadWholeFile(folder / name, bytes);
        return bytes;
    }
    // The new form is built before the old pointer is released, so tests reset `form` first
    // whenever a second start must not overlap the first.
    void Start() { form = std::make_unique<TMainForm>(nullptr); }
    // The program's mediator runs the setup dialog at start-up and on F1: the
    // operator closes the next one with Ok. Its title is kept.
    void CloseTheNextSetupDialog() {
        // The handler applies to the next modal form only, which is why each start or F1 press
        // that opens the setup dialog needs its own call.
        guitest::OnNextModal([this](platform::TCustomForm* shown) {
            setupTitle = shown->Caption();
            shown->SetModalResult(platform::mrOk);
        });
    }
    ScriptedDisplayMediator& Mediator() { return mediatorGuard.Mediator(); }

    TestFolder folder;
    // Restores the previous current folder when the fixture ends.
    CurrentFolderGuard inFolder;
    ScriptedMessageBoxes boxes;
    // Keeps the scripted mediator registered for the whole test; `Mediator()` reaches it.
    ScriptedDisplayMediatorGuard mediatorGuard;
    std::unique_ptr<TMainForm> form;
    WideString setupTitle;
};

// With no "user.ini" every setting takes its default; of the two copied models the first is
// chosen, named in upper case without its extension.
TEST_F(MainFormTest, AFirstStartTakesEveryDefaultAndTheFirstDefaultModel) {
    CopyDefaultModel("default_800_600.dis");
    CopyDefaultModel("default1_800_600.dis");
    Start();
    EXPECT_EQ(MainForm, form.get());
    EXPECT_EQ(form->GetLanguage(), 0);
    EXPECT_EQ(form->GetLanguageFileName(), u"fr.qxlg");
    EXPECT_EQ(GetLabelSuffix(), u" :");
    EXPECT_EQ(form->BorderStyle(), platform::bsNone);
    EXPECT_EQ(form->Left(), 0);
    EXPECT_EQ(form->Top(), 0);
    EXPECT_EQ(form->Caption(), u"Display-Nivora-Pro");
    // No ONLINE_DIRECTORY setting leaves the event folder empty.
    EXPECT_EQ(Mediator().GetEventDirectory(), u"");
    int maxPage = -1, first = 0, other = 0;
    Mediator().GetPaging(maxPage, first, other);
    EXPECT_EQ(maxPage, 0);
    // Default paging: 25000 for the first ranking page, 20000 for the others, no page limit.
    EXPECT_EQ(first, 25000);
    EXPECT_EQ(other, 20000);
    EXPECT_FALSE(Mediator().IsSpeakerMode());
    // A first start writes the settings version it understands.
    EXPECT_EQ(UserValue(u"VERSION"), u"5");
    EXPECT_GT(form->GetModuleList()->Count(), 0);
    EXPECT_EQ(form->GetModelName(), u"DEFAULT_800_600");
    EXPECT_TRUE(form->Timer()->Enabled());
    EXPECT_EQ(form->Timer()->Interval(), 100);
    // The setup dialog is opened once at start-up.
    EXPECT_EQ(Mediator().parametersDialogs, 1);
}

// Without any model file the module list stays empty rather than the start failing.
TEST_F(MainFormTest, WithoutAnyModelTheWindowStartsEmpty) {
    Start();
    EXPECT_EQ(form->GetModuleList()->Count(), 0);
    EXPECT_EQ(form->GetModelName(), u"");
}

// A version-4 settings file makes the start move the old "panovis.ini" aside to ".bak" unchanged
// and fall back to the only shipped model.
TEST_F(MainFormTest, AnOldSettingsFileKeepsTheModelAsABackup) {
    folder.Write(u"panovis.ini", "the operator's model");
    UserIni("VERSION=4\n");
    CopyDefaultModel("default1_800_600.dis");
    Start();
    EXPECT_FALSE(platform::FileExists(folder / u"panovis.ini"));
    EXPECT_EQ(FileBytes(u"panovis.ini.bak"), "the operator's model");
    EXPECT_EQ(form->GetModelName(), u"DEFAULT1_800_600");
    // The version is raised to 5, so the backup happens only on the first start after the upgrade.
    EXPECT_EQ(UserValue(u"VERSION"), u"5");
}

// Builds a valid one-module model by saving a form, then a model of unknown kind by scrambling a
// plain section with the model key, so both are in the format the loader reads.
TEST_F(MainFormTest, AModelThatCannotBeLoadedIsKeptAside) {
    UserIni("VERSION=5\nMODEL_NAME=Finale\n");
    // Kind 4 does not exist: the start gives up on the model.
    TDisplayForm maker(nullptr);
    maker.GetModuleList()->Add(new TDisplayShape());
    ASSERT_TRUE(maker.SaveModel(folder / u"panovis.ini"));
    const std::string good = FileBytes(u"panovis.ini");
    folder.Write(u"other.ini", "[Parameters]\nMODULE_COUNT=1\nMODULE_1=4\n");
    ASSERT_TRUE(ScrambleFile(folder / u"other.ini", folder / u"panovis.ini", ModelKeyText()));
    const std::string bad = FileBytes(u"panovis.ini");
    CopyDefaultModel("default_800_600.dis");

    Start();
    EXPECT_FALSE(platform::FileExists(folder / u"panovis.ini"));
    // The unloadable file is renamed, byte for byte, to ".bad", and the operator gets a single
    // message naming it.
    EXPECT_EQ(FileBytes(u"panovis.ini.bad"), bad);
    EXPECT_EQ(form->GetModelName(), u"DEFAULT_800_600");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find(u"panovis.ini.bad"), WideString::npos);
    // This shutdown stores DEFAULT_800_600 as the model name used by the next run.
    form.reset();

    // A model that loads stays where it is.
    folder.Write(u"panovis.ini", good);
    // A readable "panovis.ini" is loaded and left unchanged on disk.
    Start();
    EXPECT_EQ(form->GetModuleList()->Count(), 1);
    // The name that the first run's shutdown stored.
    EXPECT_EQ(form->GetModelName(), u"DEFAULT_800_600");
    EXPECT_EQ(FileBytes(u"panovis.ini"), good);
}

// A "panovis.ini" that is no model (damaged, or random bytes) is kept aside
// at the start, the operator is told once, and the default model that takes
// its place is saved as the current model without touching it.
TEST_F(MainFormTest, ADamagedCurrentModelIsKeptAsideAndTheOperatorToldOnce) {
    // A "VERSION=5" file skips the upgrade backup, so only the damage check can move the model.
    UserIni("VERSION=5\n");
    std::string damaged;
    // 5000 generated bytes that are not a model file.
    for (int i = 0; i < 5000; ++i)
        damaged += static_cast<char>((i * 31 + i / 7) % 256);
    folder.Write(u"panovis.ini", damaged);
    CopyDefaultModel("default_800_600.dis");

    Start();
    EXPECT_EQ(FileBytes(u"panovis.ini.bad"), damaged);
    EXPECT_EQ(form->GetModelName(), u"DEFAULT_800_600");
    EXPECT_GT(form->GetModuleList()->Count(), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, "error");
    EXPECT_NE(boxes.shown[0].text.find(u"panovis.ini.bad"), WideString::npos);
    // What closing the setup dialog does: the current model is saved.
    ASSERT_TRUE(form->SaveModel(folder / u"panovis.ini"));
    EXPECT_EQ(FileBytes(u"panovis.ini.bad"), damaged);
    form.reset();

    // The second start loads the saved model without a new message: the count stays at one.
    Start();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_GT(form->GetModuleList()->Count(), 0);
}

// Each case is checked from a fresh settings file. As the rows show, only an exact "1" turns
// speaker mode on; a present BORDER that is empty or not a number gives a single border, while 0
// or no BORDER gives none; an ONLINE_DIRECTORY gets "/Events" appended unless
// ADJUST_ONLINE_DIRECTORY is 1; a page duration that is not a number falls back to 25000.
TEST_F(MainFormTest, UserSettingsAreReadAsTheOperatorWroteThem) {
    const struct {
        const char* lines;
        platform::TFormBorderStyle border;
        bool speaker;
        const char16_t* folder;
        int firstPage;
    } cases[] = {
        {"BORDER=1\nMODE_SPEAKER=1\n", platform::bsSingle, true, u"", 25000},
        {"BORDER=\nMODE_SPEAKER= 1\n", platform::bsSingle, false, u"", 25000},
        {"BORDER=none\nMODE_SPEAKER=yes\n", platform::bsSingle, false, u"", 25000},
        {"BORDER=0\nONLINE_DIRECTORY=/data/race\n", platform::bsNone, false, u"/data/race/Events",
         25000},
        {"ONLINE_DIRECTORY=/data/race/\nADJUST_ONLINE_DIRECTORY=1\n", platform::bsNone, false,
         u"/data/race/", 25000},
        {"ADJUST_ONLINE_DIRECTORY=\nRANKING_PAGE1_DURATION=abc\n", platform::bsNone, false, u"",
         25000},
        {"RANKING_PAGE1_DURATION=30000\n", platform::bsNone, false, u"", 30000},
    };
    // Every pass resets the form at its end, so each start reads only its own "user.ini".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        UserIni(std::string("VERSION=5\n") + c.lines);
        Start();
        EXPECT_EQ(form->BorderStyle(), c.border);
        EXPECT_EQ(Mediator().IsSpeakerMode(), c.speaker);
        EXPECT_EQ(Mediator().GetEventDirectory(), c.folder);
        int maxPage = 0, first = 0, other = 0;
        Mediator().GetPaging(maxPage, first, other);
        EXPECT_EQ(first, c.firstPage);
        form.reset();
    }
}

// Counts the renames onto "user.ini": every save of the settings file
// writes a temporary file and renames it over the old one.
class SaveCounter {
public:
    // A non-blocking inotify watch on the folder reports both files renamed into it and files
    // closed after writing, so a direct write to "user.ini" would be counted as well.
    explicit SaveCounter(const WideString& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK);
        ::inotify_add_watch(fd_, platform::Utf16ToUtf8(folder).c_str(),
                            IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    // If inotify_init1 failed `fd_` is -1; `read` then fails and Saves returns 0.
    ~SaveCounter() { ::close(fd_); }
    // Reads until the queue is empty: the non-blocking read returns -1 once no event is left,
    // ending the count.
    int Saves() {
        int saves = 0;
        // Aligned so the buffer can be read as inotify_event records.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return saves;
            // Records have variable length: a fixed header followed by `len` name bytes, so the
            // next one starts at header size plus `len`.
            for (ssize_t at = 0; at < n;) {
                auto* event = reinterpret_cast<inotify_event*>(buffer + at);
                // A record with `len` 0 concerns the watched folder itself and carries no name.
                if (event->len && std::strcmp(event->name, "user.ini") == 0)
                    ++saves;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_ = -1;
};

// The logo duration is changed after the start, so its saved value proves shutdown writes the
// form's current fields.
TEST_F(MainFormTest, ShutdownWritesTheSettingsInOneSave) {
    UserIni("VERSION=5\nLANGUAGE=2\nONLINE_DIRECTORY=/data/race\nUSER_TEXT=Bienvenue\n"
            "MODE_SPEAKER=1\nRANKING_MAX_PAGE=3\nOWN_KEY=kept\n");
    Start();
    form->UserLogoDuration = 7000;
    // The watch starts after Start, so any save made during start-up is not counted; only the
    // shutdown's.
    SaveCounter counter(folder.Path());
    form.reset();
    EXPECT_EQ(counter.Saves(), 1);

    // MODEL_NAME is empty since no model was loaded, the events folder is saved already adjusted
    // with its flag set, and OWN_KEY, which the program does not know, survives the rewrite.
    const struct {
        const char16_t* key;
        const char16_t* value;
    } written[] = {{u"LANGUAGE", u"2"},
                   {u"MODEL_NAME", u""},
                   {u"LEFT", u"0"},
                   {u"USER_TEXT", u"Bienvenue"},
                   {u"USER_LOGO_DURATION", u"7000"},
                   {u"BORDER", u"0"},
                   {u"ADJUST_ONLINE_DIRECTORY", u"1"},
                   {u"ONLINE_DIRECTORY", u"/data/race/Events"},
                   {u"RANKING_MAX_PAGE", u"3"},
                   {u"RANKING_PAGE1_DURATION", u"25000"},
                   {u"RANKING_PAGE_DURATION", u"20000"},
                   {u"MODE_SPEAKER", u"1"},
                   {u"VERSION", u"5"},
                   {u"OWN_KEY", u"kept"}};
    for (const auto& w : written)
        EXPECT_EQ(UserValue(w.key), w.value) << platform::Utf16ToUtf8(w.key);

    // The adjustment of the events folder happens once.
    Start();
    EXPECT_EQ(Mediator().GetEventDirectory(), u"/data/race/Events");
}

// Shutdown closes the message store and drops the display mediator; the instance itself is freed
// by the fixture.
TEST_F(MainFormTest, ShutdownReleasesTheLibrarySingletonsAndTheMediator) {
    Start();
    EXPECT_TRUE(TQXMessage::Instance()->IsOpen());
    form.reset();
    EXPECT_FALSE(DisplayMediatorExists());
    EXPECT_FALSE(TQXMessage::Instance()->IsOpen());
}

// The language number picks both the file and the label separator: 0 and unreadable values give
// French with " :", 1 English, 2 the French file with ":", 999 the user's file.
TEST_F(MainFormTest, LanguagesFollowTheNumberOfTheSettings) {
    const struct {
        const char* language;
        const char16_t* file;
        const char16_t* suffix;
    } cases[] = {{"0", u"fr.qxlg", u" :"},
                 {"1", u"en.qxlg", u":"},
                 {"2", u"fr.qxlg", u":"},
                 {"999", u"user.qxlg", u":"},
                 {"nothing", u"fr.qxlg", u" :"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        UserIni(std::string("VERSION=5\nLANGUAGE=") + c.language + "\n");
        Start();
        EXPECT_EQ(form->GetLanguageFileName(), c.file);
        EXPECT_EQ(GetLabelSuffix(), c.suffix);
        // The start creates the chosen language file in the folder when it is not there.
        EXPECT_TRUE(platform::FileExists(folder / c.file));
        form.reset();
    }
}

TEST_F(MainFormTest, ActionsTakeTheTextsOfTheLanguage) {
    // Writes an English caption for one action before the start, so the form must take it from the
    // file.
    StoreText(folder / u"en.qxlg", "MainForm", "ActionEditLanguage", u"Edit a language file");
    UserIni("VERSION=5\nLANGUAGE=1\n");
    Start();
    platform::TActionList* actions = form->ActionList();
    WideString caption;
    for (int i = 0; i < actions->ActionCount(); ++i)
        if (actions->Actions(i)->Name() == "ActionEditLanguage")
            caption = actions->Actions(i)->Caption();
    EXPECT_EQ(caption, u"Edit a language file");

    // Switching to French without a French text for this action leaves the last caption in place.
    form->SetLanguage(0);
    for (int i = 0; i < actions->ActionCount(); ++i)
        if (actions->Actions(i)->Name() == "ActionEditLanguage")
            caption = actions->Actions(i)->Caption();
    // French has no text of its own: the caption stays as the last language set it.
    EXPECT_EQ(caption, u"Edit a language file");
    EXPECT_EQ(form->GetLanguage(), 0);
}

// Before any other file is written, only French and the user's editor entry are offered.
TEST_F(MainFormTest, TheLanguageListOffersTheLanguagesWhoseFileIsThere) {
    UserIni("VERSION=5\n");
    Start();
    std::map<int, WideString> names;
    form->BuildLanguageList(names);
    // The user translation is always offered: choosing it opens its editor.
    EXPECT_EQ(names,
              (std::map<int, WideString>{{0, u"Français"}, {999, u"Éditer un fichier langage"}}));

    // A "de.qxlg" file adds German under number 20, taking its name from the names file;
    // "user.qxlg" adds no second entry beside 999.
    StoreText(folder / u"de.qxlg", "X", "Y", u"Z");
    StoreText(folder / u"user.qxlg", "X", "Y", u"Z");
    StoreText(folder / u"HardCodedMessages.qxlg", "LanguageNames", "ActionDeutsch", u"German");
    names.clear();
    form->BuildLanguageList(names);
    EXPECT_EQ(names, (std::map<int, WideString>{
                         {0, u"Français"}, {20, u"German"}, {999, u"Éditer un fichier langage"}}));
    // The language file is open again with its separator.
    EXPECT_EQ(GetLabelSuffix(), u" :");
}

// Keys are pressed on the shown, active window: Tab, Page Up, Page Down, F3 and F5 reach the
// mediator as their virtual-key codes 9, 33, 34, 114 and 116.
TEST_F(MainFormTest, TheOperatorsKeysReachTheMediator) {
    UserIni("VERSION=5\n");
    Start();
    guitest::ShowAndActivate(form.get());
    const uint16_t keys[] = {platform::VK_TAB, platform::VK_PRIOR, platform::VK_NEXT,
                             uint16_t(platform::VK_F1 + 2), uint16_t(platform::VK_F1 + 4)};
    for (uint16_t key : keys)
        guitest::PressKey(form.get(), key);
    EXPECT_EQ(Mediator().keys, (std::vector<int>{9, 33, 34, 114, 116}));
    // F1 opens the setup dialog a second time, after the one of start-up.
    guitest::PressKey(form.get(), platform::VK_F1);
    EXPECT_EQ(Mediator().parametersDialogs, 2);
    // Escape hides the window; the events must be processed before it shows.
    guitest::PressKey(form.get(), platform::VK_ESCAPE);
    guitest::ProcessEvents();
    EXPECT_FALSE(form->Visible());
}

// A module that counts its refreshes and may throw or tick again.
class ProbeModule : public TDisplayModule {
public:
    WideString GetKindName() const override { return u"PROBE"; }
    WideString GetDescription() override { return u""; }
    void AttachTo(platform::TWinControl*) override {}
    void ShowModule() override {}
    void EditParameters() override {}
    void ReadSection(TQXDbParameters&) override {}
    bool WriteSection(TQXDbParameters&) override { return true; }
    void MoveBy(int, int) override {}
    void Rescale(int, int, int, int) override {}
    // Counts each refresh before running the hook, so a module that throws is still counted once
    // for that pass.
    void RefreshContent() override {
        ++refreshes;
        if (onRefresh)
            onRefresh();
    }
    int refreshes = 0;
    std::function<void()> onRefresh;
};

// The timer is stopped so only the test's calls tick. Each tick runs the mediator and then the
// modules in list order.
TEST_F(MainFormTest, AFailingModuleEndsThePassAndTheNextTickStartsAgain) {
    UserIni("VERSION=5\n");
    Start();
    form->Timer()->SetEnabled(false);
    auto* first = new ProbeModule;
    auto* failing = new ProbeModule;
    auto* last = new ProbeModule;
    // Each tick refreshes `first`, then `failing` throws and the pass stops: after two ticks 2, 2
    // and 0, and the exception never leaves TimerTimer.
    failing->onRefresh = [] { throw std::runtime_error("broken"); };
    for (ProbeModule* m : {first, failing, last})
        form->GetModuleList()->Add(m);

    form->TimerTimer(nullptr);
    form->TimerTimer(nullptr);
    EXPECT_EQ(Mediator().ticks, 2);
    EXPECT_EQ(first->refreshes, 2);
    EXPECT_EQ(failing->refreshes, 2);
    EXPECT_EQ(last->refreshes, 0);

    // A failing mediator skips the modules of that tick only.
    Mediator().onTick = [] { throw std::runtime_error("database"); };
    form->TimerTimer(nullptr);
    EXPECT_EQ(first->refreshes, 2);
}

// The module ticks again from inside its refresh; the inner call returns at once, so both counts
// stay at 1, and the next outer tick runs normally.
TEST_F(MainFormTest, ATickDoesNotRunInsideAnother) {
    UserIni("VERSION=5\n");
    Start();
    form->Timer()->SetEnabled(false);
    auto* module = new ProbeModule;
    module->onRefresh = [this] { form->TimerTimer(nullptr); };
    form->GetModuleList()->Add(module);
    form->TimerTimer(nullptr);
    EXPECT_EQ(module->refreshes, 1);
    EXPECT_EQ(Mediator().ticks, 1);
    form->TimerTimer(nullptr);
    EXPECT_EQ(module->refreshes, 2);
}

// The real 100 ms timer is left on and the message loop is pumped until two ticks or ten seconds
// of tick count.
TEST_F(MainFormTest, TheTimerDrivesTheLoop) {
    UserIni("VERSION=5\n");
    Start();
    const uint64_t deadline = platform::TickCount64() + 10000;
    while (Mediator().ticks < 2 && platform::TickCount64() < deadline)
        platform::Application()->HandleMessage();
    EXPECT_GE(Mediator().ticks, 2);
}

// Each seam is cleared first, keeping its old value, so anything found later was registered by the
// start itself; the wrapped maker checks them at the moment the window asks for its mediator.
TEST_F(MainFormTest, StartUpRegistersEverySeamBeforeTheMediatorIsMade) {
    UserIni("VERSION=5\nMODEL_KEY=!?*\nFLAGS_SERVER=https://flags.example.org\n"
            "RESULTS_SERVER=https://results.example.org/\nRESULTS_PASSWORD_KEY=k3y\n");
    TQXMessageBoxes* scripted = SetMessageBoxes(nullptr);
    TQXListPicker* picker = SetListPicker(nullptr);
    TQXFolderChooser* chooser = SetFolderChooser(nullptr);
    auto filterMaker = SetFilterDialogMaker({});
    auto editorMaker = SetTimeInfosEditorMaker({});
    auto importer = SetListImporter({});
    auto progressMaker = SetImportProgressMaker({});
    auto gridFiller = SetCategoryGridFiller({});
    auto startListEditor = SetHeatStartListEditor({});
    auto fieldPicker = SetCompetitorFieldPicker({});
    auto gridDialog = SetDisplayModuleEditor(dmkGrid, {});
    auto rankingDialogMaker = SetRankingChoiceDialogMaker({});
    auto publisherMaker = SetResultsPublisherMaker({});

    // The mediator display and bib popup are also cleared, to be restored at the end.
    TMediatorDisplay* display = SetMediatorDisplay(nullptr);
    TBibNumberPopup popup = SetBibNumberPopup({});

    std::vector<std::string> missing;
    bool made = false;
    {
        // The program's display mediator is registered with the other seams:
        // wrapped here to look at them when the window asks for it.
        RegisterProgramServices(ReadProgramSettings(folder / u"user.ini"));
        // Set returns the previous maker; taking it out leaves room for the wrapper, which still
        // calls it at the end.
        TDisplayMediatorMaker programs = SetDisplayMediatorMaker({});
        ASSERT_TRUE(programs);
        SetDisplayMediatorMaker([&]() -> std::unique_ptr<TDisplayMediator> {
            made = true;
            if (!GetMessageBoxes())
                missing.push_back("message boxes");
            if (!GetListPicker())
                missing.push_back("list picker");
            // Some seams are only readable through Set, so each is taken out, checked and put
            // straight back before the mediator is built.
            TQXFolderChooser* registered = SetFolderChooser(nullptr);
            if (!registered)
                missing.push_back("folder chooser");
            SetFolderChooser(registered);
            auto filters = SetFilterDialogMaker({});
            if (!filters)
                missing.push_back("filter dialog");
            SetFilterDialogMaker(filters);
            if (!GetTimeInfosEditorMaker())
                missing.push_back("time-info editor");
            if (!GetListImporter())
                missing.push_back("list importer");
            auto progress = SetImportProgressMaker({});
            if (!progress)
                missing.push_back("import progress");
            SetImportProgressMaker(progress);
            auto filler = SetCategoryGridFiller({});
            if (!filler)
                missing.push_back("federation grid filler");
            SetCategoryGridFiller(filler);
            auto editor = SetHeatStartListEditor({});
            if (!editor)
                missing.push_back("start-list editor");
            SetHeatStartListEditor(editor);
            auto picker = SetCompetitorFieldPicker({});
            if (!picker)
                missing.push_back("competitor field picker");
            SetCompetitorFieldPicker(picker);
            auto gridEditor = SetDisplayModuleEditor(dmkGrid, {});
            if (!gridEditor)
                missing.push_back("grid module dialog");
            SetDisplayModuleEditor(dmkGrid, gridEditor);
            auto rankingDialog = SetRankingChoiceDialogMaker({});
            if (!rankingDialog)
                missing.push_back("ranking choice dialog");
            SetRankingChoiceDialogMaker(rankingDialog);
            auto publisher = SetResultsPublisherMaker({});
            if (!publisher)
                missing.push_back("results publisher");
            SetResultsPublisherMaker(publisher);
            if (GetOnlineResultsSettings().Server != "https://results.example.org/" ||
                GetOnlineResultsSettings().PasswordKey != "k3y")
                missing.push_back("results service");
            if (ModelKeyText() != u"!?*")
                missing.push_back("model key");
            if (GetFlagsDownloadSettings().Server != "https://flags.example.org")
                missing.push_back("flags server");
            if (!dynamic_cast<TMainFormMediatorDisplay*>(GetMediatorDisplay()))
                missing.push_back("mediator display");
            if (!GetBibNumberPopup())
                missing.push_back("bib number popup");
            // The real mediator is still made, so the start goes on as it would.
            return programs();
        });
        CloseTheNextSetupDialog();
        Start();
        EXPECT_NE(dynamic_cast<TProgramDisplayMediator*>(GetDisplayMediator()), nullptr);
        form.reset();
    }
    EXPECT_TRUE(made);
    // The message is only streamed when the check fails, so `front()` is then read from a
    // non-empty vector.
    EXPECT_TRUE(missing.empty()) << missing.front();

    // The whole start makes the window the application's main form.
    CloseTheNextSetupDialog();
    // The whole start path sets the application's main form, which is cleared again so later tests
    // do not see a destroyed form.
    form.reset(CreateMainForm());
    EXPECT_EQ(platform::Application()->MainForm(), form.get());
    form.reset();
    platform::Application()->SetMainForm(nullptr);

    // Every seam and setting changed by the start goes back to what it was before this test.
    SetModelKeyText(u"");
    SetFlagsDownloadSettings({});
    SetMediatorDisplay(display);
    SetBibNumberPopup(popup);
    SetMessageBoxes(scripted);
    SetListPicker(picker);
    SetFolderChooser(chooser);
    SetFilterDialogMaker(filterMaker);
    SetTimeInfosEditorMaker(editorMaker);
    SetListImporter(importer);
    SetImportProgressMaker(progressMaker);
    SetCategoryGridFiller(gridFiller);
    SetHeatStartListEditor(startListEditor);
    SetCompetitorFieldPicker(fieldPicker);
    SetDisplayModuleEditor(dmkGrid, gridDialog);
    SetRankingChoiceDialogMaker(rankingDialogMaker);
    SetResultsPublisherMaker(publisherMaker);
    SetOnlineResultsSettings({});
}

// The program's mediator behind the window: registered as at start-up, it
// loads the event of the operator's folder at the first tick, and the
// modules show what it answers.
class ProgramMediatorTest : public MainFormTest {
protected:
    // The old display and popup are kept before the mediator services are registered, so the
    // destructor can put them back.
    ProgramMediatorTest()
        : previousDisplay_(SetMediatorDisplay(nullptr)), previousPopup_(SetBibNumberPopup({})) {
        RegisterMediatorServices();
    }
    ~ProgramMediatorTest() override {
        // The form is destroyed before the restore, so its shutdown still reaches the registered
        // display.
        form.reset();
        SetMediatorDisplay(previousDisplay_);
        SetBibNumberPopup(previousPopup_);
    }
    // Hides the base Start: under the program's mediator every start opens the setup dialog, so
    // its Ok is queued first.
    void Start() {
        CloseTheNextSetupDialog();
        MainFormTest::Start();
    }

    // A sample race in "Race/" of the start folder, which "user.ini" names.
    void RaceInTheFolder() {
        // The second title has two lines, which the text modules split or join differently.
        TSampleEventOptions options;
        options.title1 = u"Coupe des Alpes";
        options.title2 = u"Géant\r\nManche 2";
        WideString error;
        // The builder's error text is shown if the sample race cannot be written.
        ASSERT_TRUE(BuildSampleEvent(folder / u"Race", options, nullptr, &error))
            << platform::Utf16ToUtf8(error);
        // With ADJUST_ONLINE_DIRECTORY=1 the "Race" folder is used as written, with no "/Events"
        // added.
        UserIni("VERSION=5\nADJUST_ONLINE_DIRECTORY=1\nONLINE_DIRECTORY=" +
                platform::Utf16ToUtf8(folder / u"Race") + "\n");
    }
    // A grid module of the window showing a grid kind.
    TDisplayGrid* AddGrid(int kind) {
        // The cast relies on dmkGrid making a grid module.
        auto* grid = static_cast<TDisplayGrid*>(CreateDisplayModule(dmkGrid));
        grid->ContentKind = kind;
        // Attached to the window before it joins the list, so it has a parent when the next tick
        // refreshes it.
        grid->AttachTo(form.get());
        form->GetModuleList()->Add(grid);
        return grid;
    }
    // A text module of the window showing a content key.
    TDisplayText* AddText(int key) {
        auto* text = new TDisplayText;
        text->DisplayType = key;
        text->AttachTo(form.get());
        form->GetModuleList()->Add(text);
        return text;
    }

private:
    TMediatorDisplay* previousDisplay_;
    TBibNumberPopup previousPopup_;
};

// Content keys 13, 91 and 15 show the live title, the ranking heading and the second title line.
TEST_F(ProgramMediatorTest, ATextModuleShowsTheLiveTitleOfTheEvent) {
    RaceInTheFolder();
    Start();
    form->Timer()->SetEnabled(false);
    TDisplayMediator& mediator = *GetDisplayMediator();
    EXPECT_EQ(mediator.GetEventDirectory(), folder / u"Race/");
    TDisplayText* title = AddText(13);
    TDisplayText* ranking = AddText(91);
    TDisplayText* line2 = AddText(15);

    // The setup dialog of the start handed the host over, which loaded the
    // event; the first tick brings the modules up to date.
    form->TimerTimer(nullptr);
    // The live title joins the first title and the first line of the second with " - "; the second
    // line key joins both lines of the second title with " / ".
    EXPECT_EQ(title->Label()->Caption(), u"Coupe des Alpes - Géant");
    EXPECT_EQ(ranking->Label()->Caption(), u"Classement");
    EXPECT_EQ(line2->Label()->Caption(), u"Géant / Manche 2");

    // The grid calls reach the same mediator.
    const int zones = mediator.GetZoneCount(0);
    ASSERT_GT(zones, 0);
    EXPECT_GT(mediator.GetLayoutVersion(), 0);
    platform::TRecordingCanvas canvas;
    WideString headers;
    for (int zone = 1; zone <= zones; ++zone)
        headers += mediator.GetGridHeaderText(0, zone, platform::TRect{0, 0, 50, 20}, canvas);
    EXPECT_NE(headers.find(u"Clt"), WideString::npos) << platform::Utf16ToUtf8(headers);
    // The cells too: the bib column of the ranking's first row is its
    // leader, and a nation flag or a colour is the cells' own business.
    const TQXClassification& shown = *GetMediator()->GetRanking();
    ASSERT_GT(shown.Count(), 0);
    const int leader = GetMediator()->GetRankingBib(shown.Item(1));
    int bibZone = 0;
    // Keeps the last zone that holds bibs.
    for (int zone = 1; zone <= zones; ++zone)
        if (mediator.IsBibZone(0, zone))
            bibZone = zone;
    ASSERT_GT(bibZone, 0);
    EXPECT_EQ(mediator.GetGridCellText(0, bibZone, 1, platform::TRect{0, 0, 50, 20}, canvas),
              platform::Utf8ToUtf16(std::to_string(leader)));
    std::map<int, WideString> kinds;
    mediator.GetGridContentKeys(kinds);
    // Five grid contents are offered.
    EXPECT_EQ(kinds.size(), 5u);
    mediator.SetSpeakerMode(true);
    EXPECT_TRUE(GetMediator()->IsSpeakerMode());
    // Speaker mode gives the ranking grid at least 20 rows.
    EXPECT_GE(mediator.GetGridRowCount(0), 20);
}

// F3 in speaker mode: the operator's bib centres the window's ranking grid
// on the bib's row; the other grids stay.
TEST_F(ProgramMediatorTest, F3CentresTheRankingGridOnTheSearchedBib) {
    RaceInTheFolder();
    Start();
    form->Timer()->SetEnabled(false);
    // A fixed 800 by 600 window gives the grid a known visible row count.
    form->SetBounds(0, 0, 800, 600);
    GetDisplayMediator()->SetSpeakerMode(true);
    TDisplayGrid* ranking = AddGrid(TMediator::GridRanking);
    TDisplayGrid* startList = AddGrid(TMediator::GridStartList);
    // Two ticks load the event and fill the grids before the search.
    form->TimerTimer(nullptr);
    form->TimerTimer(nullptr);
    ASSERT_TRUE(ranking->Scrolled);
    const TQXClassification& shown = *GetMediator()->GetRanking();
    // A competitor half-way down a ranking twice as long as the grid.
    const int visible = ranking->Grid()->VisibleRowCount();
    ASSERT_GT(shown.Count(), 2 * visible);
    const int position = shown.Count() / 2;
    const int bib = GetMediator()->GetRankingBib(shown.Item(position));
    // The popup answers with the chosen bib and Ok.
    SetBibNumberPopup([bib](int& value, const WideString&, int) {
        value = bib;
        return true;
    });
    form->ActionF3Execute(nullptr);
    EXPECT_EQ(GetMediator()->GetSearchedBib(), bib);
    EXPECT_EQ(ranking->Grid()->TopRow(), position - visible / 2);
    // The start list is not moved and stays at its first row.
    EXPECT_EQ(startList->Grid()->TopRow(), 1);
}

// The mediator reaches the window's modules; the setup dialog answers
// nothing until the window has one.
TEST_F(ProgramMediatorTest, TheMediatorSeesTheWindowsModules) {
    // Modules are numbered from 1 in list order: the text is 1, the shape 2, the grid 3; 0 and 4
    // are outside and give an empty description and no grid.
    UserIni("VERSION=5\n");
    Start();
    form->Timer()->SetEnabled(false);
    TDisplayText* text = AddText(95);
    form->GetModuleList()->Add(new TDisplayShape());
    AddGrid(TMediator::GridRunning);
    TMediatorDisplay& display = *GetMediatorDisplay();
    ASSERT_EQ(display.GetModuleCount(), 3);
    EXPECT_EQ(display.GetModuleDescription(1), text->GetDescription());
    EXPECT_EQ(display.GetModuleDescription(3), u"GRID : RUNNING TIMES");
    EXPECT_FALSE(display.IsGridModule(1));
    EXPECT_FALSE(display.IsGridModule(2));
    EXPECT_TRUE(display.IsGridModule(3));
    EXPECT_EQ(display.GetModuleDescription(4), u"");
    EXPECT_FALSE(display.IsGridModule(0));
    // Centring a module that is not a grid does nothing and must not throw.
    display.CenterGridOnRow(1, 5); // not a grid: nothing
    WideString flags = u"/flags/";
    CloseTheNextSetupDialog();
    // Closing the dialog with Ok returns 1 and leaves the flags folder as given.
    EXPECT_EQ(display.RunParametersDialog(u"title", flags), 1);
    EXPECT_EQ(setupTitle, u"title");
    EXPECT_EQ(flags, u"/flags/");

    // F1 runs the dialog through the mediator; an unchanged folder stays.
    const WideString before = GetMediator()->GetFlagsDirectory();
    CloseTheNextSetupDialog();
    // F1's path through the mediator; closing with an unchanged folder keeps the flags folder.
    GetDisplayMediator()->ShowParametersDialog();
    EXPECT_EQ(GetMediator()->GetFlagsDirectory(), before);
    form.reset();
    // Shutdown empties the display's module list.
    EXPECT_EQ(display.GetModuleCount(), 0);
}

// Start-up opens the setup dialog through the mediator, under the program's
// title; the dialog's lights follow the event's folder and the live link to a
// timing computer on loopback, up and down.
TEST_F(ProgramMediatorTest, TheSetupDialogsLightsFollowTheTimingComputer) {
    // A listening socket on loopback stands for the timing computer.
    nettest::LoopbackTcpServer timing;
    RaceInTheFolder();
    UserIni("VERSION=5\nADJUST_ONLINE_DIRECTORY=1\nSERVER=127.0.0.1\nONLINE_DIRECTORY=" +
            platform::Utf16ToUtf8(folder / u"Race") + "\n");
    // The mediator's very first link goes to this server, never to whatever
    // else listens on the default port of this machine.
    GetParameters()->GetSettings()->WriteInteger("LIVE_PORT", timing.Port());
    Start();
    form->Timer()->SetEnabled(false);
    TMediator& mediator = *GetMediator();
    EXPECT_EQ(mediator.GetLivePort(), timing.Port());
    // The setup dialog of the start is titled with the program name, its version and the F1 hint.
    EXPECT_EQ(setupTitle, mediator.GetProgramName() + u" (version " + mediator.GetVersion() +
                              u") - Paramètres (F1)");

    // Built after the start, so it reads the settings the start left: the server and an event
    // folder that exists, lit green.
    TDialogMediatorParameters dialog(nullptr);
    EXPECT_EQ(dialog.EditServer->Text(), u"127.0.0.1");
    EXPECT_EQ(dialog.LblInfoDirectory->LightColor(), clLime);
    // No tick has loaded the event yet: the link is down.
    EXPECT_EQ(dialog.LblInfoSocket->LightColor(), clRed);
    // The ticks load the event and open the live link.
    const uint64_t end = platform::TickCount64() + 20000;
    // Ticks, event processing and 10 ms pauses until the link is up, or 20 seconds of tick count
    // pass.
    while (!GetDisplayMediator()->IsLiveConnected() && platform::TickCount64() < end) {
        form->TimerTimer(nullptr);
        guitest::ProcessEvents();
        ::usleep(10000);
    }
    ASSERT_TRUE(GetDisplayMediator()->IsLiveConnected());
    // The light follows the link state only when the dialog's own timer runs.
    dialog.TimerTimer(nullptr);
    EXPECT_EQ(dialog.LblInfoSocket->LightColor(), clLime);

    // The timing computer goes away (it stops listening and closes the
    // link): the light turns red and stays red while nothing answers.
    timing.Stop();
    timing.CloseClient();
    const uint64_t downEnd = platform::TickCount64() + 20000;
    // Same loop, waiting for the mediator to see the link go down.
    while (GetDisplayMediator()->IsLiveConnected() && platform::TickCount64() < downEnd) {
        form->TimerTimer(nullptr);
        guitest::ProcessEvents();
        ::usleep(10000);
    }
    ASSERT_FALSE(GetDisplayMediator()->IsLiveConnected());
    dialog.TimerTimer(nullptr);
    EXPECT_EQ(dialog.LblInfoSocket->LightColor(), clRed);
}

} // namespace
