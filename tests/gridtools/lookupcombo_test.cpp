// The lookup combo box over in-memory lists: the three bindings, the key
// rules, typed completion and stepping, driven by real keys in a shown form.
#include "tests/gridtools/lookupcombo_fixture.h"

#include "controls/SpecRow.h"
#include "grid/PopupDataGridEh.h"

#include <QWidget>
#include "platform/data/VariantValues.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WinApi.h"

using namespace UiTest;

namespace {

TEST_F(LookupComboTest, VarEqualsTable) {
  const struct {
    const char* What;
    Variant A, B;
    bool Equal;
  } cases[] = {
      {"same integers", 2, 2, true},
      {"integer and float", 2, 2.0, true},
      {"different integers", 2, 3, false},
      {"text and number that cannot compare", QStringLiteral("x"), 2, false},
      {"equal arrays", VarArrayOf({1, QStringLiteral("a")}), VarArrayOf({1, QStringLiteral("a")}), true},
      {"arrays differing in one element", VarArrayOf({1, QStringLiteral("a")}), VarArrayOf({1, QStringLiteral("b")}),
       false},
      {"arrays of different length", VarArrayOf({1, 2}), VarArrayOf({1, 2, 3}), false},
      {"an array and a single value", VarArrayOf({2}), 2, false},
      {"null and a value", Null(), 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(VarEquals(c.A, c.B), c.Equal);
    EXPECT_EQ(VarEquals(c.B, c.A), c.Equal);
  }
}

TEST_F(LookupComboTest, SignInTypingMovesTheUsersList) {
  ProbeCombo* box = SignInBox();
  ShowForm();
  Focus(box);
  Users->First();
  // Nothing chosen: no key, the list stays where it was.
  EXPECT_TRUE(VarIsNull(box->KeyValue()));
  EXPECT_EQ(box->GetText(), String());
  // A letter that starts no name changes nothing.
  Type(box, QStringLiteral("Я"));
  EXPECT_TRUE(VarIsNull(box->KeyValue()));
  EXPECT_EQ(box->GetText(), String());
  EXPECT_EQ(UserId(), 1);

  Type(box, QStringLiteral("Ив"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 2));
  EXPECT_EQ(UserId(), 2);
  // The text is the list's: the edit window itself takes no typing.
  EXPECT_TRUE(box->TCustomEdit::ReadOnly());
  EXPECT_EQ(box->GetText(), QStringLiteral("Иванов Иван"));
  EXPECT_EQ(box->SelText(), QStringLiteral("анов Иван"));

  // Backspace selects one more character and searches nothing.
  Key(box, Qt::Key_Backspace, QStringLiteral("\b"));
  EXPECT_EQ(box->SelText(), QStringLiteral("ванов Иван"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 2));
  EXPECT_EQ(UserId(), 2);

  // A letter that continues no name leaves key, text and list as they were.
  Type(box, QStringLiteral("Я"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 2));
  EXPECT_EQ(box->GetText(), QStringLiteral("Иванов Иван"));
  EXPECT_EQ(box->SelText(), QStringLiteral("ванов Иван"));
  EXPECT_EQ(UserId(), 2);

  // Typing on finds the next name that starts so.
  Type(box, QStringLiteral("ванова"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 6));
  EXPECT_EQ(box->GetText(), QStringLiteral("Иванова Анна"));
  EXPECT_EQ(box->SelText(), QStringLiteral(" Анна"));
  EXPECT_EQ(UserId(), 6);
  // Leaving the box keeps the choice and the list on it.
  Key(box, Qt::Key_Tab, QStringLiteral("\t"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 6));
  EXPECT_EQ(UserId(), 6);
}

TEST_F(LookupComboTest, KeyRules) {
  ProbeCombo* box = SignInBox();
  int events = 0;
  box->OnKeyValueChanged = [&](TObject*) { ++events; };
  box->SetKeyValue(3);
  box->SetKeyValue(3);
  EXPECT_EQ(box->KeyChanges, 1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));
  EXPECT_EQ(UserId(), 3);
  // A key the list lacks shows nothing, not the former name.
  box->SetKeyValue(99);
  EXPECT_EQ(box->GetText(), String());

  // A key of two fields given as one value is not searched.
  box->SetKeyField(QStringLiteral("id;name"));
  Users->First();
  box->SetKeyValue(2);
  EXPECT_EQ(box->GetText(), String());
  EXPECT_EQ(UserId(), 1);
  box->SetKeyValue(VarArrayOf({2, QStringLiteral("Иванов Иван")}));
  EXPECT_EQ(box->GetText(), QStringLiteral("Иванов Иван"));
  EXPECT_EQ(UserId(), 2);
}

TEST_F(LookupComboTest, BoundToAKeyField) {
  ProbeCombo* box = BoundBox();
  ShowForm();
  EXPECT_FALSE(box->KeyTextIndependent());
  EXPECT_TRUE(box->ListActive());
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));
  // Moving the record shows its client.
  Orders->Next();
  EXPECT_EQ(box->GetText(), QStringLiteral("Администратор"));
  Orders->First();
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));

  // Choosing writes the key into the field when the record is posted.
  Focus(box);
  Key(box, Qt::Key_Down);
  EXPECT_EQ(box->GetText(), QStringLiteral("ООО А.Б. Сервис"));
  EXPECT_EQ(Orders->State(), dsEdit);
  Orders->Post();
  EXPECT_EQ(Orders->FieldByName("client_id")->AsInteger(), 4);
  // Up steps back; the wheel steps too.
  Key(box, Qt::Key_Up);
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  Wheel(box, 30, 10, -120);
  EXPECT_TRUE(VarEquals(box->KeyValue(), 4));
  Wheel(box, 30, 10, 120);
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  // Cancel shows the stored client again.
  Orders->Cancel();
  EXPECT_EQ(box->GetText(), QStringLiteral("ООО А.Б. Сервис"));
}

TEST_F(LookupComboTest, BoundThroughTheEditBoxSetters) {
  // A window that holds the box as an edit box binds it all the same.
  MakeOrders();
  TCustomDBEditEh* edit = SignInBox();
  edit->SetDataSource(OrdersSource);
  edit->SetDataField(QStringLiteral("client_id"));
  auto* box = static_cast<ProbeCombo*>(edit);
  EXPECT_EQ(box->DataField(), QStringLiteral("client_id"));
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));
  Orders->Next();
  EXPECT_TRUE(VarEquals(box->KeyValue(), 1));
  EXPECT_EQ(box->GetText(), QStringLiteral("Администратор"));
}

TEST_F(LookupComboTest, LookupFieldMode) {
  MakeOrders();
  ProbeCombo* box = Put<ProbeCombo>(20, 20, 240, 24);
  box->SetDataSource(OrdersSource);
  box->SetDataField(QStringLiteral("client"));
  ShowForm();
  EXPECT_TRUE(box->LookupMode());
  EXPECT_EQ(box->KeyField(), String());
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));
  EXPECT_THROW(box->SetKeyField(QStringLiteral("id")), EDatabaseError);
  Focus(box);
  Type(box, QStringLiteral("Ад"));
  EXPECT_EQ(box->GetText(), QStringLiteral("Администратор"));
  Orders->Post();
  EXPECT_EQ(Orders->FieldByName("client_id")->AsInteger(), 1);
  EXPECT_EQ(Orders->FieldByName("client")->AsString(), QStringLiteral("Администратор"));
}

TEST_F(LookupComboTest, CanModifyRules) {
  ProbeCombo* box = BoundBox();
  EXPECT_TRUE(box->CanModify(false));
  box->SetReadOnly(true);
  EXPECT_FALSE(box->CanModify(false));
  box->SetReadOnly(false);
  Orders->FieldByName("client_id")->SetReadOnly(true);
  EXPECT_FALSE(box->CanModify(false));
  Orders->FieldByName("client_id")->SetReadOnly(false);
  // A data source without a data field: nothing to write.
  box->SetDataField(String());
  EXPECT_FALSE(box->CanModify(false));
  // The list closed: the box cannot choose.
  ProbeCombo* signIn = SignInBox();
  EXPECT_TRUE(signIn->CanModify(false));
  Users->Close();
  EXPECT_FALSE(signIn->ListActive());
  EXPECT_FALSE(signIn->CanModify(false));
}

TEST_F(LookupComboTest, DeleteOnARequiredFieldClearsOnlyTheWholeText) {
  ProbeCombo* box = BoundBox();
  ShowForm();
  Focus(box);
  box->SetSelStart(3);
  box->SetSelLength(2);
  Key(box, Qt::Key_Delete);
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));
  box->SelectAll();
  Key(box, Qt::Key_Delete);
  EXPECT_TRUE(VarIsNull(box->KeyValue()));
  EXPECT_EQ(box->GetText(), String());
  // Data-independent, nothing is required: Delete always clears.
  ProbeCombo* signIn = SignInBox();
  signIn->SetKeyValue(2);
  Focus(signIn);
  signIn->SetSelStart(0);
  signIn->SetSelLength(0);
  Key(signIn, Qt::Key_Delete);
  EXPECT_TRUE(VarIsNull(signIn->KeyValue()));
}

TEST_F(LookupComboTest, SpecialRowStandsForNoChoice) {
  ProbeCombo* box = SignInBox();
  TSpecRowEh* spec = box->DropDownBox()->SpecRow();
  spec->SetCellsText(QStringLiteral("(нет)"));
  spec->SetVisible(true);
  box->SetKeyValue(3);
  ShowForm();
  Focus(box);
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));
  // Its shortcut (Alt+Del) chooses it.
  Key(box, Qt::Key_Delete, QString(), Qt::AltModifier);
  EXPECT_TRUE(VarIsNull(box->KeyValue()));
  EXPECT_EQ(box->GetText(), QStringLiteral("(нет)"));
  // A key the list lacks shows the row too (ShowIfNotInKeyList).
  box->SetKeyValue(99);
  EXPECT_EQ(box->GetText(), QStringLiteral("(нет)"));
  spec->SetShowIfNotInKeyList(false);
  box->SetKeyValue(98);
  EXPECT_EQ(box->GetText(), String());
}

TEST_F(LookupComboTest, FreeTextStyle) {
  ProbeCombo* box = SignInBox(csDropDownEh);
  ShowForm();
  Focus(box);
  // A full stop is typed and matched like any character.
  Type(box, QStringLiteral("ООО А."));
  EXPECT_FALSE(box->TCustomEdit::ReadOnly());
  EXPECT_EQ(box->GetText(), QStringLiteral("ООО А.Б. Сервис"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 4));
  EXPECT_EQ(box->SelText(), QStringLiteral("Б. Сервис"));
  // A text not in the list has no key.
  Key(box, Qt::Key_End);
  Type(box, QStringLiteral("x"));
  EXPECT_EQ(box->GetText(), QStringLiteral("ООО А.Б. Сервисx"));
  EXPECT_TRUE(VarIsNull(box->KeyValue()));
  // Delete is known by its key: the text loses the x and matches again.
  Key(box, Qt::Key_Left);
  Key(box, Qt::Key_Delete);
  EXPECT_EQ(box->GetText(), QStringLiteral("ООО А.Б. Сервис"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 4));
}

TEST_F(LookupComboTest, TheDeleteKeysCharacterIsNoText) {
  // On X11 the Delete key also types DEL (127): the key did its work, and the
  // character neither drops the list down, nor searches, nor goes into the text.
  ProbeCombo* list = SignInBox();
  ProbeCombo* free = SignInBox(csDropDownEh);
  free->SetTop(60);
  for (ProbeCombo* box : {list, free}) {
    box->DropDownBox()->SetAutoDrop(true);
    box->SetKeyValue(4);
  }
  ShowForm();

  Focus(list);
  list->SelectAll();
  Key(list, Qt::Key_Delete, QStringLiteral("\x7f"));
  EXPECT_TRUE(VarIsNull(list->KeyValue()));
  EXPECT_EQ(list->GetText(), String());
  EXPECT_FALSE(list->ListVisible());

  Focus(free);
  Key(free, Qt::Key_End);
  Key(free, Qt::Key_Left);
  Key(free, Qt::Key_Delete, QStringLiteral("\x7f"));
  EXPECT_EQ(free->GetText(), QStringLiteral("ООО А.Б. Серви"));
  EXPECT_FALSE(free->ListVisible());
}

TEST_F(LookupComboTest, ListErrorsAreReportedNotTakenForNotFound) {
  ProbeCombo* box = SignInBox();
  ShowForm();
  Focus(box);
  Type(box, QStringLiteral("Пе"));
  ASSERT_TRUE(VarEquals(box->KeyValue(), 3));
  Users->Fail = true;
  // csDropDownListEh: the text is put back, caret at its end, the key stays.
  EXPECT_THROW(box->LocateStr(QStringLiteral("Ив"), true), EDatabaseError);
  EXPECT_EQ(box->GetText(), QStringLiteral("Петров Пётр"));
  EXPECT_EQ(box->SelLength(), 0);
  EXPECT_EQ(box->SelStart(), int(box->GetText().size()));
  EXPECT_FALSE(box->InrenalListDataChanging());
  // csDropDownEh: the key is Null.
  box->SetStyle(csDropDownEh);
  EXPECT_THROW(box->LocateStr(QStringLiteral("Ив"), true), EDatabaseError);
  EXPECT_TRUE(VarIsNull(box->KeyValue()));
  // LocateKey reports the error too.
  Users->Fail = false;
  box->SetKeyValue(2);
  Users->First();
  Users->Fail = true;
  EXPECT_THROW(box->LocateKey(), EDatabaseError);
  Users->Fail = false;
}

}  // namespace

// ---- the drop-down ------------------------------------------------------------------------

namespace {

// Reaches the drop-down grid's protected column move (a title dragged).
class GridAccess : public TPopupDataGridEh {
 public:
  using TCustomDBGridEh::ColumnMoved;
  using TCustomDBGridEh::TopDataOffset;
};

GridAccess* Grid(ProbeCombo* Box) { return static_cast<GridAccess*>(Box->DataList()); }

bool Shown(ProbeCombo* Box) {
  return Box->ListVisible() && Box->DataList()->HandleAllocated() && Box->DataList()->Handle()->isVisible();
}

// The middle of data row N of the shown grid, in the grid's client
// coordinates.
TPoint RowPoint(ProbeCombo* Box, int N) {
  GridAccess* g = Grid(Box);
  const TRect r = g->CellRect(g->IndicatorOffset(), g->TopDataOffset() + N);
  return TPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
}

class LookupComboDropDownTest : public LookupComboTest {
 protected:
  void AltDown(ProbeCombo* Box) {
    Key(Box, Qt::Key_Down, QString(), Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return Shown(Box); }));
  }
};

TEST_F(LookupComboDropDownTest, RowsAndWidth) {
  auto* three = new TTestDataSet(Form);
  three->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 60);
  for (int i = 1; i <= 3; ++i) three->AddRecord({i, QStringLiteral("Name %1").arg(i)});
  three->Open();
  auto* src = new TDataSource(Form);
  src->SetDataSet(three);
  ProbeCombo* box = Put<ProbeCombo>(20, 20, 120, 24);
  box->SetListSource(src);
  box->SetKeyField(QStringLiteral("id"));
  box->SetListField(QStringLiteral("name;id"));
  ShowForm();
  Focus(box);
  AltDown(box);
  EXPECT_EQ(box->DataList()->RowCount(), 3);
  const int threeHigh = box->DataList()->Height();
  EXPECT_GE(box->DataList()->Width(), box->Width());
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(box->ListVisible());

  // Width -1 fits the columns (wider than this narrow box).
  box->DropDownBox()->SetWidth(-1);
  AltDown(box);
  EXPECT_EQ(box->DataList()->ClientWidth(), box->DataList()->GetColumnsWidthToFit());
  EXPECT_GT(box->DataList()->Width(), box->Width());
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));
  // ... but never narrower than the box.
  box->SetListField(QStringLiteral("id"));
  box->SetBounds(20, 20, 460, 24);
  AltDown(box);
  EXPECT_EQ(box->DataList()->Width(), box->Width());
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));

  // An empty list drops down Rows high.
  three->EmptyTable();
  AltDown(box);
  EXPECT_EQ(box->DataList()->RowCount(), 7);
  EXPECT_GT(box->DataList()->Height(), threeHigh);
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));
}

TEST_F(LookupComboDropDownTest, KeysOpenTakeAndKeep) {
  ProbeCombo* box = SignInBox();
  box->SetKeyValue(2);
  ShowForm();
  Focus(box);
  AltDown(box);
  EXPECT_TRUE(VarEquals(box->DataList()->KeyValue(), 2));
  // The list takes the moving keys; Esc keeps the previous key.
  Key(box, Qt::Key_Down);
  EXPECT_TRUE(VarEquals(box->DataList()->KeyValue(), 3));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 2));
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_FALSE(box->ListVisible());
  EXPECT_TRUE(VarEquals(box->KeyValue(), 2));
  EXPECT_EQ(box->GetText(), QStringLiteral("Иванов Иван"));
  EXPECT_EQ(FocusedControl(), box);
  // Enter takes the highlighted row's key.
  AltDown(box);
  Key(box, Qt::Key_Down);
  Key(box, Qt::Key_Down);
  Key(box, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_FALSE(box->ListVisible());
  EXPECT_TRUE(VarEquals(box->KeyValue(), 4));
  EXPECT_EQ(box->GetText(), QStringLiteral("ООО А.Б. Сервис"));
  EXPECT_EQ(UserId(), 4);
  // Alt+Down again closes it.
  AltDown(box);
  Key(box, Qt::Key_Down, QString(), Qt::AltModifier);
  EXPECT_TRUE(WaitFor([&] { return !box->ListVisible(); }));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 4));
}

TEST_F(LookupComboDropDownTest, ClicksOpenAndClose) {
  ProbeCombo* box = SignInBox();
  box->SetKeyValue(3);
  ShowForm();
  Focus(box);
  box->SelectAll();
  Click(box, 30, 10);
  ASSERT_TRUE(WaitFor([&] { return Shown(box); }));
  // The edit window placed no caret: the name stays selected.
  EXPECT_EQ(box->SelText(), QStringLiteral("Петров Пётр"));
  Click(box, 30, 10);
  EXPECT_TRUE(WaitFor([&] { return !box->ListVisible(); }));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  // A click on a row of the open list takes it.
  Click(box, 30, 10);
  ASSERT_TRUE(WaitFor([&] { return Shown(box); }));
  const TPoint p = RowPoint(box, 0);
  Click(box->DataList(), p.X, p.Y);
  EXPECT_TRUE(WaitFor([&] { return !box->ListVisible(); }));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 1));
  EXPECT_EQ(box->GetText(), QStringLiteral("Администратор"));
}

TEST_F(LookupComboDropDownTest, ThePressThatClosedAFormDoesNotDropTheListDown) {
  ProbeCombo* box = SignInBox();
  box->SetKeyValue(3);
  ShowForm();
  Focus(box);
  // A drop-down form of the button closed on this press: its marker waits.
  box->MarkFormClosed();
  MouseDown(box, 30, 10);
  EXPECT_FALSE(box->ListVisible());
  MouseUp(box, 30, 10);
  // Once the marker is gone, a press drops the list down again.
  ProcessEvents();
  Click(box, 30, 10);
  EXPECT_TRUE(WaitFor([&] { return Shown(box); }));
}

TEST_F(LookupComboDropDownTest, PressOnTheButtonDragIntoTheListRelease) {
  ProbeCombo* box = SignInBox();
  box->SetKeyValue(1);
  ShowForm();
  Focus(box);
  const TRect b = box->ButtonRect();
  const int bx = (b.Left + b.Right) / 2, by = (b.Top + b.Bottom) / 2;
  MouseDown(box, bx, by);
  ASSERT_TRUE(WaitFor([&] { return Shown(box); }));
  // The pointer goes down into the list with the button held.
  TPoint row = RowPoint(box, 2);
  TPoint inBox = box->ScreenToClient(box->DataList()->ClientToScreen(row));
  MouseMove(box, bx, by + 8, Qt::LeftButton);
  MouseMove(box, inBox.X, inBox.Y, Qt::LeftButton);
  row = RowPoint(box, 3);
  inBox = box->ScreenToClient(box->DataList()->ClientToScreen(row));
  MouseMove(box, inBox.X, inBox.Y, Qt::LeftButton);
  MouseUp(box, inBox.X, inBox.Y);
  EXPECT_TRUE(WaitFor([&] { return !box->ListVisible(); }));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 4));
  EXPECT_EQ(box->GetText(), QStringLiteral("ООО А.Б. Сервис"));
  EXPECT_EQ(UserId(), 4);
}

TEST_F(LookupComboDropDownTest, ListFilterMatchesTheTypedTextAsTyped) {
  ProbeCombo* box = SignInBox();
  // The drop-down box's own copy of the list serves typing while focused.
  auto* copy = new TTestDataSet(Form);
  copy->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 40);
  for (int i = 1; i <= Users->RecordCount(); ++i) {
    Users->SetRecNo(i);
    copy->AddRecord({Users->FieldByName("id")->AsInteger(), Users->FieldByName("name")->AsString()});
  }
  copy->AddRecord({7, QStringLiteral("Скидка 50%")});
  copy->AddRecord({8, QStringLiteral("Скидка 505")});
  copy->Open();
  auto* copySource = new TDataSource(Form);
  copySource->SetDataSet(copy);
  box->DropDownBox()->SetListSource(copySource);
  box->DropDownBox()->SetListSourceAutoFilter(true);
  box->DropDownBox()->SetListSourceAutoFilterType(lsftContainsEh);
  ShowForm();
  Focus(box);
  AltDown(box);
  Type(box, QStringLiteral("O'"));
  EXPECT_EQ(copy->Filter(), QStringLiteral("[name] like '*O''*' ESCAPE '\\'"));
  EXPECT_TRUE(copy->Filtered());
  EXPECT_EQ(copy->RecordCount(), 1);
  EXPECT_EQ(box->GetText(), QStringLiteral("O'Brien"));
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));
  // Closing removes the filter.
  EXPECT_EQ(copy->Filter(), String());

  // A typed wildcard matches itself.
  AltDown(box);
  box->SelectAll();
  Key(box, Qt::Key_Delete);
  Type(box, QStringLiteral("Скидка 50%"));
  EXPECT_EQ(copy->Filter(), QStringLiteral("[name] like '*Скидка 50\\%*' ESCAPE '\\'"));
  EXPECT_EQ(copy->RecordCount(), 1);
  EXPECT_TRUE(VarEquals(box->KeyValue(), 7));
  Key(box, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 7));
  EXPECT_EQ(copy->Filter(), String());
}

TEST_F(LookupComboDropDownTest, MovedColumnsGiveTheNextListField) {
  ProbeCombo* box = SignInBox();
  box->SetListField(QStringLiteral("name;id"));
  box->DropDownBox()->SetShowTitles(true);
  box->SetKeyValue(2);
  ShowForm();
  Focus(box);
  AltDown(box);
  // The user drags the id column before the name.
  Grid(box)->ColumnMoved(1, 0);
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(box->ListField(), QStringLiteral("id;name"));
  EXPECT_EQ(box->ListFieldIndex(), 1);
  EXPECT_EQ(box->ListFieldObject()->FieldName(), QStringLiteral("name"));
  AltDown(box);
  EXPECT_EQ(box->DataList()->ListField(), QStringLiteral("id;name;"));
  EXPECT_EQ(box->DataList()->Columns()->GetColumn(0)->FieldName(), QStringLiteral("id"));
  Key(box, Qt::Key_Escape, QStringLiteral("\x1b"));
}

// The drop-down box reaches through to the grid it drops down: columns
// declared there are the grid's columns with their titles and widths (and
// are stored only then), its column defaults and options are the grid's;
// a copied box brings them along.
TEST_F(LookupComboDropDownTest, TheDropDownBoxReachesTheGridsColumnsDefaultsAndOptions) {
  auto* items = new TTestDataSet(Form);
  items->AddFieldDef("id", ftInteger).AddFieldDef("vendor", ftWideString, 20).AddFieldDef("name", ftWideString, 60);
  items->AddRecord({1, String("V000000001"), String("Дисплей iPhone 11")});
  items->AddRecord({2, String("V000000002"), String("Аккумулятор iPhone 11")});
  items->Open();
  auto* src = new TDataSource(Form);
  src->SetDataSet(items);
  ProbeCombo* box = Put<ProbeCombo>(20, 20, 200, 24);
  box->SetListSource(src);
  box->SetKeyField(QStringLiteral("id"));
  box->SetListField(QStringLiteral("vendor;name"));
  box->SetListFieldIndex(1);
  TLookupComboboxDropDownBoxEh* dd = box->DropDownBox();
  dd->SetShowTitles(true);
  dd->SetWidth(-1);
  ASSERT_NE(dd->Columns(), nullptr);
  EXPECT_EQ(dd->Columns(), box->DataList()->Columns());
  EXPECT_FALSE(dd->StoreColumns()) << "the default layout is not stored";
  const struct {
    const char* Field;
    const char* Title;
    int Width;
  } declared[] = {{"vendor", "Артикул", 150}, {"name", "Наименование", 300}};
  for (const auto& d : declared) {
    TColumnEh* c = dd->Columns()->Add();
    c->SetFieldName(QString::fromUtf8(d.Field));
    c->Title()->SetCaption(QString::fromUtf8(d.Title));
    c->SetWidth(d.Width);
  }
  EXPECT_TRUE(dd->StoreColumns());
  dd->ColumnDefValues()->SetEndEllipsis(true);
  EXPECT_TRUE(box->DataList()->ColumnDefValues()->EndEllipsis());
  EXPECT_EQ(TDBLookupGridEhOptions{dlgColLinesEh}, dd->Options());
  dd->SetOptions(TDBLookupGridEhOptions{dlgColLinesEh, dlgRowLinesEh});
  EXPECT_EQ((TDBLookupGridEhOptions{dlgColLinesEh, dlgRowLinesEh}), box->DataList()->Options());
  dd->SetSortLocal(true);

  ShowForm();
  Focus(box);
  AltDown(box);
  TPopupDataGridEh* g = box->DataList();
  ASSERT_EQ(2, g->Columns()->Count());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TColumnEh* c = g->Columns()->GetColumn(i);
    EXPECT_EQ(declared[i].Field, c->FieldName().toStdString());
    EXPECT_EQ(declared[i].Title, c->Title()->Caption().toStdString());
    EXPECT_EQ(declared[i].Width, c->Width());
    EXPECT_TRUE(c->EndEllipsis()) << "from the column defaults";
  }
  EXPECT_GE(g->ClientWidth(), 450) << "Width -1 fits the declared columns";
  Key(box, Qt::Key_Down);
  Key(box, Qt::Key_Down);
  Key(box, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 2));
  EXPECT_EQ(box->GetText(), QStringLiteral("Аккумулятор iPhone 11")) << "the list field is still the name";

  // Another box takes them all; a box over the default layout clears them.
  ProbeCombo* copy = Put<ProbeCombo>(20, 60, 200, 24);
  copy->DropDownBox()->Assign(dd);
  EXPECT_TRUE(copy->DropDownBox()->StoreColumns());
  ASSERT_EQ(2, copy->DropDownBox()->Columns()->Count());
  EXPECT_EQ("Наименование", copy->DropDownBox()->Columns()->GetColumn(1)->Title()->Caption().toStdString());
  EXPECT_TRUE(copy->DropDownBox()->ColumnDefValues()->EndEllipsis());
  EXPECT_EQ((TDBLookupGridEhOptions{dlgColLinesEh, dlgRowLinesEh}), copy->DropDownBox()->Options());
  EXPECT_FALSE(copy->DropDownBox()->SortLocal()) << "SortLocal is not copied";
  ProbeCombo* plain = Put<ProbeCombo>(20, 100, 200, 24);
  copy->DropDownBox()->Assign(plain->DropDownBox());
  EXPECT_FALSE(copy->DropDownBox()->StoreColumns()) << "back to the default layout";

  // A box without an owner has none of them.
  TLookupComboboxDropDownBoxEh free;
  EXPECT_EQ(nullptr, free.Columns());
  EXPECT_EQ(nullptr, free.ColumnDefValues());
  EXPECT_EQ(TDBLookupGridEhOptions(), free.Options());
  free.SetOptions(TDBLookupGridEhOptions{dlgRowLinesEh});
  EXPECT_FALSE(free.StoreColumns());
}

// Enter with the list closed keeps the box's choice and moves on to the
// next control; it never reaches the window's default button.
TEST_F(LookupComboDropDownTest, EnterWithTheListClosedMovesOn) {
  ProbeCombo* box = SignInBox();
  auto* next = Put<TDBLookupComboboxEh>(20, 60, 200, 24);
  ShowForm();
  Focus(box);
  Type(box, QStringLiteral("Пе"));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  Key(box, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(WaitFor([&] { return FocusedControl() == next; }));
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  EXPECT_EQ(UserId(), 3);
}

}  // namespace

// A list keyed by a bigint id (as MariaDB's unsigned INT arrives): the key
// is an Int64, and the edit image follows it as it follows any number.
TEST_F(LookupComboTest, TheEditImageFollowsABigintKey) {
  auto* clients = new TTestDataSet(Form);
  clients->AddFieldDef("id", ftLargeint).AddFieldDef("name", ftWideString, 40);
  int id = 1;
  for (const char* n : {"Сидоров", "Иванов Иван", "Петров Пётр"})
    clients->AddRecord({Int64(id++), String::fromUtf8(n)});
  clients->Open();
  auto* source = new TDataSource(Form);
  source->SetDataSet(clients);
  TImageList images(nullptr, 16, 16);
  for (QColor c : {Qt::red, Qt::green, Qt::blue, Qt::yellow}) {
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(c);
    images.AddImage(img);
  }
  auto* box = Put<ProbeCombo>(20, 20, 240, 24);
  box->SetListSource(source);
  box->SetKeyField(QStringLiteral("id"));
  box->SetListField(QStringLiteral("name"));
  box->SetImages(&images);
  ShowForm();
  Focus(box);
  EXPECT_EQ(box->EditImage()->ImageIndex(), -1) << "no key yet";

  Type(box, QStringLiteral("Ив"));
  ASSERT_EQ(box->KeyValue().Kind(), varInt64);
  EXPECT_EQ(box->EditImage()->ImageIndex(), 2);
  UiTest::Key(box, Qt::Key_Down);
  EXPECT_TRUE(VarEquals(box->KeyValue(), 3));
  EXPECT_EQ(box->EditImage()->ImageIndex(), 3);
  box->SetImages(nullptr);
}
