/*
 * Checks the font dialog built on Qt's QFontDialog. FontDialogChoice merges a chosen font with the
 * one before: name, size, bold and italic come from the choice. Colour, underline and strike-out
 * come from the choice only when effects are on. The Qt tests run the real dialog: the callback
 * passed to guitest::OnNextQtDialog receives the dialog that Execute opens, inspects it and
 * answers it. The tests then check what Execute leaves in the TFontDialog's font.
 */
#include "platform/gui/dialogs.h"

#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QPushButton>

#include <string>
#include <vector>

using namespace platform;

namespace {

TFont MakeFont(const char* name, int height, TFontStyles style, TColor color) {
    TFont font;
    font.SetName(name);
    font.SetHeight(height);
    font.SetStyle(style);
    font.SetColor(color);
    return font;
}

// What Qt's font dialog offers of its effects while it runs.
struct Offered {
    int checkBoxes = 0;
    bool colour = false;
};

// Only visible check boxes are counted. The colour button is recognised only as a visible button
// whose text contains "Color".
Offered OfferedBy(QFontDialog* dialog) {
    Offered offered;
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        offered.checkBoxes += box->isVisible() ? 1 : 0;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        offered.colour |= button->isVisible() && button->text().contains("Color");
    return offered;
}

} // namespace

// The last case shows the mix. Italic is dropped because the choice lacks it, while underline and
// strike-out stay from before although the choice lacks them, giving fsBold | fsUnderline |
// fsStrikeOut.
TEST(FontDialogChoice, WithoutEffectsColourUnderlineAndStrikeOutStayAsTheyWere) {
    struct Case {
        const char* what;
        TFontStyles before, chosen;
        bool effects;
        TFontStyles style;
        TColor color;
    };
    const std::vector<Case> cases = {
        {"effects: all chosen", 0, fsBold | fsUnderline | fsStrikeOut, true,
         fsBold | fsUnderline | fsStrikeOut, clBlue},
        {"effects: underline removed", fsUnderline, fsItalic, true, fsItalic, clBlue},
        {"no effects: added ones dropped", 0, fsBold | fsUnderline | fsStrikeOut, false, fsBold,
         clRed},
        {"no effects: the font's own kept", fsUnderline | fsStrikeOut | fsItalic, fsBold, false,
         fsBold | fsUnderline | fsStrikeOut, clRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TFont before = MakeFont("Arial", -13, c.before, clRed);
        const TFont chosen = MakeFont("Courier New", -16, c.chosen, clBlue);
        const TFont out = FontDialogChoice(before, chosen, c.effects);
        EXPECT_EQ(out.Name(), "Courier New");
        EXPECT_EQ(out.Height(), -16);
        EXPECT_EQ(out.Style(), c.style);
        EXPECT_EQ(out.Color(), c.color);
    }
}

// Qt's own font dialog, as the user meets it: with effects it offers colour,
// underline and strike-out, and what is chosen there comes back.
TEST(QtFontDialog, WithEffectsColourUnderlineAndStrikeOutAreOfferedAndKept) {
    guitest::QtDialogs qt;
    TFontDialog dialog(nullptr);
    dialog.Font()->Assign(MakeFont("Arial", -13, fsBold, clBlack));
    Offered offered;
    // The callback runs while Execute shows the dialog. It records what is offered and clicks each
    // check box once, turning underline and strike-out on for a bold font that had neither. If a
    // colour button exists, it answers the colour dialog with blue before accepting.
    guitest::OnNextQtDialog([&](QWidget* w) {
        auto* fonts = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(fonts, nullptr);
        offered = OfferedBy(fonts);
        for (QCheckBox* box : fonts->findChildren<QCheckBox*>())
            box->click();
        QPushButton* colour = nullptr;
        for (QPushButton* button : fonts->findChildren<QPushButton*>())
            if (button->text().contains("Color"))
                colour = button;
        if (colour) {
            // This callback is registered before the click, so it is ready for the colour dialog
            // the click opens.
            guitest::OnNextQtDialog([](QWidget* c) {
                auto* colours = qobject_cast<QColorDialog*>(c);
                ASSERT_NE(colours, nullptr);
                colours->setCurrentColor(QColor(0, 0, 255));
                colours->accept();
            });
            colour->click();
        }
        fonts->accept();
    });
    ASSERT_TRUE(dialog.Execute());
    // Both check boxes, underline and strike-out, and the colour button must have been visible.
    EXPECT_EQ(offered.checkBoxes, 2);
    EXPECT_TRUE(offered.colour);
    EXPECT_EQ(dialog.Font()->Style(), fsBold | fsUnderline | fsStrikeOut);
    EXPECT_EQ(dialog.Font()->Color(), TColor(clBlue));
}

// Without effects none of the three is offered, and the font keeps its own
// colour, underline and strike-out, whatever it had.
TEST(QtFontDialog, WithoutEffectsNoneIsOfferedAndTheFontKeepsItsOwn) {
    guitest::QtDialogs qt;
    // One pass starts with no effects and one with underline and strike-out set. This shows that
    // both are kept from the font, not cleared or taken from the dialog.
    for (TFontStyles style : {TFontStyles(0), TFontStyles(fsUnderline | fsStrikeOut)}) {
        SCOPED_TRACE(int(style));
        TFontDialog dialog(nullptr);
        dialog.Options &= ~fdEffects;
        dialog.Font()->Assign(MakeFont("Arial", -13, style, clRed));
        // These start values must be overwritten by the callback, so a callback that never ran
        // fails the checks.
        Offered offered{-1, true};
        guitest::OnNextQtDialog([&](QWidget* w) {
            auto* fonts = qobject_cast<QFontDialog*>(w);
            ASSERT_NE(fonts, nullptr);
            offered = OfferedBy(fonts);
            // An italic font chosen in the dialog must change the family and add italic, while the
            // colour, underline and strike-out stay as they were.
            QFont italic("DejaVu Serif");
            italic.setPointSize(14);
            italic.setItalic(true);
            fonts->setCurrentFont(italic);
            fonts->accept();
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(offered.checkBoxes, 0);
        EXPECT_FALSE(offered.colour);
        EXPECT_EQ(dialog.Font()->Name(), "DejaVu Serif");
        EXPECT_EQ(dialog.Font()->Style(), style | fsItalic);
        EXPECT_EQ(dialog.Font()->Color(), TColor(clRed));
    }
}

// A font drawn with a substitute family ("Arial" on a system without it)
// comes back as it went in when the dialog is confirmed untouched.
TEST(QtFontDialog, ConfirmedUntouchedTheFontStaysAsItWas) {
    guitest::QtDialogs qt;
    // Both effects settings are crossed with both families. Each font is bold, italic, underlined
    // and red, so every carried attribute must survive a confirmation made without changes.
    for (bool effects : {true, false})
        for (const char* name : {"Arial", "Liberation Sans"}) {
            SCOPED_TRACE(std::string(name) + (effects ? " effects" : ""));
            TFontDialog dialog(nullptr);
            if (!effects)
                dialog.Options &= ~fdEffects;
            const TFont font = MakeFont(name, -16, fsBold | fsItalic | fsUnderline, clRed);
            dialog.Font()->Assign(font);
            guitest::OnNextQtDialog([](QWidget* w) {
                auto* fonts = qobject_cast<QFontDialog*>(w);
                ASSERT_NE(fonts, nullptr);
                fonts->accept();
            });
            ASSERT_TRUE(dialog.Execute());
            EXPECT_TRUE(dialog.Font()->SameAs(font))
                << dialog.Font()->Name() << " " << dialog.Font()->Height() << " "
                << int(dialog.Font()->Style());
        }
}

TEST(QtFontDialog, ACancelledDialogLeavesTheFont) {
    guitest::QtDialogs qt;
    TFontDialog dialog(nullptr);
    const TFont font = MakeFont("Arial", -13, fsUnderline, clRed);
    dialog.Font()->Assign(font);
    guitest::OnNextQtDialog([](QWidget* w) {
        auto* fonts = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(fonts, nullptr);
        // A different font chosen and then rejected must not reach the font: Execute returns false
        // and SameAs still holds.
        fonts->setCurrentFont(QFont("Courier New", 20));
        fonts->reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(dialog.Font()->SameAs(font));
}
