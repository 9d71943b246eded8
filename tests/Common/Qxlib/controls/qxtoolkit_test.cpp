/*
 * Tests the shared behaviour of the toolkit's controls: the binding-key limit, font and look that
 * each control type takes, and a few per-type defaults. The two template helpers run the same
 * checks on a fresh form for each control type listed in the tests. CheckDBIndex also covers the
 * labels and buttons, while CheckInputLook covers only the input controls.
 */
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxcomboboxtext.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxmemo.h"
#include "Common/Qxlib/controls/qxradiobutton.h"

#include "tests/Common/Qxlib/controls/control_fixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The binding key of any control of the toolkit.
template <typename Control> void CheckDBIndex() {
    // Collects the messages shown during the check, so the refusal of a too-long key can be
    // counted and read.
    guitest::ScriptedDialogs dialogs;
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    auto* c = new Control(form.get());
    const AnsiString longest(32, 'k');
    // A shorter key is set first, so that setting the 32-character key is a real change and not a
    // no-op.
    c->SetDBIndex("RANKING_MAX_PAGE");
    c->SetDBIndex(longest);
    EXPECT_EQ(c->DBIndex(), longest);
    EXPECT_TRUE(dialogs.messages.empty());
    // At 33 characters the key is refused: the 32-character value stays and exactly one message is
    // shown.
    c->SetDBIndex(longest + "x");
    EXPECT_EQ(c->DBIndex(), longest);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, u"setdbindex : value not permit");
    EXPECT_EQ(c->Font()->Name(), "Microsoft Sans Serif");
    EXPECT_EQ(c->Font()->Height(), -11);
    EXPECT_FALSE(c->ParentFont());
}

// The look every input control takes: its own 3-D frame and the toolkit's
// font, on the window colour while enabled.
template <typename Control> void CheckInputLook() {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    // The form has 3-D turned off, so a control that still shows Ctl3D true proves it does not
    // take the parent's setting.
    form->SetCtl3D(false);
    auto* c = new Control(form.get());
    // Parenting the control is what would let parent settings apply; the checks below run after
    // it.
    c->SetParent(form.get());
    EXPECT_TRUE(c->Ctl3D());
    EXPECT_FALSE(c->ParentCtl3D());
    EXPECT_EQ(c->Font()->Name(), "Microsoft Sans Serif");
    EXPECT_EQ(c->Color(), clWindow);
}

} // namespace

TEST(Toolkit, InputControlsTakeTheirOwnLook) {
    CheckInputLook<TQXEditAlpha>();
    CheckInputLook<TQXComboBox>();
    CheckInputLook<TQXComboBoxText>();
    CheckInputLook<TQXMemo>();
}

TEST(Toolkit, BindingKeyOfAtMost32Characters) {
    CheckDBIndex<TQXEditAlpha>();
    CheckDBIndex<TQXComboBox>();
    CheckDBIndex<TQXComboBoxText>();
    CheckDBIndex<TQXCheckBox>();
    CheckDBIndex<TQXRadioButton>();
    CheckDBIndex<TQXLabel>();
}

TEST(Toolkit, EditsLookDisabled) {
    ControlForm<TQXEditAlpha> f;
    EXPECT_EQ(f.control->Width(), 180);
    EXPECT_EQ(f.control->Color(), clWindow);
    // Disabling switches the colour to clBtnFace, and enabling brings back clWindow.
    f.control->SetEnabled(false);
    EXPECT_EQ(f.control->Color(), clBtnFace);
    f.control->SetEnabled(true);
    EXPECT_EQ(f.control->Color(), clWindow);
}

TEST(Toolkit, ComboBoxTextIsEditable) {
    ControlForm<TQXComboBoxText> f;
    EXPECT_EQ(f.control->Style(), csDropDown);
    f.control->AddItem(u"Chamonix");
    // The text is not an item of the list and is still kept, since the style is the editable
    // drop-down.
    f.control->SetText(u"Cham");
    EXPECT_EQ(f.control->Text(), u"Cham");
}

TEST(Toolkit, LabelIsTransparent) {
    ControlForm<TQXLabel> f;
    EXPECT_TRUE(f.control->Transparent());
    EXPECT_FALSE(f.control->ParentColor());
    EXPECT_EQ(f.control->Color(), clBtnFace);
    ControlForm<TQXRadioButton> r;
    EXPECT_EQ(r.control->DBValue, 0);
}
