/*
 * Connects the library's folder selection to the platform's directory dialog through one static
 * chooser, registered process-wide.
 */
#include "Common/Qxlib/utils/gui/qxlibfolderchooser.h"

#include "platform/gui/dialogs.h"

bool TQXGuiFolderChooser::ChooseFolder(const WideString& start, WideString& chosen) {
    return platform::SelectDirectory(WideString(), start, chosen);
}

TQXFolderChooser* RegisterGuiFolderChooser() {
    static TQXGuiFolderChooser chooser;
    return SetFolderChooser(&chooser);
}
