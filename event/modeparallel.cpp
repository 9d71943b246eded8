/*
 * Answers the codex settings of a knock-out event by reading event-parameter keys through the
 * owning context on every call. IsActive gates the category, grid and round answers, while GetSex
 * needs only an open event. Each answer reads the plain key for codex 0 and a numbered key for
 * codex 1 and above.
 */
#include "event/modeparallel.h"

#include "Common/Qxlib/db/qxlibdbparameters.h"
#include "event/parameters.h"

#include <string>

namespace {

// Builds a numbered key: prefix "PARALLEL_CODEX", codex 3 and suffix "_FINALS" give
// "PARALLEL_CODEX3_FINALS".
AnsiString CodexKey(const char* prefix, int codex, const char* suffix) {
    return prefix + std::to_string(codex) + suffix;
}

} // namespace

TModeParallel::TModeParallel(TParameters& context) : context_(context) {}

TModeParallel::~TModeParallel() = default;

bool TModeParallel::IsActive() {
    if (!context_.IsEventOpen())
        return false;
    const int discipline = context_.GetDiscipline();
    return context_.IsParallelDiscipline(discipline) || context_.IsCrossDiscipline(discipline);
}

AnsiString TModeParallel::GetCategory() {
    if (!IsActive())
        return AnsiString();
    const AnsiString key =
        codex_ >= 1 ? CodexKey("PARALLEL_CODEX", codex_, "_CATEGORY") : "CODEX_CATEGORY";
    return platform::WideToAnsi(context_.GetDbParameters()->ReadWideStringRetry(key));
}

int TModeParallel::GetGridCategories() {
    return IsActive() ? context_.GetDbParameters()->ReadIntegerRetry("GRID_CATEGORIES", 0) : 0;
}

int TModeParallel::GetFinalCount() {
    if (!IsActive())
        return 0;
    // Codex 0 has no stored round count and takes the event's heat count instead.
    if (codex_ < 1)
        return context_.GetHeatNumber();
    return context_.GetDbParameters()->ReadIntegerRetry(
        CodexKey("PARALLEL_CODEX", codex_, "_FINALS"), 0);
}

int TModeParallel::GetSex() {
    // Unlike the other answers, this needs only an open event, so it also answers for disciplines
    // that are neither parallel nor cross.
    if (!context_.IsEventOpen())
        return 0;
    const AnsiString key = codex_ >= 1 ? CodexKey("FFS_CODEX", codex_, "_SEX") : "CODEX_SEX";
    return context_.GetDbParameters()->ReadIntegerRetry(key, 0);
}

TModeParallel* GetModeParallel() { return &GetParameters()->GetModeParallel(); }
