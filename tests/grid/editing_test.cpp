// Editing the current cell: what the grid lets the editor change, the
// editor's length limit, how an edited text becomes a key in key-list and
// lookup columns, the columns hearing of a post, the red line under an
// empty required value, moving records, and the filter row's keys.
#include "grid/DBGridInplaceEdit.h"
#include "platform/ui/std/Edit.h"
#include "tests/grid/keys_fixture.h"

#include <gtest/gtest.h>

namespace {

class EditingTest : public KeysFixture {};

TEST_F(EditingTest, AnEditorMadeReadOnlyRefusesBeforeTheRecordIsEdited) {
  Start();
  G->SetSelectedIndex(Col("name")->Index());
  Key(Qt::Key_F2);
  ASSERT_TRUE(G->InplaceEditorVisible());
  G->InplaceEditor()->SetReadOnly(true);
  EXPECT_FALSE(G->CanEditModifyText());
  EXPECT_EQ(DS->State(), dsBrowse) << "the dataset was not put into edit state on the way";
  Key(Qt::Key_X, {}, QStringLiteral("x"));
  EXPECT_EQ(DS->State(), dsBrowse);
  EXPECT_EQ(DS->FieldByName("name")->AsString(), QStringLiteral("Name 1"));
  // Set back to writable on the editor: the editor's word stands.
  G->InplaceEditor()->SetReadOnly(false);
  G->SetReadOnly(true);
  EXPECT_TRUE(G->CanEditModifyText());
  EXPECT_EQ(DS->State(), dsEdit);
  DS->Cancel();
  // A move to another column forgets it: the read-only grid decides again.
  G->SetSelectedIndex(Col("amount")->Index());
  EXPECT_FALSE(G->CanEditModifyText());
}

TEST_F(EditingTest, TheCellEditorTakesTheColumnsInputMethodOnAFarEastSystemOnly) {
  const bool farEast = SysLocale().FarEast;
  const auto restore = ScopeExit([&] { SysLocale().FarEast = farEast; });
  SysLocale().FarEast = true;
  Start();
  Col("name")->SetImeMode(imDisable);
  // Opens the editor on a column through the keys and tells whether the
  // focused editor takes an input method.
  auto editOn = [&](const char* Column) {
    if (G->InplaceEditorVisible()) Key(Qt::Key_Escape);
    G->SetSelectedIndex(Col(Column)->Index());
    Key(Qt::Key_F2);
    EXPECT_TRUE(G->InplaceEditorVisible()) << Column;
    EXPECT_TRUE(UiTest::WaitFor([&] { return G->InplaceEditor()->Focused(); })) << Column;
    return UiTest::InputMethodOnAtFocus();
  };
  EXPECT_TRUE(editOn("amount"));
  EXPECT_FALSE(editOn("name"));
  EXPECT_EQ(G->InplaceEditor()->ImeMode(), imDisable);
  EXPECT_EQ(G->ImeMode(), imDisable) << "the grid takes the selected column's setting";
  Key(Qt::Key_A, {}, QStringLiteral("a"));
  EXPECT_EQ(DS->State(), dsEdit) << "keys still type";
  DS->Cancel();
  EXPECT_TRUE(editOn("amount")) << "back to the grid's own setting";
  EXPECT_EQ(G->ImeMode(), imDontCare);
  // Elsewhere the settings are left as they are.
  SysLocale().FarEast = false;
  EXPECT_TRUE(editOn("name"));
  EXPECT_EQ(G->InplaceEditor()->ImeMode(), imDontCare);
}

TEST_F(EditingTest, TheEditLimitIsAStringFieldsSize) {
  Start();
  struct Case {
    const char* Column;
    int Limit;
  };
  DS->FieldByName("name");  // a 40-character string
  const Case cases[] = {{"name", 40}, {"id", 0}, {"amount", 0}};
  for (const Case& c : cases) {
    G->SetSelectedIndex(Col(c.Column)->Index());
    EXPECT_EQ(G->GetEditLimit(), c.Limit) << c.Column;
  }
  Col("name")->KeyList()->SetText(QStringLiteral("a\nb"));
  G->SetSelectedIndex(Col("name")->Index());
  EXPECT_EQ(G->GetEditLimit(), 0) << "a key-list column";
}

class KeyListTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    Kinds = new TTestDataSet(Form.get());
    Kinds->AddFieldDef("id", ftInteger).AddFieldDef("name", ftWideString, 20);
    Kinds->AddRecord({1, QStringLiteral("Телефон")});
    Kinds->AddRecord({2, QStringLiteral("Планшет")});
    Kinds->Open();
  }
  TTestDataSet* Kinds = nullptr;
};

TEST_F(KeyListTest, AKeyListColumnStoresTheKeyOfTheTypedEntry) {
  Start();
  TColumnEh* c = Col("name");
  c->KeyList()->SetText(QStringLiteral("k1\nk2"));
  c->PickList()->SetText(QStringLiteral("Один\nДва"));
  ASSERT_EQ(c->GetBarType(), ctKeyPickList);
  G->SetSelectedIndex(c->Index());
  struct Case {
    const char* Name;
    const char* Text;
    bool Handler;  // a not-in-list handler that adds nothing
    Variant Stored;
  };
  const Case cases[] = {
      {"an entry", "Два", false, QStringLiteral("k2")},
      {"an unknown text keeps the key", "Три", false, QStringLiteral("k2")},
      {"an empty text", "", false, Null()},
      {"an entry again", "Один", false, QStringLiteral("k1")},
      {"an unknown text with a handler", "Три", true, Null()},
  };
  for (const Case& k : cases) {
    std::vector<String> asked;
    c->OnNotInList = k.Handler ? TNotInListEventEh([&](TObject*, const String& Text, bool&) { asked.push_back(Text); })
                               : nullptr;
    DS->Edit();
    G->SetGridEditText(QString::fromUtf8(k.Text));
    G->UpdateData();
    DS->Post();
    TField* f = DS->FieldByName("name");
    if (VarIsNull(k.Stored))
      EXPECT_TRUE(f->IsNull()) << k.Name;
    else
      EXPECT_EQ(f->AsString(), k.Stored.AsString()) << k.Name;
    EXPECT_EQ(asked.size(), k.Handler ? 1u : 0u) << k.Name;
  }
}

TEST_F(KeyListTest, ALookupHandlerThatAddsTheEntryGivesItsKey) {
  Start();
  TColumnEh* c = Col("amount");  // holds the kind's key
  c->LookupParams()->SetKeyFieldNames("amount");
  c->LookupParams()->SetLookupDataSet(Kinds);
  c->LookupParams()->SetLookupKeyFieldNames("id");
  c->LookupParams()->SetLookupDisplayFieldName("name");
  ASSERT_TRUE(c->LookupParams()->LookupActive());
  G->SetSelectedIndex(c->Index());
  c->OnNotInList = [&](TObject*, const String& Text, bool& Recheck) {
    Kinds->AddRecord({7, Text});
    Recheck = true;
  };
  G->SetGridEditText(QStringLiteral("часы"));
  G->SetEditKeyValue(Null());
  G->UpdateData();
  EXPECT_EQ(DS->FieldByName("amount")->AsInteger(), 7) << "the new record's key";
  EXPECT_EQ(Kinds->RecordCount(), 3);
  DS->Cancel();
  // A text the list knows is found without the handler (any case).
  c->OnNotInList = [&](TObject*, const String&, bool&) { ADD_FAILURE() << "asked for a known text"; };
  G->SetGridEditText(QStringLiteral("планшет"));
  G->SetEditKeyValue(Null());
  G->UpdateData();
  DS->Cancel();
}

// A column that counts the record-change notices it hears without a field.
class CountingColumn : public TDBGridColumnEh {
  RTL_CLASS(CountingColumn, TDBGridColumnEh)
 public:
  explicit CountingColumn(TCollection* C) : TDBGridColumnEh(C) {}
  void RecordChanged(TField* Field) override {
    if (!Field) ++WholeRecord;
    TDBGridColumnEh::RecordChanged(Field);
  }
  int WholeRecord = 0;
};

}  // namespace

RTL_CLASS_IMPL(CountingColumn)

namespace {

TEST_F(EditingTest, AfterAPostEveryColumnHearsOnce) {
  // The grid's columns, one per field, all of the counting kind.
  std::vector<CountingColumn*> cols;
  G->Columns()->BeginUpdate();
  G->Columns()->Clear();
  for (const char* name : {"id", "name", "amount", "created", "active"}) {
    auto* c = new CountingColumn(G->Columns());
    c->SetFieldName(QString::fromUtf8(name));
    cols.push_back(c);
  }
  G->Columns()->EndUpdate();
  Start();
  ASSERT_EQ(G->Columns()->Count(), 5);
  DS->Edit();
  DS->FieldByName("name")->SetAsString("posted");
  for (CountingColumn* c : cols) c->WholeRecord = 0;
  DS->Post();
  for (CountingColumn* c : cols) EXPECT_EQ(c->WholeRecord, 1) << c->FieldName().toStdString();
}

TEST_F(EditingTest, TheRequiredLineShowsOnlyWhileEditingAnEmptyRequiredValue) {
  Start();
  TField* name = DS->FieldByName("name");
  name->SetRequired(true);
  Col("name")->SetHighlightRequired(true);
  G->SetOptions(G->Options() + dgAlwaysShowEditor);
  G->SetSelectedIndex(Col("name")->Index());
  auto* editor = dynamic_cast<TDBGridInplaceEdit*>(G->InplaceEditor());
  ASSERT_NE(editor, nullptr);
  auto redPixels = [&] {
    editor->Invalidate();
    const QImage img = UiTest::Grab(editor);
    return UiTest::CountColor(img, TRect(0, 0, img.width(), img.height()), RGB(255, 0, 0));
  };
  DS->Edit();
  name->Clear();
  UiTest::ProcessEvents();
  EXPECT_TRUE(editor->RequiredStateDue());
  EXPECT_GT(redPixels(), 3) << "a dotted red line while editing";
  name->SetRequired(false);  // posted empty, then required again
  DS->Post();
  name->SetRequired(true);
  UiTest::ProcessEvents();
  // In browse state the same empty value carries no line.
  EXPECT_FALSE(editor->RequiredStateDue());
  EXPECT_EQ(redPixels(), 0);
  DS->Append();
  UiTest::ProcessEvents();
  EXPECT_TRUE(editor->RequiredStateDue()) << "inserting";
  // The column may decide otherwise.
  Col("name")->OnCheckDrawRequiredState = [](TObject*, const String&, bool& Draw) { Draw = false; };
  EXPECT_FALSE(editor->RequiredStateDue());
  DS->Cancel();
}

TEST_F(EditingTest, MoveByReportsTheDistanceAndEofCountsAnAppendedRecord) {
  Start();
  EXPECT_EQ(G->MoveBy(5), 5);
  EXPECT_EQ(CurrentId(), 6);
  EXPECT_EQ(G->MoveBy(-10), -5);
  EXPECT_TRUE(G->GetBof());
  EXPECT_EQ(G->MoveBy(Records + 5), Records - 1);
  DS->Append();
  EXPECT_TRUE(G->GetEof()) << "a record being appended stands after the last";
  DS->Cancel();
  GoTo(3);
  DS->Insert();
  EXPECT_FALSE(G->GetEof()) << "a record inserted before another";
  DS->Cancel();
}

TEST_F(EditingTest, TheTitleFilterButtonTakesAtMostHalfTheCell) {
  G->STFilter()->SetVisible(true);
  G->STFilter()->SetLocation(stflInTitleFilterEh);
  Start();
  struct Case {
    int Width;
    int MaxButton;
  };
  for (const Case& c : {Case{20, 10}, Case{21, 10}, Case{200, 100}}) {
    const TRect cell(100, 0, 100 + c.Width, 40);
    TRect button;
    const bool hit = G->CheckTitleCellFilterButtonPos(TPoint(cell.Right - 2, 20), cell, Col("name"), button);
    EXPECT_TRUE(hit) << c.Width;
    EXPECT_LE(button.Width(), c.MaxButton) << c.Width;
    EXPECT_GT(button.Width(), 0) << c.Width;
    EXPECT_LE(button.Right, cell.Right) << "at the right edge";
    EXPECT_FALSE(G->CheckTitleCellFilterButtonPos(TPoint(cell.Left + 1, 20), cell, Col("name"), button)) << c.Width;
  }
  TRect button;
  const TRect title = G->CellRect(G->ColumnIndexToGridCol(Col("name")->Index()), 0);
  EXPECT_EQ(G->GetMouseHitCellState(GridCoord(2, 0), TPoint(title.Right - 3, (title.Top + title.Bottom) / 2), title,
                                    Col("name"), button),
            dgsTitleFilterButtonDown);
  Col("name")->STFilter()->SetVisible(false);
  EXPECT_EQ(G->GetMouseHitCellState(GridCoord(2, 0), TPoint(title.Right - 3, (title.Top + title.Bottom) / 2), title,
                                    Col("name"), button),
            dgsNormal);
}

class FilterEditorTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(0, 390, 100, 20);
  }
  // A key the filter cell's edit hands to the grid first; whether the grid
  // took it.
  bool Press(Word Key, TShiftState Shift = {}) {
    Word k = Key;
    G->InplaceEditKeyDown(Edit, k, Shift);
    return k == 0;
  }
  void Text(const char* T, int Caret) {
    Edit->SetText(QString::fromUtf8(T));
    Edit->SetSelStart(Caret);
    Edit->SetSelLength(0);
  }
  TEdit* Edit = nullptr;
};

TEST_F(FilterEditorTest, KeysOfTheFilterCellMoveBetweenFilterableColumns) {
  G->STFilter()->SetVisible(true);
  Start();
  Form->Show();
  Col("amount")->STFilter()->SetVisible(false);  // data column 2 cannot be filtered
  struct Case {
    const char* Name;
    int From;  // the filter column
    const char* Text;
    int Caret;
    Word Key;
    TShiftState Shift;
    bool Taken;
    int To;  // the filter column after (-1: no new filter editing)
  };
  const Case cases[] = {
      {"Tab", 1, "", 0, VK_TAB, {}, true, 3},
      {"Tab from the last wraps", 4, "", 0, VK_TAB, {}, true, 0},
      {"Shift+Tab from the first wraps", 0, "", 0, VK_TAB, {ssShift}, true, 4},
      {"Right in the middle of the text", 1, "abc", 1, VK_RIGHT, {}, false, -1},
      {"Right at the end of the text", 1, "abc", 3, VK_RIGHT, {}, true, 3},
      {"Left at the start", 3, "abc", 0, VK_LEFT, {}, true, 1},
      {"Ctrl+Home in the middle", 3, "abc", 1, VK_HOME, {ssCtrl}, true, 0},
      {"End at the end", 0, "abc", 3, VK_END, {}, true, 4},
      {"Up", 1, "", 0, VK_UP, {}, true, -1},
      {"a letter", 1, "", 0, 'A', {}, false, -1},
  };
  // Filter editing in column Column, reached from the left edge by Tabs.
  auto startAt = [&](int Column) {
    Text("", 0);
    Press(VK_HOME, TShiftState{ssCtrl});
    for (int guard = 0; G->FilterCol() != Column && guard < 10; ++guard) Press(VK_TAB);
    ASSERT_EQ(G->FilterCol(), Column);
  };
  for (const Case& c : cases) {
    startAt(c.From);
    Text(c.Text, c.Caret);
    G->FilterColumn = -1;
    EXPECT_EQ(Press(c.Key, c.Shift), c.Taken) << c.Name;
    EXPECT_EQ(G->FilterColumn, c.To) << c.Name;
  }
  // Down goes back to the first record in view and leaves filter editing.
  G->MoveBy(3);
  G->Calls.clear();
  EXPECT_TRUE(Press(VK_DOWN));
  EXPECT_EQ(G->DataLink()->ActiveRecord(), 0);
  EXPECT_EQ(G->Calls, (std::vector<String>{"stop filter"}));
  // A Tab character is not typed into the cell.
  QChar tab(9);
  G->InplaceEditKeyPress(Edit, tab);
  EXPECT_TRUE(tab.isNull());
}

}  // namespace
