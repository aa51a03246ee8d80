// The report library's registries: the object registry with its categories,
// the database connection interface, the process's list of data sources,
// and the property editors a designer finds in their registry.

#include "report/Registries.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "report/DataSources.h"
#include "report/DialogControl.h"
#include "report/MemoView.h"
#include "report/Pages.h"
#include "report/PreviewFactory.h"
#include "report/PropertyEditors.h"
#include "report/Report.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

// A connection component of a host: the database it names travels with the
// report as one published property.
class TShopDatabase : public TfrxCustomDatabase {
  RTL_CLASS(TShopDatabase, TfrxCustomDatabase)
 public:
  using TfrxCustomDatabase::TfrxCustomDatabase;
  // The single place where the name is kept. The virtual getter and setter and the connection text
  // all go through it, so a name loaded from a report and one set by a host are the same value.
  RTL_PROPERTY(String, Database, String(), )
  void SetDatabaseName(const String& Value) override { SetDatabase(Value); }
  String GetDatabaseName() override { return Database(); }
  String ToString() override { return QStringLiteral("Database=") + Database(); }
  // Takes everything after the first equals sign, whatever stands before it: "Database=shop" gives
  // "shop", and "Database=a=b" gives "a=b". A text without an equals sign gives an empty name.
  void FromString(const String& Connection) override { SetDatabase(Connection.section(QLatin1Char('='), 1)); }
};
RTL_CLASS_IMPL(TShopDatabase)

TEST(ReportRegistries, ADatabaseAnswersNothingUntilAHostConnectionOverridesIt) {
  // The setters are all called first and the getters asked afterwards, so a value kept by the base
  // class would show up here.
  TfrxCustomDatabase base(nullptr);
  base.SetConnected(true);
  base.SetDatabaseName(QStringLiteral("shop"));
  base.SetLoginPrompt(true);
  base.FromString(QStringLiteral("Database=shop"));
  base.SetLogin(QStringLiteral("admin"), QStringLiteral("admin"));
  EXPECT_FALSE(base.GetConnected());
  EXPECT_TRUE(base.GetDatabaseName().isEmpty());
  EXPECT_FALSE(base.GetLoginPrompt());
  EXPECT_EQ(base.GetParams(), nullptr);
  EXPECT_TRUE(base.ToString().isEmpty());
  // A connection on a report's data page is a non-visual component: 28 by
  // 28 pixels and not printed.
  EXPECT_EQ(base.Width(), 28);
  EXPECT_FALSE(base.frComponentStyle().Contains(csPreviewVisible));

  TShopDatabase shop(nullptr);
  // The two conversions undo each other: the name is cut out of the text here and put back behind
  // "Database=" by ToString.
  shop.FromString(QStringLiteral("Database=quorvel"));
  EXPECT_EQ(shop.GetDatabaseName(), QStringLiteral("quorvel"));
  EXPECT_EQ(shop.ToString(), QStringLiteral("Database=quorvel"));
}

TEST(ReportRegistries, ObjectsGetTheirCategoryAndBecomeLoadableByName) {
  TfrxObjectCollection* objects = frxObjects();
  // The count from before serves as the index of the next entry, since a new registration goes to
  // the end of the list. Other registrations may already be there, so no fixed index would do.
  const int before = objects->Count();
  const std::vector<std::pair<TClass, TfrxObjectCategory>> cases = {
      {TfrxUserDataSet::StaticClass(), ctData},     {TShopDatabase::StaticClass(), ctData},
      {TfrxDialogControl::StaticClass(), ctDialog}, {TfrxDialogComponent::StaticClass(), ctDialog},
      {TfrxMemoView::StaticClass(), ctReport},
  };
  for (const auto& [cls, category] : cases) {
    SCOPED_TRACE(cls->ClassName().toStdString());
    objects->RegisterObject1(cls, QImage());
    ASSERT_EQ(objects->Count(), before + 1);
    // Category is a set, so this checks that the class got the expected category and no further
    // one.
    EXPECT_EQ(objects->Items(before).Category, TfrxObjectCategories{category});
    // Removing the class again brings the count back to its starting value, which the next round
    // relies on for its index.
    objects->Unregister(cls);
    EXPECT_EQ(objects->Count(), before);
  }

  // A registered connection class is made by name when a report is read.
  objects->RegisterObject(TShopDatabase::StaticClass(), QImage());
  const QByteArray doc = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                         R"(<TfrxReport><TfrxDataPage Name="Data">)"
                         R"(<TShopDatabase Name="Shop" Database="quorvel"/></TfrxDataPage></TfrxReport>)";
  TfrxReport report(nullptr);
  TMemoryStream in(doc);
  report.LoadFromStream(&in);
  // The name is needed only while the report is being read. Unregistering before the checks means
  // that a failed assertion, which leaves the test at once, can't leave the class in the shared
  // registry.
  objects->Unregister(TShopDatabase::StaticClass());
  EXPECT_EQ(report.Errors()->Count(), 0) << report.Errors()->Text().toStdString();
  // The cast is to the base class on purpose: the virtual getter then has to deliver the name that
  // loading stored in the published property.
  auto* shop = dynamic_cast<TfrxCustomDatabase*>(report.FindObject(QStringLiteral("Shop")));
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->GetDatabaseName(), QStringLiteral("quorvel"));
}

// A data source enters the list when it is constructed and leaves it when it is destroyed; the
// test never adds or removes it itself.
TEST(ReportRegistries, DataSourcesEnterAndLeaveTheListOfTheProcess) {
  TfrxGlobalDataSetList* list = frxDataSetList();
  const int before = list->Count();
  auto source = std::make_unique<TfrxUserDataSet>(nullptr);
  {
    // The lock covers both the count and the access by index, so they see the same list. The block
    // ends before the source is destroyed, because the destructor changes the list.
    TfrxDataSetListLock lock(list);
    EXPECT_EQ(list->Count(), before + 1);
    EXPECT_EQ(list->Items(list->Count() - 1), source.get());
  }
  source.reset();
  EXPECT_EQ(list->Count(), before);
}

// An object of the properties a designer's inspector shows, one of each
// kind an editor is registered for.
class TInspectedObject : public TPersistent {
  RTL_CLASS(TInspectedObject, TPersistent)
 public:
  // Several of these share a C++ type: ModalResult, ShortCut and Cursor are plain integers, and
  // Started, Day and Hour are doubles. The type information attached to each is what lets the
  // registry find a different editor for them.
  RTL_PROPERTY(int, Copies, 1, )
  RTL_PROPERTY(String, Caption, String(), )
  RTL_PROPERTY(TColor, Color, clWindow, , .Type(frxColorTypeInfo()))
  RTL_PROPERTY(int, ModalResult, 0, , .Type(frxModalResultTypeInfo()))
  RTL_PROPERTY(int, ShortCut, 0, , .Type(frxShortCutTypeInfo()))
  RTL_PROPERTY(int, Cursor, 0, , .Type(frxCursorTypeInfo()))
  RTL_PROPERTY(double, Started, 0, , .Type(TypeInfoDateTime()))
  RTL_PROPERTY(double, Day, 0, , .Type(frxDateTypeInfo()))
  RTL_PROPERTY(double, Hour, 0, , .Type(frxTimeTypeInfo()))
};
RTL_CLASS_IMPL(TInspectedObject)

namespace {

// An editor of the class over the objects' property Name.
std::unique_ptr<TfrxPropertyEditor> EditorOf(TClass Editor, std::initializer_list<TPersistent*> Objects,
                                             const char* Name) {
  // The editor is made from its class reference and belongs to the returned pointer. The objects
  // it edits stay with the caller and have to outlive it.
  std::unique_ptr<TfrxPropertyEditor> e(Editor->CreateAs<TfrxPropertyEditor>(nullptr));
  // The order of the objects matters, since the editor shows the value of the first one. The
  // property is looked up for each object on its own, so the objects may be of different classes.
  for (TPersistent* o : Objects) e->Add(o, GetPropInfo(o, QString::fromLatin1(Name)));
  return e;
}

QStringList ListOf(TStrings* L) {
  QStringList r;
  for (int i = 0; i < L->Count(); ++i) r << L->Get(i);
  return r;
}

// Date, time and number texts depend on the process's format settings; the base fixture sets those
// that the dotted dates in the tests expect.
class ReportPropertyEditors : public RussianFormatSettings {};

}  // namespace

TEST_F(ReportPropertyEditors, EachKindReadsAndWritesItsPropertyThroughItsText) {
  TInspectedObject a, b;
  TfrxReport report(nullptr);
  auto* page = new TfrxReportPage(&report);
  auto* memo = new TfrxMemoView(page);
  memo->SetName(QStringLiteral("Memo1"));
  // This is the memo's own font, so the rows that edit it also show what the earlier Font rows
  // did: the typed "Courier" was ignored there, and the name is still Arial when its turn comes.
  TfrxFont* font = memo->Font();
  // The rows run in order on shared objects, so the Before text of a row is often the After text
  // of an earlier one: Charset goes from DEFAULT_CHARSET to RUSSIAN_CHARSET and then to 7. Moving
  // or removing a row can break those below it.
  struct Case {
    TClass Editor;
    TPersistent* Object;
    const char* Property;
    const char* Before;
    const char* Typed;
    const char* After;
  } cases[] = {
      {TfrxIntegerProperty::StaticClass(), &a, "Copies", "1", "42", "42"},
      {TfrxStringProperty::StaticClass(), &a, "Caption", "", "Итого", "Итого"},
      {TfrxNameProperty::StaticClass(), memo, "Name", "Memo1", "Total", "Total"},
      {TfrxClassProperty::StaticClass(), memo, "Font", "(TfrxFont)", "Courier", "(TfrxFont)"},
      {TfrxFontProperty::StaticClass(), memo, "Font", "(TfrxFont)", "Courier", "(TfrxFont)"},
      {TfrxFontNameProperty::StaticClass(), font, "Name", "Arial", "Verdana", "Verdana"},
      {TfrxFontCharsetProperty::StaticClass(), font, "Charset", "DEFAULT_CHARSET", "russian_charset",
       "RUSSIAN_CHARSET"},
      {TfrxFontCharsetProperty::StaticClass(), font, "Charset", "RUSSIAN_CHARSET", "7", "7"},
      {TfrxColorProperty::StaticClass(), &a, "Color", "clWindow", "clRed", "clRed"},
      {TfrxColorProperty::StaticClass(), &a, "Color", "clRed", "16777215", "clWhite"},
      {TfrxColorProperty::StaticClass(), &a, "Color", "clWhite", "1193046", "$00123456"},
      {TfrxModalResultProperty::StaticClass(), &a, "ModalResult", "mrNone", "MRCANCEL", "mrCancel"},
      {TfrxModalResultProperty::StaticClass(), &a, "ModalResult", "mrCancel", "15", "15"},
      {TfrxModalResultProperty::StaticClass(), &a, "ModalResult", "15", "", "mrNone"},
      {TfrxShortCutProperty::StaticClass(), &a, "ShortCut", "(None)", "Ctrl+S", "Ctrl+S"},
      {TfrxShortCutProperty::StaticClass(), &a, "ShortCut", "Ctrl+S", "(None)", "(None)"},
      {TfrxCursorProperty::StaticClass(), &a, "Cursor", "crDefault", "crHandPoint", "crHandPoint"},
      {TfrxCursorProperty::StaticClass(), &a, "Cursor", "crHandPoint", "150", "150"},
      {TfrxDateTimeProperty::StaticClass(), &a, "Started", "", "07.03.2024 10:30:00", "07.03.2024 10:30:00"},
      {TfrxDateTimeProperty::StaticClass(), &a, "Started", "07.03.2024 10:30:00", "", ""},
      {TfrxDateProperty::StaticClass(), &a, "Day", "", "07.03.2024", "07.03.2024"},
      {TfrxTimeProperty::StaticClass(), &a, "Hour", "", "10:30:00", "10:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Editor->ClassName().toStdString() + " " + c.Typed);
    // Each row gets a new editor, so a Before text can only come from the object and not from
    // something an earlier editor remembered.
    auto e = EditorOf(c.Editor, {c.Object}, c.Property);
    EXPECT_EQ(e->GetName(), QString::fromLatin1(c.Property));
    EXPECT_EQ(e->GetValue(), QString::fromUtf8(c.Before));
    e->SetValue(QString::fromUtf8(c.Typed));
    // The text is read back in its standard form, which may differ from what was typed: 16777215
    // is $FFFFFF and becomes clWhite, 1193046 is $123456 and has no name, so it is shown in
    // hexadecimal, and MRCANCEL gets its usual spelling.
    EXPECT_EQ(e->GetValue(), QString::fromUtf8(c.After));
  }
  // The values behind the texts.
  EXPECT_EQ(a.Copies(), 42);
  EXPECT_EQ(memo->Name(), QStringLiteral("Total"));
  EXPECT_EQ(font->Name(), QStringLiteral("Verdana"));
  EXPECT_EQ(font->Charset(), 7);
  EXPECT_EQ(a.Color(), 0x123456);
  EXPECT_EQ(a.ShortCut(), 0);
  EXPECT_EQ(a.Cursor(), 150);
  // The last Started row typed an empty text, which clears the value to 0, and 0 is shown as an
  // empty text in turn.
  EXPECT_EQ(a.Started(), 0);
  EXPECT_EQ(a.Day(), EncodeDate(2024, 3, 7));
  // A time is a fraction of a day, so it is compared with a tolerance: 1e-9 of a day is less than
  // a tenth of a millisecond.
  EXPECT_NEAR(a.Hour(), EncodeTime(10, 30, 0, 0), 1e-9);

  // A text that is neither a name nor a number is refused; the value stays.
  auto modal = EditorOf(TfrxModalResultProperty::StaticClass(), {&a}, "ModalResult");
  EXPECT_THROW(modal->SetValue(QStringLiteral("mrMaybe")), EConvertError);
  EXPECT_EQ(modal->GetValue(), QStringLiteral("mrNone"));

  // Over several objects the value is the first one's and goes to all.
  b.SetColor(clBlue);
  // b comes first on purpose. At this point a still holds $123456, so reading clBlue proves that
  // the first object was asked.
  auto color = EditorOf(TfrxColorProperty::StaticClass(), {&b, &a}, "Color");
  EXPECT_EQ(color->GetValue(), QStringLiteral("clBlue"));
  color->SetValue(QStringLiteral("clBtnFace"));
  EXPECT_EQ(a.Color(), clBtnFace);
  EXPECT_EQ(b.Color(), clBtnFace);
}

TEST_F(ReportPropertyEditors, ChoicesEditsAndTheRegistrationsOfTheStartUp) {
  TInspectedObject a;
  // The choices of each list editor; a sorted list with paSortList.
  auto modal = EditorOf(TfrxModalResultProperty::StaticClass(), {&a}, "ModalResult");
  // The list of choices is filled by this call, so it has to come before Values() is read.
  modal->GetValues();
  EXPECT_EQ(modal->Values()->Count(), 15);
  EXPECT_EQ(modal->Values()->Get(14), QStringLiteral("mrYesToAll"));
  auto shortcut = EditorOf(TfrxShortCutProperty::StaticClass(), {&a}, "ShortCut");
  shortcut->GetValues();
  const QStringList shortcuts = ListOf(shortcut->Values());
  ASSERT_EQ(shortcuts.size(), 109);
  EXPECT_EQ(shortcuts.mid(0, 2), (QStringList{"(None)", "Ctrl+A"}));
  EXPECT_EQ(shortcuts.mid(53, 2), (QStringList{"F1", "F2"}));
  EXPECT_EQ(shortcuts.last(), QStringLiteral("Shift+Alt+BkSp"));
  EXPECT_TRUE(shortcuts.contains(QStringLiteral("Shift+Ctrl+F12")));
  EXPECT_TRUE(shortcuts.contains(QStringLiteral("Ctrl+Ins")));
  auto cursor = EditorOf(TfrxCursorProperty::StaticClass(), {&a}, "Cursor");
  cursor->GetValues();
  QStringList cursors = ListOf(cursor->Values());
  EXPECT_EQ(cursors.size(), 22);
  // Sorting a copy without regard to case and comparing it shows the order of the list without
  // spelling out its 22 names.
  QStringList sorted = cursors;
  sorted.sort(Qt::CaseInsensitive);
  EXPECT_EQ(cursors, sorted);
  auto color = EditorOf(TfrxColorProperty::StaticClass(), {&a}, "Color");
  color->GetValues();
  EXPECT_TRUE(ListOf(color->Values()).contains(QStringLiteral("clBtnFace")));

  // Edit steps to the next choice, after the last to the first, and from a
  // value not among them to the first.
  a.SetModalResult(1);
  for (const char* next : {"mrCancel", "mrAbort"}) {
    EXPECT_TRUE(modal->Edit());
    EXPECT_EQ(modal->GetValue(), QString::fromLatin1(next));
  }
  // The choices run from 0 to 14. 14 is the last and wraps round to the first, while 15 is not
  // among them and goes to the first as well, so both end at 0.
  for (const int from : {14, 15}) {
    a.SetModalResult(from);
    EXPECT_TRUE(modal->Edit());
    EXPECT_EQ(a.ModalResult(), 0);
  }
  auto plain = EditorOf(TfrxIntegerProperty::StaticClass(), {&a}, "Copies");
  EXPECT_FALSE(plain->Edit());  // no choices, no change
  EXPECT_EQ(a.Copies(), 1);

  // The dialogs come from the preview factories.
  const TfrxPreviewFactories saved = frxPreviewFactories();
  auto restore = ScopeExit([&] { frxPreviewFactories() = saved; });
  // With no colour dialog supplied yet, Edit has nothing to show and reports that nothing was
  // changed.
  EXPECT_FALSE(color->Edit());
  frxPreviewFactories().ColorDialog = [](TColor& C) {
    // Green is answered only if the dialog was handed the property's current colour. Any other
    // starting value gives clNone and fails the check below.
    C = C == clBtnFace ? clGreen : clNone;
    return true;
  };
  a.SetColor(clBtnFace);
  EXPECT_TRUE(color->Edit());
  EXPECT_EQ(a.Color(), clGreen);
  TfrxReport report(nullptr);
  auto* memo = new TfrxMemoView(new TfrxReportPage(&report));
  frxPreviewFactories().FontDialog = [](TfrxFont* F) {
    // The same device for fonts: Tahoma is set only if the dialog received the memo's font with
    // its initial name, Arial. The change must then arrive in the memo itself.
    F->SetName(F->Name() == QLatin1StringView("Arial") ? QStringLiteral("Tahoma") : QStringLiteral("?"));
    F->SetStyle(frxFontBold);
    return true;
  };
  auto fontEditor = EditorOf(TfrxFontProperty::StaticClass(), {memo}, "Font");
  EXPECT_TRUE(fontEditor->GetAttributes().Contains(paDialog));
  EXPECT_TRUE(fontEditor->Edit());
  EXPECT_EQ(memo->Font()->Name(), QStringLiteral("Tahoma"));
  EXPECT_EQ(memo->Font()->Style(), frxFontBold);

  // The attributes as stored (bit values 1 to 64).
  EXPECT_EQ(EditorOf(TfrxColorProperty::StaticClass(), {&a}, "Color")->GetAttributes().Bits(), 1u | 8u | 64u);
  EXPECT_EQ(EditorOf(TfrxNameProperty::StaticClass(), {memo}, "Name")->GetAttributes().Bits(), 0u);
  EXPECT_EQ(EditorOf(TfrxClassProperty::StaticClass(), {memo}, "Font")->GetAttributes().Bits(), 8u | 16u | 32u);

  // The start-up registered an editor for each kind.
  TfrxPropertyEditorCollection* editors = frxPropertyEditors();
  // Turns the registry's answer into a class that can be compared: a negative index means that no
  // editor matches and becomes null.
  auto editorFor = [&](PTypeInfo Type, TObject* Component, const char* Name) -> TClass {
    const int i = editors->GetPropertyEditor(Type, Component, QString::fromLatin1(Name));
    return i < 0 ? nullptr : editors->Items(i).EditorClass;
  };
  TfrxFont font;
  EXPECT_EQ(editorFor(frxComponentNameTypeInfo(), memo, "Name"), TfrxNameProperty::StaticClass());
  EXPECT_EQ(editorFor(frxColorTypeInfo(), &a, "Color"), TfrxColorProperty::StaticClass());
  EXPECT_EQ(editorFor(GetPropInfo(memo, QStringLiteral("Font"))->PropType, memo, "Font"),
            TfrxFontProperty::StaticClass());
  // Font name and Charset have plain string and integer types, so the type can't be what selects
  // their editors; the component and the property name have to decide.
  EXPECT_EQ(editorFor(TypeInfoString(), &font, "Name"), TfrxFontNameProperty::StaticClass());
  EXPECT_EQ(editorFor(TypeInfoInteger(), &font, "Charset"), TfrxFontCharsetProperty::StaticClass());
  EXPECT_EQ(editorFor(frxModalResultTypeInfo(), &a, "ModalResult"), TfrxModalResultProperty::StaticClass());
  EXPECT_EQ(editorFor(frxShortCutTypeInfo(), &a, "ShortCut"), TfrxShortCutProperty::StaticClass());
  EXPECT_EQ(editorFor(frxCursorTypeInfo(), &a, "Cursor"), TfrxCursorProperty::StaticClass());
  EXPECT_EQ(editorFor(TypeInfoDateTime(), &a, "Started"), TfrxDateTimeProperty::StaticClass());
  EXPECT_EQ(editorFor(frxDateTypeInfo(), &a, "Day"), TfrxDateProperty::StaticClass());
  EXPECT_EQ(editorFor(frxTimeTypeInfo(), &a, "Hour"), TfrxTimeProperty::StaticClass());
  // The counterpart to the font's name: the same string type on another class and property finds
  // no editor, so the font's registration doesn't spread to every string.
  EXPECT_EQ(editorFor(TypeInfoString(), &a, "Caption"), nullptr);
}
