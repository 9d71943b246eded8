#pragma once
// The program's start: the libraries below the window show their boxes,
// pickers and dialogs through seams that the GUI fills here, and read the
// peers they talk to (the download, results and version servers) and the
// model key from the operator's settings. Everything is registered before the
// main window asks for the mediator, which is the first thing it does.

#include "platform/core/text.h"

class TMainForm;

// The settings that the start-up hands to the libraries, read from section
// "Parameters" of "user.ini" in the start folder; missing keys keep the
// defaults (no server: nothing is downloaded, published or checked).
struct TProgramSettings {
    WideString ModelKey;           // MODEL_KEY: three characters, no letter or digit
    AnsiString FlagsServer;        // FLAGS_SERVER
    AnsiString ResultsServer;      // RESULTS_SERVER
    AnsiString ResultsPasswordKey; // RESULTS_PASSWORD_KEY
    AnsiString VersionServer;      // VERSION_SERVER
    AnsiString WebSite;            // WEB_SITE
};
TProgramSettings ReadProgramSettings(const WideString& userSettingsPath);

// Registers every seam of the libraries and hands them the settings.
void RegisterProgramServices(const TProgramSettings& settings);

// The whole start: the settings, the seams, then the main window (which
// becomes the application's main form).
TMainForm* CreateMainForm();

// What Esc does in the main window, for a stop asked from outside (SIGTERM,
// SIGINT, SIGHUP): the window closes and every loop of the application ends,
// a dialog open at that moment (the setup dialog of the start-up included)
// being cancelled; the main window's shutdown then writes "user.ini".
void StopAsEscDoes();

// The program entry's body: runs the application until the main window
// closes, or until a stop signal ends it the same way; an exception that
// escapes is shown before the program ends.
int RunDisplayProgram(int argc, char** argv);
