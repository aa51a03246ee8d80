/*
 * Exercises the script engine's XML layer from the bottom up: escaping of strings, attributes kept
 * as text in an element, the element tree, and whole documents written and parsed again. Documents
 * mostly travel through memory streams by way of the Load and Save helpers, so a test can compare
 * exact bytes or feed in handwritten ones. Later tests cover malformed input, files, very wide and
 * very deep trees, and the reader and writer used without a document. Parsed trees are checked
 * through names, counts and attributes.
 */
#include "script/XMLDocument.h"

#include "platform/rtl/Streams.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Load(TfsXMLDocument& doc, const QByteArray& bytes) {
  TMemoryStream s(bytes);
  doc.LoadFromStream(s);
}

// Returns everything written from the start of the stream, so no rewind is needed before taking
// the bytes.
QByteArray Save(const TfsXMLDocument& doc) {
  TMemoryStream s;
  doc.SaveToStream(s);
  return s.Bytes();
}

}  // namespace

TEST(ScriptXml, EscapingRoundTrips) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a\"b<c>d", "a&#34;b&#60;c&#62;d"},
      {"line1\r\nline2", "line1&#13;&#10;line2"},
      // every ampersand is escaped, so references written by the user survive
      {"x & y", "x &#38; y"},
      {"a&#65;b", "a&#38;#65;b"},
      {"&quot;", "&#38;quot;"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    const String text = String::fromUtf8(c.text);
    EXPECT_EQ(StrToXML(text), String::fromUtf8(c.escaped)) << c.text;
    // Decoding has to be a single pass. "a&#65;b" is stored as "a&#38;#65;b"; turning "&#38;" back
    // into "&" must not lead to a second look at "&#65;", or the result would be "aAb".
    EXPECT_EQ(XMLToStr(StrToXML(text)), text) << c.text;
  }
}

TEST(ScriptXml, XMLToStrDecodesReferences) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&quot;word&quot;", "\"word\""},
      {"&#65;&#66;", "AB"},
      {"a & b", "a & b"},  // a bare ampersand stays
      {"&#65", "&#65"},    // no terminating ';'
      {"&#", "&#"},        // too short to be a reference
      {"x&#1082;y", "x\xD0\xBAy"},
  };
  // Malformed references come back unchanged instead of raising an error. Numbers are decimal code
  // points: 1082 is U+043A, which is D0 BA in UTF-8.
  for (const Case& c : cases) EXPECT_EQ(XMLToStr(String::fromUtf8(c.in)), String::fromUtf8(c.out)) << c.in;
}

TEST(ScriptXml, AttributesAreFoundByWholeName) {
  TfsXMLItem item;
  item.SetText(QStringLiteral("text=\"a b\" pos=\"1:5\""));
  EXPECT_EQ(item.GetProp(QStringLiteral("pos")), QStringLiteral("1:5"));
  // Attribute names match without regard to case.
  EXPECT_EQ(item.GetProp(QStringLiteral("POS")), QStringLiteral("1:5"));
  EXPECT_EQ(item.GetProp(QStringLiteral("text")), QStringLiteral("a b"));
  // "os" is the tail of "pos", so a plain substring search for os=" would wrongly return "1:5".
  EXPECT_EQ(item.GetProp(QStringLiteral("os")), String());
  EXPECT_FALSE(item.PropExists(QStringLiteral("os")));

  item.SetProp(QStringLiteral("text"), QStringLiteral("<\"x\">"));
  // The new value replaces the old one in place, and the longer escaped form must not damage the
  // "pos" attribute behind it. Text() shows the escaped form, while GetProp decodes it.
  EXPECT_EQ(item.Text(), QStringLiteral("text=\"&#60;&#34;x&#34;&#62;\" pos=\"1:5\""));
  EXPECT_EQ(item.GetProp(QStringLiteral("text")), QStringLiteral("<\"x\">"));
  // An unknown name is appended after a separating space; on an element with no attributes, as
  // below, there is no leading space.
  item.SetProp(QStringLiteral("new"), QStringLiteral("v"));
  EXPECT_EQ(item.Text(), QStringLiteral("text=\"&#60;&#34;x&#34;&#62;\" pos=\"1:5\" new=\"v\""));
  TfsXMLItem empty;
  empty.SetProp(QStringLiteral("a"), QStringLiteral("1"));
  EXPECT_EQ(empty.Text(), QStringLiteral("a=\"1\""));
}

TEST(ScriptXml, TreeOperations) {
  TfsXMLItem root;
  root.SetName(QStringLiteral("root"));
  TfsXMLItem* a = root.Add();
  a->SetName(QStringLiteral("Alpha"));
  TfsXMLItem* b = root.Add();
  b->SetName(QStringLiteral("beta"));
  EXPECT_EQ(root.Find(QStringLiteral("ALPHA")), 0);
  EXPECT_EQ(root.Find(QStringLiteral("gamma")), -1);
  // Unlike Find, which reports -1, FindItem adds a missing child under the requested name, so the
  // count goes from 2 to 3.
  TfsXMLItem* g = root.FindItem(QStringLiteral("gamma"));
  EXPECT_EQ(root.Count(), 3);
  EXPECT_EQ(g->Name(), QStringLiteral("gamma"));
  EXPECT_EQ(g->Count(), 0);
  EXPECT_EQ(g->Text(), String());

  // moving an element: taken out of its parent, added to another
  EXPECT_EQ(b->Extract(a), nullptr);  // not a child of b
  // Extract hands over ownership and AddItem takes it, so the same object moves and the raw
  // pointer a stays valid.
  b->AddItem(root.Extract(a));
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(a->Parent(), b);
  EXPECT_EQ(a->Root(), &root);
  root.InsertItem(0, b->Extract(a));
  EXPECT_EQ(root.IndexOf(a), 0);
  EXPECT_EQ(b->Count(), 0);

  TfsXMLItem copy;
  copy.Assign(&root);
  EXPECT_EQ(copy.Count(), 3);
  // The order is now Alpha, beta, gamma because Alpha was put back at index 0; the copy must keep
  // that order.
  EXPECT_EQ(copy.Items(1)->Name(), QStringLiteral("beta"));
  std::unique_ptr<TfsXMLItem> taken = root.Extract(b);
  EXPECT_EQ(taken->Parent(), nullptr);
  // The extracted element has no parent, so freeing it here leaves the two children of root
  // untouched.
  taken.reset();
  EXPECT_EQ(root.Count(), 2);
  root.Clear();
  EXPECT_EQ(root.Count(), 0);
}

TEST(ScriptXml, DocumentRoundTripWithAndWithoutIndent) {
  for (bool indent : {false, true}) {
    TfsXMLDocument doc;
    doc.SetAutoIndent(indent);
    doc.Root()->SetName(QStringLiteral("program"));
    TfsXMLItem* s = doc.Root()->Add();
    s->SetName(QStringLiteral("string"));
    // The value mixes a literal reference, quotes, angle brackets and a non-ASCII letter, so it
    // survives only if escaping and UTF-8 encoding both reverse exactly.
    s->SetProp(QStringLiteral("text"), QStringLiteral("'a&#65;b \"q\" <> \u0436'"));
    s->Add()->SetName(QStringLiteral("leaf"));
    doc.Root()->Add()->SetName(QStringLiteral("empty"));
    const QByteArray bytes = Save(doc);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\"?>"));
    // The attribute holds no line break, so a CR LF in the output can come only from indentation.
    EXPECT_EQ(bytes.contains("\r\n"), indent);
    if (indent) {
      EXPECT_TRUE(bytes.contains("\r\n  <string")) << bytes.constData();
    }

    TfsXMLDocument back;
    Load(back, bytes);
    EXPECT_EQ(back.Root()->Name(), QStringLiteral("program"));
    ASSERT_EQ(back.Root()->Count(), 2);
    EXPECT_EQ(back.Root()->Items(0)->GetProp(QStringLiteral("text")), QStringLiteral("'a&#65;b \"q\" <> \u0436'"));
    EXPECT_EQ(back.Root()->Items(0)->Items(0)->Name(), QStringLiteral("leaf"));
    EXPECT_EQ(back.Root()->Items(1)->Name(), QStringLiteral("empty"));
  }
}

TEST(ScriptXml, ReaderSkipsCommentsAndText) {
  TfsXMLDocument doc;
  Load(doc,
       "<?xml version=\"1.0\"?>\n<!-- a comment with <tags> and - dashes -->"
       "<root a=\"1\">some text<child x=\"2\"/>more<!--x--><other></other></ROOT>trailing");
  EXPECT_EQ(doc.Root()->Name(), QStringLiteral("root"));
  EXPECT_EQ(doc.Root()->GetProp(QStringLiteral("a")), QStringLiteral("1"));
  // Only child and other count: the tags inside the comment and the loose text add no elements.
  // The root is closed by "</ROOT>", so closing tags match without regard to case.
  ASSERT_EQ(doc.Root()->Count(), 2);
  EXPECT_EQ(doc.Root()->Items(0)->GetProp(QStringLiteral("x")), QStringLiteral("2"));
  EXPECT_EQ(doc.Root()->Items(1)->Name(), QStringLiteral("other"));
}

TEST(ScriptXml, ReaderLeavesStreamAfterDocument) {
  TMemoryStream s(QByteArray("<?xml version=\"1.0\"?><a><b/></a>REST"));
  TfsXMLDocument doc;
  doc.LoadFromStream(s);
  // Loading stops right after "</a>", so a caller can go on reading its own data from the same
  // stream.
  EXPECT_EQ(s.ReadAll(), QByteArray("REST"));
}

TEST(ScriptXml, MalformedDocumentsFail) {
  const char* cases[] = {
      "<root/>",                                      // no header
      "<?xml version=\"1.0\"?><root><a </root>",      // "<" inside a tag
      "<?xml version=\"1.0\"?><root><a",              // unterminated tag
      "<?xml version=\"1.0\"?><root><a></b></root>",  // mismatched closing tag
      "<?xml version=\"1.0\"?><root><a><b/>",         // truncated: open elements at the end
      "<?xml version=\"1.0\"?><root>",
      "<?xml version=\"1.0\"?>",  // no root element
      "<?xml version=\"1.0\"?><!-- never closed",
  };
  for (const char* c : cases) {
    TfsXMLDocument doc;
    try {
      Load(doc, c);
      ADD_FAILURE() << "accepted: " << c;
    } catch (const EfsXMLError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format")) << c;
    }
    // Some cases fail after a child has been opened, such as "<root><a></b>"; the children read so
    // far must be dropped.
    EXPECT_EQ(doc.Root()->Count(), 0) << "partial tree kept: " << c;
  }
}

TEST(ScriptXml, Files) {
  QTemporaryDir dir;
  const String name = dir.filePath(QStringLiteral("doc.xml"));
  TfsXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("r"));
  doc.Root()->Add()->SetName(QStringLiteral("c"));
  doc.SaveToFile(name);
  TfsXMLDocument back;
  back.LoadFromFile(name);
  EXPECT_EQ(back.Root()->Items(0)->Name(), QStringLiteral("c"));
  // A missing file is reported as an open error, not as a format error.
  EXPECT_THROW(back.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), EFOpenError);
}

TEST(ScriptXml, LargeDocumentCrossesBufferBlocks) {
  TfsXMLDocument doc;
  doc.Root()->SetName(QStringLiteral("r"));
  // With 2000 short elements the output comes to roughly 25,000 bytes, so tags can fall across the
  // edge of a buffer block.
  for (int i = 0; i < 2000; ++i) doc.Root()->Add()->SetProp(QStringLiteral("n"), QString::number(i));
  for (int i = 0; i < 2000; ++i) doc.Root()->Items(i)->SetName(QStringLiteral("i"));
  TfsXMLDocument back;
  Load(back, Save(doc));
  ASSERT_EQ(back.Root()->Count(), 2000);
  EXPECT_EQ(back.Root()->Items(1999)->GetProp(QStringLiteral("n")), QStringLiteral("1999"));
}

// A script may build a chain of elements far deeper than any document read
// (fsMaxXMLDepth): it is written, copied and freed without a call per
// level, and an element freed on its own leaves its parent.
TEST(ScriptXml, ADeepChainIsWrittenCopiedAndFreed) {
  constexpr int kDepth = 100000;
  auto doc = std::make_unique<TfsXMLDocument>();
  TfsXMLItem* leaf = doc->Root();
  leaf->SetName(QStringLiteral("r"));
  for (int i = 0; i < kDepth; ++i) {
    leaf = leaf->Add();
    leaf->SetName(QStringLiteral("e"));
  }
  const QByteArray saved = Save(*doc);
  // The innermost element has no children and closes itself; the others need closing tags. With a
  // depth of 3 the text would be <r><e><e><e/></e></e></r>, that is, depth minus one "</e>" before
  // "</r>".
  EXPECT_TRUE(saved.endsWith(QByteArray("<e/>") + QByteArray("</e>").repeated(kDepth - 1) + "</r>"));
  TfsXMLItem copy;
  copy.Assign(doc->Root());
  int depth = 0;
  for (const TfsXMLItem* i = &copy; i->Count() > 0; i = i->Items(0)) ++depth;
  EXPECT_EQ(depth, kDepth);
  // Fetched before the delete, since leaf can't be asked for its parent afterwards.
  TfsXMLItem* parent = leaf->Parent();
  delete leaf;
  EXPECT_EQ(parent->Count(), 0);
  doc.reset();
}

// The reader and the writer on their own: elements written one after the
// other after one header are read back one after the other by one reader,
// which leaves the stream after the last byte it read.
TEST(ScriptXml, TheReaderAndWriterOnTheirOwn) {
  TfsXMLItem a, b;
  a.SetName(QStringLiteral("a"));
  a.Add()->SetName(QStringLiteral("x"));
  b.SetName(QStringLiteral("b"));
  b.SetProp(QStringLiteral("v"), QStringLiteral("1"));
  TMemoryStream s;
  {
    // The writer's scope ends before the tail is appended, so anything it still holds back until
    // destruction can't land after those 4 bytes.
    TfsXMLWriter w(&s);
    w.WriteHeader();
    w.WriteRootItem(&a);
    w.WriteRootItem(&b);
  }
  s.Write("tail", 4);
  s.SetPosition(0);
  TfsXMLItem ra, rb;
  {
    TfsXMLReader r(&s);
    r.ReadHeader();
    r.ReadRootItem(&ra);
    r.ReadRootItem(&rb);
    // Position counts what has been parsed, not what may have been fetched ahead, so it stops 4
    // bytes short of the end.
    EXPECT_EQ(r.Position(), s.Size() - 4);
  }
  // Checked once the reader is gone: the stream itself must stand at the start of "tail".
  EXPECT_EQ(s.Position(), s.Size() - 4);
  EXPECT_EQ(ra.Items(0)->Name(), QStringLiteral("x"));
  EXPECT_EQ(rb.GetProp(QStringLiteral("v")), QStringLiteral("1"));
  // The header must open with "<?xml"; here the first question mark is missing.
  TMemoryStream bad(QByteArray("<xml?>"));
  TfsXMLReader r(&bad);
  EXPECT_THROW(r.ReadHeader(), EfsXMLError);
}
