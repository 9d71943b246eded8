/*
 * Keeps a vector of optional values beside the base list's items, so item i carries values_[i].
 * SetItem appends or renames by value, the selection is read and set through that vector, and
 * clearing and copying keep both sides in step. The vector can be shorter than the item list when
 * items came through the base, which is why every lookup also checks ItemCount. Items are painted
 * in system colours before any user handler runs.
 */
#include "Common/Qxlib/controls/qxcombobox.h"

#include <algorithm>

using namespace platform;

WideString ComboItemText(const WideString& text) {
    return TQXComboBox::Replace(text, u"\r\n", u" / ");
}

int FirstIndexOfValue(const TQXItemValues& values, int value) {
    const auto it = std::find(values.begin(), values.end(), std::optional<int>(value));
    return it != values.end() ? static_cast<int>(it - values.begin()) : -1;
}

int LastIndexOfValue(const TQXItemValues& values, int value) {
    const auto it = std::find(values.rbegin(), values.rend(), std::optional<int>(value));
    // rend() - it counts from the far end past the match. For values {1, 2, 1} and value 1, it
    // points at the last element, rend() - it is 3, and the index is 2.
    return it != values.rend() ? static_cast<int>(values.rend() - it) - 1 : -1;
}

TQXComboBox::TQXComboBox(TComponent* owner) : TCustomComboBox(owner) {
    SetItemHeight(15);
    // The owner-drawn style routes painting through DrawItem. Leaving the list unsorted keeps item
    // positions aligned with values_, which sorting would not reorder.
    SetStyle(csOwnerDrawFixed);
    SetSorted(false);
    SetDropDownCount(8);
    SetInputLook(this, true);
}

void TQXComboBox::SetItem(int value, const WideString& text) {
    const WideString shown = ComboItemText(text);
    const int found = FirstIndexOfValue(values_, value);
    // values_ can hold entries past ItemCount. Such an index counts as not found, and a new item
    // is appended instead.
    if (found >= 0 && found < ItemCount()) {
        TCustomComboBox::SetItem(found, shown);
        return;
    }
    // Items added through the base carry no value: the new one goes after them.
    values_.resize(ItemCount());
    AddItem(shown);
    // After the resize, values_ has ItemCount() - 1 entries, so this value lands at the new item's
    // index. The resize also dropped any values past the old count.
    values_.push_back(value);
    if (ItemCount() == 1)
        SetItemIndex(0);
}

int TQXComboBox::GetValue() const { return GetValueByIndex(ItemIndex()); }

void TQXComboBox::SetValue(int value) {
    if (ItemCount() == 0)
        return;
    // Takes the last match, where SetItem and GetText take the first. An unknown value selects
    // item 0 rather than leaving no selection.
    const int found = LastIndexOfValue(values_, value);
    SetItemIndex(found >= 0 && found < ItemCount() ? found : 0);
}

WideString TQXComboBox::GetText(int value) const {
    const int found = FirstIndexOfValue(values_, value);
    return found >= 0 ? Item(found) : WideString();
}

int TQXComboBox::GetValueByIndex(int position) const {
    // values_ may be shorter than the list or empty, so both bounds are checked. ItemIndex -1
    // without a selection gives 0.
    if (position < 0 || position >= static_cast<int>(values_.size()) || position >= ItemCount())
        return 0;
    return values_[position].value_or(0);
}

int TQXComboBox::GetValueForText(const WideString& text) const {
    // The scan runs backward, so the last equal text wins. It compares shown texts, so a text
    // containing CR-LF never matches an item set through SetItem.
    for (int i = ItemCount() - 1; i >= 0; --i)
        if (Item(i) == text)
            return GetValueByIndex(i);
    return 0;
}

void TQXComboBox::ClearItems() {
    TCustomComboBox::ClearItems();
    // Both sides are cleared together, so positions realign from zero.
    values_.clear();
}

void TQXComboBox::CopyItems(const TQXComboBox* other) {
    if (!other || other == this)
        return;
    // The texts come through the base and then the values, so the two correspond index for index.
    AssignItems(*other);
    values_ = other->values_;
}

WideString TQXComboBox::Replace(const WideString& text, const WideString& find,
                                const WideString& with) {
    // An empty find would match at the same position forever without advancing, so the text is
    // returned unchanged.
    if (find.empty())
        return text;
    WideString out;
    size_t from = 0;
    // from moves past each match. For "a\r\nb" with find CR-LF and with " / ", the loop appends
    // "a" and " / ", then the tail appends "b".
    for (size_t at; (at = text.find(find, from)) != WideString::npos; from = at + find.size())
        out.append(text, from, at - from).append(with);
    return out.append(text, from, WideString::npos);
}

void TQXComboBox::SetEnabled(bool enabled) {
    TCustomComboBox::SetEnabled(enabled);
    // The toolkit look is reapplied after the base has changed the state, so it follows the new
    // Enabled value.
    ApplyEnabledLook(this, true);
}

void TQXComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    TCanvas* c = Canvas();
    c->Brush.Style = bsSolid;
    // A disabled box paints every item in button face, selected or not.
    if (!Enabled()) {
        c->Brush.Color = clBtnFace;
        c->Font.SetColor(clWindowText);
    } else if (state & odSelected) {
        c->Brush.Color = clActiveCaption;
        c->Font.SetColor(clCaptionText);
    } else {
        c->Brush.Color = clWindow;
        c->Font.SetColor(clWindowText);
    }
    // The text sits one pixel inside the rectangle. A negative index draws an empty text over the
    // brush.
    c->TextRect(rect, rect.left + 1, rect.top + 1, index >= 0 ? Item(index) : WideString());
    // The user handler runs after the default drawing, so it can paint over it.
    if (OnDrawItem)
        OnDrawItem(this, index, rect, state);
}
