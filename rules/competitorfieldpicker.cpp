/*
 * Keeps the registered picker in one function-local static, built on first use. Registering swaps
 * in the new picker and hands back the old one, and each question is forwarded to the current one.
 */
#include "rules/competitorfieldpicker.h"

#include <utility>

namespace {

TCompetitorFieldPicker& Picker() {
    static TCompetitorFieldPicker picker;
    return picker;
}

} // namespace

TCompetitorFieldPicker SetCompetitorFieldPicker(TCompetitorFieldPicker picker) {
    return std::exchange(Picker(), std::move(picker));
}

int AskCompetitorField(TQXDbCompetitors* table, int initialField, bool includeNumberField,
                       bool includeJoinedName, bool markRecommended, const WideString& caption) {
    const TCompetitorFieldPicker& picker = Picker();
    if (!picker)
        return 0;
    return picker(table, initialField, includeNumberField, includeJoinedName, markRecommended,
                  caption);
}
