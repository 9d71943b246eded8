/*
 * Tests the grid parameters dialog on a shown window loaded from a model with one grid module.
 * Each test opens the dialog through the module's EditParameters. It acts on the controls from a
 * hook that runs once the modal window is up, then closes it by Esc or by the close box. The
 * fixture installs the dialog as the grid kind's editor and puts the earlier editor back on
 * teardown. The tests check that the controls show the model, that each change reaches the module
 * before the dialog closes, that the grid repaints while it is open, and that Esc keeps the
 * changes.
 */
#include "Common/Qxlib/controls/qxbutton.h"
#include "Common/Qxlib/controls/qxcheckbox.h"
#include "Common/Qxlib/controls/qxcombobox.h"
#include "Common/Qxlib/controls/qxeditcolor.h"
#include "Common/Qxlib/controls/qxeditfont.h"
#include "Common/Qxlib/controls/qxeditnum.h"
#include "Common/Qxlib/controls/qxlabel.h"
#include "Common/Qxlib/controls/qxstringgrid.h"
#include "Common/Qxlib/controls/qxupdown.h"
#include "display/displaygrid.h"
#include "display/displaygriddialog.h"
#include "tests/display/display_fixture.h"
#include "tests/support/gui/gui_test_support.h"

#include <array>
#include <functional>
#include <string>

namespace {

using platform::TBitmap;
using Dialog = TDialogDisplayGridParameters;

// The values here are the ones TheControlsShowTheModule reads back: LEFT 20 and TOP 30 show in
// EditX and EditY. The colour keys are numbered from 1 while the controls count from 0, so
// SPEC_NUM_COLOR3=clRed shows in EditSpecNumColor2.
const char* kGrid = "[Parameters]\nWIDTH=640\nHEIGHT=480\nCOLOR=clBlack\nMODULE_COUNT=1\n"
                    "MODULE_1=11\n[Module1]\nTYPE=0\nLEFT=20\nTOP=30\nWIDTH=300\nHEIGHT=120\n"
                    "ROW_COUNT=5\nROW_HEIGHT=20\nFIXED_ROWS=1\nFIXED_FONT=Arial;10;clWhite;1000\n"
                    "FIXED_COLOR=clNavy\nFIXED_HEIGHT=24\nFONT=Arial;12;clBlack;0000\n"
                    "COLOR1=clSilver\nCOLOR2=clWhite\nLINE_COLOR=clGray\nHORZ_LINE=1\n"
                    "SPEC_RNK_COLOR1=clBlack\nSPEC_NUM_COLOR3=clRed\n";

// A shown window with one grid module from a model; the grid kind's editor
// is the dialog while the test runs.
class GridDialogTest : public DisplayTest {
protected:
    // The editor that SetDisplayModuleEditor hands back is kept in previous so that the destructor
    // can reinstall it.
    GridDialogTest() : previous(SetDisplayModuleEditor(dmkGrid, &EditDisplayGridParameters)) {
        auto& m = mediatorGuard.Mediator();
        // These five captions give CBType its five items. Kind 3's caption is the description
        // expected after the kind changes to 3.
        m.gridKeys = {{0, u"GRID : CLASSIFICATION"},
                      {1, u"GRID : LAST FINISHED"},
                      {2, u"GRID : RUNNING TIMES"},
                      {3, u"GRID : AT START"},
                      {4, u"GRID : START LIST"}};
        // Kinds 0 and 3 both have two zones, so after a switch to kind 3 the mediator is still
        // asked for cells.
        m.zones[0] = {{1}, {2}};
        m.zones[3] = {{1}, {2}};
        m.headers[{0, 1}] = u"Rg";
        m.headers[{3, 1}] = u"Départ";
        form->SetBounds(0, 0, 640, 480);
        guitest::ShowAndActivate(form.get());
        // The path is kept so that EveryChangeIsWrittenAtOnce can reload the same model before
        // each case.
        modelPath = WriteModel(kGrid);
        EXPECT_TRUE(form->LoadModel(modelPath, false));
        grid = Module<TDisplayGrid>(1);
    }
    // The editor is reinstalled for the tests that follow, and the window is hidden before the
    // fixture destroys the form.
    ~GridDialogTest() override {
        SetDisplayModuleEditor(dmkGrid, previous);
        form->Hide();
    }

    // Opens the dialog through the module, runs the action in it, then
    // closes it by the given way (the action may have closed it already).
    void Edit(const std::function<void(Dialog*)>& action,
              const std::function<void(Dialog*)>& close = Esc) {
        // The hook runs inside the modal loop that EditParameters starts. An ASSERT that fails in
        // it only leaves the lambda, so ran stays false and the check after the call reports it.
        bool ran = false;
        guitest::OnNextModal([&](platform::TCustomForm* form) {
            auto* dialog = dynamic_cast<Dialog*>(form);
            ASSERT_NE(dialog, nullptr);
            ran = true;
            action(dialog);
            // The close step always runs after the action, even when the action has already closed
            // the dialog.
            close(dialog);
        });
        // The call returns only once the dialog has closed, so checks after Edit see the state
        // after the close.
        grid->EditParameters();
        EXPECT_TRUE(ran);
    }
    // Pending events are processed first so that the active control is settled. The key then goes
    // to that control, or to the form itself when no control is active.
    static void Esc(Dialog* dialog) {
        guitest::ProcessEvents();
        platform::TWinControl* target = dialog->ActiveControl()
                                            ? dialog->ActiveControl()
                                            : static_cast<platform::TWinControl*>(dialog);
        guitest::PressKey(target, platform::VK_ESCAPE);
    }
    // The repaint and the event pass make the grabbed pixels show the current state of the grid.
    TBitmap Shot() {
        grid->Grid()->Repaint();
        guitest::ProcessEvents();
        return guitest::Grab(grid->Grid());
    }

    TDisplayModuleEditor previous;
    WideString modelPath;
    TDisplayGrid* grid = nullptr;
};

// The model is saved before and after two open-and-close rounds, one by Esc and one by the close
// box, and the plain texts are compared. The caption is taken from the second round.
TEST_F(GridDialogTest, OpeningAndClosingChangesNothing) {
    const WideString before = folder / u"before.dis";
    ASSERT_TRUE(form->SaveModel(before));
    WideString caption;
    for (auto close : {std::function<void(Dialog*)>(Esc),
                       std::function<void(Dialog*)>([](Dialog* d) { guitest::ClickCloseBox(d); })})
        Edit([&](Dialog* d) { caption = d->Caption(); }, close);
    EXPECT_EQ(caption, u"Paramètres Grille");
    const WideString after = folder / u"after.dis";
    ASSERT_TRUE(form->SaveModel(after));
    EXPECT_EQ(ReadModel(before), ReadModel(after));
}

TEST_F(GridDialogTest, TheControlsShowTheModule) {
    Edit([&](Dialog* d) {
        // TYPE=0 selects the first of the five kinds.
        EXPECT_EQ(d->CBType->GetValue(), 0);
        EXPECT_EQ(d->CBType->ItemCount(), 5);
        EXPECT_EQ(d->EditX->GetValue(), 20);
        EXPECT_EQ(d->EditY->GetValue(), 30);
        EXPECT_EQ(d->EditWidth->GetValue(), 300);
        EXPECT_EQ(d->EditHeight->GetValue(), 120);
        EXPECT_EQ(d->EditRowCount->GetValue(), 5);
        EXPECT_EQ(d->EditRowHeight->GetValue(), 20);
        EXPECT_EQ(d->EditFixedRowHeight->GetValue(), 24);
        EXPECT_EQ(d->EditFixedRows->GetValue(), 1);
        EXPECT_EQ(d->EditBkColor1->EditColor(), clSilver);
        // The font editors show their row background: COLOR1 for the data font and FIXED_COLOR for
        // the title font.
        EXPECT_EQ(d->EditFont->ColorBk(), clSilver);
        EXPECT_EQ(d->EditFixedFont->ColorBk(), clNavy);
        EXPECT_EQ(d->EditLinesColor->EditColor(), clGray);
        EXPECT_TRUE(d->CBHorzLines->Checked());
        // The model has no VERT_LINE key, and the box shows unchecked.
        EXPECT_FALSE(d->CBVertLines->Checked());
        EXPECT_EQ(d->EditFont->GetEditFont()->Size(), 12);
        EXPECT_EQ(d->EditFixedFontColor->EditColor(), clWhite);
        EXPECT_EQ(d->EditSpecNumColor2->EditColor(), clRed);
        EXPECT_EQ(d->LabelType->Caption(), u"Type :");
        EXPECT_EQ(d->LabelsLinesAmount->Caption(), u"Nbr lignes :");
        EXPECT_EQ(d->CBSpecRnk->Caption(), u"Affichage spéc. <Clt>");
        // One button: Ok.
        int buttons = 0;
        // Every TQXButton among the dialog's components is counted and must be captioned Ok.
        for (int i = 0; i < d->ComponentCount(); ++i)
            if (auto* button = dynamic_cast<TQXButton*>(d->Components(i))) {
                ++buttons;
                EXPECT_EQ(button->Caption(), u"Ok");
            }
        EXPECT_EQ(buttons, 1);
    });
}

// Each control writes its value into the module at once, before the dialog closes.
TEST_F(GridDialogTest, EveryChangeIsWrittenAtOnce) {
    // kColour is an arbitrary colour that no control starts with, so no check can pass on a
    // default value.
    constexpr TColor kColour = static_cast<TColor>(0x00345678);
    // Each check runs twice: once with the dialog while it is open, and once with nullptr after
    // the Esc. Every part that reads the dialog is therefore guarded by !d.
    const struct {
        const char* name;
        std::function<void(Dialog*)> change;
        std::function<bool(TDisplayGrid*, Dialog*)> written;
    } cases[] = {
        {"kind",
         [](Dialog* d) {
             d->CBType->SetValue(3);
             d->CBType->OnChange(d->CBType); // as a pick in the list
         },
         [](TDisplayGrid* g, Dialog*) { return g->ContentKind == 3; }},
        {"x", [](Dialog* d) { d->EditX->SetValue(-15); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->Left() == -15; }},
        {"y by its up-down", [](Dialog* d) { d->QXUpDown2->ButtonClick(platform::btNext); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->Top() == 31; }},
        {"width", [](Dialog* d) { d->EditWidth->SetValue(250); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->Width() == 250; }},
        {"height by its up-down", [](Dialog* d) { d->QXUpDown3->ButtonClick(platform::btPrev); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->Height() == 119; }},
        {"rows", [](Dialog* d) { d->EditRowCount->SetValue(8); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->RowCount() == 8; }},
        {"rows held from 2", [](Dialog* d) { d->EditRowCount->SetValue(1); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->RowCount() == 2; }},
        {"row height 120: the title row 99", [](Dialog* d) { d->EditRowHeight->SetValue(120); },
         [](TDisplayGrid* g, Dialog* d) {
             // A row height of 120 leaves data rows at 120 but holds the title row, and the title
             // edit, at 99.
             return g->Grid()->RowHeights(2) == 120 && g->Grid()->RowHeights(0) == 99 &&
                    (!d || d->EditFixedRowHeight->GetValue() == 99);
         }},
        {"row height after the title height",
         [](Dialog* d) {
             // 140 first holds the title at 99, then the title is set to 40. A row height of 30
             // afterwards sets both the title row and the default row height to 30.
             d->EditRowHeight->SetValue(140);
             d->EditFixedRowHeight->SetValue(40);
             d->EditRowHeight->SetValue(30);
         },
         [](TDisplayGrid* g, Dialog*) {
             return g->Grid()->RowHeights(0) == 30 && g->Grid()->DefaultRowHeight() == 30;
         }},
        {"a second row height above 99",
         [](Dialog* d) {
             d->EditRowHeight->SetValue(120);
             d->EditRowHeight->SetValue(130); // the title edit shows 99 already
         },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->RowHeights(0) == 99; }},
        {"title rows 0 or 1", [](Dialog* d) { d->EditFixedRows->SetValue(5); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->FixedRows() == 1; }},
        {"no title row", [](Dialog* d) { d->EditFixedRows->SetValue(0); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->FixedRows() == 0; }},
        {"first row colour", [](Dialog* d) { d->EditBkColor1->SetEditColor(kColour); },
         [](TDisplayGrid* g, Dialog* d) {
             // The first row colour also becomes the data font editor's background.
             return g->RowColor1 == kColour && (!d || d->EditFont->ColorBk() == kColour);
         }},
        {"second row colour", [](Dialog* d) { d->EditBkColor2->SetEditColor(kColour); },
         [](TDisplayGrid* g, Dialog*) { return g->RowColor2 == kColour; }},
        {"line colour", [](Dialog* d) { d->EditLinesColor->SetEditColor(kColour); },
         [](TDisplayGrid* g, Dialog*) { return g->Grid()->LinesColor() == kColour; }},
        {"lines",
         [](Dialog* d) {
             d->CBHorzLines->SetChecked(false);
             d->CBVertLines->SetChecked(true);
         },
         [](TDisplayGrid* g, Dialog*) { return !g->HorzLines() && g->VertLines(); }},
        {"title colour", [](Dialog* d) { d->EditFixedColor->SetEditColor(kColour); },
         [](TDisplayGrid* g, Dialog* d) {
             // The title colour also becomes the title font editor's background.
             return g->TitleColor == kColour && (!d || d->EditFixedFont->ColorBk() == kColour);
         }},
        {"data font with its colour",
         [](Dialog* d) {
             platform::TFont font;
             font.SetName("Verdana");
             font.SetSize(18);
             font.SetColor(kColour);
             d->EditFont->SetEditFont(&font);
         },
         [](TDisplayGrid* g, Dialog* d) {
             // Setting the data font also copies its colour into EditFontColor.
             return g->GetDataFont()->Name() == "Verdana" && g->GetDataFont()->Size() == 18 &&
                    g->GetDataFont()->Color() == kColour &&
                    (!d || d->EditFontColor->EditColor() == kColour);
         }},
        {"data font colour", [](Dialog* d) { d->EditFontColor->SetEditColor(kColour); },
         [](TDisplayGrid* g, Dialog* d) {
             // A colour set alone leaves the model's size of 12 and is copied into the font
             // editor's font.
             return g->GetDataFont()->Color() == kColour && g->GetDataFont()->Size() == 12 &&
                    (!d || d->EditFont->GetEditFont()->Color() == kColour);
         }},
        {"title font with its colour",
         [](Dialog* d) {
             platform::TFont font;
             font.SetSize(9);
             font.SetColor(kColour);
             d->EditFixedFont->SetEditFont(&font);
         },
         [](TDisplayGrid* g, Dialog* d) {
             return g->GetTitleFont()->Size() == 9 && g->GetTitleFont()->Color() == kColour &&
                    (!d || d->EditFixedFontColor->EditColor() == kColour);
         }},
        {"title font colour", [](Dialog* d) { d->EditFixedFontColor->SetEditColor(kColour); },
         [](TDisplayGrid* g, Dialog*) {
             // A colour set alone keeps the bold style that the model's FIXED_FONT gave the title
             // font.
             return g->GetTitleFont()->Color() == kColour &&
                    (g->GetTitleFont()->Style() & platform::fsBold);
         }},
        {"synchronisation", [](Dialog* d) { d->CBSynchroColWidths->SetChecked(true); },
         [](TDisplayGrid* g, Dialog*) { return g->SynchroColWidths; }},
        {"rank boxes",
         [](Dialog* d) {
             // The three colour edits fill RankColors in the order 0, 1, 2.
             d->CBSpecRnk->SetChecked(true);
             d->EditSpecRnkColor0->SetEditColor(clYellow);
             d->EditSpecRnkColor1->SetEditColor(clNavy);
             d->EditSpecRnkColor2->SetEditColor(kColour);
         },
         [](TDisplayGrid* g, Dialog*) {
             return g->SpecialRank &&
                    g->RankColors == std::array<TColor, 3>{clYellow, clNavy, kColour};
         }},
        {"bib boxes",
         [](Dialog* d) {
             // The bib colours land in BibColors in the same way.
             d->CBSpecNum->SetChecked(true);
             d->EditSpecNumColor0->SetEditColor(clLime);
             d->EditSpecNumColor1->SetEditColor(clBlack);
             d->EditSpecNumColor2->SetEditColor(kColour);
         },
         [](TDisplayGrid* g, Dialog*) {
             return g->SpecialBib &&
                    g->BibColors == std::array<TColor, 3>{clLime, clBlack, kColour};
         }},
    };
    // Each case reloads the model so that no change carries over from the case before, and the
    // module is looked up again after the load.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(form->LoadModel(modelPath, false));
        grid = Module<TDisplayGrid>(1);
        Edit([&](Dialog* d) {
            c.change(d);
            EXPECT_TRUE(c.written(grid, d)); // at once
        });
        // Checked without the dialog after Esc closed it.
        EXPECT_TRUE(c.written(grid, nullptr)); // kept after Esc
    }
}

// The screen follows while the dialog is open: a colour or a kind shows on
// the next paint of the grid.
TEST_F(GridDialogTest, TheGridShowsAChangeWhileTheDialogIsOpen) {
    constexpr TColor kColour = static_cast<TColor>(0x00206040);
    auto& m = mediatorGuard.Mediator();
    Edit([&](Dialog* d) {
        d->EditBkColor1->SetEditColor(kColour);
        const TBitmap shot = Shot();
        // Row 1 is the first data row, so it takes the first row colour; the pixel one in from its
        // corner is inside its lines.
        const platform::TRect row = grid->Grid()->CellRect(0, 1);
        EXPECT_TRUE(guitest::NearColor(shot.Pixel(row.left + 1, row.top + 1), kColour));

        // After clearing, only the cells asked during the next paint are recorded. That paint asks
        // kind 3, not kind 0.
        m.cellRects.clear();
        d->CBType->SetValue(3);
        d->CBType->OnChange(d->CBType);
        Shot();
        EXPECT_EQ(m.cellRects.count({0, 1, 1}), 0u);
        EXPECT_EQ(m.cellRects.count({3, 1, 1}), 1u);
    });
    // Closed: the description follows the new kind.
    EXPECT_EQ(grid->GetDescription(), u"GRID : AT START");
}

// In speaker mode the grid takes the mediator's row count on every tick, so
// a count typed in the dialog lasts until the next refresh; when the mode
// ends the model's count comes back.
TEST_F(GridDialogTest, SpeakerModeOverridesATypedRowCount) {
    // In speaker mode the refresh takes the mediator's 30 rows in place of the model's 5.
    auto& m = mediatorGuard.Mediator();
    m.scrolled[0] = true;
    m.gridRowCounts[0] = 30;
    grid->RefreshContent();
    ASSERT_EQ(grid->Grid()->RowCount(), 30);
    Edit([&](Dialog* d) {
        // The typed count applies at once, and the next refresh sets 30 again.
        d->EditRowCount->SetValue(12);
        EXPECT_EQ(grid->Grid()->RowCount(), 12);
        grid->RefreshContent();
        EXPECT_EQ(grid->Grid()->RowCount(), 30);
    });
    // Once speaker mode ends, the refresh restores the model's count of 5.
    m.scrolled[0] = false;
    grid->RefreshContent();
    EXPECT_EQ(grid->Grid()->RowCount(), 5);
}

TEST_F(GridDialogTest, EscClosesWithOkAndKeepsTheChanges) {
    // The dialog is built directly on the grid and run modally, so its modal result can be read.
    Dialog dialog(nullptr, grid);
    const int result = guitest::RunModal(&dialog, [](platform::TCustomForm* f) {
        auto* d = static_cast<Dialog*>(f);
        d->EditX->SetValue(77);
        Esc(d);
    });
    // Esc ends the dialog with result 1, and the new left position stays.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(grid->Grid()->Left(), 77);

    // A second dialog closed by the close box also keeps its change.
    Dialog again(nullptr, grid);
    guitest::RunModal(&again, [](platform::TCustomForm* f) {
        auto* d = static_cast<Dialog*>(f);
        d->CBSpecNum->SetChecked(true);
        guitest::ClickCloseBox(d);
    });
    EXPECT_TRUE(grid->SpecialBib);

    const WideString saved = folder / u"saved.dis";
    ASSERT_TRUE(form->SaveModel(saved));
    // The saved lines end in CR-LF, so the searched keys include it.
    const std::string text = ReadModel(saved);
    EXPECT_NE(text.find("LEFT=77\r\n"), std::string::npos);
    EXPECT_NE(text.find("SPEC_NUM=1\r\n"), std::string::npos);
}

} // namespace
