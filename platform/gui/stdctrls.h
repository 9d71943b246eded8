#pragma once
// The standard controls: buttons, check boxes, radio buttons, single- and
// multi-line edits, combo boxes, labels and group boxes.

#include "platform/gui/controls.h"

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
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool on);
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool on) { parentCtl3D_ = on; }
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
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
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
