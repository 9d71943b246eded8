#pragma once
// A display window with its modules under test: a scripted mediator, scripted
// message boxes, a clock that moves only when told, and a folder of the
// test's own. Model texts are written plain and scrambled with the model key.

#include "Common/Qxlib/utils/qxlibutils_scramble.h"
#include "display/displayform.h"
#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "tests/support/scripted_display_mediator.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class DisplayTest : public ::testing::Test {
protected:
    DisplayTest() : scopedClock(clock), form(std::make_unique<TDisplayForm>(nullptr)) {}
    ~DisplayTest() override { form.reset(); }

    // Writes the plain model text as a model file and answers its path.
    WideString WriteModel(const std::string& plain, const char16_t* name = u"model.dis") {
        const WideString plainPath = folder.Write(u"plain.ini", plain);
        const WideString path = folder / name;
        EXPECT_TRUE(ScrambleFile(plainPath, path, ModelKeyText()));
        platform::DeleteFile(plainPath);
        return path;
    }
    // The plain text of a model file.
    std::string ReadModel(const WideString& path) {
        const WideString plainPath = folder / u"read.ini";
        EXPECT_TRUE(UnscrambleFile(path, plainPath, ModelKeyText()));
        std::string bytes;
        platform::ReadWholeFile(plainPath, bytes);
        platform::DeleteFile(plainPath);
        return bytes;
    }
    int ModuleCount() { return form->GetModuleList()->Count(); }
    template <typename T> T* Module(int i) {
        return dynamic_cast<T*>(form->GetModuleList()->Get(i));
    }
    template <typename T> T* AddModule(T* module) {
        module->AttachTo(form.get());
        module->ShowModule();
        form->GetModuleList()->Add(module);
        return module;
    }

    platform::ManualClock clock{platform::LocalDateTime(), 1000};
    platform::ScopedClock scopedClock;
    ScriptedMessageBoxes boxes;
    ScriptedDisplayMediatorGuard mediatorGuard;
    TestFolder folder;
    std::unique_ptr<TDisplayForm> form;
};
