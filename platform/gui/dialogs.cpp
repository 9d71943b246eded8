#include "platform/gui/dialogs.h"

#include "platform/gui/forms.h"
#include "platform/gui/qt_private.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace platform {

using internal::FromQString;
using internal::ToQString;

namespace {

// "Text files|*.txt;*.csv|All|*.*" becomes "Text files (*.txt *.csv);;All (*.*)".
QString QtFilter(const WideString& filter, int index, QString* selected) {
    QStringList parts = ToQString(filter).split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        QString entry = parts[i] + " (" + patterns + ")";
        out << entry;
        if (selected && i / 2 + 1 == index)
            *selected = entry;
    }
    return out.join(";;");
}

class QtDialogService : public TDialogService {
    using FileDialog = QString (*)(const QString&, const QString&, const QString&, QString*,
                                   QFileDialog::Options);
    static bool Run(const TFileDialogRequest& r, WideString& path, FileDialog dialog) {
        QString selected;
        QString filter = QtFilter(r.Filter, r.FilterIndex, &selected);
        QFileDialog::Options options;
        if (!r.OverwritePrompt)
            options |= QFileDialog::DontConfirmOverwrite;
        QString chosen = dialog(ToQString(r.Title), ToQString(r.InitialDir + r.FileName), filter,
                                &selected, options);
        if (chosen.isEmpty())
            return false;
        path = FromQString(chosen);
        return true;
    }

public:
    void ShowMessage(const WideString& text, const WideString& caption) override {
        QMessageBox::information(nullptr, ToQString(caption), ToQString(text));
    }
    bool OpenFile(const TFileDialogRequest& r, WideString& path) override {
        return Run(r, path,
                   [](const QString& title, const QString& start, const QString& filter,
                      QString* selected, QFileDialog::Options options) {
                       return QFileDialog::getOpenFileName(nullptr, title, start, filter, selected,
                                                           options);
                   });
    }
    // A dialog object rather than the static call: it completes a name typed
    // without an extension before asking whether to replace that file.
    bool SaveFile(const TFileDialogRequest& r, WideString& path) override {
        QString selected;
        QFileDialog dialog(nullptr, ToQString(r.Title), ToQString(r.InitialDir + r.FileName),
                           QtFilter(r.Filter, r.FilterIndex, &selected));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!r.OverwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!selected.isEmpty())
            dialog.selectNameFilter(selected);
        if (!r.DefaultExt.empty())
            dialog.setDefaultSuffix(ToQString(r.DefaultExt));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = FromQString(dialog.selectedFiles().first());
        return !path.empty();
    }
    bool SelectFolder(const WideString& caption, const WideString& start,
                      WideString& folder) override {
        QString chosen =
            QFileDialog::getExistingDirectory(nullptr, ToQString(caption), ToQString(start));
        if (chosen.isEmpty())
            return false;
        folder = FromQString(chosen);
        if (folder.empty() || folder.back() != u'/')
            folder.push_back(u'/');
        return true;
    }
    bool ChooseColor(TColor& color) override {
        QColor c = QColorDialog::getColor(internal::ToQColor(color));
        if (!c.isValid())
            return false;
        color = RGBColor(c.red(), c.green(), c.blue());
        return true;
    }
    bool ChooseFont(TFont& font, bool effects) override {
        bool ok = false;
        QFont chosen = QFontDialog::getFont(&ok, internal::ToQFont(font), nullptr);
        if (!ok)
            return false;
        TColor color = font.Color();
        internal::FromQFont(chosen, font);
        if (!effects) {
            font.SetColor(color);
            font.SetStyle(font.Style() & (fsBold | fsItalic));
        }
        return true;
    }
};

QtDialogService& QtService() {
    static QtDialogService service;
    return service;
}

TDialogService* g_service = nullptr;

} // namespace

TDialogService* SetDialogService(TDialogService* service) {
    TDialogService* previous = g_service;
    g_service = service;
    return previous;
}

TDialogService* GetDialogService() { return g_service ? g_service : &QtService(); }

void ShowMessage(const WideString& text) {
    GetDialogService()->ShowMessage(text, Application()->Title());
}

TFileDialogRequest TOpenDialog::Request() const {
    TFileDialogRequest r = *this;
    r.OverwritePrompt = (Options & ofOverwritePrompt) != 0;
    return r;
}

bool TOpenDialog::Execute() {
    WideString path;
    if (!GetDialogService()->OpenFile(Request(), path))
        return false;
    FileName = path;
    return true;
}

bool TSaveDialog::Execute() {
    WideString path;
    if (!GetDialogService()->SaveFile(Request(), path))
        return false;
    FileName = path;
    return true;
}

bool TColorDialog::Execute() {
    TColor c = Color;
    if (!GetDialogService()->ChooseColor(c))
        return false;
    Color = c;
    return true;
}

bool TFontDialog::Execute() {
    TFont f = font_;
    if (!GetDialogService()->ChooseFont(f, (Options & fdEffects) != 0))
        return false;
    font_.Assign(f);
    return true;
}

bool SelectDirectory(const WideString& caption, const WideString& start, WideString& folder) {
    return GetDialogService()->SelectFolder(caption, start, folder);
}

} // namespace platform
