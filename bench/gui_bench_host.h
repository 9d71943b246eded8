#pragma once
// The Qt application of a GUI benchmark, on the offscreen platform. It lives
// to the end of the process: Qt's own clean-up at exit must not run after it.

#include "platform/gui/forms.h"

#include <cstdlib>

inline void StartOffscreenApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static platform::TApplicationHost* host = new platform::TApplicationHost(argc, argv);
    (void)host;
}
