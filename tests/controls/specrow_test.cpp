// The special row of drop-down lists: its cells, value, colour and font rules.
#include "controls/SpecRow.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/ExtCtrls.h"
#include "tests/support/ui/UiTestSupport.h"

namespace {

// Checks a row that splits a text into cells, matches a key value, reports its changes and takes
// its colour and font from its owner until it has its own. Cells collects the cells up to
// CellCount, so comparing its result checks their number as well as their text. The first tests
// use rows without an owner; the owner tests add a form and a panel, and change these after the
// row is made to see whether the row follows.
QStringList Cells(const TSpecRowEh& row) {
  QStringList r;
  for (int i = 0; i < row.CellCount(); ++i) r << row.CellText(i);
  return r;
}

}  // namespace

// A semicolon ends a cell and opens none at the end of the text, so ";" is one empty cell and not
// two. Blanks are dropped before the first cell but kept in " y". Quotes protect a semicolon, a
// doubled quote stands for one, and an unclosed quote runs to the end.
TEST(SpecRow, CellsTextSplitsIntoCells) {
  struct Case {
    const char* Text;
    QStringList Cells;
  } cases[] = {
      {"a;;b", {"a", "", "b"}},
      {"a;", {"a"}},
      {"x; y", {"x", " y"}},
      {"  lead", {"lead"}},
      {"\"a;b\";c", {"a;b", "c"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open;rest", {"open;rest"}},
      {"\"q\"tail;z", {"q", "tail", "z"}},
      {"a\tb", {"a", "b"}},
      {"", {}},
      {";", {""}},
      {"<нет>;Без клиента", {QStringLiteral("<нет>"), QStringLiteral("Без клиента")}},
  };
  for (const Case& c : cases) {
    TSpecRowEh row(nullptr);
    row.SetCellsText(QString::fromUtf8(c.Text));
    EXPECT_EQ(Cells(row), c.Cells) << c.Text;
  }
  TSpecRowEh row(nullptr);
  row.SetCellsText("a;;b");
  EXPECT_EQ(row.CellText(-1), String());
  // Three cells have the indexes 0 to 2; an index outside gives an empty text.
  EXPECT_EQ(row.CellText(3), String());
}

TEST(SpecRow, ValueAndKeyMatching) {
  TSpecRowEh row(nullptr);
  EXPECT_TRUE(VarIsNull(row.Value()));
  EXPECT_FALSE(row.IsValueStored());
  EXPECT_FALSE(row.LocateKey(Null()));  // not visible yet
  row.SetVisible(true);
  EXPECT_TRUE(row.LocateKey(Null()));
  // Null and zero are different keys.
  EXPECT_FALSE(row.LocateKey(0));

  int changes = 0;
  row.OnChanged = [&](TObject*) { ++changes; };
  row.SetValue(VarArrayOf({1, String("x")}));
  row.SetValue(VarArrayOf({1, String("x")}));  // equal: no change
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(row.IsValueStored());
  EXPECT_TRUE(row.LocateKey(VarArrayOf({1, String("x")})));
  // A compound key has to match in each of its elements.
  EXPECT_FALSE(row.LocateKey(VarArrayOf({1, String("y")})));
  EXPECT_EQ(row.ShortCut(), TShortCut(32814));
  EXPECT_TRUE(row.ShowIfNotInKeyList());
}

TEST(SpecRow, AssignReportsOnceAtTheEnd) {
  TSpecRowEh src(nullptr), dst(nullptr);
  src.SetCellsText("a;b");
  src.SetColor(clYellow);
  src.SetValue(7);
  src.SetVisible(true);
  src.SetShowIfNotInKeyList(false);
  src.SetShortCut(0);
  src.SetSelected(true);
  int changes = 0;
  dst.OnChanged = [&](TObject*) {
    ++changes;
    // Read inside the handler, this shows that the report comes after the update has closed, when
    // the row is complete.
    EXPECT_EQ(dst.UpdateCount(), 0);
  };
  dst.Assign(&src);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Cells(dst), QStringList({"a", "b"}));
  EXPECT_EQ(dst.Color(), clYellow);
  EXPECT_EQ(dst.Value(), Variant(7));
  EXPECT_TRUE(dst.Visible());
  EXPECT_FALSE(dst.ShowIfNotInKeyList());
  EXPECT_EQ(dst.ShortCut(), TShortCut(0));
  // Being selected is a state of the source that Assign does not carry over.
  EXPECT_FALSE(dst.Selected());
  EXPECT_FALSE(dst.FontAssigned());  // the source's font followed its owner
}

class SpecRowOwnerTest : public UiTestBase {};

TEST_F(SpecRowOwnerTest, ColourAndFontFollowTheOwnerUntilSet) {
  TForm form(nullptr);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetColor(clAqua);
  panel->Font()->SetName("Liberation Sans");
  panel->Font()->SetSize(11);
  // A custom control gives its colour and its font.
  TSpecRowEh row(panel);
  EXPECT_EQ(row.Color(), clAqua);
  EXPECT_TRUE(row.Font()->IsEqual(panel->Font()));
  EXPECT_FALSE(row.FontAssigned());

  // Setting the colour the row holds already (0) does not assign it.
  row.SetColor(0);
  // The new colour is compared with the row's stored one, not with the aqua that Color() passes
  // on.
  EXPECT_FALSE(row.ColorAssigned());
  panel->SetColor(clLime);
  EXPECT_EQ(row.Color(), clLime);
  row.SetColor(clRed);
  EXPECT_TRUE(row.ColorAssigned());
  panel->SetColor(clBlue);
  EXPECT_EQ(row.Color(), clRed);

  // The font follows the owner's changes until the row's own font changes.
  panel->Font()->SetSize(14);
  EXPECT_EQ(row.Font()->Size(), 14);
  EXPECT_FALSE(row.FontAssigned());
  // Changing the font in place is enough to detach it; it keeps the size 14 it had at that moment.
  row.Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_TRUE(row.FontAssigned());
  panel->Font()->SetSize(8);
  EXPECT_EQ(row.Font()->Size(), 14);
}

TEST_F(SpecRowOwnerTest, AControlThatIsNoCustomControlGivesItsFontButNoColour) {
  TForm form(nullptr);
  form.SetColor(clYellow);
  form.Font()->SetSize(13);
  TSpecRowEh row(&form);
  // The form is yellow, yet the row reports its own stored 0.
  EXPECT_EQ(row.Color(), TColor(0));
  EXPECT_EQ(row.Font()->Size(), 13);
  row.SetColor(clGreen);
  EXPECT_EQ(row.Color(), clGreen);
}
