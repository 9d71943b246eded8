// bench-deps: qx_dialogs platform_gui
// The tabular import dialog on a list of 20000 lines of eight fields: one
// "Importer" with three assigned columns (under each encoding), the column
// widths fitted to the preview, and the cell text of one field.
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/dialogs/qxdialogimport.h"
#include "Common/Qxlib/dialogs/qximportrules.h"
#include "bench/gui_bench_host.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kLines = 20000;

// Counts what it is handed.
class CountingImport : public TQXDialogImport {
public:
    CountingImport() : TQXDialogImport(nullptr, nullptr) {
        for (int field = 1; field <= 3; ++field)
            ComboBoxField->SetItem(field, u"Champ");
    }
    long long values = 0;

protected:
    void BeginImport() override {}
    void BeginLine() override {}
    void SetFieldValue(int, const WideString& text) override {
        values += static_cast<long long>(text.size());
    }
    bool EndLine() override { return true; }
    void EndImport() override {}
};

struct ListFile {
    TestFolder folder;
    WideString path;

    ListFile() {
        StartOffscreenApplication();
        std::string text = "Dossard;Nom;Prénom;Club;Nation;Année;Heure;Points\r\n";
        for (int i = 1; i <= kLines; ++i)
            text += std::to_string(i) + ";Müller-Lüdenscheidt " + std::to_string(i) +
                    ";Zoé;\"Ski Club des Aravis\";FRA;2008;10:" + std::to_string(i % 60) +
                    ":00;123,45\r\n";
        path = folder.Write(u"list.txt", text);
    }
};

ListFile& File() {
    static ListFile file;
    return file;
}

// The dialog with the list loaded and columns 1, 2 and 7 assigned.
void Prepare(CountingImport& dialog, int encoding) {
    dialog.EditFile->SetText(File().path);
    dialog.ComboBoxFieldSeparator->SetValue(1);
    dialog.CBCodage->SetValue(encoding);
    for (const auto& [column, field] : {std::pair{1, 1}, {2, 2}, {7, 3}}) {
        dialog.SelectColumn(column);
        dialog.ComboBoxField->SetValue(field);
        dialog.ComboBoxFieldSelect();
    }
}

void BM_ImportDialogImport(benchmark::State& state) {
    File(); // the application first: the dialog is a window
    CountingImport dialog;
    Prepare(dialog, static_cast<int>(state.range(0)));
    for (auto _ : state)
        dialog.BtnImportClick();
    benchmark::DoNotOptimize(dialog.values);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ImportDialogImport)
    ->Arg(ieUnicode)
    ->Arg(ieUtf8)
    ->Arg(ieAnsi)
    ->Unit(benchmark::kMillisecond);

void BM_ImportDialogAdjustColumns(benchmark::State& state) {
    File();
    CountingImport dialog;
    Prepare(dialog, ieUtf8);
    for (auto _ : state)
        dialog.AdjustColumns();
}
BENCHMARK(BM_ImportDialogAdjustColumns)->Unit(benchmark::kMicrosecond);

void BM_ImportFieldText(benchmark::State& state) {
    const WideString line = platform::AnsiToWide(
        "12;M\xC3\xBCller-L\xC3\xBC"
        "denscheidt;Zo\xC3\xA9;\"Ski Club des Aravis\";FRA;2008;10:00:00;123,45");
    const int encoding = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportFieldText(line, 7, encoding, u';', true));
}
BENCHMARK(BM_ImportFieldText)->Arg(ieUnicode)->Arg(ieUtf8)->Arg(ieAnsi);

} // namespace
