#include "platform/gui/forms.h"
#include "platform/gui/stdctrls.h"

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QPointer>

#include <memory>

using namespace platform;

// The item delegate that draws an owner-drawn combo box's items belongs to
// the box: it goes with it instead of leaking once per combo box.
TEST(ComboBox, ItsItemDelegateGoesWithIt) {
    auto form = std::make_unique<TForm>(nullptr);
    auto* box = new TComboBox(form.get());
    box->SetParent(form.get());
    QPointer<QAbstractItemDelegate> delegate =
        static_cast<QComboBox*>(box->Handle())->itemDelegate();
    ASSERT_FALSE(delegate.isNull());
    delete box;
    EXPECT_TRUE(delegate.isNull());
}
