#include "Common/Qxlib/controls/qxcombobox.h"

#include "tests/Common/Qxlib/controls/control_fixture.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(ComboBox, ValuesCarriedByTheItems) {
    ControlForm<TQXComboBox> f;
    TQXComboBox* box = f.control;
    EXPECT_EQ(box->GetValue(), 0); // empty, no selection
    box->SetValue(3);              // nothing to select
    EXPECT_EQ(box->ItemIndex(), -1);

    box->SetItem(3, u"A");
    box->SetItem(5, u"B");
    EXPECT_EQ(box->ItemCount(), 2);
    EXPECT_EQ(box->ItemIndex(), 0); // the first item added is selected
    EXPECT_EQ(box->GetValue(), 3);

    // The same value replaces the text; CR-LF shows as " / ".
    box->SetItem(5, u"one\r\ntwo");
    EXPECT_EQ(box->ItemCount(), 2);
    EXPECT_EQ(box->Item(1), u"one / two");
    EXPECT_EQ(box->GetValueForText(u"one / two"), 5);
    EXPECT_EQ(box->GetValueForText(u"one\r\ntwo"), 0);
    EXPECT_EQ(box->GetText(5), u"one / two");
    EXPECT_EQ(box->ItemIndex(), 0); // later items leave the selection alone

    // A value no item carries selects the first item.
    box->SetValue(5);
    EXPECT_EQ(box->GetValue(), 5);
    box->SetValue(7);
    EXPECT_EQ(box->ItemIndex(), 0);
    EXPECT_EQ(box->GetValue(), 3);
    EXPECT_EQ(box->GetText(7), u"");

    box->ClearItems();
    EXPECT_EQ(box->ItemCount(), 0);
    EXPECT_EQ(box->GetValue(), 0);
    EXPECT_TRUE(box->Values().empty());
}

// With two items carrying one value, selecting by value takes the later one
// and the text of a value is the earlier one's; an item added through the
// base list carries no value at all.
TEST(ComboBox, DuplicateValuesAndItemsWithoutValue) {
    const TQXItemValues values = {1, 9, std::nullopt, 2, 9, 0};
    EXPECT_EQ(FirstIndexOfValue(values, 9), 1);
    EXPECT_EQ(LastIndexOfValue(values, 9), 4);
    EXPECT_EQ(FirstIndexOfValue(values, 0), 5); // the valueless item is no 0
    EXPECT_EQ(LastIndexOfValue(values, 7), -1);

    ControlForm<TQXComboBox> f;
    TQXComboBox* box = f.control;
    box->SetItem(1, u"first");
    box->AddItem(u"no value");
    box->SetItem(0, u"zero");
    box->SetItem(2, u"same");
    box->SetItem(3, u"same");
    ASSERT_EQ(box->ItemCount(), 5);
    EXPECT_EQ(box->Item(2), u"zero"); // appended, not put over the valueless item
    EXPECT_EQ(box->GetValueByIndex(1), 0);
    EXPECT_EQ(box->GetValueByIndex(2), 0);
    EXPECT_EQ(box->GetValueByIndex(-1), 0);
    EXPECT_EQ(box->GetValueByIndex(5), 0);
    box->SetValue(0);
    EXPECT_EQ(box->ItemIndex(), 2);
    // Two items with the same text: the last one's value.
    EXPECT_EQ(box->GetValueForText(u"same"), 3);

    // Copying takes texts and values, not the selection.
    TQXComboBox* other = new TQXComboBox(f.form.get());
    other->SetItem(7, u"x");
    other->CopyItems(box);
    EXPECT_EQ(other->ItemCount(), 5);
    EXPECT_EQ(other->Values(), box->Values());
    EXPECT_EQ(other->ItemIndex(), -1); // the items were replaced, no selection came along
    other->CopyItems(other);
    EXPECT_EQ(other->ItemCount(), 5);
}

TEST(ComboBox, ReplaceDoesNotSearchTheInsertedText) {
    EXPECT_EQ(TQXComboBox::Replace(u"aabb", u"ab", u""), u"ab");
    EXPECT_EQ(TQXComboBox::Replace(u"a\r\nb\r\nc", u"\r\n", u" / "), u"a / b / c");
    EXPECT_EQ(TQXComboBox::Replace(u"abc", u"", u"x"), u"abc");
}

TEST(ComboBox, LookAndOwnerDrawing) {
    ControlForm<TQXComboBox> f;
    TQXComboBox* box = f.control;
    EXPECT_EQ(box->Style(), csOwnerDrawFixed);
    EXPECT_EQ(box->ItemHeight(), 15);
    EXPECT_EQ(box->DropDownCount(), 8);
    EXPECT_EQ(box->Font()->Name(), "Microsoft Sans Serif");
    EXPECT_EQ(box->Color(), clWindow);
    box->SetEnabled(false);
    EXPECT_EQ(box->Color(), clBtnFace);
    box->SetEnabled(true);
    EXPECT_EQ(box->Color(), clWindow);

    // Each item is drawn by the box, then OnDrawItem may draw over it.
    box->SetItem(1, u"one");
    std::vector<int> drawn;
    box->OnDrawItem = [&](TObject*, int index, const TRect&, TOwnerDrawState) {
        drawn.push_back(index);
    };
    guitest::Grab(box);
    EXPECT_FALSE(drawn.empty());
}
