// The read-property interceptors: the registry of target and interceptor
// classes and the form interceptor that scales a stored placement to the
// screen's resolution.
#include "controls/PropertyInterceptors.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/ui/UiTestSupport.h"

namespace {

class TOtherInterceptor : public TStoragePropertyInterceptor {
  RTL_CLASS(TOtherInterceptor, TStoragePropertyInterceptor)
 public:
  TOtherInterceptor() = default;
};

class TTestForm : public TForm {
  RTL_CLASS(TTestForm, TForm)
 public:
  explicit TTestForm(TComponent* AOwner = nullptr) : TForm(AOwner) {}
};

class InterceptorsTest : public UiTestBase {
 protected:
  void TearDown() override { Screen->SetPixelsPerInch(96); }
};

}  // namespace

RTL_CLASS_IMPL(TOtherInterceptor)
RTL_CLASS_IMPL(TTestForm)

TEST_F(InterceptorsTest, RegistrationReplacesTheSameTarget) {
  // The form's interceptor is there from the start.
  EXPECT_EQ(ReadPropertyInterceptorFor(TForm::StaticClass()), TFormStoragePropertyInterceptor::StaticClass());
  const int n = ReadPropertyInterceptorCount();
  RegisterReadPropertyInterceptor(TTestForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass());
  RegisterReadPropertyInterceptor(TTestForm::StaticClass(), TOtherInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorCount(), n + 1);
  EXPECT_EQ(ReadPropertyInterceptorFor(TTestForm::StaticClass()), TOtherInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorFor(TForm::StaticClass()), TFormStoragePropertyInterceptor::StaticClass());
  // Unregistering needs both classes to match.
  UnregisterReadPropertyInterceptor(TTestForm::StaticClass(), TFormStoragePropertyInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorCount(), n + 1);
  UnregisterReadPropertyInterceptor(TTestForm::StaticClass(), TOtherInterceptor::StaticClass());
  EXPECT_EQ(ReadPropertyInterceptorCount(), n);
  EXPECT_EQ(ReadPropertyInterceptorFor(TTestForm::StaticClass()), nullptr);
}

TEST_F(InterceptorsTest, ReadedScalesTheStoredPlacement) {
  struct Case {
    int Screen, Stored;
    TRect Read, Expected;
  };
  const Case cases[] = {
      // 96 -> 144 dpi, rounding to the nearest: 101 * 1.5 = 151.5 -> 152.
      {144, 96, Bounds(101, 33, 401, 301), Bounds(152, 50, 602, 452)},
      {96, 144, Bounds(150, 75, 603, 301), Bounds(100, 50, 402, 201)},
      {96, 96, Bounds(10, 20, 300, 200), Bounds(10, 20, 300, 200)},
      // No stored resolution: taken as it is, no division by 0.
      {144, 0, Bounds(10, 20, 300, 200), Bounds(10, 20, 300, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Stored << " -> " << c.Screen);
    Screen->SetPixelsPerInch(c.Screen);
    TForm form(nullptr);
    form.SetBounds(1, 2, 30, 40);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    TFormStoragePropertyInterceptor i(&form);
    EXPECT_EQ(i.Left(), 1);
    EXPECT_EQ(i.Height(), 40);
    EXPECT_EQ(i.PixelsPerInch(), 96);
    EXPECT_FALSE(i.PosPresent());
    // What a stream would write into it.
    i.SetLeft(c.Read.Left);
    i.SetTop(c.Read.Top);
    i.SetWidth(c.Read.Width());
    i.SetHeight(c.Read.Height());
    i.SetPixelsPerInch(c.Stored);
    i.SetActiveControl(edit);
    EXPECT_TRUE(i.PosPresent());
    i.Readed();
    EXPECT_EQ(form.BoundsRect(), c.Expected);
    EXPECT_EQ(form.ActiveControl(), edit);
    EXPECT_EQ(form.WindowState(), wsNormal);
  }
}

TEST_F(InterceptorsTest, MaximizedFormKeepsItsNormalBounds) {
  TForm form(nullptr);
  form.SetPosition(poScreenCenter);
  TFormStoragePropertyInterceptor i(&form);
  i.SetLeft(40);
  i.SetTop(30);
  i.SetWidth(320);
  i.SetHeight(240);
  i.SetWindowState(wsMaximized);
  i.Readed();
  EXPECT_EQ(form.WindowState(), wsMaximized);
  EXPECT_EQ(GetFormNormalPlacement(&form), Bounds(40, 30, 320, 240));
  // A stored position moves a centred form to the desktop's centre.
  EXPECT_EQ(form.DefaultMonitor(), dmDesktop);
  EXPECT_EQ(i.GetNotmalFormPlacement(), TRect());
}
