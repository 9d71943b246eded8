/*
 * Keeps one registered start-list editor in a function-local static and forwards each edit call to
 * it, answering 0 while none is registered.
 */
#include "rules/startlisteditor.h"

#include <utility>

namespace {

THeatStartListEditor& Editor() {
    static THeatStartListEditor editor;
    return editor;
}

} // namespace

THeatStartListEditor SetHeatStartListEditor(THeatStartListEditor editor) {
    // The previous editor is handed back so the caller can register it again later.
    return std::exchange(Editor(), std::move(editor));
}

int EditHeatStartListThrough(TQXDbStartList* startList, TQXDbCompetitors* competitors,
                             int groupSize, int placeLimit) {
    const THeatStartListEditor& editor = Editor();
    return editor ? editor(startList, competitors, groupSize, placeLimit) : 0;
}
