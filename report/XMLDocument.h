#pragma once
// The report engine's XML dialect: report files, build snapshots, style
// sheets, variable lists, resource documents and prepared pages are all kept
// in it.
//
//   TfrxXMLDocument doc;                       // a root item, a header
//   TfrxXMLItem* page = doc.Root()->Add("page");
//   page->SetProp("Name", "Page1");            // values are escaped in Text
//   doc.SaveToStream(&stream);                 // <?xml ...?><root><page Name="Page1"/>...
//
// An element keeps its attributes as one raw text (`Text`: name="escaped
// value" pairs separated by blanks); attributes are parsed only when asked
// for (`GetProp`), so loading a large document is a single scan. Character
// content (`Value`) is written but not read back.
//
// Large trees can move whole subtrees out of memory: an `Unloadable` item is
// written to the document's temporary file by `UnloadItem` and read back by
// `LoadItem`; saving writes unloaded items in full. A document loaded from a
// file with `LoadFromFile` keeps the file open as the store of the items that
// were marked unloadable when they were saved (`ld="0"`).
//
// Every malformed input raises TfrxInvalidXMLException "Invalid file format":
// a missing header, a "<" inside a tag, the end of the data inside a tag or
// before an element is closed, a closing tag that does not match.

#include "platform/rtl/Exception.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
#include "platform/rtl/XmlScanner.h"
#include "report/ObjectPool.h"

#include <memory>
#include <vector>

class TStream;

RTL_DECLARE_EXCEPTION(TfrxInvalidXMLException, Exception)

// One element: name, raw attribute text, optional character content and the
// child elements it owns.
class TfrxXMLItem {
  // A prepared report holds one element per object of every page, some
  // hundred thousand for a long report: they take their memory from the
  // report objects' pool.
  FRX_POOLED_OBJECT
 public:
  TfrxXMLItem() = default;
  // Frees the children and leaves the parent's list.
  ~TfrxXMLItem();
  TfrxXMLItem(const TfrxXMLItem&) = delete;
  TfrxXMLItem& operator=(const TfrxXMLItem&) = delete;

  // Frees every child; an unloadable item becomes unloaded (not Loaded).
  void Clear();
  // A new child at the end (named Name).
  TfrxXMLItem* Add();
  TfrxXMLItem* Add(const String& AName);
  // Appends Item as the last child, taking it out of its former parent;
  // adding a child of this item again moves it to the end.
  void AddItem(TfrxXMLItem* Item);
  // Room for Count children in all, so that adding them moves no list.
  void Reserve(int Count) {
    if (Count > 0) FItems.reserve(size_t(Count));
  }
  // AddItem, then moves it to position Index.
  void InsertItem(int Index, TfrxXMLItem* Item);
  // Index of the first child named AName (any case), -1 when none.
  int Find(const String& AName) const;
  // That child; a new child with that name when there is none.
  TfrxXMLItem* FindItem(const String& AName);
  // Position of Item among the children, -1 when it is not one.
  int IndexOf(const TfrxXMLItem* Item) const;
  // The top of the tree this item is in.
  TfrxXMLItem* Root();

  // Attributes, matched by whole name without regard to case. GetProp gives
  // the unescaped value ("" when absent); SetProp replaces the value in place
  // or appends the attribute; DeleteProp removes it with its separator.
  String GetProp(const String& AName) const;
  void SetProp(const String& AName, const String& AValue);
  bool PropExists(const String& AName) const;
  void DeleteProp(const String& AName);
  String Prop(const String& AName) const { return GetProp(AName); }

  int Count() const { return int(FItems.size()); }
  TfrxXMLItem* Items(int Index) const { return FItems.at(size_t(Index)); }
  TfrxXMLItem* operator[](int Index) const { return Items(Index); }

  void* Data() const { return FRare ? FRare->Data : nullptr; }
  void SetData(void* Value) {
    if (Value || FRare) Rare().Data = Value;
  }
  bool Loaded() const { return FLoaded; }
  void SetLoaded(bool Value) { FLoaded = Value; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TfrxXMLItem* Parent() const { return FParent; }
  // Raw attribute text (values escaped).
  const String& Text() const { return FText; }
  void SetText(const String& Value) { FText = Value; }
  void SetText(String&& Value) { FText = std::move(Value); }
  bool Unloadable() const { return FUnloadable; }
  void SetUnloadable(bool Value) { FUnloadable = Value; }
  // Character content: written on saving, not read back.
  const String& Value() const;
  void SetValue(const String& Value);
  // Where an unloaded item's subtree starts in the document's store.
  Int64 Offset() const { return FRare ? FRare->Offset : 0; }
  void SetOffset(Int64 Value) {
    if (Value || FRare) Rare().Offset = Value;
  }

 private:
  friend class TfrxXMLReader;
  // Start of the attribute named AName in FText (its first letter), -1 when absent.
  int PropStart(const String& AName) const;
  void Detach();

  // What few items have: a user's pointer, where an unloaded subtree
  // starts in the document's store, character content.
  struct TRare {
    void* Data = nullptr;
    Int64 Offset = 0;
    String Value;
  };
  TRare& Rare();

  // A prepared report keeps a million of these (96 bytes each): what few
  // of them have lives apart, and the flags share the last word.
  TOwnedPtr<TRare> FRare;
  // From the objects' pool: a long report holds a list for every band of
  // every page.
  using TItemList = std::vector<TfrxXMLItem*, TfrxPoolAllocator<TfrxXMLItem*>>;
  TItemList FItems;
  String FName;
  TfrxXMLItem* FParent = nullptr;
  String FText;
  bool FLoaded = true;
  bool FModified = false;
  bool FUnloadable = false;
};

// Parses a stream into items, over the shared tag scanner.
class TfrxXMLReader {
 public:
  // The deepest nesting the reader follows; deeper documents are refused as
  // malformed (no report comes near it, and it keeps the stack bounded).
  static constexpr int MaxDepth = 1000;

  explicit TfrxXMLReader(TStream* AStream);
  // Gives back to the stream what was read ahead: its position becomes the
  // reader's Position.
  ~TfrxXMLReader();
  TfrxXMLReader(const TfrxXMLReader&) = delete;
  TfrxXMLReader& operator=(const TfrxXMLReader&) = delete;

  // Reads the "<?xml ...?>" header; a document of version 1.0 without a
  // standalone attribute is in the old 8-bit format.
  void ReadHeader();
  // Reads one element into Item (name, attributes) with its subtree; without
  // ReadChildren an element marked ld="0" is left unloaded at its offset.
  void ReadRootItem(TfrxXMLItem* Item, bool ReadChildren = true);
  // Continues at byte Value of the stream.
  void SetPosition(Int64 Value);
  // The longest tag (name and attributes, in bytes) read; a longer one is
  // refused as malformed. 0: no limit.
  void SetMaxTagLength(Int64 Value) { FScanner.SetMaxTagLength(Value); }
  [[noreturn]] void RaiseException();

  // The byte after the last byte consumed.
  Int64 Position() const { return FScanner.Position(); }
  Int64 Size() const { return FScanner.Size(); }
  bool OldFormat() const { return FOldFormat; }

 private:
  enum TagKind { tkEnd, tkOpen, tkClose, tkEmpty };
  // Reads the next tag; false at the end of the data.
  bool ReadTag(TXmlTagParts& Parts);
  TagKind ReadItem(TfrxXMLItem* Item, bool ReadChildren, TXmlTagParts& Parts);
  String DecodeName(const QByteArray& Bytes) const;
  String DecodeText(const QByteArray& Bytes) const;

  TXmlScanner FScanner;
  bool FOldFormat = false;
};

// Prints items to a stream, 4096 bytes at a time.
class TfrxXMLWriter {
 public:
  explicit TfrxXMLWriter(TStream* AStream);
  TfrxXMLWriter(const TfrxXMLWriter&) = delete;
  TfrxXMLWriter& operator=(const TfrxXMLWriter&) = delete;

  void WriteHeader();
  // Writes RootItem with its whole subtree (unloaded items are fetched from
  // TempStream and cleared again afterwards) and flushes.
  void WriteRootItem(TfrxXMLItem* RootItem);

  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  TStream* TempStream() const { return FTempStream; }
  void SetTempStream(TStream* Value) { FTempStream = Value; }

 private:
  void WriteItem(TfrxXMLItem* Item, int Level);
  // Text in UTF-8.
  void WriteText(QStringView Text);
  void EndLine();
  void Flush();

  bool FAutoIndent = false;
  QByteArray FBuffer;
  TStream* FStream;
  TStream* FTempStream = nullptr;
};

// A tree of items with a header, and the temporary store of unloaded items.
class TfrxXMLDocument {
 public:
  TfrxXMLDocument();
  // Deletes the temporary file.
  ~TfrxXMLDocument();
  TfrxXMLDocument(const TfrxXMLDocument&) = delete;
  TfrxXMLDocument& operator=(const TfrxXMLDocument&) = delete;

  // Empties the root and drops the temporary store.
  void Clear();
  // With AllowPartialLoading the items marked ld="0" stay unloaded and the
  // document keeps (and from now on owns) Stream as their store.
  void LoadFromStream(TStream* Stream, bool AllowPartialLoading = false);
  void SaveToStream(TStream* Stream);
  // Loads with partial loading; the open file is the store of unloaded items.
  void LoadFromFile(const String& FileName);
  // Writes FileName + ".tmp", then puts it in place of FileName in one step
  // (the old file stays whole when writing fails) and loads it again.
  void SaveToFile(const String& FileName);
  void CreateTempFile();
  void DeleteTempFile();
  // Moves an unloadable item's subtree to the temporary file.
  void UnloadItem(TfrxXMLItem* Item);
  // Reads an unloaded item's subtree back.
  void LoadItem(TfrxXMLItem* Item);

  TfrxXMLItem* Root() const { return FRoot.get(); }
  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  const String& TempDir() const { return FTempDir; }
  void SetTempDir(const String& Value) { FTempDir = Value; }
  bool OldVersion() const { return FOldVersion; }
  // The longest tag read (see TfrxXMLReader::SetMaxTagLength): 64 MB unless
  // set; 0: no limit.
  Int64 MaxTagLength() const { return FMaxTagLength; }
  void SetMaxTagLength(Int64 Value) { FMaxTagLength = Value; }
  // The store of unloaded items (the temporary file or the loaded-from stream).
  TStream* TempStream() const { return FTempStream.get(); }
  const String& TempFile() const { return FTempFile; }

 private:
  bool FAutoIndent = false;
  TOwnedPtr<TfrxXMLItem> FRoot;
  String FTempDir;
  String FTempFile;
  TOwnedPtr<TStream> FTempStream;
  bool FTempFileCreated = false;
  bool FOldVersion = false;
  Int64 FMaxTagLength = 0;
};

// The escaped form of a text for an attribute value or element content: line
// breaks, the double quote, "&", "<", ">" and the other control characters
// become decimal character references ("&#34;").
String frxStrToXML(const String& S);
// The unescaped form: "&#n;" and the five named references; a reference with
// a non-numeric code raises EConvertError; anything else stays as written.
String frxXMLToStr(const String& S);
// The escaped text of a value: integers in decimal, floats in the locale's
// shortest form, dates as "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss[.zzz]",
// Booleans as "1"/"0", texts escaped; empty, Null and arrays give "".
String frxValueToXML(const Variant& Value);
