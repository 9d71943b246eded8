/*
 * Wraps Qt widgets as the platform's standard controls. The button, check box, radio button, edit,
 * memo and combo box each create a bridged Qt widget, turn on tab stop and focus policy, and set a
 * default size. They route Qt signals to Click or Change through Events::Guard, and do so only
 * when the control is not being destroyed. Getters and setters read and write the Qt widget
 * directly; memo text is converted between CR-LF and Qt's LF line breaks. The label and group box
 * draw themselves on the control canvas. The combo box uses settingText_ to keep changes made from
 * code from firing OnChange, and paints owner-drawn items through a delegate.
 */
#include "platform/gui/stdctrls.h"

#include "platform/gui/forms.h"
#include "platform/gui/qt_private.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace platform {

using internal::Events;
using internal::FromQString;
using internal::TBridge;
using internal::ToQString;

namespace {

// The background of the text area of an edit, memo or combo box.
void SetBaseColor(QWidget* w, TColor color) {
    // The Base role is set in all three colour groups, so the text area keeps the colour when the
    // window is inactive or the control is disabled.
    QPalette pal = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, internal::ToQColor(color));
    w->setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------- button

TButton::TButton(TComponent* owner) : TButtonControl(owner) { Init(new TBridge<QPushButton>()); }

// The widget is static_cast to QPushButton in Init, so the caller must pass a QPushButton or a
// subclass.
TButton::TButton(TComponent* owner, QWidget* widget) : TButtonControl(owner) { Init(widget); }

void TButton::Init(QWidget* widget) {
    auto* button = static_cast<QPushButton*>(widget);
    // Qt's own default-button behaviour is turned off for every button.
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
    // The parent form's modal result is set before the base Click runs. With no parent form, only
    // the base Click runs.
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
    // stateChanged also fires when SetState changes the state from code, so Click runs for both
    // user and code changes.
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
    box->setCheckState(state == cbChecked  ? Qt::Checked
                       : state == cbGrayed ? Qt::PartiallyChecked
                                           : Qt::Unchecked);
}

bool TCheckBox::AllowGrayed() const { return static_cast<QCheckBox*>(Handle())->isTristate(); }
void TCheckBox::SetAllowGrayed(bool on) { static_cast<QCheckBox*>(Handle())->setTristate(on); }

void TCheckBox::SetAlignment(TAlignment a) {
    alignment_ = a;
    // taLeftJustify reverses the layout direction, which puts the indicator on the right and the
    // text on the left. Every other alignment keeps the normal order.
    Handle()->setLayoutDirection(a == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

WideString TCheckBox::GetText() const {
    return FromQString(static_cast<QCheckBox*>(Handle())->text());
}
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
    // toggled fires both for the button turned on and for the one its group turns off. Only the
    // button turned on runs Click.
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
    // textChanged also fires on setText, so code changes reach Change as well. SetTextValue skips
    // setting unchanged text.
    QObject::connect(edit, &QLineEdit::textChanged, [this](const QString&) {
        if (!Destroying())
            Events::Guard([this] { Change(); });
    });
}

int TCustomEdit::MaxLength() const {
    int n = LineEdit(this)->maxLength();
    // 32767 is QLineEdit's default limit, so any value at or above it reads as 0 (no limit).
    // SetMaxLength maps 0 or less back to 32767, so 0 round-trips.
    return n >= 32767 ? 0 : n;
}

void TCustomEdit::SetMaxLength(int length) {
    LineEdit(this)->setMaxLength(length <= 0 ? 32767 : length);
}
bool TCustomEdit::ReadOnly() const { return LineEdit(this)->isReadOnly(); }
void TCustomEdit::SetReadOnly(bool on) { LineEdit(this)->setReadOnly(on); }

void TCustomEdit::SetPasswordChar(char16_t c) {
    passwordChar_ = c;
    LineEdit(this)->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TCustomEdit::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    LineEdit(this)->setFrame(style != bsNone);
}

int TCustomEdit::SelStart() const {
    QLineEdit* e = LineEdit(this);
    // With a selection this returns where the selection begins; otherwise it returns the caret
    // position.
    return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}

void TCustomEdit::SetSelStart(int pos) { LineEdit(this)->setCursorPosition(pos); }

int TCustomEdit::SelLength() const {
    QLineEdit* e = LineEdit(this);
    return e->hasSelectedText() ? static_cast<int>(e->selectedText().size()) : 0;
}

// The selection is kept anchored at the current SelStart and extended forward. For example, with
// "hello" and SelStart 1, SetSelLength(3) selects "ell". A length of 0 or less collapses the
// selection to a caret at that start.
void TCustomEdit::SetSelLength(int length) {
    QLineEdit* e = LineEdit(this);
    int start = SelStart();
    if (length <= 0)
        e->setCursorPosition(start);
    else
        e->setSelection(start, length);
}

WideString TCustomEdit::SelText() const { return FromQString(LineEdit(this)->selectedText()); }

// insert replaces the selected text, or inserts at the caret when nothing is selected.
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
    // Text is auto-selected only when no mouse button is down. This means focus arrived by
    // keyboard, so a click that places the caret is not overridden.
    if (autoSelect_ && QApplication::mouseButtons() == Qt::NoButton)
        SelectAll();
    TWinControl::DoEnter();
}

WideString TCustomEdit::GetText() const { return FromQString(LineEdit(this)->text()); }

void TCustomEdit::SetTextValue(const WideString& text) {
    // Comparing first avoids a textChanged, and so an OnChange, when the text would not change.
    QString q = ToQString(text);
    if (LineEdit(this)->text() != q)
        LineEdit(this)->setText(q);
}

void TCustomEdit::ApplyPalette() {
    TWinControl::ApplyPalette();
    // Runs after the base palette so the text area takes Color() as its Base role.
    SetBaseColor(Handle(), Color());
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

// Accelerator ampersands are removed: "&x" gives "x", "&&" gives "&", and a trailing "&" is
// dropped. For example, "Sa&ve && E&xit&" gives "Save & Exit".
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
    // Widths are measured with whatever font is on the canvas, so callers must set Canvas()->Font
    // first.
    WideString text = DisplayText();
    size_t start = 0;
    for (;;) {
        size_t nl = text.find(u'\n', start);
        WideString line =
            text.substr(start, nl == WideString::npos ? WideString::npos : nl - start);
        // Lines are split at LF and a CR just before it is removed, so both CR-LF and bare LF
        // break lines.
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        // Each pass cuts at the last blank whose prefix still fits and drops that blank. For
        // example, with one pixel per character and width 5, "aa bb cc" becomes "aa bb" and "cc".
        // If no prefix fits, the cut is at the first blank. A line with no blank stays wider than
        // the width.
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

int TCustomLabel::LineCount(int width) {
    // Lines measures with the canvas font, so the control font is copied onto the canvas before
    // counting.
    Canvas()->Font = *Font();
    return static_cast<int>(Lines(width).size());
}

void TCustomLabel::AdjustBounds() {
    if (!autoSize_)
        return;
    Canvas()->Font = *Font();
    // Without word wrap, a width of 1 << 30 means no line is ever wrapped. With word wrap, the
    // current width is kept and only the height follows the text.
    std::vector<WideString> lines = Lines(wordWrap_ ? Width() : 1 << 30);
    // "Wp" is measured so the line height covers both tall and descending letters.
    int w = 0, lineHeight = Canvas()->TextHeight(u"Wp");
    for (const WideString& l : lines)
        w = std::max(w, Canvas()->TextWidth(l));
    int h = lineHeight * static_cast<int>(lines.size());
    if (wordWrap_)
        w = Width();
    int left = Left();
    // A right-justified label keeps its right edge fixed. For example, Left 100, Width 80 and a
    // new width of 50 give a left edge of 130.
    if (alignment_ == taRightJustify)
        left = Left() + Width() - w;
    SetBounds(left, Top(), w, h);
}

void TCustomLabel::DoDrawText(TRect& rect) {
    TCanvas* c = Canvas();
    std::vector<WideString> lines = Lines(rect.Width());
    int lineHeight = c->TextHeight(u"Wp");
    int total = lineHeight * static_cast<int>(lines.size());
    // When the text is taller than the rect, centring makes the offset negative, so text may start
    // above rect.top.
    int y = rect.top;
    if (layout_ == tlCenter)
        y = rect.top + (rect.Height() - total) / 2;
    else if (layout_ == tlBottom)
        y = rect.bottom - total;
    // A clear brush keeps text from painting its own background over the fill that Paint may have
    // drawn.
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
    // A transparent label skips the background fill, so whatever is already under it stays
    // visible.
    if (!transparent_) {
        c->Brush.Style = bsSolid;
        c->Brush.Color = Color();
        c->FillRect(r);
    }
    // A disabled label draws its text in clGrayText, on the canvas font only; the control font is
    // unchanged.
    if (!Enabled())
        c->Font.SetColor(clGrayText);
    DoDrawText(r);
}

// ---------------------------------------------------------------- memo

namespace {

QTextEdit* TextEdit(const TCustomMemo* m) { return static_cast<QTextEdit*>(m->Handle()); }

// A CR is inserted before each LF. FromCrLf removes a CR only when an LF follows it, so lone CRs
// survive the round trip.
WideString ToCrLf(const WideString& text) {
    WideString out;
    for (char16_t c : text) {
        if (c == u'\n')
            out.push_back(u'\r');
        out.push_back(c);
    }
    return out;
}

WideString FromCrLf(const WideString& text) {
    WideString out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            out.push_back(text[i]);
    return out;
}

} // namespace

TCustomMemo::TCustomMemo(TComponent* owner) : TWinControl(owner) {
    auto* edit = new TBridge<QTextEdit>();
    // Only plain text is accepted, and Tab stays in the editor instead of moving focus.
    edit->setAcceptRichText(false);
    edit->setTabChangesFocus(false);
    InitWidget(edit);
    SetTabStop(true);
    UpdateFocusPolicy();
    SetColor(clWindow);
    // Both scroll bars are turned off explicitly at creation.
    SetScrollBars(ssNone);
    SetBounds(0, 0, 185, 89);
    QObject::connect(edit, &QTextEdit::textChanged, [this] {
        if (!Destroying())
            Events::Guard([this] { Change(); });
    });
}

bool TCustomMemo::ReadOnly() const { return TextEdit(this)->isReadOnly(); }
void TCustomMemo::SetReadOnly(bool on) { TextEdit(this)->setReadOnly(on); }

void TCustomMemo::SetWordWrap(bool on) {
    wordWrap_ = on;
    TextEdit(this)->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TCustomMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    QTextEdit* e = TextEdit(this);
    e->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
}

void TCustomMemo::SetAlignment(TAlignment a) {
    alignment_ = a;
    QTextEdit* e = TextEdit(this);
    // Selecting the whole document applies the alignment to every paragraph. setPlainText resets
    // block formats, which is why SetTextValue calls this again.
    QTextCursor cursor(e->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(a == taCenter         ? Qt::AlignHCenter
                        : a == taRightJustify ? Qt::AlignRight
                                              : Qt::AlignLeft);
    cursor.mergeBlockFormat(format);
}

void TCustomMemo::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    TextEdit(this)->setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

// Counts CR-LF pairs plus one. "a\r\nb" gives 2, "a\r\n" also gives 2 (the trailing empty line
// counts), and empty text gives 0.
int TCustomMemo::LineCount() const {
    WideString text = GetText();
    if (text.empty())
        return 0;
    int n = 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'\r' && text[i + 1] == u'\n')
            ++n;
    return n;
}

// An index past the last line returns an empty string. An index of 0 or less returns the first
// line.
WideString TCustomMemo::Line(int index) const {
    WideString text = GetText();
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t p = text.find(u"\r\n", start);
        if (p == WideString::npos)
            return WideString();
        start = p + 2;
    }
    size_t end = text.find(u"\r\n", start);
    return text.substr(start, end == WideString::npos ? WideString::npos : end - start);
}

// Returns the caret position, not the start of the selection. Qt positions count each line break
// as one character, unlike the CR-LF text of GetText.
int TCustomMemo::SelStart() const { return TextEdit(this)->textCursor().position(); }

void TCustomMemo::SetSelStart(int pos) {
    QTextCursor c = TextEdit(this)->textCursor();
    // characterCount includes the final paragraph separator, so the last valid position is
    // characterCount - 1.
    c.setPosition(
        std::clamp(pos, 0, static_cast<int>(TextEdit(this)->document()->characterCount() - 1)));
    TextEdit(this)->setTextCursor(c);
}

void TCustomMemo::SelectAll() { TextEdit(this)->selectAll(); }

void TCustomMemo::Change() {
    if (OnChange)
        OnChange(this);
}

WideString TCustomMemo::GetText() const {
    return ToCrLf(FromQString(TextEdit(this)->toPlainText()));
}

void TCustomMemo::SetTextValue(const WideString& text) {
    QString q = ToQString(FromCrLf(text));
    if (TextEdit(this)->toPlainText() == q)
        return;
    TextEdit(this)->setPlainText(q);
    SetAlignment(alignment_);
}

// Return is taken when wantReturns_ is set. Tab is taken when wantTabs_ is set and Ctrl is not
// held. Every other key is left to the form.
bool TCustomMemo::WantsKey(uint16_t key, TShiftState shift) const {
    if (key == VK_RETURN)
        return wantReturns_;
    if (key == VK_TAB)
        return wantTabs_ && !shift.Contains(ssCtrl);
    return false;
}

void TCustomMemo::ApplyPalette() {
    TWinControl::ApplyPalette();
    SetBaseColor(Handle(), Color());
}

// ---------------------------------------------------------------- combo box

namespace {
QComboBox* Combo(const TCustomComboBox* c) { return static_cast<QComboBox*>(c->Handle()); }
} // namespace

// Draws the items of an owner-drawn combo box through the control.
class ComboDelegate : public QStyledItemDelegate {
public:
    // The combo box's widget owns the delegate: setItemDelegate does not.
    ComboDelegate(TCustomComboBox* box, QObject* owner) : QStyledItemDelegate(owner), box_(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Falls back to standard painting when the box is not owner-drawn or is being torn down.
        if (!box_->OwnerDrawn() || box_->Destroying()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        TOwnerDrawState state = 0;
        if (option.state & QStyle::State_Selected)
            state |= odSelected;
        if (option.state & QStyle::State_HasFocus)
            state |= odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= odDisabled;
        QRect r = option.rect;
        // QRect right() and bottom() are inclusive, so 1 is added to each. A 100-pixel row at x 0
        // has right() 99 and becomes a TRect right of 100.
        box_->PaintItem(painter, index.row(),
                        Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Owner-drawn rows take the control's ItemHeight; other rows keep Qt's own height.
        if (box_->OwnerDrawn())
            size.setHeight(box_->ItemHeight());
        return size;
    }

private:
    TCustomComboBox* box_;
};

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
    auto* combo = new TBridge<QComboBox>();
    combo->setItemDelegate(new ComboDelegate(this, combo));
    InitWidget(combo);
    SetTabStop(true);
    UpdateFocusPolicy();
    SetColor(clWindow);
    // The box starts as csDropDown, which is editable.
    SetStyle(csDropDown);
    SetBounds(0, 0, 145, 21);
    // activated is emitted for a user's choice from the list. It runs Click and then Select.
    QObject::connect(combo, qOverload<int>(&QComboBox::activated), [this](int) {
        if (!Destroying())
            Events::Guard([this] {
                Click();
                Select();
            });
    });
    QObject::connect(combo, &QComboBox::editTextChanged, [this](const QString&) {
        // Edit-text changes made by the item and text setters are suppressed while settingText_ is
        // set.
        if (!Destroying() && !settingText_)
            Events::Guard([this] { Change(); });
    });
}

// Marking the control as destroying makes the signal handlers and the delegate, which both check
// Destroying(), stop calling into the control during teardown.
TCustomComboBox::~TCustomComboBox() { BeginDestroy(); }

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
    style_ = style;
    QComboBox* c = Combo(this);
    // csDropDown and csSimple are editable and every other style is not. setEditable is called
    // only when the state actually changes.
    bool editable = style == csDropDown || style == csSimple;
    if (c->isEditable() != editable)
        c->setEditable(editable);
    Invalidate();
}

void TCustomComboBox::SetItemHeight(int h) {
    itemHeight_ = h;
    Invalidate();
}

int TCustomComboBox::DropDownCount() const { return Combo(this)->maxVisibleItems(); }
void TCustomComboBox::SetDropDownCount(int n) { Combo(this)->setMaxVisibleItems(std::max(1, n)); }

int TCustomComboBox::MaxLength() const {
    QLineEdit* e = Combo(this)->lineEdit();
    // A non-editable box has no line edit, so it reports 0, and SetMaxLength does nothing.
    return e && e->maxLength() < 32767 ? e->maxLength() : 0;
}

void TCustomComboBox::SetMaxLength(int n) {
    if (QLineEdit* e = Combo(this)->lineEdit())
        e->setMaxLength(n <= 0 ? 32767 : n);
}

int TCustomComboBox::ItemCount() const { return Combo(this)->count(); }
WideString TCustomComboBox::Item(int index) const {
    return FromQString(Combo(this)->itemText(index));
}

int TCustomComboBox::AddItem(const WideString& text) {
    QComboBox* c = Combo(this);
    int index = c->count();
    // A sorted box inserts after the last item that compares less than or equal, ignoring case, so
    // equal items keep their insertion order. For example, adding "banana" to "apple", "Cherry"
    // gives index 1.
    if (sorted_) {
        index = 0;
        while (index < c->count() &&
               c->itemText(index).compare(ToQString(text), Qt::CaseInsensitive) <= 0)
            ++index;
    }
    InsertItem(index, text);
    return index;
}

void TCustomComboBox::InsertItem(int index, const WideString& text) {
    QComboBox* c = Combo(this);
    // Inserting into an empty QComboBox selects the new item. Restoring -1 keeps "no selection"
    // when there was none before.
    int selected = c->currentIndex();
    settingText_ = true;
    c->insertItem(index, ToQString(text));
    // A list box keeps "no selection" when items come.
    if (selected < 0)
        c->setCurrentIndex(-1);
    settingText_ = false;
}

void TCustomComboBox::SetItem(int index, const WideString& text) {
    settingText_ = true;
    Combo(this)->setItemText(index, ToQString(text));
    settingText_ = false;
}

void TCustomComboBox::DeleteItem(int index) {
    settingText_ = true;
    Combo(this)->removeItem(index);
    settingText_ = false;
}

void TCustomComboBox::ClearItems() {
    settingText_ = true;
    Combo(this)->clear();
    settingText_ = false;
}

void TCustomComboBox::AssignItems(const TCustomComboBox& other) {
    // Without this check, ClearItems would empty the source before it is copied.
    if (&other == this)
        return;
    ClearItems();
    // InsertItem is used so the source order is kept even when this box is sorted.
    for (int i = 0; i < other.ItemCount(); ++i)
        InsertItem(i, other.Item(i));
}

int TCustomComboBox::IndexOfItem(const WideString& text) const {
    return Combo(this)->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int TCustomComboBox::ItemIndex() const { return Combo(this)->currentIndex(); }

void TCustomComboBox::SetItemIndex(int index) {
    settingText_ = true;
    // An index at or past the item count becomes -1, which means no selection.
    Combo(this)->setCurrentIndex(index >= ItemCount() ? -1 : index);
    settingText_ = false;
}

bool TCustomComboBox::DroppedDown() const { return Combo(this)->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool on) {
    if (on)
        Combo(this)->showPopup();
    else
        Combo(this)->hidePopup();
}

void TCustomComboBox::PaintItem(QPainter* painter, int index, const TRect& rect,
                                TOwnerDrawState state) {
    // The canvas must be the widget canvas so it can paint on Qt's painter. Defaults are set
    // first, and a selected item gets the highlight colours before DrawItem runs.
    auto* canvas = static_cast<internal::TWidgetCanvas*>(Canvas());
    canvas->BeginPaint(painter);
    canvas->Font = *Font();
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = Color();
    canvas->Pen.Color = clBlack;
    if (state & odSelected) {
        canvas->Brush.Color = clHighlight;
        canvas->Font.SetColor(clHighlightText);
    }
    Events::Guard([&] { DrawItem(index, rect, state); });
    canvas->EndPaint();
}

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    // OnDrawItem takes over drawing entirely. The default fills the rect and draws the item text 2
    // pixels in; index -1, an empty field, is only filled.
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    TCanvas* c = Canvas();
    c->FillRect(rect);
    if (index >= 0)
        c->TextOut(rect.left + 2, rect.top, Item(index));
}

// The closed box of an owner-drawn style: its field is drawn as an item.
void TCustomComboBox::Paint() {
    // Only owner-drawn styles paint here. The field rect comes from the Qt style, and a focused
    // box draws its current item as selected.
    if (!OwnerDrawn())
        return;
    QComboBox* c = Combo(this);
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    QRect field =
        c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
    TOwnerDrawState state = odComboBoxEdit;
    if (Focused())
        state |= odSelected | odFocused;
    if (!Enabled())
        state |= odDisabled;
    QPainter painter(c);
    PaintItem(&painter, ItemIndex(),
              Rect(field.left(), field.top(), field.right() + 1, field.bottom() + 1), state);
}

void TCustomComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select() {
    // Without OnSelect, a choice from the list reaches OnChange through Change.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

WideString TCustomComboBox::GetText() const { return FromQString(Combo(this)->currentText()); }

void TCustomComboBox::SetTextValue(const WideString& text) {
    QComboBox* c = Combo(this);
    settingText_ = true;
    // An editable box takes the text as typed. Otherwise the exact, case-sensitive match is
    // selected, or -1 when no item matches.
    if (c->isEditable())
        c->setEditText(ToQString(text));
    else
        c->setCurrentIndex(IndexOfItem(text));
    settingText_ = false;
}

void TCustomComboBox::ApplyPalette() {
    TWinControl::ApplyPalette();
    SetBaseColor(Handle(), Color());
}

// ---------------------------------------------------------------- group box

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
    SetBounds(0, 0, 185, 105);
}

// The client area starts one text row lower and is inset 2 pixels. For example, text height 16
// turns (0,0,185,105) into (2,18,183,103).
void TCustomGroupBox::AdjustClientRect(TRect& rect) const {
    TCanvas* c = const_cast<TCustomGroupBox*>(this)->Canvas();
    c->Font = *Font();
    rect.top += c->TextHeight(u"0");
    InflateRect(rect, -2, -2);
}

void TCustomGroupBox::Paint() {
    TCanvas* c = Canvas();
    c->Font = *Font();
    int h = c->TextHeight(u"0");
    // The frame is drawn twice, in highlight and then in shadow offset by one pixel, for an etched
    // edge. Its top sits at half the text height so the caption crosses it.
    TRect r = Rect(1, h / 2, Width(), Height());
    c->Brush.Style = bsSolid;
    c->Brush.Color = clBtnHighlight;
    c->FrameRect(r);
    OffsetRect(r, -1, -1);
    c->Brush.Color = clBtnShadow;
    c->FrameRect(r);
    WideString caption = Caption();
    if (!caption.empty()) {
        // The caption is drawn with the control colour as its brush, so it covers the frame line
        // behind it.
        c->Brush.Color = Color();
        c->TextOut(8, 0, caption);
    }
}

} // namespace platform
