// Column model: defaults while a setting is not the column's own (with and
// without a grid), the setters' reports, the column's kind, binding, moving,
// copying, restoring defaults and streaming the column set.
#include "grid/DBGridParams.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "tests/grid/grid_fixture.h"

#include <gtest/gtest.h>

namespace {

// Column() appends a new column at each call, so a test can have several independent columns on
// the same field next to those the grid already has. Bind() has to come first where a test needs
// field data, since the names are resolved against the bound dataset.
class ColumnsTest : public GridFixture {
 protected:
  // A customised column of the bound grid showing FieldName.
  TColumnEh* Column(const String& FieldName) {
    // The collection hands out the base type TAxisBarEh; the cast relies on this grid's collection
    // creating TColumnEh items.
    auto* c = static_cast<TColumnEh*>(G->AxisBars()->Add());
    c->SetFieldName(FieldName);
    return c;
  }
};

TEST_F(ColumnsTest, DefaultsComeFromTheGridAndFixedValuesWithoutOne) {
  Bind();
  G->SetColor(clAqua);
  G->SetReadOnly(true);
  G->ColumnDefValues()->SetLayout(tlCenter);
  G->ColumnDefValues()->SetEndEllipsis(true);
  G->ColumnDefValues()->SetAlwaysShowEditButton(true);
  G->ColumnDefValues()->Title()->SetTitleButton(true);
  G->ColumnDefValues()->Title()->SetAlignment(taCenter);
  G->TitleParams()->SetColor(clYellow);
  G->Font()->SetSize(14);
  DS->FieldByName("name")->SetDisplayLabel("Имя");
  TColumnEh* in = Column("name");
  // Has no collection and so no grid to ask, which makes its getters fall back on fixed values.
  TColumnEh out(nullptr);
  out.SetFieldName("name");

  struct Case {
    const char* What;
    Variant InGrid, Alone;
    // Takes the base type so that one reader serves both columns; each row gives the value
    // expected inside the grid and the one expected alone.
    std::function<Variant(TAxisBarEh*)> Read;
  } cases[] = {
      {"Color", Variant(int(clAqua)), Variant(int(clWindow)), [](TAxisBarEh* b) { return Variant(int(b->Color())); }},
      {"ReadOnly", Variant(true), Variant(false), [](TAxisBarEh* b) { return Variant(b->ReadOnly()); }},
      {"Layout", Variant(int(tlCenter)), Variant(int(tlTop)), [](TAxisBarEh* b) { return Variant(int(b->Layout())); }},
      {"EndEllipsis", Variant(true), Variant(false), [](TAxisBarEh* b) { return Variant(b->EndEllipsis()); }},
      {"AlwaysShowEditButton", Variant(true), Variant(false),
       [](TAxisBarEh* b) { return Variant(b->AlwaysShowEditButton()); }},
      {"WordWrap", Variant(true), Variant(false), [](TAxisBarEh* b) { return Variant(b->WordWrap()); }},
      {"Font.Size", Variant(14), Variant(8), [](TAxisBarEh* b) { return Variant(b->Font()->Size()); }},
      {"Title.TitleButton", Variant(true), Variant(false),
       [](TAxisBarEh* b) { return Variant(b->Title()->TitleButton()); }},
      {"Title.Alignment", Variant(int(taCenter)), Variant(int(taLeftJustify)),
       [](TAxisBarEh* b) { return Variant(int(b->Title()->Alignment())); }},
      {"Title.Color", Variant(int(clYellow)), Variant(int(clBtnFace)),
       [](TAxisBarEh* b) { return Variant(int(b->Title()->Color())); }},
      {"Title.Caption", Variant(QStringLiteral("Имя")), Variant(QStringLiteral("name")),
       [](TAxisBarEh* b) { return Variant(b->Title()->Caption()); }},
  };
  for (const Case& c : cases) {
    // Both sides are compared as text, so an int, a bool and a string go through the same check.
    EXPECT_EQ(c.Read(in).AsString(), c.InGrid.AsString()) << c.What << " in the grid";
    EXPECT_EQ(c.Read(&out).AsString(), c.Alone.AsString()) << c.What << " alone";
  }
  // Reading a default must not turn it into the column's own value, or the column would stop
  // following the grid.
  EXPECT_TRUE(in->AssignedValues().Empty());
  // A default that changes is followed.
  G->ColumnDefValues()->SetLayout(tlBottom);
  EXPECT_EQ(in->Layout(), tlBottom);
  EXPECT_EQ(Column("amount")->Alignment(), taRightJustify);
}

TEST_F(ColumnsTest, SettersAssignAndReportAsTheirKindSays) {
  Bind();
  TColumnEh* c = Column("name");
  int layouts = G->LayoutCount();
  // Tells whether the layout count moved since the last call and takes the new count as the base.
  // Each call thus uses up the reports before it, so a check has to directly follow the setter it
  // is about.
  auto reported = [&] {
    const bool r = G->LayoutCount() != layouts;
    layouts = G->LayoutCount();
    return r;
  };
  // Notify: the default value still assigns and reports; the same value again does neither.
  c->SetColor(c->Color());
  EXPECT_TRUE(c->IsColorAssigned());
  // Assigned means the column holds its own value; stored also needs that value to differ from the
  // default. Here the own colour equals the grid's, so it is assigned but not stored.
  EXPECT_FALSE(c->IsColorStored());
  EXPECT_TRUE(reported());
  c->SetColor(c->Color());
  EXPECT_FALSE(reported());
  G->SetColor(clLime);
  EXPECT_EQ(c->Color(), clWindow) << "an assigned colour stays";
  // Quiet: assigns without a report.
  c->SetAutoDropDown(true);
  EXPECT_TRUE(c->AutoDropDown());
  // No reported() call stands between the grid's colour change and this one, so the check also
  // shows that G->SetColor raised no layout report.
  EXPECT_FALSE(reported());
  // Word wrap: always assigns; reports a new effective value only.
  ASSERT_TRUE(c->WordWrap());
  c->SetWordWrap(true);
  EXPECT_TRUE(c->IsWordWrapAssigned());
  EXPECT_FALSE(reported());
  c->SetWordWrap(false);
  EXPECT_TRUE(reported());
  // Default-aware: the default value does not assign, but reports.
  c->SetTextEditing(true);
  EXPECT_FALSE(c->AssignedValues().Contains(cvTextEditing));
  EXPECT_TRUE(reported());
  c->SetTextEditing(false);
  EXPECT_TRUE(c->AssignedValues().Contains(cvTextEditing));
  // Font: a change of the own font assigns it.
  c->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_TRUE(c->IsFontAssigned());
  G->Font()->SetSize(20);
  // The style change made the whole font the column's own, size included, so the grid's new size
  // no longer reaches it.
  EXPECT_NE(c->Font()->Size(), 20);
}

TEST_F(ColumnsTest, ImeSettingsFollowTheGridUntilTheColumnTakesAnotherValue) {
  Bind();
  G->SetImeMode(imHira);
  G->SetImeName("anthy");
  TColumnEh* c = Column("name");
  int layouts = G->LayoutCount();
  // Default-aware: the grid's value does not make the column's own, another
  // value does, and once own every value stays own; each call reports.
  struct Case {
    const char* What;
    TImeMode Mode;
    String Name;
    bool Own;
    bool Stored;
  } cases[] = {
      {"the grid's values", imHira, "anthy", false, false},
      {"other values", imDisable, "mozc", true, true},
      {"the grid's values once own", imHira, "anthy", true, false},
  };
  // The rows run in order on one column and build on each other: the second makes the values own,
  // and the third shows that going back to the grid's imHira keeps them own while they are no
  // longer stored.
  for (const Case& k : cases) {
    c->SetImeMode(k.Mode);
    c->SetImeName(k.Name);
    EXPECT_EQ(c->ImeMode(), k.Mode) << k.What;
    EXPECT_EQ(c->ImeName(), k.Name) << k.What;
    EXPECT_EQ(c->AssignedValues().Contains(cvImeMode), k.Own) << k.What;
    EXPECT_EQ(c->AssignedValues().Contains(cvImeName), k.Own) << k.What;
    EXPECT_EQ(c->IsImeModeStored(), k.Stored) << k.What;
    EXPECT_EQ(c->IsImeNameStored(), k.Stored) << k.What;
    EXPECT_NE(G->LayoutCount(), layouts) << k.What << " reports";
    layouts = G->LayoutCount();
  }
  // The grid's later change reaches only the columns without their own.
  G->SetImeMode(imKata);
  EXPECT_EQ(c->ImeMode(), imHira);
  EXPECT_EQ(Column("amount")->ImeMode(), imKata);
  // A column outside a grid reads its own values: no input-method wish, the
  // default input method.
  TColumnEh alone(nullptr);
  EXPECT_EQ(alone.ImeMode(), imDontCare);
  EXPECT_TRUE(alone.ImeName().isEmpty());
  alone.SetImeMode(imDontCare);
  // Outside a grid the default is imDontCare, so setting just that value assigns nothing.
  EXPECT_FALSE(alone.AssignedValues().Contains(cvImeMode));

  // Copying carries own values only; streaming writes the differing ones.
  c->SetImeMode(imDisable);
  c->SetImeName("mozc");
  TColumnEh* copy = Column("id");
  copy->Assign(c);
  EXPECT_EQ(copy->ImeMode(), imDisable);
  EXPECT_EQ(copy->ImeName(), "mozc");
  TColumnEh* plain = Column("id");
  // The source column follows the grid, so there is no own value to copy, and the target must not
  // freeze the grid's imKata as its own.
  plain->Assign(Column("amount"));
  EXPECT_FALSE(plain->AssignedValues().Contains(cvImeMode));
  G->AxisBars()->SetState(csCustomized);
  TMemoryStream stream;
  G->AxisBars()->SaveToStream(&stream);
  ProbeGrid other(Form.get());
  other.SetParent(Form.get());
  other.SetDataSource(Source);
  // Differs from the first grid's imKata and from the columns' imDisable, so a value read back
  // shows whether it came from the stream or from the new grid.
  other.SetImeMode(imAlpha);
  stream.SetPosition(0);
  other.AxisBars()->LoadFromStream(&stream);
  ASSERT_EQ(other.AxisBars()->Count(), G->AxisBars()->Count());
  for (int i = 0; i < G->AxisBars()->Count(); ++i) {
    TAxisBarEh* was = G->AxisBars()->Items(i);
    TAxisBarEh* back = other.AxisBars()->Items(i);
    const bool own = was->IsImeModeStored();
    EXPECT_EQ(back->ImeMode(), own ? was->ImeMode() : imAlpha) << "column " << i;
    // The second grid was given no input method name, so a column without a stored name reads an
    // empty one, not the first grid's "anthy".
    EXPECT_EQ(back->ImeName(), was->IsImeNameStored() ? was->ImeName() : String()) << "column " << i;
    EXPECT_EQ(back->AssignedValues().Contains(cvImeMode), own) << "column " << i;
  }
}

TEST_F(ColumnsTest, KindFollowsTheFirstMatchingRule) {
  Bind();
  auto* lookupDs = MakeNumberedDataSet(3, Form.get());
  lookupDs->Open();
  auto* listSource = new TDataSource(Form.get());
  listSource->SetDataSet(lookupDs);
  auto* images = new TCustomImageList(Form.get());
  // The setups below capture these lists by reference, so they must outlive the loop that runs the
  // setups.
  TStringList yesNo, yn;
  yesNo.SetText("Yes\nNo");
  yn.SetText("Y\nN");

  struct Case {
    const char* What;
    const char* Field;
    std::function<void(TAxisBarEh*)> Setup;
    TAxisBarEhType Kind;
  } cases[] = {
      {"plain text", "name", [](TAxisBarEh*) {}, ctCommon},
      {"pick list", "name", [&](TAxisBarEh* b) { b->SetPickList(&yesNo); }, ctPickList},
      {"key pick list", "name", [&](TAxisBarEh* b) { b->SetPickList(&yesNo), b->SetKeyList(&yn); }, ctKeyPickList},
      {"boolean field", "active", [](TAxisBarEh*) {}, ctCheckboxes},
      {"boolean field with a pick list", "active", [&](TAxisBarEh* b) { b->SetPickList(&yesNo); }, ctCheckboxes},
      {"check boxes on a string", "name", [](TAxisBarEh* b) { b->SetCheckboxes(true); }, ctCheckboxes},
      {"lookup", "id",
       [&](TAxisBarEh* b) {
         b->LookupParams()->SetKeyFieldNames("id");
         b->LookupParams()->SetLookupDataSet(lookupDs);
         b->LookupParams()->SetLookupKeyFieldNames("id");
         b->LookupParams()->SetLookupDisplayFieldName("name");
       },
       ctLookupField},
      {"data list", "name", [&](TAxisBarEh* b) { b->DropDownBox()->SetListSource(listSource); }, ctDataList},
      {"image list", "id", [&](TAxisBarEh* b) { b->SetImageList(images); }, ctKeyImageList},
      {"image and text with a key list only", "id",
       [&](TAxisBarEh* b) { b->SetImageList(images), b->SetShowImageAndText(true), b->SetKeyList(&yn); }, ctCommon},
  };
  // Each case gets a fresh column, so settings do not pile up. The rows that meet two rules show
  // the precedence: a boolean field stays a check box despite its pick list, and image with text
  // drops out of the image list kind.
  for (const Case& c : cases) {
    TColumnEh* col = Column(c.Field);
    c.Setup(col);
    EXPECT_EQ(col->GetBarType(), c.Kind) << c.What;
  }
}

TEST_F(ColumnsTest, GraphicBlobIsAPictureColumnOnlyWhileTheGridDrawsPictures) {
  DS->Close();
  auto* pics = new TTestDataSet(Form.get());
  pics->AddFieldDef("photo", ftGraphic);
  pics->Open();
  Source->SetDataSet(pics);
  G->SetDataSource(Source);
  // A graphic field on its own gives a common column; the same column object's kind is worked out
  // again once the grid's switch is on.
  EXPECT_EQ(Bar(0)->GetBarType(), ctCommon);
  G->SetDrawGraphicData(true);
  EXPECT_EQ(Bar(0)->GetBarType(), ctGraphicData);
  EXPECT_FALSE(Bar(0)->TextEditing());
}

TEST_F(ColumnsTest, BindingTakesTheFieldsSpellingAndADefaultLayoutColumnMirrorsItsField) {
  Bind();
  // The field is found regardless of case, and the column then takes the field's own spelling,
  // "name".
  TColumnEh* c = Column("NAME");
  EXPECT_EQ(c->GetField(), DS->FieldByName("name"));
  EXPECT_EQ(c->FieldName(), "name");
  // Columns the grid made for its default layout write to the field.
  G->AxisBars()->SetState(csDefault);
  G->LayoutChanged();
  TAxisBarEh* amount = Bar(2);
  // Not stored marks a column the grid made itself. The checks below depend on it, because such a
  // column passes its settings on to the field instead of keeping them.
  ASSERT_FALSE(amount->Stored());
  amount->SetAlignment(taCenter);
  EXPECT_EQ(DS->FieldByName("amount")->Alignment(), taCenter);
  // The alignment went to the field, and the column reads it back from there, so nothing is
  // assigned in the column.
  EXPECT_FALSE(amount->AssignedValues().Contains(cvAlignment));
  amount->Title()->SetCaption("Сумма");
  EXPECT_EQ(DS->FieldByName("amount")->DisplayLabel(), "Сумма");
  // Fetched again through Bar(2) rather than through the old pointer, since a changed field label
  // may make the grid rebuild its default columns.
  EXPECT_EQ(Bar(2)->Title()->Caption(), "Сумма");
}

TEST_F(ColumnsTest, MovingADefaultColumnReordersTheDatasetsFields) {
  Bind();
  // The default order is id, name, amount, created, active, so this takes "created" to the front,
  // and the dataset's fields must follow.
  Bar(3)->SetIndex(0);
  EXPECT_EQ(DS->Fields()[0]->FieldName(), "created");
  EXPECT_EQ(FieldNames(), QStringList({"created", "id", "name", "amount", "active"}));
  // A customised set leaves the dataset alone.
  G->AxisBars()->SetState(csCustomized);
  // "active" is now last; once the set is customised, moving it changes the grid's order while
  // "created" remains the dataset's first field.
  Bar(4)->SetIndex(0);
  EXPECT_EQ(DS->Fields()[0]->FieldName(), "created");
  EXPECT_EQ(Bar(0)->FieldName(), "active");
}

TEST_F(ColumnsTest, CollectionStateNamesAndLeavingColumns) {
  EXPECT_EQ(G->AxisBars()->State(), csDefault);
  G->AxisBars()->SetState(csCustomized);  // no dataset: nothing to build from
  // At most the one empty column the grid shows without a dataset.
  ASSERT_LE(G->AxisBars()->Count(), 1);
  if (G->AxisBars()->Count() == 1) { EXPECT_TRUE(Bar(0)->FieldName().isEmpty()); }
  // With no fields to build columns from, the request to customise does not take hold and the
  // state falls back to default.
  EXPECT_EQ(G->AxisBars()->State(), csDefault);
  Bind();
  G->AxisBars()->SetState(csCustomized);
  // The name consists of the column's index and its field name, and the lookup respects case, so
  // "Amount" in the next check finds nothing.
  EXPECT_EQ(G->AxisBars()->FindBarByName("Column_2_amount"), Bar(2));
  EXPECT_EQ(G->AxisBars()->FindBarByName("Column_2_Amount"), nullptr);
  EXPECT_EQ(Bar(2)->GetName(), "Column_2_amount");
  // A deleted column takes itself out of the collection and the later ones move down, so index 2
  // then means "created".
  delete Bar(2);
  EXPECT_EQ(FieldNames(), QStringList({"id", "name", "created", "active"}));
  EXPECT_EQ(G->Fields(2), DS->FieldByName("created"));
}

TEST_F(ColumnsTest, AssignCopiesWhatTheColumnModelListsAndRestoreDefaultsClearsEveryBit) {
  Bind();
  TColumnEh* src = Column("name");
  src->SetColor(clRed);
  src->SetHighlightRequired(true);
  src->SetBiDiMode(bdRightToLeft);
  src->SetTextEditing(false);
  src->DynProps()->DynVar("Mark")->SetAsInteger(7);
  src->DropDownSpecRow()->SetVisible(true);
  src->Title()->SetCaption("Client");
  src->SetDisplayFormat("x");
  // Starts on another field so that the copied field name shows: Assign rebinds the column from
  // "id" to "name".
  TColumnEh* copy = Column("id");
  copy->Assign(src);
  EXPECT_EQ(copy->FieldName(), "name");
  EXPECT_EQ(copy->Color(), clRed);
  EXPECT_EQ(copy->Title()->Caption(), "Client");
  EXPECT_EQ(copy->DisplayFormat(), "x");
  // Not copied.
  EXPECT_FALSE(copy->HighlightRequired());
  EXPECT_EQ(copy->BiDiMode(), G->BiDiMode());
  EXPECT_TRUE(copy->TextEditing());
  EXPECT_EQ(copy->DynProps()->Count(), 0);
  EXPECT_FALSE(copy->DropDownSpecRow()->Visible());
  // The copy owns what it was given through setters, default or not.
  EXPECT_TRUE(copy->AssignedValues().Contains(cvEndEllipsis));
  EXPECT_TRUE(copy->AssignedValues().Contains(cvLayout));
  copy->RestoreDefaults();
  EXPECT_TRUE(copy->AssignedValues().Empty());
  // The own caption "Client" is gone and the title follows the field again. That field is "name",
  // as the copied field name is not among the defaults restored.
  EXPECT_EQ(copy->Title()->Caption(), "name");
}

TEST_F(ColumnsTest, DefaultValuesCopyPartOfTheirSettings) {
  ProbeGrid other(nullptr);
  other.ColumnDefValues()->SetEndEllipsis(true);
  other.ColumnDefValues()->SetLayout(tlBottom);
  other.ColumnDefValues()->Title()->SetColor(clRed);
  G->ColumnDefValues()->Assign(other.ColumnDefValues());
  EXPECT_TRUE(G->ColumnDefValues()->EndEllipsis());
  // The other object's tlBottom was not carried over, in contrast to the end ellipsis; the layout
  // keeps its initial value.
  EXPECT_EQ(G->ColumnDefValues()->Layout(), tlTop);
  // A title colour that was not this object's own keeps following the grid.
  EXPECT_EQ(G->ColumnDefValues()->Title()->Color(), G->TitleParams()->Color());
  G->TitleParams()->SetColor(clGreen);
  EXPECT_EQ(G->ColumnDefValues()->Title()->Color(), clGreen);
  // Set to the grid's colour it is own: not stored, but fixed.
  G->ColumnDefValues()->Title()->SetColor(clGreen);
  // The colour equals the grid's at this moment, so there is nothing to store, yet the change to
  // clBlue below no longer reaches it.
  EXPECT_FALSE(G->ColumnDefValues()->Title()->IsColorStored());
  G->TitleParams()->SetColor(clBlue);
  EXPECT_EQ(G->ColumnDefValues()->Title()->Color(), clGreen);
}

TEST_F(ColumnsTest, ColumnsStreamOutAndBack) {
  Bind();
  G->AxisBars()->SetState(csCustomized);
  TStringList picks;
  picks.SetText("a\nb");
  auto* amount = static_cast<TColumnEh*>(Bar(2));
  amount->SetColor(clYellow);
  amount->SetWidth(77);
  amount->Title()->SetCaption("Сумма");
  amount->SetPickList(&picks);
  amount->SetAlignment(taCenter);
  amount->SetVisible(false);
  // Bar(1) is "name" here; the move in the next line makes it the first column, which is why the
  // italic font is looked for at index 0 after loading.
  Bar(1)->Font()->SetStyle(TFontStyles{fsItalic});
  // Moves "id" to the end, so the stream has to preserve an order that differs from the dataset's;
  // "amount" goes from index 2 to 1.
  Bar(0)->SetIndex(4);
  TMemoryStream stream;
  G->AxisBars()->SaveToStream(&stream);

  ProbeGrid other(Form.get());
  other.SetParent(Form.get());
  other.SetDataSource(Source);
  // Writing left the position at the end of the stream, so loading needs it set back to the start.
  stream.SetPosition(0);
  other.AxisBars()->LoadFromStream(&stream);
  ASSERT_EQ(other.AxisBars()->Count(), 5);
  EXPECT_EQ(other.AxisBars()->State(), csCustomized);
  QStringList names;
  for (int i = 0; i < 5; ++i) names << other.AxisBars()->Items(i)->FieldName();
  EXPECT_EQ(names, QStringList({"name", "amount", "created", "active", "id"}));
  auto* back = static_cast<TColumnEh*>(other.AxisBars()->Items(1));
  EXPECT_EQ(back->Color(), clYellow);
  EXPECT_EQ(back->Width(), 77);
  EXPECT_EQ(back->Title()->Caption(), "Сумма");
  EXPECT_EQ(back->PickList()->Text(), picks.Text());
  EXPECT_EQ(back->Alignment(), taCenter);
  EXPECT_FALSE(back->Visible());
  // The italic style was set on another column; a font or a read-only flag must not turn into an
  // own value just by passing through the stream.
  EXPECT_FALSE(back->IsFontAssigned());
  EXPECT_TRUE(other.AxisBars()->Items(0)->IsFontAssigned());
  EXPECT_TRUE(other.AxisBars()->Items(0)->Font()->Style().Contains(fsItalic));
  EXPECT_FALSE(back->AssignedValues().Contains(cvReadOnly));
}

TEST_F(ColumnsTest, GridStreamCarriesItsCustomisedColumnsOnly) {
  Bind();
  TMemoryStream plain;
  // Written while the columns are still the grid's default ones, as the size to compare with: the
  // customised set has to add data to the stream.
  WriteComponentToStream(&plain, G);
  G->AxisBars()->SetState(csCustomized);
  Bar(0)->Title()->SetCaption("Номер");
  TMemoryStream custom;
  WriteComponentToStream(&custom, G);
  EXPECT_GT(custom.Size(), plain.Size());

  // Has neither a parent nor a data source, so its five columns can come from nowhere but the
  // stream.
  ProbeGrid other(nullptr);
  custom.SetPosition(0);
  ReadComponentFromStream(&custom, &other);
  ASSERT_EQ(other.AxisBars()->Count(), 5);
  EXPECT_EQ(other.AxisBars()->Items(0)->Title()->Caption(), "Номер");
  EXPECT_EQ(other.AxisBars()->Items(4)->FieldName(), "active");
}

TEST_F(ColumnsTest, MainButtonFollowsTheColumnUntilItsStyleIsSet) {
  Bind();
  TStringList yesNo;
  yesNo.SetText("Yes\nNo");
  TColumnEh* pick = Column("name");
  pick->SetPickList(&yesNo);
  // No button setting was made: a pick list alone shows the button, and making the column
  // read-only takes it away again.
  EXPECT_TRUE(pick->EditButton()->Visible());
  pick->SetReadOnly(true);
  EXPECT_FALSE(pick->EditButton()->Visible());
  EXPECT_TRUE(Column("created")->EditButton()->Visible()) << "a date column";
  EXPECT_FALSE(Column("amount")->EditButton()->Visible());

  TColumnEh* c = Column("amount");
  EXPECT_EQ(c->ButtonStyle(), cbsAuto);
  for (TCellButtonStyleEh s : {cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltUpDown, cbsAltDropDown}) {
    c->SetButtonStyle(s);
    // The button style is derived from the edit button's style and visibility, so each value has
    // to survive the way there and back.
    EXPECT_EQ(c->ButtonStyle(), s);
  }
  c->EditButton()->SetStyle(ebsGlyphEh);
  c->EditButton()->SetVisible(true);
  EXPECT_EQ(c->ButtonStyle(), cbsAuto) << "a glyph button";
  // It already reads cbsAuto: setting cbsAuto changes nothing.
  c->SetButtonStyle(cbsAuto);
  // The setter compares with the style it reads, finds cbsAuto already there and leaves the
  // visibility set by hand in place.
  EXPECT_TRUE(c->EditButton()->VisibleStored());
  c->SetButtonStyle(cbsDropDown);
  // Coming from cbsDropDown this is a real change, so the button's visibility goes back to
  // following the column.
  c->SetButtonStyle(cbsAuto);
  EXPECT_FALSE(c->EditButton()->VisibleStored());
}

TEST_F(ColumnsTest, LimitTextToListValuesFollowsTheKindUntilSet) {
  Bind();
  TStringList yesNo, yn;
  yesNo.SetText("Yes\nNo");
  yn.SetText("Y\nN");
  TColumnEh* c = Column("name");
  EXPECT_FALSE(c->LimitTextToListValues());
  c->SetPickList(&yesNo);
  c->SetKeyList(&yn);
  EXPECT_TRUE(c->LimitTextToListValues());
  c->OnNotInList = [](TObject*, const String&, bool&) {};
  // A key pick list limits the text by itself, but with a handler for values not in the list the
  // default turns to false, leaving the decision to the handler.
  EXPECT_FALSE(c->LimitTextToListValues());
  c->SetLimitTextToListValues(false);
  // The value was already false by default, yet setting it makes it the column's own; clearing the
  // stored flag below returns it to the default.
  EXPECT_TRUE(c->LimitTextToListValuesStored());
  c->SetLimitTextToListValuesStored(false);
  EXPECT_FALSE(c->LimitTextToListValuesStored());
}

}  // namespace
