// The object serializer: property rules per kind, reading back, errors,
// references and whole-tree round trips.

#include "report/Serializer.h"
#include "objects_fixture.h"
#include "platform/rtl/Streams.h"
#include "report/Report.h"
#include "report/XMLDocument.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

class ReportSerializer : public RussianFormatSettings {
 protected:
  void SetUp() override {
    RussianFormatSettings::SetUp();
    RegisterTestClasses();
    report = std::make_unique<TfrxReport>(nullptr);
    page = new TTestPage(report.get());
    page->SetName(QStringLiteral("Page1"));
    band = new TTestBand(page);
    band->SetName(QStringLiteral("Band1"));
  }
  TTestMemo* Memo(const String& Name) {
    auto* m = new TTestMemo(band);
    m->SetName(Name);
    return m;
  }
  QByteArray Save(TfrxComponent* Root) {
    TMemoryStream s;
    TfrxXMLSerializer w(&s);
    w.WriteRootComponent(Root);
    return s.Bytes();
  }
  std::unique_ptr<TfrxReport> report;
  TTestPage* page = nullptr;
  TTestBand* band = nullptr;
};

TEST_F(ReportSerializer, PropertyRulesPerKind) {
  TTestMemo* m = Memo(QStringLiteral("Memo1"));
  TfrxXMLSerializer s(nullptr);
  // Floats always; ordinals and enumerations at their default never; the
  // string list always; the text last.
  EXPECT_EQ(s.ObjToXML(m), QStringLiteral(" Left=\"0\" Top=\"0\" Width=\"0\" Height=\"0\" GapX=\"2\" "
                                          "Notes.Text=\"\" Text=\"\""));
  m->SetShape(tsCircle);
  m->SetWordWrap(false);
  m->SetBig(Int64(1) << 40);
  m->SetLeft(1.25);
  m->SetHint(QStringLiteral("a&\"b\""));
  m->SetTip(QStringLiteral("<tip>"));
  m->SetTag(3);
  m->Notes()->SetText(QStringLiteral("n1\r\nn2\r\n"));
  m->Lines()->SetText(QStringLiteral("x\r\n\r\n"));  // ends with an empty line
  TfrxFont f;
  f.SetStyle(frxFontItalic);
  m->SetFont(&f);
  m->SetLink(m);
  s.SetOwner(report.get());
  const String text = s.ObjToXML(m);
  for (const char* part : {" Tag=\"3\"", " Left=\"1,25\"",
                           " Font.Charset=\"1\" Font.Color=\"0\" Font.Height=\"-13\" "
                           "Font.Name=\"Arial\" Font.Style=\"2\" ParentFont=\"False\"",
                           " Shape=\"tsCircle\" WordWrap=\"False\"", " Big=\"1099511627776\"",
                           " Hint=\"a&#38;&#34;b&#34;\"", " Link=\"Memo1\"", " Notes.Text=\"n1&#13;&#10;n2\"",
                           " Tip=\"&#60;tip&#62;\"", " Text=\"x&#13;&#10;&#13;&#10;\""})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << "\n" << text.toStdString();

  // Read back into a fresh object.
  TTestMemo* n = Memo(QStringLiteral("Memo2"));
  s.XMLToObj(text, n);
  s.FixupReferences();
  EXPECT_EQ(s.Errors()->Count(), 0);
  EXPECT_EQ(n->Shape(), tsCircle);
  EXPECT_FALSE(n->WordWrap());
  EXPECT_EQ(n->Big(), Int64(1) << 40);
  EXPECT_EQ(n->Left(), 1.25);
  EXPECT_EQ(n->Hint(), QStringLiteral("a&\"b\""));
  EXPECT_EQ(n->Tip().AsString(), QStringLiteral("<tip>"));
  EXPECT_EQ(n->Link(), m);
  EXPECT_EQ(n->Notes()->Count(), 2);
  EXPECT_EQ(n->Lines()->Count(), 2);  // the trailing empty line survives
  EXPECT_EQ(n->Font()->Style(), frxFontItalic);
  EXPECT_FALSE(n->ParentFont());
}

TEST_F(ReportSerializer, ReadingAcceptsOrdinalsSeparatorsAndShortNames) {
  TTestMemo* m = Memo(QStringLiteral("Memo1"));
  TfrxXMLSerializer s(nullptr);
  s.XMLToObj(QStringLiteral("Shape=\"2\" WordWrap=\"false\" l=\"1 000.5\" t=\"2,5\" w=\"3\" h=\"4\" "
                            "x=\"a&#13;&#10;b\" Font.Style=\"3\" Missing=\"1\" Font.Missing.Deep=\"2\""),
             m);
  EXPECT_EQ(s.Errors()->Count(), 0);
  EXPECT_EQ(m->Shape(), tsLine);
  EXPECT_FALSE(m->WordWrap());
  EXPECT_EQ(m->Left(), 1000.5);
  EXPECT_EQ(m->Top(), 2.5);
  EXPECT_EQ(m->Height(), 4);
  EXPECT_EQ(m->Lines()->Count(), 2);
  EXPECT_EQ(m->Font()->Style(), 3);
}

TEST_F(ReportSerializer, BadValuesAreCollectedOnceAndLeaveThePropertyAlone) {
  TTestMemo* m = Memo(QStringLiteral("Memo1"));
  m->SetShape(tsCircle);
  TfrxXMLSerializer s(nullptr);
  s.XMLToObj(QStringLiteral("Shape=\"tsHexagon\" Shape=\"9\" Rotation=\"x\" Rotation=\"y\" Left=\"1\" "
                            "Hint=\"&#zz;\" Big=\"99999999999999999999\""),
             m);
  EXPECT_EQ(m->Shape(), tsCircle);
  EXPECT_EQ(m->Left(), 1);
  EXPECT_EQ(s.Errors()->Count(), 6) << s.Errors()->Text().toStdString();
  EXPECT_TRUE(s.Errors()->Text().contains(QStringLiteral("tsHexagon")));
}

TEST_F(ReportSerializer, AncestorDifferences) {
  TTestMemo* base = Memo(QStringLiteral("Base"));
  TTestMemo* m = Memo(QStringLiteral("M"));
  base->SetHint(QStringLiteral("kept"));
  base->SetLink(base);
  base->SetLeft(1);
  m->SetLeft(1.0000001);
  m->Notes()->SetText(QString());
  TfrxXMLSerializer s(nullptr);
  s.SetOwner(report.get());
  // An emptied string and a cleared reference are written: they differ.
  EXPECT_EQ(s.ObjToXML(m, String(), base), QStringLiteral(" Hint=\"\" Link=\"nil\""));
  base->SetHint(QString());
  base->SetLink(nullptr);
  EXPECT_EQ(s.ObjToXML(m, String(), base), String());
  m->SetLink(base);
  TTestMemo* n = Memo(QStringLiteral("N"));
  n->SetLink(base);
  s.XMLToObj(QStringLiteral("Link=\"nil\""), n);
  EXPECT_EQ(n->Link(), nullptr);
}

TEST_F(ReportSerializer, TreeRoundTripIsByteIdentical) {
  TTestMemo* a = Memo(QStringLiteral("MemoA"));
  a->Lines()->SetText(QStringLiteral("Итого: [Sum]\r\n"));
  a->SetBounds(10.5, 20, 100, 18.9);
  TTestMemo* b = Memo(QStringLiteral("MemoB"));
  b->SetLink(a);
  b->SetAlign(baWidth);
  b->Notes()->Add(QStringLiteral("note <1>"));
  const QByteArray first = Save(report.get());
  EXPECT_TRUE(first.contains("\r\n      <TTestMemo Name=\"MemoA\" Left=\"10,5\"")) << first.constData();

  TfrxReport copy(nullptr);
  TMemoryStream in(first);
  TfrxXMLSerializer r(&in);
  r.ReadRootComponent(&copy);
  EXPECT_EQ(r.Errors()->Count(), 0) << r.Errors()->Text().toStdString();
  auto* b2 = dynamic_cast<TTestMemo*>(copy.FindObject(QStringLiteral("MemoB")));
  ASSERT_TRUE(b2);
  EXPECT_EQ(b2->Link(), copy.FindObject(QStringLiteral("MemoA")));
  EXPECT_EQ(b2->Parent()->Name(), QStringLiteral("Band1"));
  EXPECT_EQ(Save(&copy), first);

  // AssignAll copies through the same format.
  TfrxReport third(nullptr);
  third.AssignAll(report.get());
  EXPECT_EQ(Save(&third), first);
}

TEST_F(ReportSerializer, UnknownClassesAreSkippedWithTheirChildren) {
  const QByteArray doc =
      R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
      R"(<TfrxReport><TTestPage Name="P"><TNoSuchBand Name="X"><TTestMemo Name="Lost"/></TNoSuchBand>)"
      R"(<TStringList Name="S"/><TTestMemo Name="Kept" Shape="bad"/></TTestPage></TfrxReport>)";
  TfrxReport r(nullptr);
  TMemoryStream in(doc);
  TfrxXMLSerializer s(&in);
  s.ReadRootComponent(&r);
  EXPECT_TRUE(s.Errors()->IndexOf(QStringLiteral("Cannot find class TNoSuchBand")) >= 0)
      << s.Errors()->Text().toStdString();
  EXPECT_TRUE(s.Errors()->IndexOf(QStringLiteral("Cannot find class TStringList")) >= 0);
  EXPECT_EQ(r.FindObject(QStringLiteral("Lost")), nullptr);
  EXPECT_NE(r.FindObject(QStringLiteral("Kept")), nullptr);
  EXPECT_EQ(s.Errors()->Count(), 3);

  // Loading through the object collects the problems in the report.
  TfrxReport viaObject(nullptr);
  TMemoryStream again(doc);
  viaObject.LoadFromStream(&again);
  EXPECT_EQ(viaObject.Errors()->Count(), 3);
  // Malformed XML raises and builds nothing.
  TfrxReport broken(nullptr);
  TMemoryStream cut(doc.left(doc.size() - 20));
  EXPECT_THROW(broken.LoadFromStream(&cut), TfrxInvalidXMLException);
}

// A report file whose tag runs beyond 64 MB (a damaged file: a count, size
// or text of a hundred megabytes) is refused as malformed before the value is
// held, formatted, drawn and saved again (a 100 MB value once took 9-67 s
// and 0.9-2.1 GB); a long text below the limit still loads.
TEST_F(ReportSerializer, TagsBeyondTheLongestAreRefused) {
  auto file = [](const QByteArray& Value) {
    return R"(<?xml version="1.0" encoding="utf-8" standalone="no"?><TfrxReport><TTestPage Name="P">)"
           R"(<TTestMemo Name="M" Hint=")" + Value + R"("/></TTestPage></TfrxReport>)";
  };
  TfrxReport kept(nullptr);
  TMemoryStream small(file(QByteArray(1 << 20, 'v')));
  kept.LoadFromStream(&small);
  auto* memo = dynamic_cast<TTestMemo*>(kept.FindObject(QStringLiteral("M")));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Hint().size(), 1 << 20);

  // A tag of exactly 64 MiB is read, and so are the engine's own copies of
  // it, which write the object with more attributes than the file gave (a
  // build's snapshot, a copied object): once a copy failed with "Invalid
  // file format" after the file had loaded.
  const QByteArray exact = file(QByteArray());
  // The bytes between "<" and ">" of the object with an empty value.
  const qsizetype tagBytes = exact.indexOf("/>") - exact.indexOf("<TTestMemo");
  TfrxReport atBound(nullptr);
  TMemoryStream bound(file(QByteArray(kMaxComponentTagLength - tagBytes, 'v')));
  atBound.LoadFromStream(&bound);
  EXPECT_TRUE(atBound.Errors()->Text().isEmpty());
  TfrxReport copy(nullptr);
  copy.AssignAll(&atBound);
  auto* copied = dynamic_cast<TTestMemo*>(copy.FindObject(QStringLiteral("M")));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Hint().size(), kMaxComponentTagLength - tagBytes);

  // One byte more is refused, the message naming the bound.
  TfrxReport refused(nullptr);
  TMemoryStream huge(file(QByteArray(kMaxComponentTagLength - tagBytes + 1, 'v')));
  try {
    refused.LoadFromStream(&huge);
    ADD_FAILURE() << "a tag of 64 MiB and a byte was read";
  } catch (const TfrxInvalidXMLException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format: a tag is longer than the 67108864 bytes allowed"));
  }
  EXPECT_EQ(refused.FindObject(QStringLiteral("M")), nullptr);
}

TEST_F(ReportSerializer, ComponentStrings) {
  TTestMemo* m = Memo(QStringLiteral("Memo1"));
  m->SetRotation(90);
  TfrxXMLSerializer s(nullptr);
  s.SetOwner(report.get());
  const String str = s.WriteComponentStr(m);
  EXPECT_TRUE(str.startsWith(QStringLiteral("TTestMemo Left=\"0\""))) << str.toStdString();
  TfrxXMLSerializer r(nullptr);
  TfrxComponent* c = r.ReadComponentStr(band, str + QStringLiteral(" Rotation=\"180\" l=\"5\""));
  auto* copy = dynamic_cast<TTestMemo*>(c);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Rotation(), 180);
  EXPECT_EQ(copy->Left(), 5);
  EXPECT_EQ(copy->Parent(), band);
  EXPECT_EQ(r.ReadComponentStr(band, QStringLiteral("  ")), nullptr);
  EXPECT_THROW(r.ReadComponentStr(band, QStringLiteral("TNothing x=\"1\"")), EClassNotFound);
  EXPECT_THROW(r.ReadComponentStr(band, QStringLiteral("TStringList")), EClassNotFound);

  TMemoryStream stream;
  TfrxXMLSerializer w(&stream);
  w.WriteComponent(m);
  stream.SetPosition(0);
  TfrxXMLSerializer rr(&stream);
  auto* again = dynamic_cast<TTestMemo*>(rr.ReadComponent(band));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Rotation(), 90);
}

// Objects read from one split description (as a prepared page's objects
// from their source objects) come out as their whole component strings
// read one by one: every kind of attribute, sub-objects, references, a
// name that is no property, and values that do not read, whose errors are
// reported as before.
TEST_F(ReportSerializer, ObjectsReadFromADescriptionAreTheirComponentStrings) {
  TTestMemo* target = Memo(QStringLiteral("Memo1"));
  const String base = QStringLiteral(
      "TTestMemo Left=\"1,5\" Top=\"2\" Width=\"30\" Height=\"4\" Shape=\"tsCircle\" WordWrap=\"False\" "
      "Big=\"1099511627776\" GapX=\"0,25\" Hint=\"a&#38;b\" Tip=\"&#60;tip&#62;\" Font.Style=\"3\" "
      "Font.Name=\"Tahoma\" Notes.Text=\"n1&#13;&#10;n2\" Link=\"Memo1\" Text=\"x&#13;&#10;y\" "
      "Rotation=\"x\" Shape=\"tsHexagon\" Font.Missing.Deep=\"2\" Missing=\"1\" l=\"7\" w=\"1 000,5\"");
  const String deltas[] = {QStringLiteral("u=\"z\" t=\"9\""), QString(), QStringLiteral("Shape=\"tsLine\" h=\"x\"")};
  TfrxComponentDescription description = frxSplitComponentStr(base);
  TfrxXMLSerializer split(nullptr), whole(nullptr);
  TfrxXMLSerializer writer(nullptr);
  writer.SetOwner(report.get());
  for (const String& delta : deltas) {
    TfrxComponent* a = split.ReadComponent(band, description, delta);
    TfrxComponent* b = whole.ReadComponentStr(band, base + QLatin1Char(' ') + delta);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ClassType(), b->ClassType());
    EXPECT_EQ(writer.ObjToXML(a), writer.ObjToXML(b)) << delta.toStdString();
    EXPECT_EQ(static_cast<TTestMemo*>(a)->Link(), target);
    EXPECT_EQ(split.Errors()->Text(), whole.Errors()->Text());
  }
  EXPECT_EQ(split.Errors()->Count(), 3) << split.Errors()->Text().toStdString();
}

TEST_F(ReportSerializer, NamesAndTextsWithMarkupReadBack) {
  TTestMemo* m = Memo(QStringLiteral("Memo1"));
  // A name that would break the markup never gets in; a written name is
  // escaped like any value, so an escaped name in a file reads back.
  EXPECT_THROW(m->SetName(QStringLiteral("Memo\"1")), EComponentError);
  EXPECT_EQ(m->Name(), QStringLiteral("Memo1"));
  {
    const QByteArray doc = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)"
                           R"(<TfrxReport><TTestMemo Name="M&#101;mo7" Hint="x"/></TfrxReport>)";
    TfrxReport r(nullptr);
    TMemoryStream in(doc);
    r.LoadFromStream(&in);
    auto* read = dynamic_cast<TTestMemo*>(r.FindObject(QStringLiteral("Memo7")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Hint(), QStringLiteral("x"));
  }
  m->Lines()->SetText(QStringLiteral("\"quoted\" & <tagged>"));
  const QByteArray saved = Save(report.get());
  TfrxReport copy(nullptr);
  TMemoryStream in(saved);
  copy.LoadFromStream(&in);
  auto* back = dynamic_cast<TTestMemo*>(copy.FindObject(QStringLiteral("Memo1")));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Lines()->Get(0), QStringLiteral("\"quoted\" & <tagged>"));
}
