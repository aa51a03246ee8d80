// The data grid's layout store: the default section names, the stored
// text of an INI round trip, restoring into changed grids, the erase rules
// of the registry and INI forms, damaged values, and a store that fails
// half-way.
#include "grid/DBGridEh.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/Registry.h"
#include "platform/ui/Forms.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A form class of the shop's kind, for the section names.
class TfOrders : public TForm {
  // Gives the class its run-time name. The default section of a grid on this form starts with
  // "TfOrders", which is the class name, as the form is given no Name.
  RTL_CLASS(TfOrders, TForm)
 public:
  explicit TfOrders(TComponent* AOwner) : TForm(AOwner) {}
};
RTL_CLASS_IMPL(TfOrders)

namespace {

// An INI store whose reads fail after a number of them.
class FailingIni : public TMemIniFile {
 public:
  explicit FailingIni(int GoodReads) : TMemIniFile(String()), FGoodReads(GoodReads) {}
  String ReadString(const String& Section, const String& Ident, const String& Default) override {
    // The counter is tested before it drops. With GoodReads = 2 the first two reads see 2 and 1
    // and pass, and the third sees 0 and throws. It keeps falling, so later reads throw as well.
    if (FGoodReads-- <= 0) throw EIniFileException(QStringLiteral("Unable to read the layout"));
    return TMemIniFile::ReadString(Section, Ident, Default);
  }

 private:
  int FGoodReads;
};

// The form owns the dataset, the source and the main grid, directly or through the helpers, so the
// raw pointers below are valid until TearDown resets it.
class LayoutStoreTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    ASSERT_TRUE(Dir.isValid());
    Form = std::make_unique<TfOrders>(nullptr);
    DS = MakeNumberedDataSet(5, Form.get());
    Source = new TDataSource(Form.get());
    Source->SetDataSet(DS);
    // The columns are named before the dataset opens, so they are the grid's own and not made from
    // its fields.
    G = MakeGrid(Form.get(), QStringLiteral("OrdersGrid"), {"id", "name", "amount", "created"});
    DS->Open();
  }
  void TearDown() override {
    // Cleared before the temporary folder goes, so that the next test does not work on this test's
    // registry.
    SetRegistryFolder(String());
    Form.reset();
    // Runs what the form's controls left in the message queue, so it does not reach the next test.
    UiTest::ProcessEvents();
  }
  // Owner and parent are separate on purpose. The owner decides the default section, while the
  // form is the parent in each case.
  TDBGridEh* MakeGrid(TComponent* Owner, const String& Name, std::initializer_list<const char*> Fields) {
    auto* g = new TDBGridEh(Owner);
    g->SetName(Name);
    g->SetParent(Form.get());
    g->SetBounds(0, 0, 600, 300);
    for (const char* f : Fields) g->Columns()->Add()->SetFieldName(QString::fromUtf8(f));
    g->SetDataSource(Source);
    return g;
  }
  // Another grid of the same name, owned by a holder of its own on the form.
  TDBGridEh* Another(std::initializer_list<const char*> Fields) {
    // Two components of one owner cannot share a name, and the stored values carry the grid's
    // name. The extra holder lets a second "OrdersGrid" read what the first one wrote; the form
    // owns the holder and so frees both.
    return MakeGrid(new TComponent(Form.get()), QStringLiteral("OrdersGrid"), Fields);
  }
  // Gives the first match, so of two columns on one field the second can be reached by index
  // alone. Without a match the result is null.
  static TColumnEh* ByField(TCustomDBGridEh* Grid, const char* Field) {
    for (int i = 0; i < Grid->Columns()->Count(); ++i)
      if (Grid->Column(i)->FieldName() == QString::fromUtf8(Field)) return Grid->Column(i);
    return nullptr;
  }
  static QStringList Order(TCustomDBGridEh* Grid) {
    QStringList names;
    for (int i = 0; i < Grid->Columns()->Count(); ++i) names << Grid->Column(i)->FieldName();
    return names;
  }
  String Path(const char* Name) { return Dir.filePath(QString::fromUtf8(Name)); }
  QString FileText(const String& File) {
    QFile f(File);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  }

  QTemporaryDir Dir;
  std::unique_ptr<TfOrders> Form;
  TTestDataSet* DS = nullptr;
  TDataSource* Source = nullptr;
  TDBGridEh* G = nullptr;
};

// The section is built from the chain of owners: names are joined by dots, and the form's class
// name is put in front without one. "Detail" owned by the form thus gives
// "TfOrdersDetail.OrdersGrid".
TEST_F(LayoutStoreTest, DefaultSectionsFollowTheOwnersUpToTheForm) {
  auto* detail = new TComponent(Form.get());
  detail->SetName(QStringLiteral("Detail"));
  auto* inFrame = MakeGrid(detail, QStringLiteral("OrdersGrid"), {"id"});
  TComponent holder(nullptr);
  holder.SetName(QStringLiteral("Holder"));
  // Its parent is the form, yet the section has no "TfOrders" in it, because owners are followed
  // and not parents.
  auto* noForm = MakeGrid(&holder, QStringLiteral("OrdersGrid"), {"id"});
  const struct {
    TComponent* Component;
    const char* Section;
  } cases[] = {
      {G, "TfOrdersOrdersGrid"},
      {inFrame, "TfOrdersDetail.OrdersGrid"},
      {noForm, "Holder.OrdersGrid"},
      {Form.get(), "TfOrders"},
      {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetDefaultSection(c.Component), QString::fromUtf8(c.Section)) << c.Section;
  delete noForm;
}

// The words checked here are, in order: index, width, sort marker (1 down, 2 up), visible, sort
// index, drop-down rows and drop-down width. The last two are 0 and 1 in each row.
TEST_F(LayoutStoreTest, AnIniRoundTripKeepsTheNineWordsAndTheGridValue) {
  // Needed for two markers at once; without it the second marker would clear the first.
  G->SetOptionsEh(G->OptionsEh() + dghMultiSortMarking);
  // The order becomes amount, id, name, created, which gives the stored indexes 0, 1, 2 and 3.
  ByField(G, "amount")->SetIndex(0);
  ByField(G, "name")->SetWidth(140);
  // "name" is marked before "amount", so their sort indexes are 1 and 2 although "amount" stands
  // further left.
  ByField(G, "name")->Title()->SetSortMarker(smUpEh);
  ByField(G, "amount")->Title()->SetSortMarker(smDownEh);
  ByField(G, "created")->SetVisible(false);
  ByField(G, "id")->SetDropDownRows(12);
  ByField(G, "id")->SetDropDownWidth(250);
  G->SetRowHeight(30);
  G->SetRowLines(2);
  const String file = Path("layout.ini");
  G->SaveGridLayoutIni(file, QStringLiteral("Orders"), true);

  const QString text = FileText(file);
  // This width was never set, so it is taken from the grid; the patterns below accept any digits
  // for the same reason.
  const int amountWidth = ByField(G, "amount")->Width();
  for (const QString& line :
       {QStringLiteral("[Orders]"), QStringLiteral("OrdersGrid.amount=0,%1,1,1,2,7,0,0,1").arg(amountWidth),
        QStringLiteral("OrdersGrid.name=2,140,2,1,1,7,0,0,1"), QStringLiteral("(Default)=30,2")})
    EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("OrdersGrid.id=1,\\d+,0,1,0,12,250,0,1"))));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("OrdersGrid.created=3,\\d+,0,0,0,7,0,0,1"))));

  auto* fresh = Another({"id", "name", "amount", "created"});
  // Must come before the restore, or just one of the two markers would survive it.
  fresh->SetOptionsEh(fresh->OptionsEh() + dghMultiSortMarking);
  fresh->RestoreGridLayoutIni(file, QStringLiteral("Orders"), AllGridRestoreParams());
  EXPECT_EQ(Order(fresh), Order(G));
  EXPECT_EQ(ByField(fresh, "name")->Width(), 140);
  EXPECT_EQ(ByField(fresh, "name")->Title()->SortMarker(), smUpEh);
  EXPECT_EQ(ByField(fresh, "name")->Title()->SortIndex(), 1);
  EXPECT_EQ(ByField(fresh, "amount")->Title()->SortMarker(), smDownEh);
  EXPECT_EQ(ByField(fresh, "amount")->Title()->SortIndex(), 2);
  EXPECT_FALSE(ByField(fresh, "created")->Visible());
  EXPECT_EQ(ByField(fresh, "id")->DropDownRows(), 12);
  EXPECT_EQ(ByField(fresh, "id")->DropDownWidth(), 250);
  EXPECT_EQ(fresh->RowHeight(), 30);
  EXPECT_EQ(fresh->RowLines(), 2);
  ASSERT_EQ(fresh->SortMarkedColumns().size(), 2u);
  // The list goes by sort index and not by position, so "name" comes before "amount".
  EXPECT_EQ(fresh->SortMarkedColumns()[0], ByField(fresh, "name"));

  // Only what the selector names comes back.
  auto* widthsOnly = Another({"id", "name", "amount", "created"});
  widthsOnly->RestoreGridLayoutIni(file, QStringLiteral("Orders"), TDBGridEhRestoreParams{grpColWidthsEh});
  EXPECT_EQ(Order(widthsOnly), (QStringList{"id", "name", "amount", "created"}));
  EXPECT_EQ(ByField(widthsOnly, "name")->Width(), 140);
  EXPECT_TRUE(ByField(widthsOnly, "created")->Visible());
  // The file holds 30, but the selector asks for widths alone, so the height keeps its initial 0.
  EXPECT_EQ(widthsOnly->RowHeight(), 0);
}

TEST_F(LayoutStoreTest, AColumnAddedAfterSavingKeepsItsSettingsAndPlace) {
  G->Columns()->Delete(3);  // saved without "created"
  ByField(G, "name")->SetWidth(90);
  // An empty file name, since this store is used in memory; nothing is written to disk.
  TMemIniFile ini{String()};
  G->SaveColumnsLayout(&ini, QStringLiteral("S"));

  auto* later = Another({"id", "created", "name", "amount"});
  TColumnEh* created = ByField(later, "created");
  created->SetWidth(77);
  later->SetOptionsEh(later->OptionsEh() + dghMultiSortMarking);
  // The saved columns carry no marker, so this one is the sole marker and has sort index 1 after
  // the restore as before it.
  created->Title()->SetSortMarker(smUpEh);
  later->RestoreColumnsLayout(&ini, QStringLiteral("S"), AllColumnRestoreParams());
  EXPECT_EQ(created->Width(), 77);
  EXPECT_EQ(created->Index(), 1) << "its current index is its target";
  EXPECT_EQ(created->Title()->SortMarker(), smUpEh);
  EXPECT_EQ(created->Title()->SortIndex(), 1);
  EXPECT_TRUE(created->Visible());
  EXPECT_EQ(ByField(later, "name")->Width(), 90);
  // The wanted positions are id 0, created 1, name 1 and amount 2. Created stands before name and
  // gets 1, amount gets 2, and name, having lost its place, ends last at 3.
  EXPECT_EQ(Order(later), (QStringList{"id", "created", "amount", "name"}))
      << "position 1 goes to the first row asking for it, the new column";
}

TEST_F(LayoutStoreTest, SortMarkersIntoAGridWithoutMultiSortKeepOneMarkedColumn) {
  G->SetOptionsEh(G->OptionsEh() + dghMultiSortMarking);
  ByField(G, "name")->Title()->SetSortMarker(smUpEh);
  ByField(G, "amount")->Title()->SetSortMarker(smDownEh);
  TMemIniFile ini{String()};
  G->SaveColumnsLayout(&ini, QStringLiteral("S"));

  auto* single = Another({"id", "name", "amount", "created"});
  single->SetOptionsEh(single->OptionsEh() - dghMultiSortMarking);
  // The markers are set one after another. "name" gets its marker first and loses it when "amount"
  // gets one.
  single->RestoreColumnsLayout(&ini, QStringLiteral("S"), TColumnEhRestoreParams{crpSortMarkerEh});
  EXPECT_EQ(ByField(single, "name")->Title()->SortMarker(), smNoneEh);
  EXPECT_EQ(ByField(single, "amount")->Title()->SortMarker(), smDownEh) << "the last marker set wins";
  // Stored as 2, but as the one marked column it is numbered from 1 again.
  EXPECT_EQ(ByField(single, "amount")->Title()->SortIndex(), 1);
  ASSERT_EQ(single->SortMarkedColumns().size(), 1u);
  EXPECT_EQ(single->SortMarkedColumns()[0], ByField(single, "amount"));
}

TEST_F(LayoutStoreTest, TheRegistryErasesFirstAnIniSectionKeepsOldValues) {
  // Puts the registry into the test's own temporary folder.
  SetRegistryFolder(Path("registry"));
  const String key = QStringLiteral("Software\\Quorvel\\Layouts");
  {
    // The inner block ends this object before the values are read through another one, so the
    // checks see what was stored.
    TRegIniFile reg(key);
    // No section is passed, so the default one is used, "TfOrdersOrdersGrid".
    G->SaveGridLayout(&reg);
    G->Columns()->Delete(3);
    G->SetRowHeight(24);
    G->SaveGridLayout(&reg);
  }
  TRegIniFile reg(key);
  const String section = QStringLiteral("TfOrdersOrdersGrid");
  TStringList names;
  reg.ReadSection(section, &names);
  EXPECT_EQ(names.IndexOf(QStringLiteral("OrdersGrid.created")), -1) << "the second save erased the first";
  EXPECT_NE(names.IndexOf(QStringLiteral("OrdersGrid.amount")), -1);
  EXPECT_EQ(reg.ReadString(section, String(), String()), QStringLiteral("24,0")) << "the key's default value";

  TMemIniFile ini{String()};
  auto* full = Another({"id", "name", "amount", "created"});
  full->SaveColumnsLayout(&ini, QStringLiteral("S"));
  // G has three columns by now, so this save writes nothing for "created" and leaves the value of
  // the four-column grid in place.
  G->SaveColumnsLayout(&ini, QStringLiteral("S"));
  EXPECT_FALSE(ini.ReadString(QStringLiteral("S"), QStringLiteral("OrdersGrid.created"), String()).isEmpty())
      << "without DeleteSection the old column's value stays";
  const String file = Path("erase.ini");
  full->SaveColumnsLayoutIni(file, QStringLiteral("S"), false);
  // The last argument is DeleteSection. The same two saves as above, now with true on the second,
  // leave no trace of "created".
  G->SaveColumnsLayoutIni(file, QStringLiteral("S"), true);
  EXPECT_FALSE(FileText(file).contains(QStringLiteral("OrdersGrid.created"))) << "DeleteSection erases it";

  // Restoring from the registry reads the default section back.
  delete G;
  // The new grid has the same owner and the same name, and therefore the same default section, so
  // the old one has to go first.
  G = nullptr;
  auto* back = MakeGrid(Form.get(), QStringLiteral("OrdersGrid"), {"id", "name", "amount"});
  back->RestoreGridLayout(&reg, AllGridRestoreParams());
  EXPECT_EQ(back->RowHeight(), 24);
}

// A column's value is named by the grid's name, a dot and the field name. With no grid name the
// dot remains, as in ".id", while the grid's own value keeps its fixed name.
TEST_F(LayoutStoreTest, AnUnnamedGridsValuesStartWithADot) {
  G->SetName(String());
  TMemIniFile ini{String()};
  G->SaveGridLayout(&ini, QStringLiteral("S"));
  TStringList names;
  ini.ReadSection(QStringLiteral("S"), &names);
  EXPECT_NE(names.IndexOf(QStringLiteral(".id")), -1);
  EXPECT_NE(names.IndexOf(QStringLiteral(".created")), -1);
  EXPECT_NE(names.IndexOf(QStringLiteral("(Default)")), -1);
}

TEST_F(LayoutStoreTest, DamagedValuesRestoreTheDefaultsOfTheirSteps) {
  // Each case stores one text for "name" (index 1, width 100, visible,
  // drop-down 7 rows and width 0 before) and one grid value.
  const struct {
    const char* Stored;
    const char* GridValue;
    // The expected state after the restore. A stored index 0 still gives 1: "id" has no stored
    // value, asks for its current place 0 and comes first, so "name" lands behind it.
    int Index, Width, Visible, DropDownRows, DropDownWidth, RowHeight, RowLines;
  } cases[] = {
      {"3,120,0,0,0,9,300,0,1", "22,3", 3, 120, 0, 9, 300, 22, 3},                       // sound
      {"x,abc,0,zz,0,5,5,0,1", "22", 1, 100, 1, 5, 5, 22, 0},                            // words that are no integers
      {"3,120", "", 3, 120, 1, 7, 0, 0, 0},                                              // short
      {"0,-5,7,2,0,-3,-9,0,1", "-4,-1", 1, 100, 1, 7, 0, 0, 0},                          // negative and out of range
      {"0,99999999999,0,1,0,100000000,70000,0,1", "40000,5000", 1, 100, 1, 7, 0, 0, 0},  // absurd
      {"  2 ,, 150  0,1", "18 , 2", 2, 150, 1, 7, 0, 18, 2},                             // runs of delimiters
      {"9,130,0,1,0,7,0,0,1", "0,0", 1, 130, 1, 7, 0, 0, 0},                             // an index beyond the columns
  };
  // Each word stands for itself. In "9,130,..." the index is beyond the four columns and is
  // dropped, yet the width 130 is taken; in "x,abc,..." index and width stay as they were, yet
  // both drop-down words become 5.
  for (const auto& c : cases) {
    auto* g = Another({"id", "name", "amount", "created"});
    // Starting values that differ from the defaults show which rule applies: a bad width keeps the
    // 100, whereas a bad or absent row height or row lines goes to 0 and not back to 25 or 4.
    ByField(g, "name")->SetWidth(100);
    g->SetRowHeight(25);
    g->SetRowLines(4);
    TMemIniFile ini{String()};
    ini.WriteString(QStringLiteral("S"), QStringLiteral("OrdersGrid.name"), QString::fromUtf8(c.Stored));
    // An empty text means that no grid value is stored at all, which also ends in 0 and 0.
    if (*c.GridValue) ini.WriteString(QStringLiteral("S"), QStringLiteral("(Default)"), QString::fromUtf8(c.GridValue));
    g->RestoreGridLayout(&ini, QStringLiteral("S"), AllGridRestoreParams());
    TColumnEh* name = ByField(g, "name");
    SCOPED_TRACE(c.Stored);
    EXPECT_EQ(name->Index(), c.Index);
    EXPECT_EQ(name->Width(), c.Width);
    EXPECT_EQ(name->Visible(), c.Visible != 0);
    EXPECT_EQ(name->DropDownRows(), c.DropDownRows);
    EXPECT_EQ(name->DropDownWidth(), c.DropDownWidth);
    EXPECT_EQ(g->RowHeight(), c.RowHeight);
    EXPECT_EQ(g->RowLines(), c.RowLines);
    EXPECT_EQ(g->Columns()->Count(), 4);
    delete g;
  }
  // Words past the ninth are never read, and never split off: a value
  // edited into a million words is read as its first nine.
  const String huge = QStringLiteral("2,130,0,1,0,7,0,0,1, ") + QStringLiteral("5, ").repeated(1000000);
  const QStringList words = SplitLayoutWords(huge);
  EXPECT_EQ(words, QStringList({"2", "130", "0", "1", "0", "7", "0", "0", "1"}));
  // The second argument limits the number of words, so the 3 is left out. Leading delimiters and
  // blanks yield no empty words.
  EXPECT_EQ(SplitLayoutWords(QStringLiteral(" ,18, 2 ,3"), 2), QStringList({"18", "2"}));
}

TEST_F(LayoutStoreTest, TwoColumnsOfOneFieldShareOneValue) {
  // Both "name" columns write to "OrdersGrid.name". The later one overwrites the earlier, which
  // leaves index 2 and width 160.
  auto* g = Another({"id", "name", "name"});
  g->Column(1)->SetWidth(60);
  g->Column(2)->SetWidth(160);
  TMemIniFile ini{String()};
  g->SaveColumnsLayout(&ini, QStringLiteral("S"));
  EXPECT_TRUE(ini.ReadString(QStringLiteral("S"), QStringLiteral("OrdersGrid.name"), String())
                  .startsWith(QStringLiteral("2,160,")))
      << "the second written holds the name";
  // Differs from the stored 160, so the check below proves that the first column took the shared
  // value.
  g->Column(1)->SetWidth(10);
  // Widths alone, because the shared value also holds index 2, which both columns would ask for.
  g->RestoreColumnsLayout(&ini, QStringLiteral("S"), TColumnEhRestoreParams{crpColWidthsEh});
  EXPECT_EQ(g->Column(1)->Width(), 160);
  EXPECT_EQ(g->Column(2)->Width(), 160);
}

TEST_F(LayoutStoreTest, AFailingStoreClosesTheBracketAndRestoresAutoFit) {
  TMemIniFile good{String()};
  // Saved through a working store first; its lines are then copied into the failing one, so the
  // reads before the failure find real values.
  G->SaveColumnsLayout(&good, QStringLiteral("S"));
  TStringList lines;
  good.GetStrings(&lines);
  G->SetAutoFitColWidths(true);
  // Two reads succeed, so the exception comes when the restore is already under way.
  FailingIni failing(2);
  failing.SetStrings(&lines);
  EXPECT_THROW(G->RestoreColumnsLayout(&failing, QStringLiteral("S"), AllColumnRestoreParams()), EIniFileException);
  // The exception must pass through the restore's clean-up. A lock left at 1 would hold back later
  // layouts, and a lost auto-fit setting would change how the grid behaves.
  EXPECT_TRUE(G->AutoFitColWidths());
  EXPECT_EQ(G->UpdateLock(), 0);

  // The same with auto-fit off: the former setting has to come back, not simply "on".
  G->SetAutoFitColWidths(false);
  // With 0 good reads the very first one throws, which tests the grid restore before it has any
  // value.
  FailingIni failingGrid(0);
  EXPECT_THROW(G->RestoreGridLayout(&failingGrid, QStringLiteral("S"), AllGridRestoreParams()), EIniFileException);
  EXPECT_FALSE(G->AutoFitColWidths());
  EXPECT_EQ(G->UpdateLock(), 0);
}

}  // namespace
