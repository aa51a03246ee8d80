// The report XML document: escaping, reading and writing, attributes,
// unloading items.

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/XMLDocument.h"
#include "report/XMLTextBlocks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <vector>

namespace {

QByteArray SaveXml(TfrxXMLDocument& Doc) {
  TMemoryStream s;
  Doc.SaveToStream(&s);
  return s.Bytes();
}

void Load(TfrxXMLDocument& Doc, const QByteArray& Bytes) {
  TMemoryStream s(Bytes);
  Doc.LoadFromStream(&s);
}

const QByteArray Header = R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)";

}  // namespace

TEST(ReportXml, EscapingRoundTripsEveryText) {
  const String cases[] = {
      QStringLiteral("a & b"),
      QStringLiteral("&"),
      QStringLiteral("<>\"\"<"),
      QStringLiteral("&quot;kept"),
      QStringLiteral("&amp;lt;"),
      QStringLiteral("line1\r\nline2\n"),
      QStringLiteral("tab\there \x01\x1f"),
      QStringLiteral("Кириллица €"),
      QString::fromUtf16(u"pair \U0001F600 and lone \xD800 half"),
  };
  for (const String& text : cases) {
    const String escaped = frxStrToXML(text);
    EXPECT_FALSE(escaped.contains(QLatin1Char('"')) || escaped.contains(QLatin1Char('<')) ||
                 escaped.contains(QLatin1Char('\n')))
        << escaped.toStdString();
    EXPECT_EQ(frxXMLToStr(escaped), text);
    // Through a document as an attribute and as element content.
    TfrxXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("r"));
    doc.Root()->SetProp(QStringLiteral("v"), text);
    doc.Root()->Add(QStringLiteral("c"))->SetValue(text);
    TfrxXMLDocument back;
    Load(back, SaveXml(doc));
    EXPECT_EQ(back.Root()->GetProp(QStringLiteral("v")), text);
  }
  EXPECT_EQ(frxStrToXML(QStringLiteral("&")), QStringLiteral("&#38;"));
  EXPECT_EQ(frxStrToXML(QStringLiteral("\"")), QStringLiteral("&#34;"));
  EXPECT_EQ(frxStrToXML(QStringLiteral("a<b>\r\n\t\x01z")), QStringLiteral("a&#60;b&#62;&#13;&#10;&#9;&#1;z"));
  EXPECT_EQ(frxStrToXML(QString::fromUtf16(u"\xDC00\xD800x\U0001F600\xD800")),
            QString::fromUtf16(u"&#56320;&#55296;x\U0001F600&#55296;"));
  EXPECT_EQ(frxStrToXML(QStringLiteral("plain")), QStringLiteral("plain"));
}

// A document read on its own holds tags up to 64 MB, as report files do.
TEST(ReportXml, ATagBeyond64MBIsRefused) {
  auto file = [](int Size) { return Header + "<r v=\"" + QByteArray(Size, 'v') + "\"><c/></r>"; };
  TfrxXMLDocument doc;
  Load(doc, file(1 << 20));
  EXPECT_EQ(doc.Root()->GetProp(QStringLiteral("v")).size(), 1 << 20);
  try {
    Load(doc, file(65 << 20));
    ADD_FAILURE() << "a tag of 65 MB was read";
  } catch (const TfrxInvalidXMLException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format: a tag is longer than the 67108864 bytes allowed"));
  }
  // Without a limit it is read.
  doc.SetMaxTagLength(0);
  Load(doc, file(65 << 20));
  EXPECT_EQ(doc.Root()->GetProp(QStringLiteral("v")).size(), 65 << 20);
}

// Texts far longer than the writer's buffer, with surrogate pairs at every
// offset (so that a pair straddles each place where a long text is cut for
// encoding) and lone halves, are written whole as UTF-8 and read back.
TEST(ReportXml, LongTextsAreWrittenWholeInUtf8) {
  for (int shift = 0; shift < 3; ++shift) {
    String text = String(shift, QLatin1Char('x'));
    while (text.size() < 40000) text += QString::fromUtf16(u"\U0001F600a&\xD800\U0001F600\r\n\x00e9");
    TfrxXMLDocument doc;
    doc.Root()->SetName(QStringLiteral("r"));
    doc.Root()->SetProp(QStringLiteral("v"), text);
    doc.Root()->Add(QStringLiteral("c"))->SetValue(text);
    const QByteArray bytes = SaveXml(doc);
    const String read = String::fromUtf8(bytes);
    EXPECT_EQ(read.toUtf8(), bytes);
    EXPECT_FALSE(read.contains(QChar(0xFFFD)));
    EXPECT_EQ(read.count(frxStrToXML(text)), 2);
    TfrxXMLDocument back;
    Load(back, bytes);
    EXPECT_EQ(back.Root()->GetProp(QStringLiteral("v")), text);
  }
}

TEST(ReportXml, UnescapingRules) {
  EXPECT_EQ(frxXMLToStr(QStringLiteral("&#38;lt;")), QStringLiteral("&lt;"));
  EXPECT_EQ(frxXMLToStr(QStringLiteral("&quot;&amp;&lt;&gt;")), QStringLiteral("\"&<>"));
  EXPECT_EQ(frxXMLToStr(QStringLiteral("a & b")), QStringLiteral("a & b"));
  EXPECT_EQ(frxXMLToStr(QStringLiteral("x&#")), QStringLiteral("x&#"));
  EXPECT_EQ(frxXMLToStr(QStringLiteral("&#65 no end")), QStringLiteral("&#65 no end"));
  // Digits read in place and numbers read by the conversion agree.
  EXPECT_EQ(frxXMLToStr(QStringLiteral("&#0065;&#9;&#999999999;&#1234567890;")),
            QString::fromUtf16(u"A\t\uC9FF\u02D2"));
  EXPECT_THROW(frxXMLToStr(QStringLiteral("&#zz;")), EConvertError);
}

TEST(ReportXml, ValueTexts) {
  EXPECT_EQ(frxValueToXML(Variant(42)), QStringLiteral("42"));
  EXPECT_EQ(frxValueToXML(Variant(Int64(9000000000LL))), QStringLiteral("9000000000"));
  EXPECT_EQ(frxValueToXML(Variant(true)), QStringLiteral("1"));
  EXPECT_EQ(frxValueToXML(Variant(QStringLiteral("a<b"))), QStringLiteral("a&#60;b"));
  EXPECT_EQ(frxValueToXML(Variant::Null()), String());
  // Dates keep their time of day, in one fixed form.
  const TDateTime d = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15, 250);
  EXPECT_EQ(frxValueToXML(Variant::FromDateTime(d)), QStringLiteral("2024-03-05 14:30:15.250"));
  EXPECT_EQ(frxValueToXML(Variant::FromDateTime(EncodeDate(2024, 3, 5))), QStringLiteral("2024-03-05"));
}

TEST(ReportXml, AttributesMatchWholeNamesOnly) {
  TfrxXMLItem item;
  item.SetProp(QStringLiteral("OldLeft"), QStringLiteral("1"));
  EXPECT_EQ(item.Text(), QStringLiteral("OldLeft=\"1\""));  // no leading blank
  item.SetProp(QStringLiteral("Left"), QStringLiteral("2"));
  item.SetProp(QStringLiteral("Top"), QStringLiteral("3"));
  EXPECT_EQ(item.GetProp(QStringLiteral("left")), QStringLiteral("2"));
  EXPECT_EQ(item.GetProp(QStringLiteral("OldLeft")), QStringLiteral("1"));
  EXPECT_EQ(item.GetProp(QStringLiteral("eft")), String());
  EXPECT_FALSE(item.PropExists(QStringLiteral("eft")));
  item.SetProp(QStringLiteral("Left"), QStringLiteral("<\">"));
  EXPECT_EQ(item.Text(), QStringLiteral("OldLeft=\"1\" Left=\"&#60;&#34;&#62;\" Top=\"3\""));
  EXPECT_EQ(item.GetProp(QStringLiteral("Left")), QStringLiteral("<\">"));
  item.DeleteProp(QStringLiteral("Left"));
  EXPECT_EQ(item.Text(), QStringLiteral("OldLeft=\"1\" Top=\"3\""));
  item.DeleteProp(QStringLiteral("Top"));
  EXPECT_EQ(item.GetProp(QStringLiteral("OldLeft")), QStringLiteral("1"));
  EXPECT_FALSE(item.PropExists(QStringLiteral("Top")));
}

TEST(ReportXml, ReadsEmptyElementsCommentsAndHeaders) {
  TfrxXMLDocument doc;
  Load(doc, Header +
                "\xEF\xBB\xBF\r\n<r>\n  <a/><b x=\"1\"/><c x=\"1\" /><d />"
                "<!-- note -- > still -> <e/> -- ---> <!-- x --><f></f></r>");
  TfrxXMLItem* r = doc.Root();
  ASSERT_EQ(r->Count(), 5);
  EXPECT_EQ(r->Items(0)->Name(), QStringLiteral("a"));
  EXPECT_EQ(r->Items(1)->Text(), QStringLiteral("x=\"1\""));
  EXPECT_EQ(r->Items(2)->Text(), QStringLiteral("x=\"1\" "));
  EXPECT_EQ(r->Items(3)->Text(), String());
  // The comment does not end at "-- >" nor at "--->".
  EXPECT_EQ(r->Items(4)->Name(), QStringLiteral("f"));
  EXPECT_FALSE(doc.OldVersion());

  TfrxXMLDocument old;
  Load(old, QByteArray("<?xml version=\"1.0\"?><r v=\"\xC0\"/>"));
  EXPECT_TRUE(old.OldVersion());
  EXPECT_EQ(old.Root()->GetProp(QStringLiteral("v")), QString::fromUtf8("А"));  // 8-bit code page
  TfrxXMLDocument other;
  Load(other, QByteArray("<?xml version=\"1.1\"?><r/>"));
  EXPECT_FALSE(other.OldVersion());
}

TEST(ReportXml, MalformedInputRaises) {
  const QByteArray cases[] = {
      "",                       // no header
      "<r/>",                   // no header
      Header + "<r><a></r>",    // closing tag of another element
      Header + "<r x=\"<\"/>",  // "<" inside a tag
      Header + "<r><a/",        // end inside a tag
      Header + "<r><a/>",       // cut off before the root is closed
      Header,                   // nothing after the header
  };
  for (const QByteArray& bytes : cases) {
    TfrxXMLDocument doc;
    try {
      Load(doc, bytes);
      ADD_FAILURE() << bytes.constData();
    } catch (const TfrxInvalidXMLException& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
    }
  }
  // Nesting deeper than the reader follows.
  TfrxXMLDocument doc;
  EXPECT_THROW(Load(doc, Header + QByteArray("<a>").repeated(TfrxXMLReader::MaxDepth + 1)), TfrxInvalidXMLException);
}

TEST(ReportXml, WritesOneLineOrIndentedLines) {
  TfrxXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("r"));
  doc.Root()->Add(QStringLiteral("a"))->SetProp(QStringLiteral("x"), QStringLiteral("1"));
  doc.Root()->Add(QStringLiteral("b"))->SetValue(QStringLiteral("<&>"));
  EXPECT_EQ(SaveXml(doc), Header + R"(<r><a x="1"/><b>&#60;&#38;&#62;</b></r>)");
  doc.SetAutoIndent(true);
  EXPECT_EQ(SaveXml(doc), Header + "\r\n<r>\r\n  <a x=\"1\"/>\r\n  <b>&#60;&#38;&#62;</b>\r\n</r>\r\n");
  TfrxXMLDocument empty;
  TfrxXMLDocument back;
  Load(back, SaveXml(empty));
  EXPECT_EQ(back.Root()->Count(), 0);
}

TEST(ReportXml, UnloadedItemsLiveInTheTempFileAndSaveInFull) {
  QTemporaryDir dir;
  TfrxXMLDocument doc;
  doc.SetTempDir(dir.path());
  doc.Root()->SetName(QStringLiteral("pages"));
  TfrxXMLItem* page = doc.Root()->Add(QStringLiteral("page"));
  page->SetUnloadable(true);
  page->SetProp(QStringLiteral("n"), QStringLiteral("1"));
  page->Add(QStringLiteral("obj"))->SetProp(QStringLiteral("t"), QStringLiteral("first"));
  doc.UnloadItem(page);
  EXPECT_FALSE(page->Loaded());
  EXPECT_EQ(page->Count(), 0);
  const Int64 first = page->Offset();
  ASSERT_TRUE(QFile::exists(doc.TempFile()));
  EXPECT_TRUE(doc.TempFile().startsWith(QDir(dir.path()).filePath(QStringLiteral("fr"))));

  // Unloading again appends a second copy; LoadItem takes the latest.
  doc.LoadItem(page);
  ASSERT_EQ(page->Count(), 1);
  EXPECT_EQ(page->Text(), QStringLiteral("n=\"1\""));
  page->Items(0)->SetProp(QStringLiteral("t"), QStringLiteral("second"));
  doc.UnloadItem(page);
  EXPECT_GT(page->Offset(), first);

  // Saving writes the whole subtree and leaves the item unloaded.
  const QByteArray saved = SaveXml(doc);
  EXPECT_TRUE(saved.contains(R"(<page n="1" ld="0"><obj t="second"/></page>)")) << saved.constData();
  EXPECT_FALSE(page->Loaded());
  doc.LoadItem(page);
  EXPECT_EQ(page->Items(0)->GetProp(QStringLiteral("t")), QStringLiteral("second"));

  // A file saved with unloadable items loads them lazily from the file.
  const String file = dir.filePath(QStringLiteral("doc.xml"));
  doc.UnloadItem(page);
  doc.SaveToFile(file);
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".tmp")));
  TfrxXMLDocument partial;
  partial.LoadFromFile(file);
  TfrxXMLItem* p = partial.Root()->Items(0);
  EXPECT_FALSE(p->Loaded());
  EXPECT_EQ(p->GetProp(QStringLiteral("n")), QStringLiteral("1"));
  // Unloading another item keeps the lazily loaded one reachable.
  TfrxXMLItem* extra = partial.Root()->Add(QStringLiteral("extra"));
  extra->SetUnloadable(true);
  extra->Add(QStringLiteral("x"));
  partial.UnloadItem(extra);
  partial.LoadItem(p);
  ASSERT_EQ(p->Count(), 1);
  EXPECT_EQ(p->Items(0)->GetProp(QStringLiteral("t")), QStringLiteral("second"));
  const String temp = partial.TempFile();
  partial.Clear();
  EXPECT_FALSE(QFile::exists(temp));
}

TEST(ReportXml, ItemListOperations) {
  TfrxXMLItem root;
  TfrxXMLItem* a = root.Add(QStringLiteral("a"));
  TfrxXMLItem* b = root.Add(QStringLiteral("B"));
  EXPECT_EQ(root.Find(QStringLiteral("b")), 1);
  EXPECT_EQ(root.FindItem(QStringLiteral("c"))->Name(), QStringLiteral("c"));
  EXPECT_EQ(root.Count(), 3);
  root.AddItem(a);  // moves to the end
  EXPECT_EQ(root.IndexOf(a), 2);
  root.InsertItem(0, a);
  EXPECT_EQ(root.IndexOf(a), 0);
  TfrxXMLItem other;
  other.AddItem(b);
  EXPECT_EQ(root.IndexOf(b), -1);
  EXPECT_EQ(b->Root(), &other);
  delete a;
  EXPECT_EQ(root.Count(), 1);
}

namespace {

// The block a text's characters live in (null for texts of no block).
const void* BlockOf(const String& S) { return S.data_ptr().d; }

}  // namespace

TEST(ReportXml, TextsKeptInBlocksBehaveAsTextsOfTheirOwn) {
  // Lengths around every edge: empty, one character, the longest text a
  // block takes, the shortest it does not, and enough of them to fill
  // several blocks.
  const int longText = TfrxXMLTextBlocks::LongText;
  std::vector<String> sources;
  for (int i = 0; i < 400; ++i) {
    const int lengths[] = {0, 1, 7, 60, 300, longText - 1, longText};
    const int n = lengths[i % 7];
    String s;
    for (int k = 0; k < n; ++k) s += QChar(u'а' + (i + k) % 32);
    sources.push_back(s);
  }
  TfrxXMLTextBlocks blocks;
  std::vector<String> kept;
  for (const String& s : sources) kept.push_back(blocks.Keep(s));

  std::set<const void*> used;
  qsizetype inBlocks = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i], sources[i]) << i;
    // Characters end in a null, as utf16() hands them out.
    ASSERT_EQ(kept[i].utf16()[kept[i].size()], u'\0') << i;
    if (sources[i].isEmpty()) {
      EXPECT_EQ(BlockOf(kept[i]), nullptr) << i;
      continue;
    }
    if (sources[i].size() >= longText) {  // an allocation of its own
      EXPECT_LT(kept[i].capacity(), 2 * longText) << i;
      continue;
    }
    used.insert(BlockOf(kept[i]));
    inBlocks += sources[i].size() + 1;
  }
  // One allocation a block, not one a text: the blocks double from the
  // first size, and every block but the last is filled up to the room a
  // text may need.
  qsizetype room = 0;
  int most = 0;
  for (qsizetype chars = TfrxXMLTextBlocks::FirstBlockChars; room < inBlocks;
       chars = std::min(2 * chars, TfrxXMLTextBlocks::BlockChars), ++most)
    room += chars - longText;
  EXPECT_GE(used.size(), 2u);
  EXPECT_LE(int(used.size()), most + 1);

  // Changes of every kind to one text leave its neighbours in the block as
  // they were, while the block is still being filled and after.
  for (size_t i = 0; i < kept.size(); i += 3) {
    switch (i % 4) {
      case 0: kept[i] += QStringLiteral("конец"); break;
      case 1: kept[i].prepend(QStringLiteral("начало")); break;
      case 2: kept[i].replace(0, std::min<qsizetype>(2, kept[i].size()), QStringLiteral("xyz")); break;
      default: kept[i].truncate(kept[i].size() / 2); break;
    }
  }
  for (size_t i = 0; i < kept.size(); ++i)
    if (i % 3 != 0) {
      ASSERT_EQ(kept[i], sources[i]) << i;
    }

  // Texts freed in an order of their own once the block is no longer being
  // filled, and the others changed: the copies made before stay as they were.
  blocks.Release();
  const std::vector<String> copies = kept;
  std::vector<String> expected;
  for (const String& c : copies) expected.push_back(String(c.constData(), c.size()));
  for (size_t i = 1; i < kept.size(); i += 2) kept[i] = String();
  for (size_t i = 0; i < kept.size(); i += 2) {
    kept[i] += QStringLiteral("!");
    kept[i].prepend(QLatin1Char('<'));
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(copies[i], expected[i]) << i;
    if (i % 2 == 0) {
      ASSERT_EQ(kept[i], QLatin1Char('<') + expected[i] + QLatin1Char('!')) << i;
    }
  }

  // The last text left in a block grows into the room of its freed
  // neighbours, on both sides.
  TfrxXMLTextBlocks other;
  String first = other.Keep(u"первый"), second = other.Keep(u"второй"), third = other.Keep(u"третий");
  other.Release();
  first = String();
  third = String();
  second.prepend(QStringLiteral("<<"));
  second += QStringLiteral("!!");
  EXPECT_EQ(second, QStringLiteral("<<второй!!"));
  EXPECT_EQ(second.utf16()[second.size()], u'\0');
}
