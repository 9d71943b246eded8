#pragma once
// The standard controls: buttons, check boxes, radio buttons, single- and
// multi-line edits, combo boxes, labels and group boxes.

#include "platform/gui/controls.h"

class QPainter;

namespace platform {

// Buttons, check boxes and radio buttons: Click comes from the control's own
// press (mouse or keyboard), not from every mouse release.
class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* owner) : TWinControl(owner) {}

protected:
    bool ClickOnMouseUp() const override { return false; }
};

// A push button. Its modal result is given to the form before OnClick runs.
// Enter presses the default button (or the focused one), Esc the cancel one.
class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* owner);

    bool Default() const { return default_; }
    void SetDefault(bool on) { default_ = on; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on) { cancel_ = on; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    void Click() override;

protected:
    // For the picture buttons: a widget made by the derived class.
    TButton(TComponent* owner, QWidget* widget);
    WideString GetText() const override;
    void SetTextValue(const WideString& text) override;

private:
    void Init(QWidget* widget);
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box: OnClick runs whenever the state changes, also from code.
class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* owner);
    bool Checked() const { return State() == cbChecked; }
    void SetChecked(bool on) { SetState(on ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const;
    void SetState(TCheckBoxState state);
    bool AllowGrayed() const;
    void SetAllowGrayed(bool on);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);

protected:
    WideString GetText() const override;
    void SetTextValue(const WideString& text) override;

private:
    TAlignment alignment_ = taRightJustify;
};

// A radio button: the buttons of one parent exclude each other; OnClick runs
// when it becomes checked.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* owner);
    bool Checked() const;
    void SetChecked(bool on);

protected:
    WideString GetText() const override;
    void SetTextValue(const WideString& text) override;
};

// A single-line edit.
class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);

    int MaxLength() const;
    void SetMaxLength(int length); // 0: no limit
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool on) { autoSelect_ = on; }
    char16_t PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char16_t c);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);

    // Selection and caret: positions count UTF-16 units from 0.
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    void SetSelLength(int length);
    WideString SelText() const;
    void SetSelText(const WideString& text);
    void SelectAll();
    void Clear() { SetText(WideString()); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    TNotifyEvent OnChange;

protected:
    // Raised after every change of the text, typed or set.
    virtual void Change();
    void DoEnter() override;
    WideString GetText() const override;
    void SetTextValue(const WideString& text) override;
    void ApplyPalette() override;

private:
    bool autoSelect_ = true;
    char16_t passwordChar_ = 0;
    TBorderStyle borderStyle_ = bsSingle;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

// A static text painted by the layer: alignment, vertical layout, word wrap,
// CR-LF line breaks, and "&" marking the accelerator ("&&" shows "&").
class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);

    // The text as shown (accelerator marks removed).
    WideString DisplayText() const;
    // The number of lines the text takes in the label's font at that width:
    // its line breaks, and with word wrap the lines that wrapping adds.
    int LineCount(int width);

protected:
    void Paint() override;
    void SetTextValue(const WideString& text) override;
    void FontChanged() override;
    // Draws the text in the rectangle (the label's painting, reusable).
    virtual void DoDrawText(TRect& rect);
    void AdjustBounds();

private:
    std::vector<WideString> Lines(int width);
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool showAccelChar_ = true;
};

class TLabel : public TCustomLabel {
public:
    explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

} // namespace platform

namespace platform {

// A multi-line edit. Its text separates lines with CR-LF.
class TCustomMemo : public TWinControl {
public:
    explicit TCustomMemo(TComponent* owner);

    bool ReadOnly() const;
    void SetReadOnly(bool on);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool on) { wantReturns_ = on; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool on) { wantTabs_ = on; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);

    int LineCount() const;
    WideString Line(int index) const;
    int SelStart() const;
    void SetSelStart(int pos);
    void SelectAll();
    void Clear() { SetText(WideString()); }

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    WideString GetText() const override;
    void SetTextValue(const WideString& text) override;
    bool WantsKey(uint16_t key, TShiftState shift) const override;
    void ApplyPalette() override;

private:
    int maxLength_ = 0;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
    bool wantReturns_ = true, wantTabs_ = false;
    TAlignment alignment_ = taLeftJustify;
    TBorderStyle borderStyle_ = bsSingle;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

enum TOwnerDrawStateFlag : uint16_t {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16,
    odDefault = 32,
    odComboBoxEdit = 0x1000,
};
using TOwnerDrawState = uint16_t;

class TCustomComboBox;
using TDrawItemEvent =
    std::function<void(TObject* control, int index, const TRect& rect, TOwnerDrawState state)>;

// A combo box: a list of texts, the selected index, an editable field for the
// drop-down style; owner-drawn styles draw every item (and the closed box's
// field) through DrawItem on the control's canvas.
class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int h);
    int DropDownCount() const;
    void SetDropDownCount(int n);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }
    int MaxLength() const;
    void SetMaxLength(int n);

    // The items.
    int ItemCount() const;
    WideString Item(int index) const;
    int AddItem(const WideString& text);
    void InsertItem(int index, const WideString& text);
    void SetItem(int index, const WideString& text);
    void DeleteItem(int index);
    void ClearItems();
    void AssignItems(const TCustomComboBox& other);
    int IndexOfItem(const WideString& text) const;

    int ItemIndex() const;
    void SetItemIndex(int index);
    bool DroppedDown() const;
    void SetDroppedDown(bool on);

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;

protected:
    // Draws one item of an owner-drawn box; the default fills the rectangle
    // and writes the item's text, then raises OnDrawItem.
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    virtual void Change();
    virtual void Select();
    WideString GetText() const override;
    void SetTextValue(const WideString& text) override;
    void Paint() override;
    void ApplyPalette() override;

private:
    friend class ComboDelegate;
    void PaintItem(QPainter* painter, int index, const TRect& rect, TOwnerDrawState state);
    bool OwnerDrawn() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
    TComboBoxStyle style_ = csDropDown;
    int itemHeight_ = 16;
    bool sorted_ = false;
    bool settingText_ = false;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

// A group box: a frame with the caption in its top edge; children are placed
// inside the frame.
class TCustomGroupBox : public TCustomControl {
public:
    explicit TCustomGroupBox(TComponent* owner);

protected:
    void Paint() override;
    void AdjustClientRect(TRect& rect) const override;
    bool FocusOnClick() const override { return false; }
};

class TGroupBox : public TCustomGroupBox {
public:
    explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
};

// A static text (the label painting without automatic size).
// A static text: a label whose text wraps at word boundaries whatever its
// alignment, as a Windows static control's does, so that a long line is
// never cut at the control's edges.
class TStaticText : public TCustomLabel {
public:
    explicit TStaticText(TComponent* owner) : TCustomLabel(owner) {
        SetAutoSize(false);
        SetWordWrap(true);
    }
};

} // namespace platform
