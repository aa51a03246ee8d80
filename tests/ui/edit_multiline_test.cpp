// The edit in multi-line mode (the memo-like edits build on it): lines apart
// by CR LF in Text, positions that count a line break as two characters,
// typed line breaks, and the text kept while the window is made again.
#include "platform/ui/std/StdCtrls.h"
#include "tests/ui/shown_form_fixture.h"

#include <QPlainTextEdit>

namespace {

class TLinesEdit : public TCustomEdit {
 public:
  explicit TLinesEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  using TCustomEdit::MultiLineEditor;
  using TCustomEdit::SetMultiLine;

 protected:
  UINT DialogCode() const override { return TCustomEdit::DialogCode() | DLGC_WANTALLKEYS; }
};

class EditMultiLineTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    MakeForm(300, 200);
  }
};

}  // namespace

TEST_F(EditMultiLineTest, LinesPositionsAndTypedBreaks) {
  auto* e = new TLinesEdit(Form);
  e->SetParent(Form);
  e->SetBounds(10, 10, 200, 100);
  e->SetMultiLine(true);
  e->SetText("first\nsecond");
  ShowForm();
  ASSERT_NE(e->MultiLineEditor(), nullptr);
  EXPECT_EQ(e->Text(), QStringLiteral("first\r\nsecond")) << "lines apart by CR LF";

  e->SetSelStart(7);  // after the break: the start of "second"
  e->SetSelLength(3);
  EXPECT_EQ(e->SelStart(), 7);
  EXPECT_EQ(e->SelText(), QStringLiteral("sec"));
  EXPECT_EQ(e->MultiLineEditor()->textCursor().selectedText(), QStringLiteral("sec"));

  Focus(e);
  e->SetSelStart(5);
  UiTest::Key(e, Qt::Key_Return, QStringLiteral("\r"));
  Type(e, "x");
  EXPECT_EQ(e->Text(), QStringLiteral("first\r\nx\r\nsecond"));
  EXPECT_TRUE(e->Modified());

  // Back to one line and multi-line again: the text stays.
  e->SetMultiLine(false);
  EXPECT_EQ(e->MultiLineEditor(), nullptr);
  e->SetMultiLine(true);
  EXPECT_EQ(e->Text(), QStringLiteral("first\r\nx\r\nsecond"));
}
