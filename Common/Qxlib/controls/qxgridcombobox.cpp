/*
 * Builds the grid choice editor, which is hidden until Active opens it on a cell.
 */
#include "Common/Qxlib/controls/qxgridcombobox.h"

TQXGridComboBox::TQXGridComboBox(platform::TComponent* owner) : TQXGridEditor(owner) {}
