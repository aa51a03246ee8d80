#pragma once
// The script engine's small XML document: a tree of elements, each with a
// name, its attributes kept as one raw text, and children. No text content,
// no namespaces, no validation. Grammars, intermediate scripts and exported
// intermediate code are kept in it.

#include "platform/rtl/Exception.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Types.h"

#include <memory>
#include <vector>

class TStream;

// Raised for any malformed document ("Invalid file format").
RTL_DECLARE_EXCEPTION(EfsXMLError, EReadError)

// The deepest nesting of elements a document is read with; deeper documents
// are refused as malformed (the intermediate script of the most deeply
// nested program the front end accepts stays well within it).
constexpr int fsMaxXMLDepth = 1000;

// An element owns its children.
class TfsXMLItem {
 public:
  TfsXMLItem() = default;
  ~TfsXMLItem();
  TfsXMLItem(const TfsXMLItem&) = delete;
  TfsXMLItem& operator=(const TfsXMLItem&) = delete;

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

 private:
  // Index in FText of the attribute's name (0-based), -1 when absent.
  int FindAttr(const String& Name) const;

  void* FData = nullptr;
  std::vector<std::unique_ptr<TfsXMLItem>> FItems;
  String FName;
  TfsXMLItem* FParent = nullptr;
  String FText;
};

class TfsXMLDocument {
 public:
  TfsXMLDocument();
  ~TfsXMLDocument();
  TfsXMLDocument(const TfsXMLDocument&) = delete;
  TfsXMLDocument& operator=(const TfsXMLDocument&) = delete;

  void Clear();
  // Reads from the stream's current position; leaves it just after the
  // last byte read. Raises EfsXMLError "Invalid file format" (also for
  // elements nested deeper than fsMaxXMLDepth).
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
