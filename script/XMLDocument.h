#pragma once
// The script engine's small XML document: a tree of elements, each with a
// name, its attributes kept as one raw text, and children. No text content,
// no namespaces, no validation. Grammars, intermediate scripts and exported
// intermediate code are kept in it, and scripts use it through the classes
// module (TfsXMLItem, TfsXMLDocument).
//
//   TfsXMLDocument doc;
//   doc.LoadFromFile(name);               // TfsXMLReader: header, root
//   TfsXMLItem* item = doc.Root()->FindItem("node");
//   item->SetProp("text", "a \"quoted\" value");
//   doc.SaveToFile(name);                 // TfsXMLWriter
//
// An element owns its children; freeing an element (as a script's Free
// does) takes it out of its parent first. A document owns its root, which
// goes with it (a script may neither free nor move it).

#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/XmlScanner.h"

#include <memory>
#include <vector>

class TStream;
class TfsXMLDocument;

// Raised for any malformed document ("Invalid file format").
RTL_DECLARE_EXCEPTION(EfsXMLError, EReadError)

// The deepest nesting of elements a document is read with; deeper documents
// are refused as malformed (the intermediate script of the most deeply
// nested program the front end accepts stays well within it).
constexpr int fsMaxXMLDepth = 1000;

// An element owns its children.
class TfsXMLItem : public TObject {
  RTL_CLASS(TfsXMLItem, TObject)
 public:
  TfsXMLItem() = default;
  // The root element of the document Owner.
  static std::unique_ptr<TfsXMLItem> NewRoot(TfsXMLDocument* Owner);
  // Frees the children, and takes the element out of its parent.
  ~TfsXMLItem() override;

  // A new child at the end.
  TfsXMLItem* Add();
  // Appends / inserts Item (an element of no parent: a new one, or one
  // taken out with Extract) and returns it.
  TfsXMLItem* AddItem(std::unique_ptr<TfsXMLItem> Item);
  TfsXMLItem* InsertItem(int Index, std::unique_ptr<TfsXMLItem> Item);
  // Takes the child Item out and hands it over; nullptr when Item is no
  // child of this element.
  std::unique_ptr<TfsXMLItem> Extract(TfsXMLItem* Item);
  // Frees every child.
  void Clear();
  // Copies name, attribute text, data and, recursively, the children of Item.
  void Assign(const TfsXMLItem* Item);
  // Index of the first child named Name (case-insensitive), or -1.
  int Find(const String& Name) const;
  // That child; a new child of that name when there is none.
  TfsXMLItem* FindItem(const String& Name);
  int IndexOf(const TfsXMLItem* Item) const;
  TfsXMLItem* Root();
  // Whether Item is this element or one of its ancestors.
  bool IsWithin(const TfsXMLItem* Item) const;

  // Attribute access: values are stored escaped inside Text.
  String GetProp(const String& Name) const;
  void SetProp(const String& Name, const String& Value);
  bool PropExists(const String& Name) const;
  String Prop(const String& Name) const { return GetProp(Name); }

  int Count() const { return int(FItems.size()); }
  TfsXMLItem* Items(int Index) const { return FItems[size_t(Index)].get(); }
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  const String& Name() const { return FName; }
  void SetName(const String& Value) { FName = Value; }
  TfsXMLItem* Parent() const { return FParent; }
  const String& Text() const { return FText; }
  void SetText(const String& Value) { FText = Value; }
  // The document whose root this element is; nullptr for any other.
  TfsXMLDocument* Document() const { return FDocument; }

 private:
  // Index in FText of the attribute's name (0-based), -1 when absent.
  int FindAttr(const String& Name) const;

  void* FData = nullptr;
  std::vector<std::unique_ptr<TfsXMLItem>> FItems;
  String FName;
  TfsXMLItem* FParent = nullptr;
  String FText;
  TfsXMLDocument* FDocument = nullptr;
};

// Reads a document's tags from a stream, from its position, buffered (the
// bytes read ahead are given back when the reader goes: the stream's
// position is then just after the last byte read).
class TfsXMLReader {
 public:
  explicit TfsXMLReader(TStream* AStream);
  ~TfsXMLReader();
  TfsXMLReader(const TfsXMLReader&) = delete;
  TfsXMLReader& operator=(const TfsXMLReader&) = delete;

  // Reads the header tag: "Invalid file format" unless it is "<?xml ...".
  void ReadHeader();
  // Reads the next element into Item (name and attribute text) with its
  // whole subtree, from a stack of open elements (no call per level).
  // Raises EfsXMLError for a malformed document or one nested deeper than
  // fsMaxXMLDepth; the end of the data closes the open elements.
  void ReadRootItem(TfsXMLItem* Item);

  // The byte after the last byte consumed.
  Int64 Position() const { return FScanner.Position(); }
  Int64 Size() const { return FScanner.Size(); }

 private:
  TXmlScanner FScanner;
};

// Writes a document to a stream, 4096 bytes at a time: the header, then an
// element with its subtree, one line each with AutoIndent.
class TfsXMLWriter {
 public:
  explicit TfsXMLWriter(TStream* AStream);
  TfsXMLWriter(const TfsXMLWriter&) = delete;
  TfsXMLWriter& operator=(const TfsXMLWriter&) = delete;

  void WriteHeader();
  // Writes RootItem and its descendants, depth first, and flushes.
  void WriteRootItem(const TfsXMLItem* RootItem);

  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }

 private:
  void WriteItem(const TfsXMLItem* Item, int Level);
  void WriteLine(const QByteArray& Line, int Level);
  void Flush();

  bool FAutoIndent = false;
  QByteArray FBuffer;
  TStream* FStream;
};

class TfsXMLDocument : public TObject {
  RTL_CLASS(TfsXMLDocument, TObject)
 public:
  TfsXMLDocument();
  ~TfsXMLDocument() override;

  void Clear();
  // Reads from the stream's current position; leaves it just after the
  // last byte read. Raises EfsXMLError "Invalid file format" (also for
  // elements nested deeper than fsMaxXMLDepth); a malformed document
  // leaves the root empty.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName) const;

  bool AutoIndent() const { return FAutoIndent; }
  void SetAutoIndent(bool Value) { FAutoIndent = Value; }
  TfsXMLItem* Root() const { return FRoot.get(); }

 private:
  bool FAutoIndent = false;
  TOwnedPtr<TfsXMLItem> FRoot;
};

// Attribute-value escaping: '"', '<', '>', '&' and the control characters
// become numeric character references (the shared rules of XmlEscape).
String StrToXML(const String& Text);
// Numeric and named references back to characters; a malformed one stays as
// written (XmlUnescape).
String XMLToStr(const String& Text);
