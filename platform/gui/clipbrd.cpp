/*
 * Reads and writes the system clipboard through Qt as UTF-16 text, with one shared TClipboard
 * returned by Clipboard().
 */
#include "platform/gui/clipbrd.h"

#include "platform/gui/qt_private.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

WideString TClipboard::AsText() const {
    return internal::FromQString(QGuiApplication::clipboard()->text());
}

void TClipboard::SetAsText(const WideString& text) {
    QGuiApplication::clipboard()->setText(internal::ToQString(text));
}

// False when Qt has no clipboard data at all.
bool TClipboard::HasText() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void TClipboard::Clear() { QGuiApplication::clipboard()->clear(); }

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

} // namespace platform
