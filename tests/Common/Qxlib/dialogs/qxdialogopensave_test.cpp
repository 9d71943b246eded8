#include "Common/Qxlib/dialogs/qxdialogopensave.h"

#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/utils/qxliblanguage.h"
#include "Common/Qxlib/utils/qxlibsingletons.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "tests/support/gui/gui_test_support.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QThread>

#include <deque>
#include <fstream>
#include <iterator>

using platform::Utf16ToUtf8;

namespace {

// A dialog of the test's own, so that the shared one is left alone.
struct OpenSaveFixture {
    TestFolder folder;
    guitest::ScriptedDialogs dialogs;
    TQXDialogOpenSave dialog;
};

} // namespace

TEST(TQXDialogOpenSave, OpenAnswersOnlyAFileThatExists) {
    OpenSaveFixture f;
    const WideString model = f.folder.Write(u"model.dis", "x");
    f.dialogs.openAnswers = {model, f.folder / u"missing.dis", std::nullopt};
    EXPECT_TRUE(f.dialog.Open(u"*.dis|*.dis"));
    EXPECT_EQ(f.dialog.GetFileName(), model);
    EXPECT_FALSE(f.dialog.Open(u"*.dis|*.dis")); // a typed name that does not exist
    EXPECT_EQ(f.dialog.GetFileName(), u"");
    EXPECT_TRUE(f.dialog.OpenFile(u"*.dis|*.dis") == false); // cancelled
    EXPECT_EQ(f.dialog.GetFileName(), u"");
    ASSERT_EQ(f.dialogs.openRequests.size(), 3u);
    EXPECT_EQ(f.dialogs.openRequests[0].FileName, u"");
}

TEST(TQXDialogOpenSave, SaveTakesTheNameAsGivenWithTheAskedPrompt) {
    OpenSaveFixture f;
    f.dialogs.saveAnswers = {f.folder / u"new model", f.folder / u"b.flt", std::nullopt};
    EXPECT_TRUE(f.dialog.Save(u"*.dis|*.dis", false));
    EXPECT_EQ(f.dialog.GetFileName(), f.folder / u"new model");
    EXPECT_TRUE(f.dialog.SaveFile(u"Filtre (*.flt)|*.flt", false));
    EXPECT_FALSE(f.dialog.Save(u"*.dis|*.dis", true));
    EXPECT_EQ(f.dialog.GetFileName(), u"");
    ASSERT_EQ(f.dialogs.saveRequests.size(), 3u);
    EXPECT_FALSE(f.dialogs.saveRequests[0].OverwritePrompt);
    EXPECT_TRUE(f.dialogs.saveRequests[1].OverwritePrompt); // the filter dialogs always ask
    EXPECT_TRUE(f.dialogs.saveRequests[2].OverwritePrompt);
}

// A file of one extension: the dialog is asked to complete a bare name
// itself (so its own overwrite question is about the final name); a name it
// hands back bare is completed here, and replacing an existing file of that
// final name is asked first. A "no" chooses nothing.
TEST(TQXDialogOpenSave, AFileNameCompletedWithItsExtensionIsAskedAboutBeforeReplacing) {
    OpenSaveFixture f;
    ScriptedMessageBoxes boxes;
    f.folder.Write(u"men.flt", "kept");
    struct Case {
        const char16_t* typed;
        std::deque<bool> answers;
        bool chosen;
        const char16_t* result;
        size_t questions;
    } cases[] = {
        {u"women", {}, true, u"women.flt", 0}, // a new file: nothing to ask
        {u"men.FLT", {}, true, u"men.FLT", 0}, // the dialog's own question covered it
        {u"men", {false}, false, u"", 1},      // the existing men.flt is kept
        {u"men", {true}, true, u"men.flt", 1}, // replaced when the operator agrees
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        boxes.shown.clear();
        boxes.answers = c.answers;
        f.dialogs.saveRequests.clear();
        f.dialogs.saveAnswers = {f.folder / c.typed};
        EXPECT_EQ(f.dialog.SaveFile(u"Filtre (*.flt)|*.flt", true, u"flt"), c.chosen);
        EXPECT_EQ(f.dialog.GetFileName(), c.chosen ? f.folder / c.result : WideString());
        ASSERT_EQ(f.dialogs.saveRequests.size(), 1u);
        EXPECT_EQ(f.dialogs.saveRequests[0].DefaultExt, u"flt");
        EXPECT_TRUE(f.dialogs.saveRequests[0].OverwritePrompt);
        ASSERT_EQ(boxes.shown.size(), c.questions);
        if (c.questions) {
            EXPECT_NE(boxes.shown[0].text.find(f.folder / u"men.flt"), WideString::npos);
        }
    }
    std::ifstream kept(Utf16ToUtf8(f.folder / u"men.flt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// A file chosen in one folder makes every later dialog start there; a
// cancelled dialog moves nothing.
TEST(TQXDialogOpenSave, EveryDialogStartsWhereTheLastChoiceWas) {
    OpenSaveFixture f;
    const WideString other = f.folder.MakeFolder(u"other place") + u"/";
    const WideString logo = f.folder.Write(u"other place/logo.bmp", "x");
    f.dialogs.openAnswers = {logo, std::nullopt};
    f.dialogs.saveAnswers = {f.folder / u"saved.dis"};
    EXPECT_TRUE(f.dialog.Open(u"*.bmp|*.bmp"));
    EXPECT_FALSE(f.dialog.Open(u"*.bmp|*.bmp"));
    EXPECT_TRUE(f.dialog.Save(u"*.dis|*.dis", true));
    f.dialog.Open(u"*.dis|*.dis");
    ASSERT_EQ(f.dialogs.openRequests.size(), 3u);
    EXPECT_EQ(f.dialogs.openRequests[0].InitialDir, CurrentDirectory());
    EXPECT_EQ(f.dialogs.openRequests[1].InitialDir, other);
    EXPECT_EQ(f.dialogs.saveRequests[0].InitialDir, other);
    EXPECT_EQ(f.dialogs.openRequests[2].InitialDir, f.folder.Path());
    EXPECT_EQ(f.dialog.GetLastFolder(), f.folder.Path());
}

namespace {

// What Qt's file dialog shows while it runs: the file types offered, and the
// files it lists under the chosen type.
struct Shown {
    QStringList types;
    QStringList files;
};

Shown ShownBy(QFileDialog* dialog, int expectedFiles) {
    Shown shown;
    if (auto* types = dialog->findChild<QComboBox*>("fileTypeCombo"))
        for (int i = 0; i < types->count(); ++i)
            shown.types << types->itemText(i);
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model)
        return shown;
    // The folder is read by a thread of its own: wait for its files.
    QElapsedTimer clock;
    clock.start();
    auto listed = [&] {
        QStringList files;
        const QModelIndex folder = model->index(dialog->directory().absolutePath());
        for (int r = 0; r < model->rowCount(folder); ++r) {
            const QModelIndex file = model->index(r, 0, folder);
            if (!model->isDir(file) && (model->flags(file) & Qt::ItemIsEnabled))
                files << model->fileName(file);
        }
        files.sort();
        return files;
    };
    while (listed().size() < expectedFiles && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(50);
    guitest::ProcessEvents();
    shown.files = listed();
    return shown;
}

// A list as one readable text, for the messages of a failure.
std::string Listed(const QStringList& items) { return items.join(" | ").toStdString(); }

} // namespace

// Qt's own dialog, as the operator meets it: each file type's description
// once, as the program writes it (Qt adds no patterns after it), and the
// files of the chosen type in any letter case, the first type and the last.
TEST(TQXDialogOpenSave, TypesShowAsWrittenAndMatchFilesInAnyCase) {
    struct Case {
        const char16_t* filter;
        QStringList types;
        QStringList files;         // listed under the first type
        QStringList lastTypeFiles; // under the last one, when there are several
    };
    const std::vector<Case> cases = {
        {u"*.qxlg|*.qxlg", {"*.qxlg"}, {"User.QXLG", "fr.qxlg"}, {}},
        {u"Texte (*.xls, *.txt)|*.xls;*.txt|Tous (*.*)|*.*",
         {"Texte (*.xls, *.txt)", "Tous (*.*)"},
         {"LISTE.TXT", "points.Xls"},
         {"LISTE.TXT", "User.QXLG", "fr.qxlg", "model.dis", "points.Xls"}},
        {u"Mod\u00E8les d'affichage|*.dis|Langues (*.qxlg)|*.QXLG",
         {"Mod\u00E8les d'affichage", "Langues (*.qxlg)"},
         {"model.dis"},
         {"User.QXLG", "fr.qxlg"}},
    };
    OpenSaveFixture f;
    for (const char* name : {"User.QXLG", "fr.qxlg", "LISTE.TXT", "points.Xls", "model.dis"})
        f.folder.Write(platform::Utf8ToUtf16(name), "x");
    // The dialogs start in the test's folder.
    f.dialogs.openAnswers = {f.folder / u"model.dis"};
    ASSERT_TRUE(f.dialog.Open(u"*.dis|*.dis"));
    guitest::QtDialogs qt;
    for (const Case& c : cases)
        for (bool save : {false, true}) {
            SCOPED_TRACE(Utf16ToUtf8(c.filter) + (save ? " save" : " open"));
            Shown shown;
            QStringList lastTypeFiles;
            guitest::OnNextQtDialog([&](QWidget* w) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                shown = ShownBy(dialog, static_cast<int>(c.files.size()));
                if (!c.lastTypeFiles.isEmpty()) {
                    // The operator picks the last type, then the first again.
                    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
                    ASSERT_NE(types, nullptr);
                    auto pick = [types](int index) {
                        types->setCurrentIndex(index);
                        Q_EMIT types->activated(index);
                    };
                    pick(types->count() - 1);
                    lastTypeFiles = ShownBy(dialog, static_cast<int>(c.lastTypeFiles.size())).files;
                    pick(0);
                    guitest::ProcessEvents();
                }
                // The operator types the name and confirms.
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    name->setText(c.files[0]);
                static_cast<QDialog*>(dialog)->accept();
                if (dialog->isVisible()) {
                    ADD_FAILURE() << "the dialog refused " << c.files[0].toStdString();
                    dialog->reject();
                }
            });
            EXPECT_TRUE(save ? f.dialog.Save(c.filter, false) : f.dialog.Open(c.filter));
            EXPECT_EQ(Listed(shown.types), Listed(c.types));
            EXPECT_EQ(Listed(shown.files), Listed(c.files));
            EXPECT_EQ(Listed(lastTypeFiles), Listed(c.lastTypeFiles));
            EXPECT_EQ(f.dialog.GetFileName(),
                      f.folder / platform::Utf8ToUtf16(c.files[0].toStdString()));
        }
}

// The shared dialog and the language texts go at shutdown, a second
// shutdown deletes nothing, and both accessors make new objects afterwards.
TEST(ReleaseLibrarySingletons, TheSharedObjectsGoAndComeBackNew) {
    TestFolder folder;
    guitest::ScriptedDialogs dialogs;
    const WideString file = folder.Write(u"a.dis", "x");
    dialogs.openAnswers = {file};
    TQXDialogOpenSave* shared = GetOpenSaveDialog();
    EXPECT_EQ(GetOpenSaveDialog(), shared);
    ASSERT_TRUE(shared->Open(u"*.dis|*.dis"));
    TQXMessage::Instance()->OpenLanguageFile(folder / u"lang.qxlg", false, u" :");
    EXPECT_EQ(GetLabelSuffix(), u" :");

    ReleaseLibrarySingletons();
    ReleaseLibrarySingletons();

    EXPECT_EQ(GetOpenSaveDialog()->GetLastFolder(), CurrentDirectory());
    EXPECT_EQ(GetOpenSaveDialog()->GetFileName(), u"");
    EXPECT_EQ(GetLabelSuffix(), u"");
    EXPECT_FALSE(TQXMessage::Instance()->IsOpen());
    ReleaseLibrarySingletons();
}

// Below the database layer the utilities read the language file's texts as
// soon as the language texts exist.
TEST(LanguageText, TheUtilitiesReadTheOpenLanguageFile) {
    TestFolder folder;
    const WideString path = folder / u"lang.qxlg";
    TQXMessage::Instance()->OpenLanguageFile(path, false, u":");
    {
        TQXDb db(TQXDb::KindSqlite);
        ASSERT_TRUE(db.Open(path, u"", u"", false));
        db.Exec("INSERT INTO TMESSAGE VALUES('Common','ImpossibleToOpenSpreadsheet','No "
                "spreadsheet program')");
    }
    TQXMessage::Instance()->ClearCache();
    EXPECT_EQ(LanguageText("Common", "ImpossibleToOpenSpreadsheet", u"défaut"),
              u"No spreadsheet program");
    EXPECT_EQ(LanguageText("Common", "Missing", u"défaut"), u"défaut");
    ReleaseLibrarySingletons();
}
