/*
 * Reads and writes a tree of XML elements, and can keep the children of chosen elements on disk
 * instead of in memory. The reader turns tags into items whose attributes stay one escaped text,
 * which the property methods search and edit in place; the writer puts that text out again. An
 * element carrying the unload flag may drop its children and keep only an offset into the
 * document's store, which is either the loaded file or a temporary one. Offsets are valid only for
 * the current store, so replacing it means copying it at the same offsets or reading the document
 * anew.
 */
#include "report/XMLDocument.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/ReportConsts.h"
#include "report/Utils.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int BufferSize = 4096;  // the writer's buffer
const QByteArray XMLHeader = QByteArrayLiteral(R"(<?xml version="1.0" encoding="utf-8" standalone="no"?>)");
const QString UnloadFlag = QStringLiteral("ld=\"0\"");

bool IsAscii(const QByteArray& Bytes) {
  for (char c : Bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool IsAscii(const String& S) {
  for (QChar c : S)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// Names outside ASCII are written in the code page, not in UTF-8 like the attributes; DecodeName
// reads them back the same way, so the two must change together.
QByteArray EncodeName(const String& Name) { return IsAscii(Name) ? Name.toLatin1() : UnicodeToAnsi(Name); }

// Start of the whole attribute `ld="0"` in Text (at its start or after a
// blank), -1 when absent.
int FindUnloadFlag(const String& Text) {
  int from = 0;
  while (true) {
    const int at = Text.indexOf(UnloadFlag, from, Qt::CaseInsensitive);
    if (at < 0) return -1;
    if (at == 0 || Text.at(at - 1) == QLatin1Char(' ')) return at;
    // The match was the tail of a longer name, as in old="0", where the flag is found at 1 behind
    // an "o"; the search goes on one character further.
    from = at + 1;
  }
}

}  // namespace

// ---- TfrxXMLItem ------------------------------------------------------------

TfrxXMLItem::~TfrxXMLItem() {
  // The children go first, then the item leaves its parent's list, so that the parent does not
  // delete it a second time.
  Clear();
  Detach();
}

// Only unlinks the item: nobody owns it afterwards until it is added again or deleted.
void TfrxXMLItem::Detach() {
  if (!FParent) return;
  auto& list = FParent->FItems;
  // Children usually leave from the end (Clear, a failed read).
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i] == this) {
      list.erase(list.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  FParent = nullptr;
}

TfrxXMLItem::TRare& TfrxXMLItem::Rare() {
  if (!FRare) FRare = std::make_unique<TRare>();
  return *FRare;
}

const String& TfrxXMLItem::Value() const {
  static const String empty;
  return FRare ? FRare->Value : empty;
}

void TfrxXMLItem::SetValue(const String& Value) {
  // An empty value on an item without a rare part changes nothing, so none is allocated for it.
  if (!Value.isEmpty() || FRare) Rare().Value = Value;
}

void TfrxXMLItem::Clear() {
  TItemList items;
  // The list is emptied and each child's parent cleared before the deletes; a child's destructor
  // then finds no parent and does not search or change the list being walked.
  items.swap(FItems);
  for (TfrxXMLItem* item : items) {
    item->FParent = nullptr;
    delete item;
  }
  // Without its children an unloadable item counts as not loaded, which is what lets LoadItem read
  // them again.
  if (FUnloadable) FLoaded = false;
}

TfrxXMLItem* TfrxXMLItem::Add() {
  // A new item has no parent to leave: its memory (often not in the cache
  // yet) is written, not read back (the page store adds one for every
  // object of every row).
  std::unique_ptr<TfrxXMLItem> item(new TfrxXMLItem);
  FItems.push_back(item.get());
  item->FParent = this;
  return item.release();
}

TfrxXMLItem* TfrxXMLItem::Add(const String& AName) {
  TfrxXMLItem* item = Add();
  item->FName = AName;
  return item;
}

void TfrxXMLItem::AddItem(TfrxXMLItem* Item) {
  Item->Detach();
  FItems.push_back(Item);
  Item->FParent = this;
}

// Adds Item at the end, then moves it. With A, B, C and Index 1 the list becomes A, B, C, X, then
// A, X, B, C. An Index below 0 means the front and one past the end means last.
void TfrxXMLItem::InsertItem(int Index, TfrxXMLItem* Item) {
  AddItem(Item);
  const int last = Count() - 1;
  const int to = std::clamp(Index, 0, last);
  if (to == last) return;
  FItems.pop_back();
  FItems.insert(FItems.begin() + to, Item);
}

int TfrxXMLItem::Find(const String& AName) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->FName.compare(AName, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// Never gives null: a missing name is added as a new last child.
TfrxXMLItem* TfrxXMLItem::FindItem(const String& AName) {
  const int i = Find(AName);
  return i >= 0 ? FItems[size_t(i)] : Add(AName);
}

int TfrxXMLItem::IndexOf(const TfrxXMLItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Item) return int(i);
  return -1;
}

TfrxXMLItem* TfrxXMLItem::Root() {
  TfrxXMLItem* item = this;
  while (item->FParent) item = item->FParent;
  return item;
}

// Finds the attribute's name only at the start or after a blank, so asking for Left in
// ParentLeft="1" Left="2" passes over the first. Letter case does not matter.
int TfrxXMLItem::PropStart(const String& AName) const {
  if (AName.isEmpty()) return -1;
  const String key = AName + QStringLiteral("=\"");
  int from = 0;
  while (true) {
    const int at = FText.indexOf(key, from, Qt::CaseInsensitive);
    if (at < 0) return -1;
    if (at == 0 || FText.at(at - 1) == QLatin1Char(' ')) return at;
    from = at + 1;
  }
}

// A missing attribute and an empty one both give ""; PropExists tells them apart. In a="1" the
// name is at 0, the value starts at 0 + 1 + 2 = 3 and the closing quote is at 4.
String TfrxXMLItem::GetProp(const String& AName) const {
  const int at = PropStart(AName);
  if (at < 0) return String();
  const int start = at + int(AName.size()) + 2;
  const int end = FText.indexOf(QLatin1Char('"'), start);
  if (end < 0) return String();
  return frxXMLToStr(FText.mid(start, end - start));
}

bool TfrxXMLItem::PropExists(const String& AName) const { return PropStart(AName) >= 0; }

// An existing attribute is cut out up to its closing quote and the new one put in at the same
// place, so the order is kept; a new one goes to the end. The blank in front is added only where
// none is left.
void TfrxXMLItem::SetProp(const String& AName, const String& AValue) {
  const String attr = AName + QStringLiteral("=\"") + frxStrToXML(AValue) + QLatin1Char('"');
  int at = PropStart(AName);
  if (at >= 0) {
    const int close = FText.indexOf(QLatin1Char('"'), at + int(AName.size()) + 2);
    const int end = close < 0 ? int(FText.size()) : close + 1;
    FText.remove(at, end - at);
  } else {
    at = int(FText.size());
  }
  if (at > 0 && FText.at(at - 1) != QLatin1Char(' '))
    FText.insert(at, QLatin1Char(' ') + attr);
  else
    FText.insert(at, attr);
}

void TfrxXMLItem::DeleteProp(const String& AName) {
  if (!PropExists(AName)) return;
  // Emptying the value first makes the attribute's length known: name plus 3. For a="1" b="2",
  // deleting a leaves a="" b="2" and then removes 4 + 1 characters, the blank included; the min
  // covers an attribute at the very end.
  SetProp(AName, String());
  const int at = PropStart(AName);
  const int len = int(AName.size()) + 3;  // name=""
  FText.remove(at, std::min(len + 1, int(FText.size()) - at));
}

// ---- reading ----------------------------------------------------------------

TfrxXMLReader::TfrxXMLReader(TStream* AStream) : FScanner(AStream) {}

TfrxXMLReader::~TfrxXMLReader() = default;

void TfrxXMLReader::RaiseException() { RaiseMsg<TfrxInvalidXMLException>(SfrxInvalidFileFormat); }

void TfrxXMLReader::SetPosition(Int64 Value) { FScanner.SetPosition(Value); }

bool TfrxXMLReader::ReadTag(TXmlTagParts& Parts) {
  QByteArray tag;
  switch (FScanner.ReadTag(tag)) {
    case TXmlScanner::xsTag:
      Parts = SplitXmlTag(std::move(tag));
      return true;
    case TXmlScanner::xsEnd: Parts = TXmlTagParts(); return false;
    case TXmlScanner::xsBroken:
      // A tag past the bound names it: the file is not broken otherwise.
      if (FScanner.TagTooLong()) RaiseMsg<TfrxInvalidXMLException>(SfrxTagTooLong, FScanner.MaxTagLength());
      break;
  }
  RaiseException();
}

void TfrxXMLReader::ReadHeader() {
  TXmlTagParts header;
  if (!ReadTag(header) || !header.Name.startsWith("?xml")) RaiseException();
  const QByteArray& attrs = header.Attrs;
  const qsizetype at = attrs.indexOf("version=");
  QByteArray version;
  // Skips the 8 characters of version= and the quote, then takes the 3 of the number.
  if (at >= 0) version = attrs.mid(at + 9, 3);
  // Version 1.0 without a standalone attribute marks the old form, whose attributes DecodeText
  // takes as code page text. The header written here has standalone, so it reads back as UTF-8.
  // The header must be read before the items for this to take effect.
  FOldFormat = version == "1.0" && attrs.indexOf("standalone=") < 0;
}

String TfrxXMLReader::DecodeName(const QByteArray& Bytes) const {
  return IsAscii(Bytes) ? String::fromLatin1(Bytes) : AnsiToUnicode(Bytes);
}

String TfrxXMLReader::DecodeText(const QByteArray& Bytes) const {
  return FOldFormat ? AnsiToUnicode(Bytes) : String::fromUtf8(Bytes);
}

// Reads one element up to its closing tag and returns the kind of its first tag. Children are
// parsed in either case, as the end can be found only that way; with ReadChildren false, those of
// flagged elements are dropped afterwards.
TfrxXMLReader::TagKind TfrxXMLReader::ReadItem(TfrxXMLItem* Item, bool ReadChildren, TXmlTagParts& Parts) {
  // An explicit stack of open elements keeps deep documents off the C++ stack.
  struct Open {
    TfrxXMLItem* Item;
    Int64 Start;
  };
  std::vector<Open> open;

  // Reads one tag into Target; tkOpen when it has children to read.
  auto readTag = [&](TfrxXMLItem* Target, Int64& Start) -> TagKind {
    // Taken before the tag is read, so that the offset leads back to the element's own opening
    // tag.
    Start = Position();
    if (!ReadTag(Parts)) return tkEnd;
    if (Parts.Closing) return tkClose;
    Target->FName = DecodeName(Parts.Name);
    Target->FText = DecodeText(Parts.Attrs);
    return Parts.Empty ? tkEmpty : tkOpen;
  };

  // Drops the unload flag; an element read without its children becomes unloaded.
  auto finish = [&](TfrxXMLItem* Target, Int64 Start) {
    const int at = FindUnloadFlag(Target->FText);
    if (at < 0) return;
    // The blank in front goes too: in a="1" ld="0" the flag is at 6, so 7 characters from 5 on are
    // removed and a="1" remains.
    const int from = at > 0 ? at - 1 : at;
    Target->FText.remove(from, at - from + int(UnloadFlag.size()));
    if (!ReadChildren) {
      Target->Clear();
      Target->SetOffset(Start);
      Target->FUnloadable = true;
      Target->FLoaded = false;
    }
  };

  Int64 start = 0;
  const TagKind first = readTag(Item, start);
  if (first == tkEnd || first == tkClose) return first;
  if (first == tkEmpty) {
    finish(Item, start);
    return tkEmpty;
  }
  open.push_back({Item, start});
  while (!open.empty()) {
    // Owned here until it joins its parent, so a failing read frees it.
    auto child = std::make_unique<TfrxXMLItem>();
    Int64 childStart = 0;
    const TagKind kind = readTag(child.get(), childStart);
    if (kind == tkEnd || kind == tkClose) {
      // A document that ends inside an element is cut off.
      if (kind == tkEnd) RaiseException();
      TfrxXMLItem* top = open.back().Item;
      // The name of a closing tag still has its slash in front.
      const String closing = DecodeName(Parts.Name.mid(1));
      if (closing.compare(top->FName, Qt::CaseInsensitive) != 0) RaiseException();
      finish(top, open.back().Start);
      open.pop_back();
      continue;
    }
    open.back().Item->AddItem(child.get());
    TfrxXMLItem* added = child.release();  // the parent owns it now
    if (kind == tkEmpty) {
      finish(added, childStart);
    } else {
      // The element already belongs to its parent here, so raising leaks nothing.
      if (int(open.size()) >= MaxDepth) RaiseMsg<TfrxInvalidXMLException>(SfrxTooDeep, MaxDepth);
      open.push_back({added, childStart});
    }
  }
  return tkOpen;
}

void TfrxXMLReader::ReadRootItem(TfrxXMLItem* Item, bool ReadChildren) {
  TXmlTagParts parts;
  const TagKind kind = ReadItem(Item, ReadChildren, parts);
  // Nothing after the header: the document was cut off. A lone "</>" is the
  // written form of an empty root.
  if (kind == tkEnd || (kind == tkClose && parts.Name != "/")) RaiseException();
}

// ---- writing ----------------------------------------------------------------

TfrxXMLWriter::TfrxXMLWriter(TStream* AStream) : FStream(AStream) { FBuffer.reserve(BufferSize * 2); }

void TfrxXMLWriter::Flush() {
  if (FBuffer.isEmpty()) return;
  FStream->WriteBuffer(FBuffer);
  FBuffer.resize(0);  // keeps its room for the next lines
}

void TfrxXMLWriter::WriteText(QStringView Text) {
  // Encoded in pieces straight into the buffer, which is flushed as it
  // fills: a long text is never held again as a whole in UTF-8.
  constexpr qsizetype kPiece = BufferSize * 4;
  QStringEncoder encoder(QStringEncoder::Utf8);
  for (qsizetype at = 0; at < Text.size();) {
    qsizetype n = std::min(kPiece, Text.size() - at);
    // A surrogate pair is not cut between two pieces.
    if (at + n < Text.size() && Text[at + n - 1].isHighSurrogate()) --n;
    const qsizetype size = FBuffer.size();
    // requiredSpace gives an upper bound; the buffer is cut back to what the encoder really wrote.
    FBuffer.resize(size + encoder.requiredSpace(n));
    const char* end = encoder.appendToBuffer(FBuffer.data() + size, Text.mid(at, n));
    FBuffer.truncate(end - FBuffer.constData());
    at += n;
    if (FBuffer.size() > BufferSize) Flush();
  }
}

void TfrxXMLWriter::EndLine() {
  if (FAutoIndent) FBuffer.append("\r\n");
  if (FBuffer.size() > BufferSize) Flush();
}

void TfrxXMLWriter::WriteHeader() {
  FBuffer.append(XMLHeader);
  EndLine();
}

void TfrxXMLWriter::WriteItem(TfrxXMLItem* Item, int Level) {
  // An unloaded item is read back for the time of writing it.
  const bool fetched = Item->Unloadable() && !Item->Loaded() && FTempStream;
  // Reading the item back overwrites its text with the stored one, while the text in memory may
  // have been changed since; it is kept here and put back after the read.
  const String savedText = Item->Text();
  if (fetched) {
    TfrxXMLReader reader(FTempStream);
    reader.SetPosition(Item->Offset());
    reader.ReadRootItem(Item, true);
    Item->SetText(savedText);
  }
  // Drops the fetched children again on leaving, which also marks the item as not loaded, so that
  // writing a large document holds few of them at a time.
  auto restore = ScopeExit([&] {
    if (!fetched) return;
    Item->Clear();
    Item->SetText(savedText);
  });

  const QByteArray name = EncodeName(Item->Name());
  if (FAutoIndent) FBuffer.append(QByteArray(Level * 2, ' '));
  FBuffer.append('<');
  FBuffer.append(name);
  const String& text = Item->Text();
  if (!text.isEmpty() || Item->Unloadable()) {
    if (!text.isEmpty()) {
      if (!text.startsWith(QLatin1Char(' '))) FBuffer.append(' ');
      WriteText(text);
    }
    // The reader removed the flag from the text, so it is written anew for each unloadable item,
    // loaded or not.
    if (Item->Unloadable()) {
      FBuffer.append(' ');
      FBuffer.append(UnloadFlag.toLatin1());
    }
  }
  if (Item->Count() > 0) {
    FBuffer.append('>');
    EndLine();
    for (int i = 0; i < Item->Count(); ++i) WriteItem(Item->Items(i), Level + 1);
    if (FAutoIndent) FBuffer.append(QByteArray(Level * 2, ' '));
    FBuffer.append("</");
    FBuffer.append(name);
    FBuffer.append('>');
  } else if (!Item->Value().isEmpty()) {
    FBuffer.append('>');
    // A value is written only for an item without children. It is escaped here, while the
    // attribute text above is kept in escaped form and goes out as it is.
    WriteText(frxStrToXML(Item->Value()));
    FBuffer.append("</");
    FBuffer.append(name);
    FBuffer.append('>');
  } else {
    FBuffer.append("/>");
  }
  EndLine();
}

void TfrxXMLWriter::WriteRootItem(TfrxXMLItem* RootItem) {
  WriteItem(RootItem, 0);
  // Up to BufferSize bytes may still wait in the buffer; without this the end of the document
  // would be missing.
  Flush();
}

// ---- document ---------------------------------------------------------------

// The longest tag a document reads unless told otherwise, as for report and
// prepared-report files: a damaged document with a value of hundreds of
// megabytes is refused ("Invalid file format") before it is held.
constexpr Int64 kDefaultMaxTagLength = Int64(64) << 20;

TfrxXMLDocument::TfrxXMLDocument() : FRoot(std::make_unique<TfrxXMLItem>()) {
  FMaxTagLength = kDefaultMaxTagLength;
}

TfrxXMLDocument::~TfrxXMLDocument() {
  FRoot.reset();
  DeleteTempFile();
}

void TfrxXMLDocument::Clear() {
  FRoot->Clear();
  DeleteTempFile();
}

void TfrxXMLDocument::DeleteTempFile() {
  // The stream is closed before its file is removed. A store that is the loaded file itself is
  // only closed, since the flag is set just for files made by CreateTempFile.
  FTempStream.reset();
  if (FTempFileCreated) QFile::remove(FTempFile);
  FTempFileCreated = false;
  FTempFile.clear();
}

// With AllowPartialLoading the document takes ownership of Stream, but only after the whole read
// succeeded; when reading raises, the caller still owns it. Without it the caller keeps the stream
// and flagged elements stay in memory.
void TfrxXMLDocument::LoadFromStream(TStream* Stream, bool AllowPartialLoading) {
  DeleteTempFile();
  FRoot->Clear();
  FRoot->SetOffset(0);
  {
    TfrxXMLReader reader(Stream);
    reader.SetMaxTagLength(FMaxTagLength);
    reader.ReadHeader();
    FOldVersion = reader.OldFormat();
    reader.ReadRootItem(FRoot.get(), !AllowPartialLoading);
  }
  if (AllowPartialLoading) FTempStream.reset(Stream);
}

void TfrxXMLDocument::SaveToStream(TStream* Stream) {
  TfrxXMLWriter writer(Stream);
  writer.SetTempStream(FTempStream.get());
  writer.SetAutoIndent(FAutoIndent);
  writer.WriteHeader();
  writer.WriteRootItem(FRoot.get());
}

void TfrxXMLDocument::LoadFromFile(const String& FileName) {
  auto stream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(stream.get(), true);
  (void)stream.release();  // the document keeps it as its store
}

// The document goes to a second file first, because its unloaded items may still have to be read
// from the very file being replaced. The store is closed before the rename, and a failure on the
// way removes the second file.
void TfrxXMLDocument::SaveToFile(const String& FileName) {
  const String tmp = FileName + QStringLiteral(".tmp");
  {
    auto dropTmp = ScopeExit([&] { QFile::remove(tmp); });
    {
      TFileStream out(tmp, fmCreate);
      SaveToStream(&out);
    }
    DeleteTempFile();
    // rename() puts the new file in place of the old one in one step.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(FileName).constData()) != 0)
      RaiseMsg<EFCreateError>("Cannot create file \"%1\". %2", FileName, String::fromLocal8Bit(strerror(errno)));
    dropTmp.Release();
  }
  // The old offsets mean nothing in the new file, so everything is read again. Pointers to items
  // below the root are no longer valid after this.
  LoadFromFile(FileName);
}

void TfrxXMLDocument::CreateTempFile() {
  if (FTempFileCreated) return;
  String dir = FTempDir;
  if (dir.isEmpty() || !QFile::exists(dir)) dir = String();
  const String name = frxCreateTempFile(dir);
  auto file = std::make_unique<TFileStream>(name, fmOpenReadWrite);
  // A document loaded from a file keeps its unloaded items there: they move
  // along into the new store, at the same offsets.
  if (FTempStream) {
    FTempStream->SetPosition(0);
    file->CopyFrom(FTempStream.get(), FTempStream->Size());
  }
  // The old store is given up only after its bytes are copied, so a failed copy leaves the
  // document with it.
  FTempStream = std::move(file);
  FTempFile = name;
  FTempFileCreated = true;
}

void TfrxXMLDocument::UnloadItem(TfrxXMLItem* Item) {
  if (!Item->Loaded() || !Item->Unloadable()) return;
  CreateTempFile();
  // Written to memory first: nested unloaded items are read from the store.
  TMemoryStream chunk;
  {
    TfrxXMLWriter writer(&chunk);
    writer.SetTempStream(FTempStream.get());
    writer.WriteRootItem(Item);
  }
  // Always appended at the end, never over an older copy: an item unloaded twice is in the store
  // twice, and its offset leads to the latest.
  const Int64 offset = FTempStream->Seek(0, soEnd);
  FTempStream->WriteBuffer(chunk.Bytes());
  Item->SetOffset(offset);
  // Last, after the write succeeded: it frees the children and marks the item as not loaded. A
  // write that raises leaves them in memory.
  Item->Clear();
}

void TfrxXMLDocument::LoadItem(TfrxXMLItem* Item) {
  if (!FTempStream || !Item->Unloadable() || Item->Loaded()) return;
  const String text = Item->Text();
  {
    TfrxXMLReader reader(FTempStream.get());
    reader.SetMaxTagLength(FMaxTagLength);
    reader.SetPosition(Item->Offset());
    reader.ReadRootItem(Item, true);
  }
  // The stored attributes may be older than those in memory, so the ones from before the read win;
  // only the children come from the store.
  Item->SetText(text);
  Item->SetLoaded(true);
}

// ---- escaping ---------------------------------------------------------------

String frxStrToXML(const String& S) { return XmlEscape(S); }

String frxXMLToStr(const String& S) { return XmlUnescape(S, true); }

// Gives the text form of a simple value; arrays, objects and types not listed give "". Only
// strings are escaped.
String frxValueToXML(const Variant& Value) {
  if (Value.IsArray()) return String();
  if (VarTypeIsInteger(Value.VType())) return Value.IsObject() ? String() : QString::number(Value.AsInt64());
  switch (Value.VType()) {
    case varSingle:
    case varDouble:
    case varCurrency: return FloatToStr(Value.AsDouble());
    case varDate: {
      const TDateTime d = Value.AsDateTime();
      // The whole part of a TDateTime counts days and the fraction is the time: 2.0 gives
      // "1900-01-01" and 2.5 gives "1900-01-01 12:00:00". Milliseconds follow a point only when
      // they are not zero.
      const double whole = std::floor(d);
      if (d == whole) return FormatDateTime(QStringLiteral("yyyy\"-\"mm\"-\"dd"), d);
      String s = FormatDateTime(QStringLiteral("yyyy\"-\"mm\"-\"dd hh\":\"nn\":\"ss"), d);
      const String ms = FormatDateTime(QStringLiteral("zzz"), d);
      if (ms != QStringLiteral("000")) s += QLatin1Char('.') + ms;
      return s;
    }
    case varOleStr:
    case varString:
    case varUString: return frxStrToXML(Value.AsString());
    case varBoolean: return Value.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    default: return String();
  }
}
