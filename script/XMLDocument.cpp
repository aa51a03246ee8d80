#include "script/XMLDocument.h"

#include "script/ScriptConsts.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

#include <algorithm>

namespace {

[[noreturn]] void InvalidFormat() { RaiseMsg<EfsXMLError>(SfsInvalidFileFormat); }

// Upper case character by character, so that indexes stay aligned with the
// original text.
String UpperKeepLength(const String& s) {
  String r = s;
  for (QChar& c : r) c = c.toUpper();
  return r;
}

}  // namespace

// ---------------------------------------------------------------- TfsXMLItem

TfsXMLItem::~TfsXMLItem() = default;

TfsXMLItem* TfsXMLItem::Add() { return AddItem(std::make_unique<TfsXMLItem>()); }

TfsXMLItem* TfsXMLItem::AddItem(std::unique_ptr<TfsXMLItem> Item) { return InsertItem(Count(), std::move(Item)); }

TfsXMLItem* TfsXMLItem::InsertItem(int Index, std::unique_ptr<TfsXMLItem> Item) {
  Item->FParent = this;
  auto at = FItems.begin() + qBound(0, Index, Count());
  return FItems.insert(at, std::move(Item))->get();
}

std::unique_ptr<TfsXMLItem> TfsXMLItem::Extract(TfsXMLItem* Item) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const auto& c) { return c.get() == Item; });
  if (it == FItems.end()) return nullptr;
  std::unique_ptr<TfsXMLItem> taken = std::move(*it);
  FItems.erase(it);
  taken->FParent = nullptr;
  return taken;
}

void TfsXMLItem::Clear() { FItems.clear(); }

void TfsXMLItem::Assign(const TfsXMLItem* Item) {
  Clear();
  if (!Item) return;
  FName = Item->FName;
  FText = Item->FText;
  FData = Item->FData;
  for (const auto& child : Item->FItems) Add()->Assign(child.get());
}

int TfsXMLItem::Find(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (QString::localeAwareCompare(Items(i)->FName.toUpper(), Name.toUpper()) == 0) return i;
  return -1;
}

TfsXMLItem* TfsXMLItem::FindItem(const String& Name) {
  int i = Find(Name);
  if (i >= 0) return Items(i);
  TfsXMLItem* item = Add();
  item->FName = Name;
  return item;
}

int TfsXMLItem::IndexOf(const TfsXMLItem* Item) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i) == Item) return i;
  return -1;
}

TfsXMLItem* TfsXMLItem::Root() {
  TfsXMLItem* r = this;
  while (r->FParent) r = r->FParent;
  return r;
}

int TfsXMLItem::FindAttr(const String& Name) const {
  // Searching " " + text for " NAME=\"" finds the first attribute too and
  // never matches a name inside another name.
  const String hay = QLatin1Char(' ') + UpperKeepLength(FText);
  const String needle = QLatin1Char(' ') + UpperKeepLength(Name) + QLatin1String("=\"");
  int i = hay.indexOf(needle);
  return i < 0 ? -1 : i;  // i in hay is the blank; the name starts at i in FText
}

String TfsXMLItem::GetProp(const String& Name) const {
  int i = FindAttr(Name);
  if (i < 0) return String();
  int start = i + Name.size() + 2;  // after name="
  int end = FText.indexOf(QLatin1Char('"'), start);
  if (end < 0) end = FText.size();
  return XMLToStr(FText.mid(start, end - start));
}

bool TfsXMLItem::PropExists(const String& Name) const { return FindAttr(Name) >= 0; }

void TfsXMLItem::SetProp(const String& Name, const String& Value) {
  const String attr = Name + QLatin1String("=\"") + StrToXML(Value) + QLatin1Char('"');
  int at = FindAttr(Name);
  if (at >= 0) {
    int start = at + Name.size() + 2;
    int end = FText.indexOf(QLatin1Char('"'), start);
    end = end < 0 ? FText.size() : end + 1;
    FText.remove(at, end - at);
  } else {
    at = FText.size();
  }
  String ins = attr;
  if (at > 0 && FText[at - 1] != QLatin1Char(' ')) ins.prepend(QLatin1Char(' '));
  FText.insert(at, ins);
}

// ------------------------------------------------------------ escaping

String StrToXML(const String& Text) {
  String r = Text;
  for (int i = r.size() - 1; i >= 0; --i) {
    const ushort c = r[i].unicode();
    if (c == '"' || c == '<' || c == '>' || c == 13 || c == 10 || c == '&')
      r.replace(i, 1, QLatin1String("&#") + QString::number(c) + QLatin1Char(';'));
  }
  return r;
}

String XMLToStr(const String& Text) {
  String r;
  r.reserve(Text.size());
  const int n = Text.size();
  int i = 0;
  while (i < n) {
    const QChar c = Text[i];
    if (c == QLatin1Char('&')) {
      if (i + 2 < n && Text[i + 1] == QLatin1Char('#')) {
        int semi = Text.indexOf(QLatin1Char(';'), i + 2);
        if (semi > i + 2) {
          bool ok = false;
          uint code = Text.mid(i + 2, semi - i - 2).toUInt(&ok);
          if (ok) {
            r += QChar(ushort(code & 0xFFFF));
            i = semi + 1;
            continue;
          }
        }
      } else if (Text.mid(i + 1, 5) == QLatin1String("quot;")) {
        r += QLatin1Char('"');
        i += 6;
        continue;
      }
    }
    r += c;
    ++i;
  }
  return r;
}

// ------------------------------------------------------------ reader

namespace {

class TfsXMLReader {
 public:
  explicit TfsXMLReader(TStream& s) : FStream(s), FStreamPos(s.Position()) {}

  // Puts the stream just after the last byte taken.
  void Finish() { FStream.Seek(FStreamPos, soBeginning); }

  // Reads the next tag. Returns false when no tag remains.
  bool ReadTag(QByteArray& tag) {
    for (;;) {
      int c;
      do {
        c = Next();
        if (c < 0) return false;
      } while (c != '<');
      tag.clear();
      bool comment = false;
      for (;;) {
        c = Next();
        if (c < 0 || c == '<') InvalidFormat();
        if (c == '>') break;
        tag.append(char(c));
        if (tag.size() == 3 && tag == "!--") {
          SkipComment();
          comment = true;
          break;
        }
      }
      if (!comment) return true;
    }
  }

 private:
  void SkipComment() {
    int dashes = 0;
    for (;;) {
      int c = Next();
      if (c < 0) InvalidFormat();
      if (c == '-') {
        ++dashes;
        if (dashes == 3) dashes = 1;
      } else if (c == '>' && dashes == 2) {
        return;
      } else {
        dashes = 0;
      }
    }
  }

  int Next() {
    if (FRead >= FFill) {
      FBuf.resize(4096);
      Int64 got = FStream.Read(FBuf.data(), 4096);
      if (got <= 0) return -1;
      FFill = int(got);
      FRead = 0;
    }
    ++FStreamPos;
    return uchar(FBuf[FRead++]);
  }

  TStream& FStream;
  QByteArray FBuf;
  int FFill = 0;
  int FRead = 0;
  Int64 FStreamPos;
};

// Splits a tag into name and attribute text.
void SplitTag(QByteArray tag, String& name, String& text) {
  if (tag.endsWith(' ')) tag.chop(1);
  int sp = tag.indexOf(' ');
  if (sp < 0) {
    name = String::fromUtf8(tag);
    text.clear();
  } else {
    name = String::fromUtf8(tag.left(sp));
    text = String::fromUtf8(tag.mid(sp + 1));
  }
}

// Reads one element into item. Returns false when the tag read was a closing
// tag (or nothing was left); closing then holds the tag's name.
bool ReadItem(TfsXMLReader& r, TfsXMLItem* item, String& closing) {
  QByteArray tag;
  String name, text;
  if (!r.ReadTag(tag)) {
    closing.clear();
    return false;
  }
  SplitTag(tag, name, text);
  if (name.isEmpty() || name.startsWith(QLatin1Char('/'))) {
    closing = name;
    return false;
  }
  bool leaf = false;
  if (name.endsWith(QLatin1Char('/'))) {
    name.chop(1);
    leaf = true;
  }
  if (text.endsWith(QLatin1Char('/'))) {
    text.chop(1);
    if (text.endsWith(QLatin1Char(' '))) text.chop(1);
    leaf = true;
  }
  item->SetName(name);
  item->SetText(text);
  if (leaf) return true;
  for (;;) {
    auto child = std::make_unique<TfsXMLItem>();
    String childClosing;
    if (ReadItem(r, child.get(), childClosing)) {
      item->AddItem(std::move(child));
      continue;
    }
    // A document that ends inside an element is truncated.
    if (childClosing.isEmpty()) InvalidFormat();
    if (childClosing.compare(QLatin1Char('/') + name, Qt::CaseInsensitive) != 0) InvalidFormat();
    return true;
  }
}

class TfsXMLWriter {
 public:
  TfsXMLWriter(TStream& s, bool autoIndent) : FStream(s), FAutoIndent(autoIndent) {}

  void WriteLine(const QByteArray& line, int level) {
    if (FAutoIndent) FBuffer.append(QByteArray(level * 2, ' '));
    FBuffer.append(line);
    if (FAutoIndent) FBuffer.append("\r\n");
    if (FBuffer.size() > 4096) Flush();
  }

  void WriteItem(const TfsXMLItem* item, int level) {
    QByteArray s = "<" + item->Name().toUtf8();
    if (!item->Text().isEmpty()) {
      if (!item->Text().startsWith(QLatin1Char(' '))) s.append(' ');
      s.append(item->Text().toUtf8());
    }
    if (item->Count() == 0) {
      WriteLine(s + "/>", level);
      return;
    }
    WriteLine(s + ">", level);
    for (int i = 0; i < item->Count(); ++i) WriteItem(item->Items(i), level + 1);
    WriteLine("</" + item->Name().toUtf8() + ">", level);
  }

  void Flush() {
    if (FBuffer.isEmpty()) return;
    FStream.WriteBuffer(FBuffer);
    FBuffer.clear();
  }

 private:
  TStream& FStream;
  bool FAutoIndent;
  QByteArray FBuffer;
};

}  // namespace

// ------------------------------------------------------------ document

TfsXMLDocument::TfsXMLDocument() : FRoot(std::make_unique<TfsXMLItem>()) {}

TfsXMLDocument::~TfsXMLDocument() = default;

void TfsXMLDocument::Clear() { FRoot->Clear(); }

void TfsXMLDocument::LoadFromStream(TStream& Stream) {
  FRoot->Clear();
  FRoot->SetName(String());
  FRoot->SetText(String());
  TfsXMLReader r(Stream);
  QByteArray tag;
  if (!r.ReadTag(tag) || !tag.startsWith("?xml")) InvalidFormat();
  String closing;
  // A malformed document is refused whole.
  auto refuse = ScopeExit([this] { FRoot->Clear(); });
  if (!ReadItem(r, FRoot.get(), closing)) InvalidFormat();
  refuse.Release();
  r.Finish();
}

void TfsXMLDocument::SaveToStream(TStream& Stream) const {
  TfsXMLWriter w(Stream, FAutoIndent);
  w.WriteLine("<?xml version=\"1.0\"?>", 0);
  w.WriteItem(FRoot.get(), 0);
  w.Flush();
}

void TfsXMLDocument::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(f);
}

void TfsXMLDocument::SaveToFile(const String& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}
