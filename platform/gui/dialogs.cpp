#include "platform/gui/dialogs.h"

#include "platform/gui/forms.h"
#include "platform/gui/qt_private.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

namespace platform {

using internal::FromQString;
using internal::ToQString;

namespace {

// "Text files|*.txt;*.csv|All|*.*" becomes the name filters "Text files
// (*.txt *.csv)" and "All (*.*)": Qt takes the patterns from the last
// brackets; the dialog hides them and shows the description as written.
QStringList QtFilters(const WideString& filter, int index, QString* selected) {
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
    return out;
}

// Qt's own file dialog: it lists the files of the chosen type in any letter
// case, which a desktop's dialog may not do. The options are set before the
// filters, which the dialog lists as the options then say.
bool RunFileDialog(const TFileDialogRequest& r, bool save, WideString& path) {
    QString selected;
    QFileDialog dialog(nullptr, ToQString(r.Title), ToQString(r.InitialDir + r.FileName));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt would add each type's patterns to its description, which often
    // holds them already ("Texte (*.xls, *.txt)").
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(QtFilters(r.Filter, r.FilterIndex, &selected));
    if (save) {
        // It completes a name typed without an extension before asking
        // whether to replace that file.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!r.DefaultExt.empty())
            dialog.setDefaultSuffix(ToQString(r.DefaultExt));
    } else
        dialog.setFileMode(QFileDialog::ExistingFile);
    if (!r.OverwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!selected.isEmpty())
        dialog.selectNameFilter(selected);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = FromQString(dialog.selectedFiles().first());
    return !path.empty();
}

// The group of Qt's font dialog that holds its underline and strike-out boxes.
QGroupBox* FontEffectsGroup(QFontDialog& dialog) {
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        if (auto* group = qobject_cast<QGroupBox*>(box->parentWidget()))
            return group;
    return nullptr;
}

// The line that shows the sample text, the one edit inside a group.
QLineEdit* FontSample(QFontDialog& dialog) {
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
        if (qobject_cast<QGroupBox*>(edit->parentWidget()))
            return edit;
    return nullptr;
}

// Qt's font dialog has no colour: a button among the effects chooses it and
// the sample shows it. picked tells whether the user chose one.
void AddFontColour(QFontDialog& dialog, QGroupBox& effects, QColor& colour, bool& picked) {
    auto* button = new QPushButton(QFontDialog::tr("Color"), &effects);
    button->setObjectName("fontColor");
    if (effects.layout())
        effects.layout()->addWidget(button);
    QLineEdit* sample = FontSample(dialog);
    auto show = [button, sample, &colour] {
        QPixmap swatch(16, 16);
        swatch.fill(colour);
        button->setIcon(QIcon(swatch));
        if (sample) {
            QPalette palette = sample->palette();
            palette.setColor(QPalette::Text, colour);
            sample->setPalette(palette);
        }
    };
    show();
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &colour, &picked, show] {
        const QColor chosen =
            QColorDialog::getColor(colour, &dialog, QString(), QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return;
        colour = chosen;
        picked = true;
        show();
    });
}

class QtDialogService : public TDialogService {
public:
    void ShowMessage(const WideString& text, const WideString& caption) override {
        QMessageBox::information(nullptr, ToQString(caption), ToQString(text));
    }
    bool OpenFile(const TFileDialogRequest& r, WideString& path) override {
        return RunFileDialog(r, false, path);
    }
    bool SaveFile(const TFileDialogRequest& r, WideString& path) override {
        return RunFileDialog(r, true, path);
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
    // Qt's own dialog, whose effects group can be hidden; a desktop's dialog
    // always offers underline and strike-out.
    bool ChooseFont(TFont& font, bool effects) override {
        // The dialog lists installed families only: a font drawn with a
        // substitute ("Arial" with "Liberation Sans") starts at the
        // substitute, not at the first family in plain style, and keeps its
        // own name when the family is left as it was.
        QFont initial = internal::ToQFont(font);
        const QString drawnWith = QFontInfo(initial).family();
        initial.setFamily(drawnWith);
        QFontDialog dialog(initial);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        QColor colour = internal::ToQColor(font.Color());
        bool picked = false;
        if (QGroupBox* group = FontEffectsGroup(dialog)) {
            if (effects)
                AddFontColour(dialog, *group, colour, picked);
            else
                group->hide();
        }
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const AnsiString name = font.Name();
        internal::FromQFont(dialog.selectedFont(), font);
        if (dialog.selectedFont().family() == drawnWith)
            font.SetName(name);
        if (picked)
            font.SetColor(internal::FromQRgb(colour.rgb()));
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

TFont FontDialogChoice(const TFont& before, const TFont& chosen, bool effects) {
    TFont out(chosen);
    if (effects)
        return out;
    constexpr TFontStyles kEffects = fsUnderline | fsStrikeOut;
    out.SetStyle(
        static_cast<TFontStyles>((chosen.Style() & ~kEffects) | (before.Style() & kEffects)));
    out.SetColor(before.Color());
    return out;
}

bool TFontDialog::Execute() {
    const bool effects = (Options & fdEffects) != 0;
    TFont f = font_;
    if (!GetDialogService()->ChooseFont(f, effects))
        return false;
    font_.Assign(FontDialogChoice(font_, f, effects));
    return true;
}

bool SelectDirectory(const WideString& caption, const WideString& start, WideString& folder) {
    return GetDialogService()->SelectFolder(caption, start, folder);
}

} // namespace platform
