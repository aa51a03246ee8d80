#pragma once
// TfrxXMLSerializer: report objects to report XML and back, driven by their
// published properties.
//
//   TfrxXMLSerializer s(&stream);
//   s.WriteRootComponent(report);          // a whole tree, one element per object
//   ...
//   TfrxXMLSerializer r(&stream);
//   r.ReadRootComponent(report);           // problems go to r.Errors()
//
// One object is one element: its class name, `Name="..."` (below the root),
// every published property that differs from its default (or from an
// ancestor object) as an attribute, sub-objects as dotted attributes
// (`Font.Name`), component references by name (resolved after the whole tree
// is read), a text object's lines as `Text`, and what the object streams in
// DefineProperties as one hexadecimal `PropData`. Single objects also travel
// as one-line component strings ("TfrxMemoView Name=..."), which the prepared
// pages keep.
//
// Reading never stops at a bad attribute: each problem (a malformed number,
// an unknown enumeration name, a setter's error, an unregistered class) adds
// its message once to Errors and reading goes on. Only malformed XML raises
// ("Invalid file format").

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/TypInfo.h"

#include <QSet>

#include <map>
#include <unordered_set>

class TStream;
class TMemoryStream;
class TReader;
class TfrxComponent;
class TfrxXMLItem;

struct TfrxResolvedAttributes;

// A component string split into its class name and its attributes, read
// once for objects made again and again from one description (a prepared
// page's objects from their source objects). The first object read from it
// resolves its attributes (the property each one sets, through the
// sub-objects of a dotted name, and the value read from its text); the
// objects after it are set from those without reading a name or a number.
struct TfrxComponentDescription {
  TfrxComponentDescription();
  ~TfrxComponentDescription();
  TfrxComponentDescription(TfrxComponentDescription&&) noexcept;
  TfrxComponentDescription& operator=(TfrxComponentDescription&&) noexcept;

  String ClassName;
  std::vector<std::pair<String, String>> Attributes;
  TOwnedPtr<TfrxResolvedAttributes> Resolved;
};
// The description a component string ("TfrxMemoView Left=\"0\" ...") gives,
// split as ReadComponentStr reads it.
TfrxComponentDescription frxSplitComponentStr(const String& Text);

// A reference to resolve once the whole tree is read.
struct TfrxFixupItem {
  TPersistent* Obj = nullptr;
  PPropInfo PropInfo = nullptr;
  String Value;
};

// Asked for the ancestor of an object about to be written (template reports).
using TfrxGetAncestorEvent = std::function<void(const String& ComponentName, TPersistent*& Ancestor)>;

// The longest tag of a report file, in bytes (as for prepared-report files):
// room for a picture of tens of megabytes, while a damaged file with a value
// of hundreds of megabytes is refused ("Invalid file format: a tag is longer
// than the 67108864 bytes allowed") before it is held, formatted, drawn and
// saved again. The engine's own copies of the objects it read (a build's
// snapshot, a copied object) take eight times as much: written again, an
// accepted tag grows by what its characters take escaped and by the values
// the file left to their defaults.
constexpr Int64 kMaxComponentTagLength = Int64(64) << 20;
constexpr Int64 kMaxCopiedTagLength = 8 * kMaxComponentTagLength;

class TfrxXMLSerializer {
 public:
  // Stream: where ReadRootComponent / WriteRootComponent and the
  // single-element calls read and write (not owned; may be nullptr for the
  // text-only calls).
  explicit TfrxXMLSerializer(TStream* AStream);
  ~TfrxXMLSerializer();
  TfrxXMLSerializer(const TfrxXMLSerializer&) = delete;
  TfrxXMLSerializer& operator=(const TfrxXMLSerializer&) = delete;

  // The attribute text of Obj (each attribute with a leading blank), property
  // names prefixed with Add; against Ancestor only what differs.
  String ObjToXML(TPersistent* Obj, const String& Add = String(), TPersistent* Ancestor = nullptr);
  // Assigns the attributes of Text to Obj; references become fixups.
  void XMLToObj(const String& Text, TPersistent* Obj);
  // Reads a whole tree into Root from XMLItem, or from the stream (its tags
  // at most MaxTagLength bytes: kMaxComponentTagLength unless set).
  void ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* XMLItem = nullptr);
  void SetMaxTagLength(Int64 Value) { FMaxTagLength = Value; }
  // Writes Root (and its subtree) into XMLItem, or as a document to the stream.
  void WriteRootComponent(TfrxComponent* Root, bool SaveChildren = true, TfrxXMLItem* XMLItem = nullptr,
                          bool Streaming = false);
  // Reads one element from the stream (children are skipped) and creates the
  // object it describes.
  TfrxComponent* ReadComponent(TfrxComponent* Root);
  // Writes "<" component string "/>" to the stream.
  void WriteComponent(TfrxComponent* Obj);
  // Creates one object (owner and parent Root) from a component string;
  // nullptr for an empty text. An unregistered class raises EClassNotFound.
  TfrxComponent* ReadComponentStr(TfrxComponent* Root, const String& Text, bool DontFixup = false);
  // ReadComponentStr of Base's component string followed by the attribute
  // text Text, with Base split already (and its attributes resolved by the
  // first object read from it).
  TfrxComponent* ReadComponent(TfrxComponent* Root, TfrxComponentDescription& Base, const String& Text,
                               bool DontFixup = false);
  // The class name followed by the object's attribute text.
  String WriteComponentStr(TfrxComponent* Obj);
  void ReadPersistentStr(TComponent* Root, TPersistent* Obj, const String& Text);
  void AddFixup(TPersistent* Obj, PPropInfo PropInfo, const String& Value);
  // Resolves the pending references: by object name in Owner, then by
  // qualified component name; a name that finds nothing changes nothing.
  void FixupReferences();
  void ClearFixups() { FFixups.clear(); }
  // Pending references to OldName (any case) name NewName instead.
  void RenameFixups(const String& OldName, const String& NewName);
  void CopyFixupList(std::vector<TfrxFixupItem>* FixList) const;

  TStringList* Errors() const { return FErrors.get(); }
  const std::vector<TfrxFixupItem>& Fixups() const { return FFixups; }
  TComponent* Owner() const { return FOwner; }
  void SetOwner(TComponent* Value) { FOwner = Value; }
  bool SerializeDefaultValues() const { return FSerializeDefaultValues; }
  void SetSerializeDefaultValues(bool Value) { FSerializeDefaultValues = Value; }
  bool OldFormat() const { return FOldFormat; }
  void SetOldFormat(bool Value) { FOldFormat = Value; }
  TStream* Stream() const { return FStream; }

  TfrxGetAncestorEvent OnGetAncestor;

 private:
  void ReadItem(TfrxXMLItem* Item, TfrxComponent* Parent, TfrxComponent* Root, std::vector<TfrxComponent*>& Loaded);
  void WriteItem(TfrxComponent* Obj, TfrxXMLItem* Item, TfrxComponent* Root, bool SaveChildren, bool Streaming);
  // ObjToXML appended to Out (a long value is escaped once, straight into
  // the item's text).
  void AppendObjXML(String& Out, TPersistent* Obj, const String& Add, TPersistent* Ancestor);
  void SetAttribute(TPersistent* Obj, const String& Name, const String& Value);
  // One attribute of an attribute text: a dotted name reaches a sub-object;
  // an error joins Errors.
  void ApplyAttribute(TPersistent* Obj, const String& Name, const String& Value);
  // Base's attributes set on Obj, an object of the class they were resolved
  // for; resolved from Obj first when they are not yet.
  void ApplyDescription(TfrxComponent* Obj, TfrxComponentDescription& Base);
  void Resolve(TfrxComponent* Obj, TfrxComponentDescription& Base);
  TfrxComponent* ReadComponentAs(TfrxComponent* Root, const String& ClassName,
                                 const std::function<void(TfrxComponent*)>& Read, bool DontFixup);
  void ReadPropData(TPersistent* Obj, const String& Hex);
  QByteArray PropData(TPersistent* Obj);
  void AddError(const String& Message);

  TOwnedPtr<TStringList> FErrors;
  std::vector<TfrxFixupItem> FFixups;
  TComponent* FOwner = nullptr;
  TOwnedPtr<TMemoryStream> FReaderStream;
  TOwnedPtr<TReader> FReader;
  bool FSerializeDefaultValues = false;
  TStream* FStream;
  bool FOldFormat = false;
  Int64 FMaxTagLength = kMaxComponentTagLength;
  // The objects read so far by ReadRootComponent; a later object of one of
  // their names is kept under a new name (the lowest free number from
  // FNextFreeNumber on that no object has and no object of the file is
  // given), and each such name is reported once with the count of its
  // renamed objects.
  std::unordered_set<const TfrxComponent*> FLoadedNow;
  // The names the file gives its objects, upper case.
  QSet<String> FNamesInFile;
  // By upper-case name: the name as first met, and the count.
  std::map<String, std::pair<String, int>> FDuplicateNames;
  int FNextFreeNumber = 1;
};
