// The event's competitor categories: loading the rows of the category grid
// that the event names, and a competitor's category by sex and birth year.

#include "event/parameters.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "Common/Qxlib/db/qxlibinifile.h"
#include "Common/Qxlib/utils/qxlibutils_files.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The federations whose modes offer category grids.
constexpr std::array<int, 5> kGridRegulations{0, 11, 21, 31, 41};

const AnsiString kCategoryPrefix = "COMPETITORS";

TCategoryGridFiller& CategoryGridFiller() {
    static TCategoryGridFiller filler;
    return filler;
}

} // namespace

// What follows a carriage return in a grid's name is no part of its word.
WideString CategoryGridFile(const AnsiString& gridName) {
    AnsiString word = gridName.substr(0, gridName.find('\r'));
    word = word.substr(0, word.find(' '));
    return FindFileIgnoringCase(CurrentDirectory() + platform::AnsiToWide(word) + u".cat");
}

TCategoryGridFiller SetCategoryGridFiller(TCategoryGridFiller filler) {
    return std::exchange(CategoryGridFiller(), std::move(filler));
}

// The rows are written only from settings that were read: a federation,
// grid or discipline that gave up under a lock leaves them as they are.
void TParameters::LoadGridCategories() {
    const TQXDbGiveUpWatch watch;
    const int regulation = GetRegulation();
    WideString gridFile;
    if (std::find(kGridRegulations.begin(), kGridRegulations.end(), regulation) !=
        kGridRegulations.end()) {
        const int grid = eventParameters_->ReadIntegerRetry("GRID_CATEGORIES", 0);
        if (grid == 0)
            return;
        const int level = GetLevel();
        const int disciplineType = GetDisciplineType();
        const int discipline = GetDiscipline();
        // The filler stamps a new event's default grid from these.
        if (watch.GaveUp())
            return;
        std::map<int, AnsiString> grids;
        if (const TCategoryGridFiller& filler = CategoryGridFiller())
            filler(level, disciplineType, discipline, grids);
        auto found = grids.find(grid);
        if (found == grids.end())
            return;
        gridFile = CategoryGridFile(found->second);
    }
    if (watch.GaveUp())
        return;
    try {
        TQXDbTransactionGuard guard;
        guard.Begin(eventParameters_.get());
        if (!gridFile.empty()) {
            TQXIniFile file(gridFile);
            TQXDbParameters grid(true, "TPARAMETERS", "Parameters");
            grid.SetIniFile(&file);
            CopyCategories(grid, *eventParameters_, kCategoryPrefix);
        } else {
            ClearCategories(*eventParameters_, kCategoryPrefix);
        }
        guard.Commit();
    } catch (const TQXDbException&) {
        // Rolled back by the guard: the rows stay as they were.
    }
}

WideString TParameters::GetCategoryName(int sex, int birthYear, const WideString& current) {
    if (!IsEventOpen())
        return current;
    categories_.ReloadCategories();
    if (categories_.IsEmpty())
        return current;
    return categories_.FindCategory(sex, birthYear, current);
}
