#pragma once
// The operator's steps on the tabular import dialogs, shared by their tests.

#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/db/qxlibmessages.h"
#include "Common/Qxlib/dialogs/qxdialogimport.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <string>

// A column assigned as the operator does it: a click on its title (when the
// column shows), then a field chosen in the field box.
inline void AssignColumn(TQXDialogImport& dialog, int column, int field) {
    const platform::TRect title = dialog.Grid->CellRect(column - 1, 0);
    if (title.Width() > 0)
        guitest::Click(dialog.Grid, title.left + 5, title.top + 5);
    else
        dialog.Grid->OnClickTitle(dialog.Grid, column);
    ASSERT_EQ(dialog.CurrentColumn(), column);
    dialog.ComboBoxField->SetValue(field);
    dialog.ComboBoxFieldSelect();
}

// The result label of an import.
inline WideString ImportLabel(int taken, int withData) {
    return GetCommonMessageText(141, u"Importation") + GetLabelSuffix() + u" " +
           platform::AsciiToWide(std::to_string(taken) + "/" + std::to_string(withData));
}
