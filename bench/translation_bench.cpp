// bench-deps: qx_dialogs platform_gui
// The message translation editor on a language of 3000 messages: opening it
// (the reference names, the destination's and the source's texts read once),
// a search that visits every source and translation without a match, and
// one repaint of its grid, on the offscreen platform.
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibdb.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogmessagestranslation.h"
#include "Common/Qxlib/utils/qxlibsingletons.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"
#include "bench/gui_bench_host.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

constexpr int kMessages = 3000;

// The program's folder holds "fr.qxlg" and "user.qxlg" of kMessages texts.
struct Languages {
    TestFolder folder;

    Languages() {
        StartOffscreenApplication();
        for (const char16_t* name : {u"fr.qxlg", u"user.qxlg"}) {
            TQXDb db(TQXDb::KindSqlite);
            db.Open(folder / name, u"", u"", true);
            CreateMessageTable(db);
            db.BeginTransaction();
            for (int i = 0; i < kMessages; ++i)
                db.Exec("INSERT INTO TMESSAGE VALUES('Section" + std::to_string(i / 40) + "','" +
                        std::to_string(i) + "','Le message numéro " + std::to_string(i) +
                        " : %d')");
            db.Commit();
        }
        (void)::chdir(platform::Utf16ToUtf8(folder.Path()).c_str());
        ResetCurrentDirectoryCache();
        TQXMessage::Instance()->SetReferenceFileName(folder / u"fr.qxlg");
    }
};

Languages& Files() {
    static Languages files;
    return files;
}

void BM_TranslationEditorOpens(benchmark::State& state) {
    Files();
    for (auto _ : state) {
        TQXDialogMessagesTranslation editor(nullptr, nullptr);
        benchmark::DoNotOptimize(editor.Sections.Count());
    }
}
BENCHMARK(BM_TranslationEditorOpens)->Unit(benchmark::kMillisecond);

void BM_TranslationSearchWithoutMatch(benchmark::State& state) {
    Files();
    TQXDialogMessagesTranslation editor(nullptr, nullptr);
    for (auto _ : state)
        editor.Search(u"absent", 2, 1);
    state.SetItemsProcessed(state.iterations() * kMessages * 2);
}
BENCHMARK(BM_TranslationSearchWithoutMatch)->Unit(benchmark::kMillisecond);

void BM_TranslationGridRepaint(benchmark::State& state) {
    Files();
    TQXDialogMessagesTranslation editor(nullptr, nullptr);
    editor.SetBounds(0, 0, 800, 600);
    editor.Show();
    platform::Application()->ProcessMessages();
    for (auto _ : state)
        editor.Grid->Repaint();
    editor.Hide();
}
BENCHMARK(BM_TranslationGridRepaint)->Unit(benchmark::kMillisecond);

} // namespace
