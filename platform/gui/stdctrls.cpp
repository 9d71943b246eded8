#include "platform/gui/stdctrls.h"

#include "platform/gui/forms.h"
#include "platform/gui/qt_private.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace platform {

using internal::Events;
using internal::FromQString;
using internal::TBridge;
using internal::ToQString;

// ---------------------------------------------------------------- button

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    Init(new TBridge<QPushButton>());
}

TButton::TButton(TComponent* owner, QWidget* widget) : TButtonControl(owner) { Init(widget); }

void TButton::Init(QWidget* widget) {
    auto* button = static_cast<QPushButton*>(widget);
    button->setAutoDefault(false);
    button->setDefault(false);
    InitWidget(button);
    SetTabStop(true);
    UpdateFocusPolicy();
    SetBounds(0, 0, 75, 25);
    QObject::connect(button, &QPushButton::clicked, [this] {
        if (!Destroying())
            Events::Guard([this] { Click(); });
    });
}

void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

WideString TButton::GetText() const {
    return FromQString(static_cast<QPushButton*>(Handle())->text());
}

void TButton::SetTextValue(const WideString& text) {
    static_cast<QPushButton*>(Handle())->setText(ToQString(text));
}

// ---------------------------------------------------------------- check box

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
    auto* box = new TBridge<QCheckBox>();
    InitWidget(box);
    SetTabStop(true);
    UpdateFocusPolicy();
    SetBounds(0, 0, 97, 17);
    QObject::connect(box, &QCheckBox::stateChanged, [this](int) {
        if (!Destroying())
            Events::Guard([this] { Click(); });
    });
}

TCheckBoxState TCheckBox::State() const {
    switch (static_cast<QCheckBox*>(Handle())->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState state) {
    auto* box = static_cast<QCheckBox*>(Handle());
    box->setCheckState(state == cbChecked   ? Qt::Checked
                       : state == cbGrayed ? Qt::PartiallyChecked
                                           : Qt::Unchecked);
}

bool TCheckBox::AllowGrayed() const { return static_cast<QCheckBox*>(Handle())->isTristate(); }
void TCheckBox::SetAllowGrayed(bool on) { static_cast<QCheckBox*>(Handle())->setTristate(on); }

void TCheckBox::SetAlignment(TAlignment a) {
    alignment_ = a;
    Handle()->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

WideString TCheckBox::GetText() const { return FromQString(static_cast<QCheckBox*>(Handle())->text()); }
void TCheckBox::SetTextValue(const WideString& text) {
    static_cast<QCheckBox*>(Handle())->setText(ToQString(text));
}

// ---------------------------------------------------------------- radio button

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    auto* radio = new TBridge<QRadioButton>();
    InitWidget(radio);
    SetTabStop(true);
    UpdateFocusPolicy();
    SetBounds(0, 0, 113, 17);
    QObject::connect(radio, &QRadioButton::toggled, [this](bool on) {
        if (on && !Destroying())
            Events::Guard([this] { Click(); });
    });
}

bool TRadioButton::Checked() const { return static_cast<QRadioButton*>(Handle())->isChecked(); }
void TRadioButton::SetChecked(bool on) { static_cast<QRadioButton*>(Handle())->setChecked(on); }
WideString TRadioButton::GetText() const {
    return FromQString(static_cast<QRadioButton*>(Handle())->text());
}
void TRadioButton::SetTextValue(const WideString& text) {
    static_cast<QRadioButton*>(Handle())->setText(ToQString(text));
}

// ---------------------------------------------------------------- edit

namespace {
QLineEdit* LineEdit(const TCustomEdit* e) { return static_cast<QLineEdit*>(e->Handle()); }
} // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    auto* edit = new TBridge<QLineEdit>();
    InitWidget(edit);
    SetTabStop(true);
    UpdateFocusPolicy();
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
    QObject::connect(edit, &QLineEdit::textChanged, [this](const QString&) {
        if (!Destroying())
            Events::Guard([this] { Change(); });
    });
}

int TCustomEdit::MaxLength() const {
    int n = LineEdit(this)->maxLength();
    return n >= 32767 ? 0 : n;
}

void TCustomEdit::SetMaxLength(int length) { LineEdit(this)->setMaxLength(length <= 0 ? 32767 : length); }
bool TCustomEdit::ReadOnly() const { return LineEdit(this)->isReadOnly(); }
void TCustomEdit::SetReadOnly(bool on) { LineEdit(this)->setReadOnly(on); }

void TCustomEdit::SetPasswordChar(char16_t c) {
    passwordChar_ = c;
    LineEdit(this)->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetCtl3D(bool on) {
    ctl3D_ = on;
    parentCtl3D_ = false;
}

void TCustomEdit::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    LineEdit(this)->setFrame(style != bsNone);
}

int TCustomEdit::SelStart() const {
    QLineEdit* e = LineEdit(this);
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TCustomEdit::SetSelStart(int pos) { LineEdit(this)->setCursorPosition(pos); }

int TCustomEdit::SelLength() const {
    QLineEdit* e = LineEdit(this);
    return e->hasSelectedText() ? static_cast<int>(e->selectedText().size()) : 0;
}

void TCustomEdit::SetSelLength(int length) {
    QLineEdit* e = LineEdit(this);
    int start = SelStart();
    if (length <= 0)
        e->setCursorPosition(start);
    else
        e->setSelection(start, length);
}

WideString TCustomEdit::SelText() const { return FromQString(LineEdit(this)->selectedText()); }

void TCustomEdit::SetSelText(const WideString& text) { LineEdit(this)->insert(ToQString(text)); }

void TCustomEdit::SelectAll() { LineEdit(this)->selectAll(); }
void TCustomEdit::CopyToClipboard() { LineEdit(this)->copy(); }
void TCustomEdit::CutToClipboard() { LineEdit(this)->cut(); }
void TCustomEdit::PasteFromClipboard() { LineEdit(this)->paste(); }

void TCustomEdit::Change() {
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::DoEnter() {
    if (autoSelect_ && QApplication::mouseButtons() == Qt::NoButton)
        SelectAll();
    TWinControl::DoEnter();
}

WideString TCustomEdit::GetText() const { return FromQString(LineEdit(this)->text()); }

void TCustomEdit::SetTextValue(const WideString& text) {
    QString q = ToQString(text);
    if (LineEdit(this)->text() != q)
        LineEdit(this)->setText(q);
}

void TCustomEdit::ApplyPalette() {
    TWinControl::ApplyPalette();
    QPalette pal = Handle()->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, internal::ToQColor(Color()));
    Handle()->setPalette(pal);
}

// ---------------------------------------------------------------- label

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment a) {
    alignment_ = a;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
    layout_ = l;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool on) {
    autoSize_ = on;
    AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool on) {
    wordWrap_ = on;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool on) {
    transparent_ = on;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool on) {
    showAccelChar_ = on;
    AdjustBounds();
    Invalidate();
}

WideString TCustomLabel::DisplayText() const {
    WideString text = GetText();
    if (!showAccelChar_)
        return text;
    WideString out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out.push_back(text[i]);
    }
    return out;
}

void TCustomLabel::SetTextValue(const WideString& text) {
    TGraphicControl::SetTextValue(text);
    AdjustBounds();
}

void TCustomLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

// The lines of the text: CR-LF (or LF) breaks, and with word wrap a cut at
// the last blank that keeps the line within the width.
std::vector<WideString> TCustomLabel::Lines(int width) {
    std::vector<WideString> lines;
    WideString text = DisplayText();
    size_t start = 0;
    for (;;) {
        size_t nl = text.find(u'\n', start);
        WideString line = text.substr(start, nl == WideString::npos ? WideString::npos : nl - start);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        while (wordWrap_ && !line.empty() && Canvas()->TextWidth(line) > width) {
            size_t cut = WideString::npos;
            for (size_t p = line.find(u' '); p != WideString::npos; p = line.find(u' ', p + 1)) {
                if (Canvas()->TextWidth(line.substr(0, p)) > width)
                    break;
                cut = p;
            }
            if (cut == WideString::npos)
                cut = line.find(u' ');
            if (cut == WideString::npos)
                break;
            lines.push_back(line.substr(0, cut));
            line = line.substr(cut + 1);
        }
        lines.push_back(line);
        if (nl == WideString::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

void TCustomLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    Canvas()->Font = *Font();
    std::vector<WideString> lines = Lines(wordWrap_ ? Width() : 1 << 30);
    int w = 0, lineHeight = Canvas()->TextHeight(u"Wp");
    for (const WideString& l : lines)
        w = std::max(w, Canvas()->TextWidth(l));
    int h = lineHeight * static_cast<int>(lines.size());
    if (wordWrap_)
        w = Width();
    int left = Left();
    if (alignment_ == taRightJustify)
        left = Left() + Width() - w;
    SetBounds(left, Top(), w, h);
}

void TCustomLabel::DoDrawText(TRect& rect) {
    TCanvas* c = Canvas();
    std::vector<WideString> lines = Lines(rect.Width());
    int lineHeight = c->TextHeight(u"Wp");
    int total = lineHeight * static_cast<int>(lines.size());
    int y = rect.top;
    if (layout_ == tlCenter)
        y = rect.top + (rect.Height() - total) / 2;
    else if (layout_ == tlBottom)
        y = rect.bottom - total;
    c->Brush.Style = bsClear;
    for (const WideString& line : lines) {
        int w = c->TextWidth(line);
        int x = alignment_ == taLeftJustify ? rect.left
                : alignment_ == taCenter    ? rect.left + (rect.Width() - w) / 2
                                            : rect.right - w;
        c->TextRect(rect, x, y, line);
        y += lineHeight;
    }
}

void TCustomLabel::Paint() {
    TCanvas* c = Canvas();
    c->Font = *Font();
    TRect r = ClientRect();
    if (!transparent_) {
        c->Brush.Style = bsSolid;
        c->Brush.Color = Color();
        c->FillRect(r);
    }
    if (!Enabled())
        c->Font.SetColor(clGrayText);
    DoDrawText(r);
}

} // namespace platform
