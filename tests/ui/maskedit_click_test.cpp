// A click into a masked edit, as the user puts the caret there with the
// mouse before typing a phone number.
#include "platform/ui/std/MaskEdit.h"
#include "tests/support/ui/ShownForm.h"

namespace {

class MaskEditClickTest : public ShownFormTest {};

}  // namespace

// A click past what was entered puts the caret where typing goes on; a
// click inside it leaves the caret where it landed.
TEST_F(MaskEditClickTest, AClickPastTheEnteredTextTypesOnFromItsEnd) {
  struct Case {
    const char* Before;  // typed before the click ("" for none)
    double At;           // where the click lands, a share of the width
    int Caret;           // where the click leaves the caret
    const char* Typed;   // typed after it
    const char* Shows;
  } cases[] = {
      {"", 0.9, 1, "89161234567", "+8(916)123-45-67"},
      {"", 0.5, 1, "8916", "+8(916)___-__-__"},
      {"8916", 0.95, 7, "123", "+8(916)123-__-__"},
      {"89161234567", 0.95, 16, "", "+8(916)123-45-67"},
  };
  MakeForm(360, 120);
  auto* edit = Put<TMaskEdit>(20, 20, 300, 24);
  edit->SetEditMask(QStringLiteral("+9(999)999-99-99"));
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Before + std::string(" / ") + c.Typed);
    edit->SetText(String());
    Focus(edit);
    UiTest::Key(edit, Qt::Key_Home);
    Type(edit, QString::fromUtf8(c.Before));
    UiTest::Click(edit, int(edit->Width() * c.At), edit->Height() / 2);
    // The caret is placed once the widget has taken the click.
    EXPECT_TRUE(UiTest::WaitFor([&] { return edit->SelStart() == c.Caret; })) << edit->SelStart();
    Type(edit, QString::fromUtf8(c.Typed));
    EXPECT_EQ(edit->EditText().toStdString(), c.Shows);
  }
}
