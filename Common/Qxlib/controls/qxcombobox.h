#pragma once
// A drop-down list whose items each carry an integer value: dialogs fill it
// with (value, text) pairs and read or set the selection by value, never by
// position. The items are drawn by the control (owner-drawn), each text shown
// with its CR-LF pairs as " / ".

#include "Common/Qxlib/controls/qxtoolkit.h"
#include "platform/gui/stdctrls.h"

#include <optional>
#include <vector>

// The values of a box's items, in item order; an item added through the base
// list carries none and is never found by value.
using TQXItemValues = std::vector<std::optional<int>>;
// The position of the first (or last) item carrying the value; -1 when none.
int FirstIndexOfValue(const TQXItemValues& values, int value);
int LastIndexOfValue(const TQXItemValues& values, int value);

class TQXComboBox : public platform::TCustomComboBox, public TQXDBIndexed {
public:
    explicit TQXComboBox(platform::TComponent* owner);

    // Replaces the text of the first item carrying the value, or appends a new
    // item with the value (selected when it is the only one).
    void SetItem(int value, const WideString& text);
    // The value of the selected item; 0 without a selection or a value.
    int GetValue() const;
    // Selects the last item carrying the value, or the first item when none.
    void SetValue(int value);
    // The text of the first item carrying the value; empty when none.
    WideString GetText(int value) const;
    // The value at a position; 0 for a negative position or one without value.
    int GetValueByIndex(int position) const;
    // The value of the last item whose shown text equals the text; 0 when none.
    int GetValueForText(const WideString& text) const;
    void ClearItems();
    // The other box's texts and values; the selection is not copied.
    void CopyItems(const TQXComboBox* other);
    // Every occurrence of find replaced; the inserted text is not searched again.
    static WideString Replace(const WideString& text, const WideString& find,
                              const WideString& with);

    void SetEnabled(bool enabled) override;

    const TQXItemValues& Values() const { return values_; }

protected:
    void DrawItem(int index, const platform::TRect& rect, platform::TOwnerDrawState state) override;

private:
    TQXItemValues values_;
};

// The item text as the box shows it: every CR-LF pair as " / ".
WideString ComboItemText(const WideString& text);
