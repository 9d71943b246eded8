#pragma once
// The one routine through which every library dialog is shown.

#include "platform/gui/forms.h"

// Asks the application (GetQXParameters()->IsStayOnTopMode(), no when there is
// no parameters object) whether dialogs float on top, hands the answer to the
// form (SetStayOnTopMode), and shows it: a plain modal run when no; when yes,
// a stay-on-top window with a local loop while it is visible, the given
// control (the main form when null) disabled meanwhile and enabled again on
// every way out. Answers the form's modal result (0 without a form).
int ShowDialogModal(platform::TControl* owner, platform::TCustomForm* form);
