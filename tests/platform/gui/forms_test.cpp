/*
 * Checks how a modal run of a form ends and which result it returns: through buttons with a modal
 * result, Esc, the close box, or code setting ModalResult. The Dialog fixture builds a fresh form
 * for each case, and RunModal from the test support shows it modally, passes the shown form to a
 * callback that acts on it, and returns the result. The tests also check that OnCloseQuery and
 * OnClose can keep the form open, that modal runs nest, and that a visible form refuses ShowModal.
 */
#include "platform/gui/extctrls.h"
#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using namespace guitest;

namespace {

// A dialog with an edit, an Ok button (result 1) and a Cancel button
// (result 3), with Esc giving 2 through an application hook, as the library's
// dialogs are built.
struct Dialog {
    // Only the form is held by the unique_ptr; the controls and the hook are created with the form
    // as owner and kept as raw pointers.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TEdit* edit = new TEdit(form.get());
    TButton* ok = new TButton(form.get());
    TButton* cancel = new TButton(form.get());
    TApplicationEvents* hook = new TApplicationEvents(form.get());
    // The result the shortcut hook sets when Esc is pressed while the form is visible.
    int escResult = mrCancel;
    Dialog() {
        form->SetBounds(0, 0, 300, 200);
        edit->SetParent(form.get());
        ok->SetParent(form.get());
        ok->SetModalResult(mrOk);
        ok->SetBounds(100, 150, 80, 25);
        cancel->SetParent(form.get());
        cancel->SetModalResult(mrAbort);
        cancel->SetBounds(190, 150, 80, 25);
        // A hidden dialog's hook returns at once. While the form is visible, CancelDispatch runs
        // for every shortcut key, not only Esc.
        hook->OnShortCut = [this](TWMKey& msg, bool& handled) {
            (void)handled;
            if (!form->Visible())
                return;
            if (msg.CharCode == VK_ESCAPE)
                form->SetModalResult(escResult);
            hook->CancelDispatch();
        };
    }
};

} // namespace

TEST(ModalForm, ResultsOfButtonsEscAndCloseBox) {
    struct Case {
        const char* name;
        std::function<void(Dialog&)> act;
        int expected;
    } cases[] = {
        {"Ok button", [](Dialog& d) { d.ok->Click(); }, mrOk},
        {"Cancel button", [](Dialog& d) { d.cancel->Click(); }, mrAbort},
        {"Esc", [](Dialog& d) { PressKey(d.edit, VK_ESCAPE); }, mrCancel},
        {"close box", [](Dialog& d) { ClickCloseBox(d.form.get()); }, mrCancel},
        {"mouse on Ok", [](Dialog& d) { Click(d.ok, 5, 5); }, mrOk},
    };
    // Each case builds its own Dialog, because the run leaves the form hidden. Esc and the close
    // box both expect mrCancel: Esc gets it through escResult.
    for (const auto& c : cases) {
        Dialog d;
        int result = RunModal(d.form.get(), [&](TCustomForm*) { c.act(d); });
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_FALSE(d.form->Visible()) << c.name;
    }
}

// A form whose controls take no focus gets the keys itself: Esc and Enter
// neither close it nor end its modal run.
TEST(ModalForm, EscAndEnterToTheFormItselfDoNothing) {
    // The panel takes no focus, so the pressed keys reach the form itself.
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    bool shown = false;
    int result = RunModal(&form, [&](TCustomForm*) {
        PressKey(&form, VK_ESCAPE);
        PressKey(&form, VK_RETURN);
        // The close comes deferred, after the keys have been handled, so shown records whether Esc
        // or Enter had hidden the form.
        Later([&] {
            shown = form.Showing();
            form.SetModalResult(mrOk);
        });
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(result, mrOk);
}

TEST(ModalForm, ButtonResultIsSetBeforeItsClickHandler) {
    Dialog d;
    int seen = -1;
    d.ok->OnClick = [&](TObject*) { seen = d.form->ModalResult(); };
    EXPECT_EQ(RunModal(d.form.get(), [&](TCustomForm*) { d.ok->Click(); }), mrOk);
    EXPECT_EQ(seen, mrOk);
}

TEST(ModalForm, CloseQueryCanVeto) {
    Dialog d;
    int asked = 0;
    // asked is 1 on the first query, so that close is refused; from the second query on, closing
    // is allowed.
    d.form->OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    int result = RunModal(d.form.get(), [&](TCustomForm*) {
        ClickCloseBox(d.form.get()); // vetoed: the form stays, result back to 0
        Later([&] {
            EXPECT_TRUE(d.form->Visible());
            EXPECT_EQ(d.form->ModalResult(), mrNone);
            d.ok->Click();
        });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(asked, 2);
}

TEST(ModalForm, OnCloseWithNoneKeepsTheFormOpen) {
    Dialog d;
    int closes = 0;
    d.form->OnClose = [&](TObject*, TCloseAction& action) {
        // Only the first close is turned into caNone.
        if (++closes == 1)
            action = caNone;
    };
    int result = RunModal(d.form.get(), [&](TCustomForm*) {
        d.cancel->Click();
        Later([&] {
            EXPECT_TRUE(d.form->Visible());
            d.ok->Click();
        });
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(closes, 2);
}

TEST(ModalForm, NestedModalForms) {
    Dialog outer;
    Dialog inner;
    int innerResult = -1;
    outer.ok->OnClick = [&](TObject*) {
        // Registered before ShowModal, so the callback acts on the inner form once its nested run
        // has started.
        OnNextModal([&](TCustomForm* f) {
            EXPECT_EQ(f, inner.form.get());
            EXPECT_EQ(Application()->ActiveModalForm(), inner.form.get());
            PressKey(inner.edit, VK_ESCAPE);
        });
        innerResult = inner.form->ShowModal();
    };
    int result = RunModal(outer.form.get(), [&](TCustomForm* f) {
        EXPECT_EQ(f, outer.form.get());
        outer.ok->Click();
    });
    EXPECT_EQ(innerResult, mrCancel);
    EXPECT_EQ(result, mrOk);
    // Once both runs have ended, no modal form is active.
    EXPECT_EQ(Application()->ActiveModalForm(), nullptr);
}

TEST(ModalForm, ShowModalOfAVisibleFormIsRefused) {
    TForm form(nullptr);
    form.Show();
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
    form.Hide();
}
