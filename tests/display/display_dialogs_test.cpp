// The parameters dialogs of the text, shape and image modules, run modally on
// real modules of a display window as the operator uses them: every change
// reaches the module at once and stays whatever closes the dialog, filling
// writes nothing, and the boxes offer the mediator's content keys.

#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxcomboboxtext.h"
#include "Common/Qxlib/controls/qxeditalpha.h"
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditfont.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxgroupbox.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "display/dialogdisplaybitmap.h"
#include "display/dialogdisplayshape.h"
#include "display/dialogdisplaytext.h"
#include "display/displaybitmap.h"
#include "display/displayshape.h"
#include "display/displaytext.h"
#include "Common/Qxlib/utils/gui/qxlibpictures.h"
#include "tests/display/display_fixture.h"
#include "tests/support/current_folder_guard.h"
#include "tests/support/gui/gui_test_support.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::TCustomForm;
using platform::VK_BACK;
using platform::VK_DOWN;
using platform::VK_ESCAPE;
using platform::VK_UP;

// Each test drives a module's parameters dialog through a modal hook. Edit registers a callback
// with guitest::OnNextModal and then calls the module's EditParameters. The callback casts the
// shown form to the expected dialog type, runs the test's operator actions, and closes the dialog
// in one of the three Closing ways. Colour and font choices are answers queued in a scripted
// dialogs object, which the edit's button takes up when clicked. Most tests check the module both
// while the dialog is open and after it closes, and some read window pixels to see a change on
// screen.
enum class Closing { Ok, Esc, CloseBox };

// The fixture uses the form, folder and mediator guard of DisplayTest. Its members hold the
// working folder, the queued colour and font answers, and the editors it displaced, for the
// lifetime of each test.
class ModuleDialogsTest : public DisplayTest {
protected:
    // inFolder is built from the fixture folder's path, which the image tests rely on when they
    // type bare names such as logo.bmp. The 400 x 300 white client area is the background that
    // pixel checks compare against.
    ModuleDialogsTest() : inFolder(folder.Path()) {
        // The value SetDisplayModuleEditor returns is kept for each kind, so the destructor can
        // put back exactly these three editors.
        for (int kind : {dmkText, dmkShape, dmkImage})
            previous[kind] = SetDisplayModuleEditor(kind, {});
        // This runs after the editors are cleared, so its registrations are the ones in force when
        // EditParameters runs.
        RegisterDisplayModuleDialogs();
        form->SetClientWidth(400);
        form->SetClientHeight(300);
        form->SetColor(clWhite);
    }
    // Each saved editor is restored, including an empty one, so later tests see the setup that
    // existed before this fixture.
    ~ModuleDialogsTest() override {
        for (auto& [kind, editor] : previous)
            SetDisplayModuleEditor(kind, editor);
    }

    // Ok clicks the first TQXButton found among the dialog's components. If there is none, a
    // non-fatal failure is recorded and the dialog is left open.
    static void Close(TCustomForm* dialog, Closing how) {
        switch (how) {
        case Closing::Ok:
            for (int i = 0; i < dialog->ComponentCount(); ++i)
                if (auto* button = dynamic_cast<TQXButton*>(dialog->Components(i))) {
                    button->Click();
                    return;
                }
            ADD_FAILURE() << "no Ok button";
            return;
        case Closing::Esc: {
            // Pending events are processed first so that ActiveControl reflects the settled focus.
            // Escape goes to that control, or to the dialog itself when nothing has focus.
            guitest::ProcessEvents();
            platform::TWinControl* target =
                dialog->ActiveControl() ? dialog->ActiveControl() : dialog;
            guitest::PressKey(target, VK_ESCAPE);
            return;
        }
        case Closing::CloseBox:
            guitest::ClickCloseBox(dialog);
            return;
        }
    }

    // Opens the module's dialog, acts on it as the operator, then closes it.
    template <typename D>
    void Edit(TDisplayModule* module, const std::function<void(D&)>& act,
              Closing how = Closing::Esc) {
        // ran stays false if the hook never fires or the shown form is not a D, so the final check
        // catches both a dialog that did not open and one of the wrong type.
        bool ran = false;
        // The hook is set before EditParameters because its callback runs while the dialog is
        // shown modally. It closes the dialog even after a failed cast, so the test cannot stay
        // stuck in the modal loop.
        guitest::OnNextModal([&](TCustomForm* shown) {
            auto* dialog = dynamic_cast<D*>(shown);
            EXPECT_NE(dialog, nullptr);
            if (dialog) {
                act(*dialog);
                ran = true;
            }
            Close(shown, how);
        });
        module->EditParameters();
        EXPECT_TRUE(ran);
    }

    // Picks the entry that carries the value with the arrow keys, as the
    // operator does (each step is a selection of its own).
    static void Pick(TQXComboBox* box, int value) {
        // FirstIndexOfValue turns the value into a row of Values. In the text dialog's CBData
        // (Fixed text, User text, TITLE 1, RUNNING TIME), value 12 is row 3, reached by three Down
        // presses from row 0.
        const int target = FirstIndexOfValue(box->Values(), value);
        // An ASSERT in this helper ends only Pick, not the calling test, which keeps running with
        // the wrong selection.
        ASSERT_GE(target, 0) << "no entry " << value;
        // Each press moves one row. The cap of 100 ends the loops if a key stops moving the
        // selection, and the ASSERT below then reports the miss.
        for (int i = 0; i < 100 && box->ItemIndex() < target; ++i)
            guitest::PressKey(box, VK_DOWN);
        for (int i = 0; i < 100 && box->ItemIndex() > target; ++i)
            guitest::PressKey(box, VK_UP);
        ASSERT_EQ(box->ItemIndex(), target);
    }
    // Empties the field and types the text.
    static void Type(platform::TCustomEdit* edit, const WideString& text) {
        // The field is cleared so the typed text replaces the old value. Typing goes key by key,
        // so "-12" passes through "-" and "-1" and only the final value is checked.
        edit->SetText(u"");
        guitest::TypeText(edit, text);
    }

public:
    // These are public because row lambdas call them through a ModuleDialogsTest reference, and
    // protected members cannot be reached through a base-class reference from a derived test body.
    // The answer must be queued before the click at (5, 5) on the edit's button opens the scripted
    // dialog.
    void ChooseColor(TQXEditColor* edit, TColor color) {
        dialogs.colorAnswers.push_back(color);
        guitest::Click(edit->Button(), 5, 5);
    }
    // The font answer carries name, size and colour together, so one choice can change all three
    // on the module.
    void ChooseFont(TQXEditFont* edit, const char* name, int size, TColor color) {
        platform::TFont font;
        font.SetName(name);
        font.SetSize(size);
        font.SetColor(color);
        dialogs.fontAnswers.push_back(font);
        guitest::Click(edit->Button(), 5, 5);
    }

protected:
    // Returns the entry texts in display order, for comparing against expected lists.
    static std::vector<WideString> Items(const platform::TCustomComboBox* box) {
        std::vector<WideString> items;
        for (int i = 0; i < box->ItemCount(); ++i)
            items.push_back(box->Item(i));
        return items;
    }
    // The colour the window shows at a point.
    TColor Pixel(int x, int y) { return guitest::Grab(form.get()).Pixel(x, y); }

    // The yellow colour and "Title" caption are the starting values that
    // TheTextDialogStartsFromTheLabel reads back from the dialog.
    TDisplayText* NewText() {
        auto* text = AddModule(new TDisplayText());
        text->Label()->SetBounds(10, 20, 200, 30);
        text->Label()->SetCaption(u"Title");
        text->Label()->SetColor(clYellow);
        return text;
    }
    // The shape spans x 50..150 and y 60..100, so its centre is at (100, 80), which the fill
    // colour test samples.
    TDisplayShape* NewShape() {
        auto* shape = AddModule(new TDisplayShape());
        shape->Shape()->SetBounds(50, 60, 100, 40);
        return shape;
    }
    // The image area spans x 20..140 and y 30..120. The alignment test samples (25, 35) near its
    // top-left corner and (135, 115) near its bottom-right.
    TDisplayBitmap* NewImage() {
        auto* image = AddModule(new TDisplayBitmap());
        image->PaintBox()->SetBounds(20, 30, 120, 90);
        return image;
    }

    CurrentFolderGuard inFolder;
    guitest::ScriptedDialogs dialogs;
    // Keyed by module kind, this holds whatever editor was set before the fixture, possibly an
    // empty one.
    std::map<int, TDisplayModuleEditor> previous;
};

// The model holds odd values: negative and zero sizes, out-of-range fields, an unknown type and a
// missing picture. Saving before and after opening every dialog untouched must give the same file.
TEST_F(ModuleDialogsTest, OpeningAndClosingWithoutATouchLeavesTheModelAsItWas) {
    guitest::WriteTestImage(folder / u"logo.bmp", "bmp", 4, 4,
                            [](int, int) { return 0xFF00FF00u; });
    // Key 7 matches module 1's DISPLAY_TYPE=7, so that module fills its content box from a known
    // entry.
    mediatorGuard.Mediator().textKeys = {{7, u"CLOCK"}};
    mediatorGuard.Mediator().texts = {{7, u"12:00"}};
    const WideString path =
        WriteModel("[Parameters]\nWIDTH=400\nHEIGHT=300\nCOLOR=clBlack\nMODULE_COUNT=5\n"
                   "MODULE_1=1\nMODULE_2=1\nMODULE_3=2\nMODULE_4=3\nMODULE_5=3\n"
                   "[Module1]\nDISPLAY_TYPE=7\nCAPTION=12:00 \nLEFT=5\nTOP=6\nWIDTH=70\nHEIGHT=20\n"
                   "FONT=Verdana;14;clRed;0100\nCOLOR=$00FF8000\nALIGNMENT=1\n"
                   "[Module2]\nDISPLAY_TYPE=0\nCAPTION=Départ & arrivée\nLEFT=-5\nTOP=0\nWIDTH=0\n"
                   "HEIGHT=0\nFONT=Arial;8;clBlack;0000\nCOLOR=clWhite\nALIGNMENT=2\n"
                   "[Module3]\nLEFT=1\nTOP=2\nWIDTH=3\nHEIGHT=4\nCOLOR=clNavy\nPEN_COLOR=clRed\n"
                   "PEN_WIDTH=0\nVISIBLE=9\nSHAPE=2\n"
                   "[Module4]\nDISPLAY_TYPE=9999\nLEFT=0\nTOP=0\nWIDTH=10\nHEIGHT=10\nSTRETCH=1\n"
                   "ALIGN_HORZ=2\nALIGN_VERT=1\nPICTURE=logo.bmp\n"
                   "[Module5]\nDISPLAY_TYPE=0\nLEFT=0\nTOP=0\nWIDTH=10\nHEIGHT=10\nSTRETCH=0\n"
                   "ALIGN_HORZ=5\nALIGN_VERT=0\nPICTURE=missing.bmp\n");
    // The model is saved once right after loading, so the comparison does not depend on how the
    // loader rewrites the source text.
    ASSERT_TRUE(form->LoadModel(path, false));
    ASSERT_TRUE(form->SaveModel(folder / u"before.dis"));
    const std::string before = ReadModel(folder / u"before.dis");

    std::vector<WideString> captions;
    // Modules are addressed from 1. Odd ones close by Esc and even ones by the close box: modules
    // 1, 3 and 5 by Esc, and 2 and 4 by the close box.
    for (int i = 1; i <= ModuleCount(); ++i) {
        SCOPED_TRACE(i);
        bool shown = false;
        guitest::OnNextModal([&](TCustomForm* dialog) {
            shown = true;
            captions.push_back(dialog->Caption());
            Close(dialog, i % 2 ? Closing::Esc : Closing::CloseBox);
        });
        form->GetModuleList()->Get(i)->EditParameters();
        EXPECT_TRUE(shown);
    }
    ASSERT_TRUE(form->SaveModel(folder / u"after.dis"));
    EXPECT_EQ(ReadModel(folder / u"after.dis"), before);
    // Modules 1 and 2 are text, 3 is a shape and 4 and 5 are images, so the captions show each
    // module opening its own kind of dialog.
    EXPECT_EQ(captions,
              (std::vector<WideString>{u"Paramètres Texte", u"Paramètres Texte", u"Paramètres Fond",
                                       u"Paramètres Image", u"Paramètres Image"}));
    // Type 9999 is not an entry of the image type box, yet filling the dialog must not overwrite
    // it.
    EXPECT_EQ(Module<TDisplayBitmap>(4)->DisplayType, 9999);
}

// The same edit sequence runs on a text, a shape and an image module. Each step starts where the
// previous one ended, so every expected rect carries the earlier changes.
TEST_F(ModuleDialogsTest, PositionEditsAndTheirUpDownsMoveTheModuleAtEachStep) {
    struct Step {
        const char* what;
        std::function<void(TDialogDisplayModule&)> act;
        platform::TRect bounds; // from (10, 20, 100, 50)
    };
    // The up-downs pair QXUpDown1 with X, 2 with Y, 4 with width and 3 with height, as the
    // expected rects show. A click at y 3 hits the up arrow and one at Height() - 3 the down
    // arrow.
    const std::vector<Step> steps = {
        {"X typed", [](auto& d) { Type(d.EditX, u"35"); }, platform::Bounds(35, 20, 100, 50)},
        {"X up", [](auto& d) { guitest::Click(d.QXUpDown1, 5, 3); },
         platform::Bounds(36, 20, 100, 50)},
        {"X down twice",
         [](auto& d) {
             // From X = 36, two down steps give 34, and the rect must match after the whole step.
             guitest::Click(d.QXUpDown1, 5, d.QXUpDown1->Height() - 3);
             guitest::Click(d.QXUpDown1, 5, d.QXUpDown1->Height() - 3);
         },
         platform::Bounds(34, 20, 100, 50)},
        {"X negative", [](auto& d) { Type(d.EditX, u"-12"); }, platform::Bounds(-12, 20, 100, 50)},
        {"Y typed", [](auto& d) { Type(d.EditY, u"7"); }, platform::Bounds(-12, 7, 100, 50)},
        {"Y down", [](auto& d) { guitest::Click(d.QXUpDown2, 5, d.QXUpDown2->Height() - 3); },
         platform::Bounds(-12, 6, 100, 50)},
        {"width typed", [](auto& d) { Type(d.EditWidth, u"240"); },
         platform::Bounds(-12, 6, 240, 50)},
        {"width up", [](auto& d) { guitest::Click(d.QXUpDown4, 5, 3); },
         platform::Bounds(-12, 6, 241, 50)},
        {"height typed", [](auto& d) { Type(d.EditHeight, u"64"); },
         platform::Bounds(-12, 6, 241, 64)},
        {"height up", [](auto& d) { guitest::Click(d.QXUpDown3, 5, 3); },
         platform::Bounds(-12, 6, 241, 65)},
        {"height never below 0",
         [](auto& d) {
             // Height typed as 0 and then stepped down stays at 0, whereas the X field accepts
             // -12.
             Type(d.EditHeight, u"0");
             guitest::Click(d.QXUpDown3, 5, d.QXUpDown3->Height() - 3);
         },
         platform::Bounds(-12, 6, 241, 0)},
    };
    const std::vector<std::pair<const char*, TDisplayModule*>> modules = {
        {"text", NewText()}, {"shape", NewShape()}, {"image", NewImage()}};
    for (const auto& [kind, module] : modules) {
        SCOPED_TRACE(kind);
        // Each kind keeps its bounds on a different control, so the test picks the one that moves.
        platform::TControl* control = nullptr;
        if (auto* text = dynamic_cast<TDisplayText*>(module))
            control = text->Label();
        else if (auto* shape = dynamic_cast<TDisplayShape*>(module))
            control = shape->Shape();
        else
            control = dynamic_cast<TDisplayBitmap*>(module)->PaintBox();
        // Bounds are set before opening so the dialog fills its edits from (10, 20, 100, 50), as
        // the first four checks confirm.
        control->SetBounds(10, 20, 100, 50);
        Edit<TDialogDisplayModule>(module, [&](TDialogDisplayModule& dialog) {
            EXPECT_EQ(dialog.EditX->GetValue(), 10);
            EXPECT_EQ(dialog.EditY->GetValue(), 20);
            EXPECT_EQ(dialog.EditWidth->GetValue(), 100);
            EXPECT_EQ(dialog.EditHeight->GetValue(), 50);
            for (const Step& step : steps) {
                step.act(dialog);
                EXPECT_EQ(control->BoundsRect(), step.bounds) << step.what;
            }
        });
        // After Esc closes the dialog, the last step's rect is still on the control.
        EXPECT_EQ(control->BoundsRect(), steps.back().bounds);
    }
}

// Each row starts from a fresh text module. The module check runs both inside the dialog and after
// closing, so a change must be live and must also survive Esc.
TEST_F(ModuleDialogsTest, TextDialogWritesEachChangeIntoTheLabel) {
    mediatorGuard.Mediator().textKeys = {{12, u"RUNNING TIME"}, {5, u"TITLE 1"}};
    using Dialog = TDialogDisplayTextParameters;
    struct Row {
        const char* what;
        std::function<void(ModuleDialogsTest&, Dialog&)> act;
        // The module, while the dialog is open and after it closed.
        std::function<void(TDisplayText&)> module;
        // The dialog's own controls that follow the change.
        std::function<void(Dialog&)> dialog;
    };
    // CBAlign value 2 maps to taRightJustify and value 1 to taCenter.
    const std::vector<Row> rows = {
        {"right alignment",
         [](auto&, auto& d) { Pick(d.CBAlign, 2); },
         [](TDisplayText& t) { EXPECT_EQ(t.Label()->Alignment(), platform::taRightJustify); },
         {}},
        {"centred",
         [](auto&, auto& d) { Pick(d.CBAlign, 1); },
         [](TDisplayText& t) { EXPECT_EQ(t.Label()->Alignment(), platform::taCenter); },
         {}},
        {"background colour", [](auto& test, auto& d) { test.ChooseColor(d.EditBkColor, clLime); },
         [](TDisplayText& t) { EXPECT_EQ(t.Label()->Color(), clLime); },
         [](Dialog& d) { EXPECT_EQ(d.EditFont->ColorBk(), clLime); }},
        {"font", [](auto& test, auto& d) { test.ChooseFont(d.EditFont, "Verdana", 22, clBlue); },
         [](TDisplayText& t) {
             EXPECT_EQ(t.Label()->Font()->Name(), "Verdana");
             EXPECT_EQ(t.Label()->Font()->Size(), 22);
             EXPECT_EQ(t.Label()->Font()->Color(), clBlue);
             EXPECT_EQ(t.FontSize, 22);
         },
         [](Dialog& d) { EXPECT_EQ(d.EditFontColor->EditColor(), clBlue); }},
        {"font colour", [](auto& test, auto& d) { test.ChooseColor(d.EditFontColor, clRed); },
         [](TDisplayText& t) {
             // Changing only the colour must keep the size 14 set before opening, on the label
             // font and in FontSize alike.
             EXPECT_EQ(t.Label()->Font()->Color(), clRed);
             EXPECT_EQ(t.Label()->Font()->Size(), 14);
             EXPECT_EQ(t.FontSize, 14);
         },
         [](Dialog& d) { EXPECT_EQ(d.EditFont->GetEditFont()->Color(), clRed); }},
        {"content key",
         [](auto&, auto& d) { Pick(d.CBData, 12); },
         [](TDisplayText& t) { EXPECT_EQ(t.DisplayType, 12); },
         {}},
        {"user text",
         [](auto&, auto& d) { Pick(d.CBData, TDisplayText::UserTextType); },
         [](TDisplayText& t) { EXPECT_EQ(t.DisplayType, 1001); },
         {}},
        {"fixed text typed",
         [](auto&, auto& d) {
             // The caption must equal the text typed key by key, so each keystroke goes into the
             // label.
             d.EditText->SetText(u"");
             guitest::TypeText(d.EditText, u"Slalom");
         },
         [](TDisplayText& t) { EXPECT_EQ(t.Label()->Caption(), u"Slalom"); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TDisplayText* text = NewText();
        // Both sizes are set to 14 so that rows which leave the font alone can show it untouched.
        text->Label()->Font()->SetSize(14);
        text->FontSize = 14;
        Edit<Dialog>(text, [&](Dialog& dialog) {
            row.act(*this, dialog);
            row.module(*text);
            if (row.dialog)
                row.dialog(dialog);
        });
        // Checked again after Esc has closed the dialog, to show the change was kept.
        row.module(*text);
    }
}

TEST_F(ModuleDialogsTest, TheTextDialogStartsFromTheLabel) {
    mediatorGuard.Mediator().textKeys = {{12, u"RUNNING TIME"}, {5, u"TITLE 1"}};
    TDisplayText* text = NewText();
    text->Label()->SetAlignment(platform::taRightJustify);
    text->Label()->Font()->SetName("Courier New");
    text->Label()->Font()->SetColor(clMaroon);
    text->FontSize = 18;
    text->DisplayType = 5;
    Edit<TDialogDisplayTextParameters>(text, [&](TDialogDisplayTextParameters& d) {
        EXPECT_EQ(d.CBAlign->GetValue(), 2);
        EXPECT_EQ(d.EditBkColor->EditColor(), clYellow);
        EXPECT_EQ(d.EditFont->ColorBk(), clYellow);
        EXPECT_EQ(d.EditFont->GetEditFont()->Name(), "Courier New");
        // 18 comes from FontSize, since this test never sets the label font's size.
        EXPECT_EQ(d.EditFont->GetEditFont()->Size(), 18);
        EXPECT_EQ(d.EditFontColor->EditColor(), clMaroon);
        EXPECT_EQ(d.CBData->GetValue(), 5);
        // Two fixed entries come first, then the mediator keys in ascending key order: 5 (TITLE 1)
        // before 12 (RUNNING TIME), even though textKeys lists 12 first.
        EXPECT_EQ(Items(d.CBData), (std::vector<WideString>{u"Fixed text", u"User text", u"TITLE 1",
                                                            u"RUNNING TIME"}));
        EXPECT_EQ(d.EditText->Text(), u"Title");
        EXPECT_EQ(Items(d.CBAlign), (std::vector<WideString>{u"Gauche", u"Centre", u"Droite"}));
        EXPECT_EQ(d.LabelFont->Caption(), u"Police :");
        EXPECT_EQ(d.GBPosition->Caption(), u"Position");
    });
    // A key the mediator no longer offers shows the first entry and stays.
    text->DisplayType = 44;
    // Value 0 is the first entry, Fixed text. Opening and closing still leaves 44 in the module.
    Edit<TDialogDisplayTextParameters>(
        text, [](TDialogDisplayTextParameters& d) { EXPECT_EQ(d.CBData->GetValue(), 0); });
    EXPECT_EQ(text->DisplayType, 44);
}

// The label is at (10, 20) and 30 high, so (12, 45) is inside it. The point shows white when the
// label is transparent and yellow when it is opaque.
TEST_F(ModuleDialogsTest, TheTextLabelIsOpaqueAtItsNominalSizeWhileItsDialogIsOpen) {
    mediatorGuard.Mediator().texts = {{12, u"A rather long running text"}};
    TDisplayText* text = NewText();
    text->Label()->SetCaption(u"");
    text->DisplayType = 12;
    text->FontSize = 40;
    text->Label()->Font()->SetSize(40);
    text->RefreshContent(); // shrinks the label's font to fit
    const int shrunk = text->Label()->Font()->Size();
    ASSERT_LT(shrunk, 40);
    text->Label()->SetCaption(u""); // the pixels below show the background only
    EXPECT_TRUE(guitest::NearColor(Pixel(12, 45), clWhite));

    // With the dialog open the label drops transparency and returns to FontSize 40 rather than the
    // shrunk size.
    Edit<TDialogDisplayTextParameters>(text, [&](TDialogDisplayTextParameters&) {
        EXPECT_FALSE(text->Label()->Transparent());
        EXPECT_EQ(text->Label()->Font()->Size(), 40);
        EXPECT_TRUE(guitest::NearColor(Pixel(12, 45), clYellow));
    });
    // Closing puts transparency back, so the white background shows through again.
    EXPECT_TRUE(text->Label()->Transparent());
    EXPECT_TRUE(guitest::NearColor(Pixel(12, 45), clWhite));
}

// Starting at 6 the text fits. A chosen font of 40 must set FontSize, and the next refresh shrinks
// from 40, landing strictly between 6 and 40.
TEST_F(ModuleDialogsTest, AChosenFontRestartsTheShrinkFromItsSize) {
    mediatorGuard.Mediator().texts = {{12, u"A rather long running text"}};
    TDisplayText* text = NewText();
    text->DisplayType = 12;
    text->FontSize = 6;
    text->Label()->Font()->SetSize(6);
    text->RefreshContent();
    ASSERT_EQ(text->Label()->Font()->Size(), 6); // fits at 6
    Edit<TDialogDisplayTextParameters>(text, [&](TDialogDisplayTextParameters& d) {
        ChooseFont(d.EditFont, "Arial", 40, clBlack);
    });
    EXPECT_EQ(text->FontSize, 40);
    text->RefreshContent(); // no need to wait for the next fit check
    const int fitted = text->Label()->Font()->Size();
    EXPECT_GT(fitted, 6);
    EXPECT_LT(fitted, 40);
}

// CBShape values 1 and 2 map to stRoundRect and stEllipse. The pen width rows show that 7 stepped
// up becomes 8 and a typed 0 is raised to 1.
TEST_F(ModuleDialogsTest, ShapeDialogWritesEachChangeIntoTheShape) {
    mediatorGuard.Mediator().textKeys = {{3, u"AT START"}, {9, u"LEADER"}};
    using Dialog = TDialogDisplayShapeParameters;
    struct Row {
        const char* what;
        std::function<void(ModuleDialogsTest&, Dialog&)> act;
        std::function<void(TDisplayShape&)> module;
    };
    const std::vector<Row> rows = {
        {"rounded rectangle", [](auto&, auto& d) { Pick(d.CBShape, 1); },
         [](TDisplayShape& s) { EXPECT_EQ(s.Shape()->Shape(), platform::stRoundRect); }},
        {"ellipse", [](auto&, auto& d) { Pick(d.CBShape, 2); },
         [](TDisplayShape& s) { EXPECT_EQ(s.Shape()->Shape(), platform::stEllipse); }},
        {"fill colour", [](auto& test, auto& d) { test.ChooseColor(d.EditBrushColor, clNavy); },
         [](TDisplayShape& s) { EXPECT_EQ(s.Shape()->Brush().Color, clNavy); }},
        {"outline width typed", [](auto&, auto& d) { Type(d.EditPenWidth, u"7"); },
         [](TDisplayShape& s) { EXPECT_EQ(s.Shape()->Pen().Width, 7); }},
        {"outline width stepped",
         [](auto&, auto& d) {
             Type(d.EditPenWidth, u"7");
             guitest::Click(d.QXUpDown5, 5, 3);
         },
         [](TDisplayShape& s) { EXPECT_EQ(s.Shape()->Pen().Width, 8); }},
        {"outline width never below 1", [](auto&, auto& d) { Type(d.EditPenWidth, u"0"); },
         [](TDisplayShape& s) { EXPECT_EQ(s.Shape()->Pen().Width, 1); }},
        {"outline colour", [](auto& test, auto& d) { test.ChooseColor(d.EditPenColor, clRed); },
         [](TDisplayShape& s) { EXPECT_EQ(s.Shape()->Pen().Color, clRed); }},
        {"visibility key", [](auto&, auto& d) { Pick(d.CBVisible, 9); },
         [](TDisplayShape& s) { EXPECT_EQ(s.VisibleKey, 9); }},
    };
    // Each row uses a fresh shape, so the outcome of one row cannot carry into the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TDisplayShape* shape = NewShape();
        Edit<Dialog>(shape, [&](Dialog& dialog) {
            row.act(*this, dialog);
            row.module(*shape);
        });
        row.module(*shape);
    }
}

// The fill is set to white first, so reading green at the centre inside the dialog shows the
// choice painted before closing.
TEST_F(ModuleDialogsTest, AChosenFillColourShowsOnTheScreenAtOnce) {
    TDisplayShape* shape = NewShape();
    platform::TBrush brush = shape->Shape()->Brush();
    brush.Color = clWhite;
    shape->Shape()->SetBrush(brush);
    Edit<TDialogDisplayShapeParameters>(shape, [&](TDialogDisplayShapeParameters& d) {
        EXPECT_TRUE(guitest::NearColor(Pixel(100, 80), clWhite));
        ChooseColor(d.EditBrushColor, clGreen);
        EXPECT_TRUE(guitest::NearColor(Pixel(100, 80), clGreen));
    });
}

TEST_F(ModuleDialogsTest, TheShapeDialogStartsFromTheShape) {
    mediatorGuard.Mediator().textKeys = {{9, u"LEADER"}, {3, u"AT START"}};
    // Circle, square and round square have no entry and show item 0, Rectangle. Closing without a
    // pick keeps their own type.
    const struct {
        platform::TShapeType type;
        int item;
    } cases[] = {{platform::stRectangle, 0}, {platform::stRoundRect, 1},
                 {platform::stEllipse, 2},   {platform::stCircle, 0},
                 {platform::stSquare, 0},    {platform::stRoundSquare, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        TDisplayShape* shape = NewShape();
        shape->Shape()->SetShape(c.type);
        platform::TPen pen = shape->Shape()->Pen();
        pen.Width = 3;
        pen.Color = clPurple;
        shape->Shape()->SetPen(pen);
        shape->VisibleKey = 3;
        Edit<TDialogDisplayShapeParameters>(shape, [&](TDialogDisplayShapeParameters& d) {
            EXPECT_EQ(d.CBShape->GetValue(), c.item);
            EXPECT_EQ(
                Items(d.CBShape),
                (std::vector<WideString>{u"Rectangle", u"Rectangle bords arrondis", u"Ellipse"}));
            EXPECT_EQ(d.EditPenWidth->GetValue(), 3);
            EXPECT_EQ(d.EditPenColor->EditColor(), clPurple);
            EXPECT_EQ(Items(d.CBVisible), (std::vector<WideString>{u"-", u"AT START", u"LEADER"}));
            EXPECT_EQ(d.CBVisible->GetValue(), 3);
        });
        // A square or a circle keeps its type until an entry is picked.
        EXPECT_EQ(shape->Shape()->Shape(), c.type);
    }
}

// Key 9 has no text in the mediator, so the refresh hides the shape. Picking 0 must show it again
// with no further refresh.
TEST_F(ModuleDialogsTest, ChoosingAlwaysShownShowsAShapeThatItsKeyHid) {
    mediatorGuard.Mediator().textKeys = {{9, u"LEADER"}};
    TDisplayShape* shape = NewShape();
    shape->VisibleKey = 9;
    shape->RefreshContent(); // the mediator's text is empty: hidden
    ASSERT_FALSE(shape->Shape()->Visible());
    Edit<TDialogDisplayShapeParameters>(
        shape, [](TDialogDisplayShapeParameters& d) { Pick(d.CBVisible, 0); });
    EXPECT_EQ(shape->VisibleKey, 0);
    EXPECT_TRUE(shape->Shape()->Visible());
}

// Key 20 appears in the type box as FLAG. Clicking the stretch box at (5, 8) toggles it, so two
// clicks bring Stretch back to false.
TEST_F(ModuleDialogsTest, ImageDialogWritesEachChangeIntoTheModule) {
    mediatorGuard.Mediator().bitmapKeys = {{20, u"FLAG"}};
    using Dialog = TDialogDisplayBitmapParameters;
    struct Row {
        const char* what;
        std::function<void(Dialog&)> act;
        std::function<void(TDisplayBitmap&)> module;
    };
    const std::vector<Row> rows = {
        {"maker logo", [](auto& d) { Pick(d.CBType, 1000); },
         [](TDisplayBitmap& b) { EXPECT_EQ(b.DisplayType, 1000); }},
        {"user logos", [](auto& d) { Pick(d.CBType, 1002); },
         [](TDisplayBitmap& b) { EXPECT_EQ(b.DisplayType, 1002); }},
        {"data image", [](auto& d) { Pick(d.CBType, 20); },
         [](TDisplayBitmap& b) { EXPECT_EQ(b.DisplayType, 20); }},
        {"stretch", [](auto& d) { guitest::Click(d.CBStretch, 5, 8); },
         [](TDisplayBitmap& b) { EXPECT_TRUE(b.Stretch); }},
        {"stretch off again",
         [](auto& d) {
             guitest::Click(d.CBStretch, 5, 8);
             guitest::Click(d.CBStretch, 5, 8);
         },
         [](TDisplayBitmap& b) { EXPECT_FALSE(b.Stretch); }},
        {"right", [](auto& d) { Pick(d.CBAlignHorz, 2); },
         [](TDisplayBitmap& b) { EXPECT_EQ(b.AlignHorz, 2); }},
        {"bottom", [](auto& d) { Pick(d.CBAlignVert, 2); },
         [](TDisplayBitmap& b) { EXPECT_EQ(b.AlignVert, 2); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TDisplayBitmap* image = NewImage();
        Edit<Dialog>(image, [&](Dialog& dialog) {
            row.act(dialog);
            row.module(*image);
        });
        row.module(*image);
    }
}

// The red dot is 10 x 10. At the start it covers (20..30, 30..40), so (25, 35) is red. Aligned
// right and bottom in the 120 x 90 area, it moves to (130..140, 110..120), so (135, 115) turns red
// and (25, 35) turns white.
TEST_F(ModuleDialogsTest, AlignmentsMoveThePictureOnTheScreenAtOnce) {
    guitest::WriteTestImage(folder / u"dot.bmp", "bmp", 10, 10,
                            [](int, int) { return 0xFFFF0000u; });
    TDisplayBitmap* image = NewImage(); // (20, 30) 120 x 90
    image->PictureFile = u"dot.bmp";
    ASSERT_TRUE(LoadPictureToBitmap(image->Picture(), folder / u"dot.bmp"));
    Edit<TDialogDisplayBitmapParameters>(image, [&](TDialogDisplayBitmapParameters& d) {
        EXPECT_TRUE(guitest::NearColor(Pixel(25, 35), clRed, 8));
        EXPECT_TRUE(guitest::NearColor(Pixel(135, 115), clWhite, 8));
        Pick(d.CBAlignHorz, 2);
        Pick(d.CBAlignVert, 2);
        EXPECT_TRUE(guitest::NearColor(Pixel(25, 35), clWhite, 8));
        EXPECT_TRUE(guitest::NearColor(Pixel(135, 115), clRed, 8));
    });
}

// PictureFile follows every keystroke, but the picture is reloaded only when the typed name loads
// as an image. The old 3 x 3 bitmap stays through an empty name, the text file bad.bmp and the
// partial name logo.bm, and is replaced by the 5 x 7 logo only at the final "p".
TEST_F(ModuleDialogsTest, APictureFileTypedLetterByLetterLoadsOnlyAFileThatExists) {
    guitest::WriteTestImage(folder / u"old.bmp", "bmp", 3, 3, [](int, int) { return 0xFF0000FFu; });
    guitest::WriteTestImage(folder / u"logo.bmp", "bmp", 5, 7,
                            [](int, int) { return 0xFF00FF00u; });
    guitest::WriteTestFile(folder / u"bad.bmp", "not a picture");
    TDisplayBitmap* image = NewImage();
    image->PictureFile = u"old.bmp";
    ASSERT_TRUE(LoadPictureToBitmap(image->Picture(), folder / u"old.bmp"));
    Edit<TDialogDisplayBitmapParameters>(image, [&](TDialogDisplayBitmapParameters& d) {
        EXPECT_EQ(d.CBFile->Text(), u"old.bmp");
        // Backspace is pressed at most 20 times, enough for these short names, until the box text
        // is empty.
        const auto erase = [&d] {
            for (int i = 0; i < 20 && !d.CBFile->Text().empty(); ++i)
                guitest::PressKey(d.CBFile, VK_BACK);
        };
        erase();
        EXPECT_EQ(image->PictureFile, u"");
        EXPECT_EQ(image->Picture()->Width(), 3);
        guitest::TypeText(d.CBFile, u"bad.bmp");
        EXPECT_EQ(image->PictureFile, u"bad.bmp");
        EXPECT_EQ(image->Picture()->Width(), 3); // a damaged file changes nothing
        erase();
        guitest::TypeText(d.CBFile, u"logo.bm");
        EXPECT_EQ(image->PictureFile, u"logo.bm");
        EXPECT_EQ(image->Picture()->Width(), 3);
        guitest::TypeText(d.CBFile, u"p");
        EXPECT_EQ(image->PictureFile, u"logo.bmp");
        EXPECT_EQ(image->Picture()->Width(), 5);
        EXPECT_EQ(image->Picture()->Height(), 7);
    });
    EXPECT_EQ(image->PictureFile, u"logo.bmp");
}

// Only names ending in ".bmp" in any letter case are listed, so c.png, "bmp" and x.bmpx are left
// out. Sorting by code unit puts "A" and "Z" (0x41, 0x5A) before "a" (0x61).
TEST_F(ModuleDialogsTest, TheFileListHoldsTheBitmapsOfTheStartFolderInCodeUnitOrder) {
    for (const char16_t* name :
         {u"b.bmp", u"A.BMP", u"a.bmp", u"c.png", u"Z.Bmp", u"bmp", u"x.bmpx"})
        guitest::WriteTestFile(folder / name, "x");
    const std::vector<WideString> expected = {u"A.BMP", u"Z.Bmp", u"a.bmp", u"b.bmp"};
    TQXList2<WideString> names;
    ListBitmapFiles(folder.Path(), names);
    std::vector<WideString> listed;
    // The list is read from 1 to Count(), since Get is 1-based here.
    for (int i = 1; i <= names.Count(); ++i)
        listed.push_back(names.Get(i));
    EXPECT_EQ(listed, expected);
    Edit<TDialogDisplayBitmapParameters>(NewImage(), [&](TDialogDisplayBitmapParameters& d) {
        EXPECT_EQ(Items(d.CBFile), expected);
        EXPECT_EQ(d.CBFile->Text(), u""); // the module's name, not the first entry
    });
}

// An unlisted type shows a fallback entry: 9999 shows 1000 and 55 shows 0. The other fields are
// set to non-default values so each fill is visible.
TEST_F(ModuleDialogsTest, TheImageDialogStartsFromTheModule) {
    mediatorGuard.Mediator().bitmapKeys = {{20, u"FLAG"}};
    const struct {
        int type, item;
    } cases[] = {{0, 0}, {1000, 1000}, {1002, 1002}, {20, 20}, {9999, 1000}, {55, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TDisplayBitmap* image = NewImage();
        image->DisplayType = c.type;
        image->Stretch = true;
        image->AlignHorz = 1;
        image->AlignVert = 2;
        Edit<TDialogDisplayBitmapParameters>(image, [&](TDialogDisplayBitmapParameters& d) {
            EXPECT_EQ(d.CBType->GetValue(), c.item);
            EXPECT_EQ(Items(d.CBType),
                      (std::vector<WideString>{u"Image", u"MARLEK LOGO", u"USER LOGO", u"FLAG"}));
            EXPECT_TRUE(d.CBStretch->Checked());
            EXPECT_EQ(d.CBAlignHorz->GetValue(), 1);
            EXPECT_EQ(d.CBAlignVert->GetValue(), 2);
            EXPECT_EQ(Items(d.CBAlignVert), (std::vector<WideString>{u"Haut", u"Centre", u"Bas"}));
        });
        // The stored type stays until the operator picks an entry.
        EXPECT_EQ(image->DisplayType, c.type);
    }
}

// The same three changes run under each way of closing. The shape must stay parented and keep X
// 77, teal fill and ellipse, so no closing path undoes or detaches anything.
TEST_F(ModuleDialogsTest, EveryChangeIsKeptWhateverClosesTheDialog) {
    for (Closing how : {Closing::Ok, Closing::Esc, Closing::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        TDisplayShape* shape = NewShape();
        Edit<TDialogDisplayShapeParameters>(
            shape,
            [&](TDialogDisplayShapeParameters& d) {
                Type(d.EditX, u"77");
                ChooseColor(d.EditBrushColor, clTeal);
                Pick(d.CBShape, 2);
            },
            how);
        EXPECT_FALSE(shape->Shape()->Parent() == nullptr);
        EXPECT_EQ(shape->Shape()->Left(), 77);
        EXPECT_EQ(shape->Shape()->Brush().Color, clTeal);
        EXPECT_EQ(shape->Shape()->Shape(), platform::stEllipse);
    }
}

} // namespace
