#pragma once
// The shared library's process-wide objects: the shared open and save dialog
// and the language texts. Each is made by its accessor on first use
// (GetOpenSaveDialog, TQXMessage::Instance) and released at program end by
// ReleaseLibrarySingletons, which the main window calls once it has saved
// the user settings and deleted the mediator.
//
// Those classes live above the utilities (the dialogs, the database layer),
// so an accessor registers the function that releases its object when it
// makes it; a release function deletes the object when there is one and
// forgets it, so that the accessor makes a new one when asked again.

// The release order: the open and save dialog first, then the language texts.
enum class TQXLibrarySingleton { OpenSaveDialog, LanguageTexts };

void RegisterLibrarySingleton(TQXLibrarySingleton which, void (*release)());

// Releases every registered object in order. A second call, or a call
// before any object was made, deletes nothing.
void ReleaseLibrarySingletons();
