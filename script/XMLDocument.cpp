#include "script/XMLDocument.h"

#include "script/ScriptConsts.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/XmlScanner.h"

#include <algorithm>

namespace {

[[noreturn]] void InvalidFormat() { RaiseMsg<EfsXMLError>(SfsInvalidFileFormat); }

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
  // The first NAME=" (case ignored, character by character) that starts the
  // text or follows a blank: never a name inside another name.
  const int n = int(Name.size());
  const QChar* text = FText.constData();
  const QChar* name = Name.constData();
  auto upper = [](QChar c) {
    const ushort u = c.unicode();
    if (u < 128) return QChar(u >= 'a' && u <= 'z' ? ushort(u - 32) : u);
    return c.toUpper();
  };
  for (int i = 0, last = int(FText.size()) - n - 2; i <= last; ++i) {
    if (i > 0 && text[i - 1] != QLatin1Char(' ')) continue;
    if (text[i + n] != QLatin1Char('=') || text[i + n + 1] != QLatin1Char('"')) continue;
    int k = 0;
    while (k < n && upper(text[i + k]) == upper(name[k])) ++k;
    if (k == n) return i;
  }
  return -1;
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

String StrToXML(const String& Text) { return XmlEscape(Text); }

String XMLToStr(const String& Text) { return XmlUnescape(Text); }

// ------------------------------------------------------------ reader

namespace {

// Reads the element whose tag comes next into Root, with its subtree, from
// an explicit stack of open elements (no call per level). Raises
// EfsXMLError for a malformed document or one nested deeper than
// fsMaxXMLDepth.
void ReadRoot(TXmlScanner& Scanner, TfsXMLItem* Root) {
  QByteArray tag;
  std::vector<TfsXMLItem*> open;
  TfsXMLItem* target = Root;
  for (;;) {
    const TXmlScanner::TResult result = Scanner.ReadTag(tag);
    // A document that ends inside an element is truncated.
    if (result != TXmlScanner::xsTag) InvalidFormat();
    TXmlTagParts parts = SplitXmlTag(std::move(tag));
    const String name = String::fromUtf8(parts.Name);
    if (name.isEmpty() || parts.Closing) {
      if (open.empty() || name.compare(QLatin1Char('/') + open.back()->Name(), Qt::CaseInsensitive) != 0)
        InvalidFormat();
      open.pop_back();
      if (open.empty()) return;
      continue;
    }
    if (parts.Empty && parts.Attrs.endsWith(' ')) parts.Attrs.chop(1);
    TfsXMLItem* item = target ? target : open.back()->Add();
    target = nullptr;
    item->SetName(name);
    item->SetText(String::fromUtf8(parts.Attrs));
    if (parts.Empty) {
      if (open.empty()) return;
      continue;
    }
    if (int(open.size()) >= fsMaxXMLDepth) InvalidFormat();
    open.push_back(item);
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
  TXmlScanner scanner(&Stream);
  QByteArray tag;
  if (scanner.ReadTag(tag) != TXmlScanner::xsTag || !tag.startsWith("?xml")) InvalidFormat();
  // A malformed document is refused whole.
  auto refuse = ScopeExit([this] { FRoot->Clear(); });
  ReadRoot(scanner, FRoot.get());
  refuse.Release();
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
