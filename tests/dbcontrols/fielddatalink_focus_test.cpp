// The field data link asks its control to take the focus when the dataset
// reports an error on one of the control's fields.
#include "dbcontrols/FieldDataLink.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QWidget>

// A form holds two edits, and the link knows only one of them. The focus starts on the other edit.
// FocusControl is then called first on a field the link is not bound to and after that on its own
// field; just the second call may move the focus.
class FieldDataLinkFocusTest : public UiTestBase {};

TEST_F(FieldDataLinkFocusTest, AFieldErrorFocusesTheControl) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* other = new TEdit(&form);
  other->SetParent(&form);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetTop(40);
  form.Show();
  // Only a control in the active window can hold the keyboard focus, so this wait comes before
  // SetFocus.
  UiTest::WaitFor([&] { return form.Handle()->isActiveWindow(); });
  other->SetFocus();
  UiTest::ProcessEvents();

  TTestDataSet orders;
  orders.AddFieldDef("id", ftInteger).AddFieldDef("model", ftWideString, 50);
  orders.AddRecord({1, String("A5")});
  TDataSource src(nullptr);
  src.SetDataSet(&orders);
  TFieldDataLinkEh link;
  link.SetControl(edit);
  link.SetDataSource(&src);
  link.SetFieldName("model");
  orders.Open();
  orders.FieldByName("id")->FocusControl();
  // Lets a focus change that was merely queued arrive, so the check below cannot pass too early.
  UiTest::ProcessEvents();
  EXPECT_FALSE(edit->Focused()) << "not a field of this control";
  orders.FieldByName("model")->FocusControl();
  EXPECT_TRUE(UiTest::WaitFor([&] { return edit->Focused(); }));
  link.SetDataSource(nullptr);
}
