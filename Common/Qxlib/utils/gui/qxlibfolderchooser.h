#pragma once
// The folder chooser of the library's file utilities (SelectFolder), backed
// by the platform's folder dialog. The program registers it at start-up.

#include "Common/Qxlib/utils/qxlibutils_files.h"

class TQXGuiFolderChooser : public TQXFolderChooser {
public:
    bool ChooseFolder(const WideString& start, WideString& chosen) override;
};

// Registers one process-wide chooser of this kind; returns the previous one.
TQXFolderChooser* RegisterGuiFolderChooser();
