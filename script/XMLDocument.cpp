/*
 * Keeps a tree of named elements in memory and converts it from and to XML tags in a stream. A
 * parent holds its children by unique_ptr and each child points back to it, so adding, extracting
 * and freeing keep both sides in step. Attributes stay as one escaped text that is searched on
 * each access. Loading empties the root, checks the header and then fills the root from the tags;
 * saving walks the tree into a buffer that is flushed at the end. Walks over whole subtrees use
 * explicit lists instead of recursion, so depth does not use up the call stack.
 */
#include "script/XMLDocument.h"

#include "script/ScriptConsts.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/XmlScanner.h"

#include <algorithm>
#include <utility>

namespace {

[[noreturn]] void InvalidFormat() { RaiseMsg<EfsXMLError>(SfsInvalidFileFormat); }

}  // namespace

// ---------------------------------------------------------------- TfsXMLItem

TfsXMLItem::~TfsXMLItem() {
  Clear();
  // An element deleted directly is still held by its parent's unique_ptr; releasing that pointer
  // prevents a second delete. Elements freed through Clear or after Extract have no parent by then
  // and skip this.
  if (FParent) FParent->Extract(this).release();  // being freed already
}

std::unique_ptr<TfsXMLItem> TfsXMLItem::NewRoot(TfsXMLDocument* Owner) {
  auto root = std::make_unique<TfsXMLItem>();
  root->FDocument = Owner;
  return root;
}

TfsXMLItem* TfsXMLItem::Add() { return AddItem(std::make_unique<TfsXMLItem>()); }

TfsXMLItem* TfsXMLItem::AddItem(std::unique_ptr<TfsXMLItem> Item) { return InsertItem(Count(), std::move(Item)); }

TfsXMLItem* TfsXMLItem::InsertItem(int Index, std::unique_ptr<TfsXMLItem> Item) {
  Item->FParent = this;
  // An index out of range is clamped: a negative one inserts at the front, one past Count() at the
  // end.
  auto at = FItems.begin() + qBound(0, Index, Count());
  return FItems.insert(at, std::move(Item))->get();
}

std::unique_ptr<TfsXMLItem> TfsXMLItem::Extract(TfsXMLItem* Item) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [Item](const auto& c) { return c.get() == Item; });
  if (it == FItems.end()) return nullptr;
  // The pointer is moved out before the erase, which would otherwise free the element. With its
  // parent reset, the element no longer looks for itself here when it is freed.
  std::unique_ptr<TfsXMLItem> taken = std::move(*it);
  FItems.erase(it);
  taken->FParent = nullptr;
  return taken;
}

void TfsXMLItem::Clear() {
  // Every descendant is taken out of its parent before any is freed: a child
  // being freed would look for itself in its parent's list, and freeing a
  // chain of elements (a script may build one a million deep) must not nest
  // a call per level.
  std::vector<std::unique_ptr<TfsXMLItem>> pending;
  pending.swap(FItems);
  // The list grows while it is walked, so it is read by index: push_back may reallocate it and
  // invalidate iterators. For a chain A > B it goes from [A] to [A, B]; both are freed at the end,
  // with no parent and no children left.
  for (size_t i = 0; i < pending.size(); ++i) {
    TfsXMLItem* item = pending[i].get();
    item->FParent = nullptr;
    for (std::unique_ptr<TfsXMLItem>& child : item->FItems) pending.push_back(std::move(child));
    item->FItems.clear();
  }
}

void TfsXMLItem::Assign(const TfsXMLItem* Item) {
  Clear();
  if (!Item || Item == this) return;
  // copied level by level from a list of (source, copy) pairs: no call per
  // level of the tree
  std::vector<std::pair<const TfsXMLItem*, TfsXMLItem*>> pending{{Item, this}};
  while (!pending.empty()) {
    // The pair is copied, not referenced, because pop_back and the emplace_back below would
    // invalidate a reference. Children are added in source order here, though the last one is
    // filled in first.
    const auto [from, to] = pending.back();
    pending.pop_back();
    to->FName = from->FName;
    to->FText = from->FText;
    to->FData = from->FData;
    for (const auto& child : from->FItems) pending.emplace_back(child.get(), to->Add());
  }
}

int TfsXMLItem::Find(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (QString::localeAwareCompare(Items(i)->FName.toUpper(), Name.toUpper()) == 0) return i;
  return -1;
}

// Changes the tree when the name is missing, so a caller that only wants to look should use Find.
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

bool TfsXMLItem::IsWithin(const TfsXMLItem* Item) const {
  for (const TfsXMLItem* r = this; r; r = r->FParent)
    if (r == Item) return true;
  return false;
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
  // The last start leaves room for the name, the equals sign and the opening quote, so the reads
  // below stay inside the text; for a shorter text it is negative and nothing is tried. In a="1"
  // bc="2" (12 characters) the name bc has last = 8 and is found at 6.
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
  // An absent attribute and an empty one both give an empty text; PropExists tells them apart.
  if (i < 0) return String();
  int start = i + Name.size() + 2;  // after name="
  int end = FText.indexOf(QLatin1Char('"'), start);
  // A value with no closing quote runs to the end of the text.
  if (end < 0) end = FText.size();
  return XMLToStr(FText.mid(start, end - start));
}

bool TfsXMLItem::PropExists(const String& Name) const { return FindAttr(Name) >= 0; }

void TfsXMLItem::SetProp(const String& Name, const String& Value) {
  // Escaping turns quotes inside the value into references, so the next plain quote in the text is
  // the one that ends the value.
  const String attr = Name + QLatin1String("=\"") + StrToXML(Value) + QLatin1Char('"');
  int at = FindAttr(Name);
  if (at >= 0) {
    int start = at + Name.size() + 2;
    int end = FText.indexOf(QLatin1Char('"'), start);
    end = end < 0 ? FText.size() : end + 1;
    // The old attribute goes with both its quotes, and the new one takes its place, so the order
    // is kept: setting a to 9 in a="1" b="2" cuts 0 to 5 and gives a="9" b="2".
    FText.remove(at, end - at);
  } else {
    at = FText.size();
  }
  String ins = attr;
  // A replaced attribute already follows a blank or starts the text; this mostly serves one
  // appended after another.
  if (at > 0 && FText[at - 1] != QLatin1Char(' ')) ins.prepend(QLatin1Char(' '));
  FText.insert(at, ins);
}

// ------------------------------------------------------------ escaping

String StrToXML(const String& Text) { return XmlEscape(Text); }

String XMLToStr(const String& Text) { return XmlUnescape(Text); }

// ------------------------------------------------------------ reader

TfsXMLReader::TfsXMLReader(TStream* AStream) : FScanner(AStream) {}

TfsXMLReader::~TfsXMLReader() = default;

void TfsXMLReader::ReadHeader() {
  QByteArray tag;
  if (FScanner.ReadTag(tag) != TXmlScanner::xsTag || !tag.startsWith("?xml")) InvalidFormat();
}

void TfsXMLReader::ReadRootItem(TfsXMLItem* Item) {
  QByteArray tag;
  std::vector<TfsXMLItem*> open;
  // The first tag fills the caller's element; later ones become children of the innermost open
  // element.
  TfsXMLItem* target = Item;
  for (;;) {
    const TXmlScanner::TResult result = FScanner.ReadTag(tag);
    // A document that ends inside an element is truncated.
    if (result != TXmlScanner::xsTag) InvalidFormat();
    TXmlTagParts parts = SplitXmlTag(std::move(tag));
    const String name = String::fromUtf8(parts.Name);
    if (name.isEmpty() || parts.Closing) {
      // The name of a closing tag still has its slash, hence the slash put before the open
      // element's name. Case is ignored, so </Node> closes <node>. An empty name matches nothing
      // and is refused here too.
      if (open.empty() || name.compare(QLatin1Char('/') + open.back()->Name(), Qt::CaseInsensitive) != 0)
        InvalidFormat();
      open.pop_back();
      if (open.empty()) return;
      continue;
    }
    // In <a b="1" /> the blank before the slash belongs to the tag, not to the attributes.
    if (parts.Empty && parts.Attrs.endsWith(' ')) parts.Attrs.chop(1);
    // Once target is used up, open cannot be empty here: the loop returns as soon as the root is
    // closed.
    TfsXMLItem* item = target ? target : open.back()->Add();
    target = nullptr;
    item->SetName(name);
    item->SetText(String::fromUtf8(parts.Attrs));
    if (parts.Empty) {
      if (open.empty()) return;
      continue;
    }
    // Tested before the push, so at most fsMaxXMLDepth elements are open at once.
    if (int(open.size()) >= fsMaxXMLDepth) InvalidFormat();
    open.push_back(item);
  }
}

// ------------------------------------------------------------ writer

TfsXMLWriter::TfsXMLWriter(TStream* AStream) : FStream(AStream) {}

void TfsXMLWriter::WriteHeader() { WriteLine("<?xml version=\"1.0\"?>", 0); }

void TfsXMLWriter::WriteRootItem(const TfsXMLItem* RootItem) {
  WriteItem(RootItem, 0);
  // WriteLine flushes only past 4096 bytes, so without this call the rest, and the header of a
  // small document, would stay in the buffer.
  Flush();
}

void TfsXMLWriter::WriteLine(const QByteArray& Line, int Level) {
  // Two blanks per level; without AutoIndent the tags follow each other with no separator.
  if (FAutoIndent) FBuffer.append(QByteArray(Level * 2, ' '));
  FBuffer.append(Line);
  if (FAutoIndent) FBuffer.append("\r\n");
  if (FBuffer.size() > 4096) Flush();
}

void TfsXMLWriter::WriteItem(const TfsXMLItem* Item, int Level) {
  // From a stack of the open elements and the next child of each: no call
  // per level of the tree.
  std::vector<std::pair<const TfsXMLItem*, int>> open;
  const TfsXMLItem* item = Item;
  for (;;) {
    if (item) {
      QByteArray s = "<" + item->Name().toUtf8();
      if (!item->Text().isEmpty()) {
        if (!item->Text().startsWith(QLatin1Char(' '))) s.append(' ');
        s.append(item->Text().toUtf8());
      }
      const int level = Level + int(open.size());
      if (item->Count() == 0) {
        WriteLine(s + "/>", level);
      } else {
        WriteLine(s + ">", level);
        // Stays open until its children are written. For a with one child b the lines are <a>,
        // <b/> and </a>.
        open.emplace_back(item, 0);
      }
    }
    if (open.empty()) return;
    // Bound by reference, so next++ advances the counter kept in the stack.
    auto& [parent, next] = open.back();
    if (next < parent->Count()) {
      item = parent->Items(next++);
      continue;
    }
    // Built before the pop, which ends the life of the pair that parent refers to. After the pop
    // the stack has the size it had at the opening tag, so both tags get the same indent.
    const QByteArray close = "</" + parent->Name().toUtf8() + ">";
    open.pop_back();
    WriteLine(close, Level + int(open.size()));
    // With no item the next round writes nothing and goes on with the enclosing element's next
    // child.
    item = nullptr;
  }
}

void TfsXMLWriter::Flush() {
  if (FBuffer.isEmpty()) return;
  FStream->WriteBuffer(FBuffer);
  FBuffer.clear();
}

// ------------------------------------------------------------ document

TfsXMLDocument::TfsXMLDocument() : FRoot(TfsXMLItem::NewRoot(this)) {}

TfsXMLDocument::~TfsXMLDocument() = default;

void TfsXMLDocument::Clear() { FRoot->Clear(); }

void TfsXMLDocument::LoadFromStream(TStream& Stream) {
  // The old content goes before anything is read, so a refused header leaves an empty root.
  FRoot->Clear();
  FRoot->SetName(String());
  FRoot->SetText(String());
  TfsXMLReader reader(&Stream);
  reader.ReadHeader();
  // A malformed document is refused whole.
  auto refuse = ScopeExit([this] { FRoot->Clear(); });
  reader.ReadRootItem(FRoot.get());
  // Reached only when the root element was read to its end; an exception before this leaves the
  // guard to drop the children read so far.
  refuse.Release();
}

void TfsXMLDocument::SaveToStream(TStream& Stream) const {
  TfsXMLWriter w(&Stream);
  w.SetAutoIndent(FAutoIndent);
  w.WriteHeader();
  w.WriteRootItem(FRoot.get());
}

void TfsXMLDocument::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(f);
}

void TfsXMLDocument::SaveToFile(const String& FileName) const {
  TFileStream f(FileName, fmCreate);
  SaveToStream(f);
}

RTL_CLASS_IMPL(TfsXMLItem)
RTL_CLASS_IMPL(TfsXMLDocument)
