#pragma once
// The main window as the mediator reaches it, without the setup dialog that
// the program's start opens: a test or benchmark that runs the real window
// goes straight to the display. Needs the program's library (qx_app).

#include "app/programmediator.h"

class NoSetupDialogDisplay : public TMainFormMediatorDisplay {
public:
    int RunParametersDialog(const WideString& title, WideString& flagsDirectory) override {
        (void)title, (void)flagsDirectory;
        return 2;
    }
};
