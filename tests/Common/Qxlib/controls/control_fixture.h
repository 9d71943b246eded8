#pragma once
// A shown form holding the control under test and a plain edit to move the
// focus to, so that tests can enter and leave the control as a user does.

#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"
#include "tests/support/gui/gui_test_support.h"

#include <memory>

template <typename Control> struct ControlForm {
    std::unique_ptr<platform::TForm> form = std::make_unique<platform::TForm>(nullptr);
    Control* control = new Control(form.get());
    platform::TEdit* other = new platform::TEdit(form.get());

    ControlForm() {
        form->SetBounds(20, 20, 400, 300);
        control->SetParent(form.get());
        other->SetParent(form.get());
        other->SetTop(200);
        guitest::ShowAndActivate(form.get());
        Leave(); // the control starts without the focus
    }
    ~ControlForm() { form->Hide(); }

    void Enter() {
        control->SetFocus();
        guitest::ProcessEvents();
    }
    void Leave() {
        other->SetFocus();
        guitest::ProcessEvents();
    }
    void Type(const WideString& text) { guitest::TypeText(control, text); }
    void Press(uint16_t key, platform::TShiftState shift = {}) {
        guitest::PressKey(control, key, shift);
    }
};
