/*
 * Turns report objects into XML attribute text and back. Writing walks an object's property list,
 * leaves out values that match an ancestor or a declared default, flattens sub-objects into dotted
 * names and turns child components into nested items. Reading splits the text into attributes and
 * sets them one at a time, collecting errors from single attributes in FErrors so that the rest
 * still load. References to other components are queued in FFixups and resolved against FOwner
 * after the attributes are applied, and only then does Loaded run. A description used for many
 * objects can be split once and resolved on first use, so that later objects skip the parsing.
 */
#include "report/Serializer.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/XmlScanner.h"
#include "report/Component.h"
#include "report/Report.h"
#include "report/ReportConsts.h"
#include "report/Resources.h"
#include "report/Utils.h"
#include "report/WideStrings.h"
#include "report/XMLDocument.h"
#include "report/DiffAttr.h"

#include <QHash>

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

namespace {

// The object as a T when its class is one: the class information answers
// with a few pointer compares, where a dynamic_cast that fails compares type
// names along the whole hierarchy (for every attribute of every object a
// prepared page is made of).
template <class T, class U>
T* AsClass(U* O) {
  // A class without its own RtlSelf would inherit that of its base, and StaticClass would then
  // answer for the base. The test below would accept base objects and the static_cast would be
  // wrong, so such a T is refused at compile time.
  static_assert(std::is_same_v<typename T::RtlSelf, T>, "T declares its class information");
  return O && O->InheritsFrom(T::StaticClass()) ? static_cast<T*>(O) : nullptr;
}

// The property of a class by the name an attribute gives it. The class's
// table matches names without regard to case and so folds every name it is
// asked for; the attributes of a file name the same few properties of the
// same few classes over and over, as written.
PPropInfo AttributePropInfo(TClass Class, const String& Name) {
  // One cache per thread, so no lock is needed. The key keeps the spelling as given: "Left" and
  // "left" become two entries with the same result. A null answer is stored too, so an unknown
  // name is also looked up just once.
  thread_local QHash<std::pair<TClass, String>, PPropInfo> cache;
  const std::pair<TClass, String> key(Class, Name);
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return found.value();
  PPropInfo p = GetPropInfo(Class, Name);
  // The limit bounds the memory that a long run of distinct names can take. Once it is reached,
  // new names are still answered, only without being remembered.
  if (cache.size() < 65536) cache.insert(key, p);
  return p;
}

// Calls Each(name, value) for every attribute of an attribute text, in
// order; stops at the first one that is not whole.
template <class F>
void ForEachAttribute(const String& Text, F&& Each) {
  // Traced on Left="10" Name="A": eq is 4, open is 5, close is 8, so the value is "10" and the
  // next round starts at 9. The first quote after the opening one ends the value, so a quote
  // inside it has to be escaped. Values are handed on still escaped, and the receiver decodes
  // them.
  const int n = int(Text.size());
  int i = 0;
  while (i < n) {
    while (i < n && Text.at(i) == QLatin1Char(' ')) ++i;
    const int eq = int(Text.indexOf(QLatin1Char('='), i));
    if (eq < 0) break;
    int nameEnd = eq;
    while (nameEnd > i && Text.at(nameEnd - 1) == QLatin1Char(' ')) --nameEnd;
    if (nameEnd == i) break;
    String name = Text.mid(i, nameEnd - i);
    const int open = int(Text.indexOf(QLatin1Char('"'), eq + 1));
    if (open < 0) break;
    const int close = int(Text.indexOf(QLatin1Char('"'), open + 1));
    // A value without a closing quote takes the rest of the text, and i moves to the end, so it is
    // the last attribute delivered.
    String value = close < 0 ? Text.mid(open + 1) : Text.mid(open + 1, close - open - 1);
    i = close < 0 ? n : close + 1;
    Each(std::move(name), std::move(value));
  }
}

bool IsStringKind(TTypeKind K) { return K == tkString || K == tkLString || K == tkWString || K == tkUString; }

bool IsOrdinalKind(TTypeKind K) {
  return K == tkInteger || K == tkChar || K == tkWChar || K == tkSet || K == tkInt64 || K == tkEnumeration;
}

// The declared default of an ordinal property as its ordinal value.
Int64 OrdinalDefault(PPropInfo P) {
  // The default may be declared as a boolean, a character or a number, while the writer compares
  // ordinals. True becomes 1, "A" becomes 65, an empty text becomes 0.
  const Variant& d = P->DefaultValue();
  if (d.VType() == varBoolean) return d.AsBoolean() ? 1 : 0;
  if (d.IsText()) {
    const String s = d.AsString();
    return s.isEmpty() ? 0 : s.at(0).unicode();
  }
  return d.AsInt64();
}

enum class ClassRole { Reference, Lines, WideLines, Persistent };

// Decides how a property of class type is stored: a component by its name, lines as one text,
// anything else property by property under a dotted name. The order counts, because a class that
// fits several tests takes the first. A property without class information ends up as Persistent.
ClassRole RoleOf(PPropInfo P) {
  TClass cls = P->PropType->ClassType;
  if (cls && cls->InheritsFrom(TComponent::StaticClass())) return ClassRole::Reference;
  if (cls && cls->InheritsFrom(TfrxWideStrings::StaticClass())) return ClassRole::WideLines;
  if (cls && cls->InheritsFrom(TStrings::StaticClass())) return ClassRole::Lines;
  return ClassRole::Persistent;
}

// Text stored by the old 8-bit format as UTF-8 bytes.
String DecodeOldUtf8(const String& S) { return String::fromUtf8(UnicodeToAnsi(S)); }

}  // namespace

// FReader is built on FReaderStream, so the stream has to be declared before the reader in the
// class: members are initialized in declaration order, not in the order written here.
TfrxXMLSerializer::TfrxXMLSerializer(TStream* AStream)
    : FErrors(std::make_unique<TStringList>()),
      FReaderStream(std::make_unique<TMemoryStream>()),
      FReader(std::make_unique<TReader>(FReaderStream.get(), 4096)),
      FStream(AStream) {
  // Ignoring duplicates works only on a sorted list. Together the two settings report a message
  // once, however many objects cause it.
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(dupIgnore);
}

TfrxXMLSerializer::~TfrxXMLSerializer() = default;

void TfrxXMLSerializer::AddError(const String& Message) { FErrors->Add(Message); }

// ---- writing ----------------------------------------------------------------

QByteArray TfrxXMLSerializer::PropData(TPersistent* Obj) {
  TMemoryStream data;
  TWriter writer(&data, 4096);
  writer.SetRoot(FOwner);
  Obj->DefineProperties(&writer);
  return data.Bytes();
}

// Appends the attribute Name="Value" with the value escaped in place (a long
// text is not copied once escaped and again as an attribute).
static void AppendEscapedAttr(String& Out, const String& Name, const String& Value) {
  Out += QLatin1Char(' ');
  Out += Name;
  Out += QLatin1StringView("=\"");
  XmlEscapeTo(Out, Value);
  Out += QLatin1Char('"');
}

String TfrxXMLSerializer::ObjToXML(TPersistent* Obj, const String& Add, TPersistent* Ancestor) {
  String result;
  AppendObjXML(result, Obj, Add, Ancestor);
  return result;
}

// Appends to Out instead of replacing it, so that WriteItem can put the name first and the
// recursion for sub-objects can share one buffer. Add is the dotted prefix of the sub-object being
// written, such as "Font.", and is empty for the object itself. With an ancestor only the
// differences are written, otherwise the declared defaults decide.
void TfrxXMLSerializer::AppendObjXML(String& Out, TPersistent* Obj, const String& Add, TPersistent* Ancestor) {
  if (!Obj) return;
  auto* component = dynamic_cast<TfrxComponent*>(Obj);
  if (component) {
    if (!Ancestor && OnGetAncestor) OnGetAncestor(component->Name(), Ancestor);
  }
  auto* ancestorComponent = dynamic_cast<TfrxComponent*>(Ancestor);
  // The test goes one way: an ancestor of a derived class passes, since it has all the properties
  // of Obj's class and can be read through the same property entries.
  if (ancestorComponent && !ancestorComponent->InheritsFrom(Obj->ClassType())) {
    // An ancestor of another class cannot be compared property by property.
    Ancestor = nullptr;
    ancestorComponent = nullptr;
  }
  // Both objects are marked before any property is read, because values are taken from both. The
  // guard clears the marks on every way out, including an exception from a getter.
  if (component) component->SetIsWriting(true);
  if (ancestorComponent) ancestorComponent->SetIsWriting(true);
  auto done = ScopeExit([&] {
    if (component) component->SetIsWriting(false);
    if (ancestorComponent) ancestorComponent->SetIsWriting(false);
  });

  const bool defaults = FSerializeDefaultValues;
  for (PPropInfo P : GetPropList(Obj->ClassType())) {
    if (!IsStoredProp(Obj, P)) continue;
    const TTypeKind kind = P->Kind();
    const String name = Add + P->Name;
    if (IsOrdinalKind(kind)) {
      const Int64 value = GetOrdProp(Obj, P);
      if (!defaults) {
        // With an ancestor the declared default is not consulted. If the default is 0, the
        // ancestor holds 5 and the object holds 0, the 0 has to be written, or the reader would
        // leave 5 in place.
        if (Ancestor) {
          if (value == GetOrdProp(Ancestor, P)) continue;
        } else if (P->HasDefault() && value == OrdinalDefault(P)) {
          continue;
        }
      }
      if (kind == tkEnumeration) {
        const String text = GetEnumName(P->PropType, int(value));
        if (!text.isEmpty()) frxAddDiffAttr(Out, name, text);
      } else {
        frxAddDiffAttr(Out, name, QString::number(value));
      }
    } else if (kind == tkFloat) {
      const double value = GetFloatProp(Obj, P);
      // Differences below 0.000001 count as equal, so 10.0000004 against 10 is not written.
      // Without an ancestor a float is written even if it equals its declared default.
      if (!defaults && Ancestor && std::fabs(value - GetFloatProp(Ancestor, P)) < 1e-6) continue;
      frxAddDiffAttr(Out, name, FloatToStr(value));
    } else if (IsStringKind(kind)) {
      const String value = GetStrProp(Obj, P);
      if (Ancestor) {
        // An emptied value is written too: it differs from the ancestor's.
        if (!defaults && value == GetStrProp(Ancestor, P)) continue;
      } else if (value.isEmpty()) {
        // Without an ancestor an empty string is left out even when default values are asked for.
        continue;
      }
      AppendEscapedAttr(Out, name, value);
    } else if (kind == tkVariant) {
      const Variant value = GetVariantProp(Obj, P);
      if (!defaults && Ancestor && VarSameValue(value, GetVariantProp(Ancestor, P))) continue;
      const String text = frxStrToXML(VarToStr(value));
      if (!text.isEmpty()) frxAddDiffAttr(Out, name, text);
    } else if (kind == tkClass) {
      TObject* value = GetObjectProp(Obj, P);
      switch (RoleOf(P)) {
        case ClassRole::Reference: {
          auto* ref = dynamic_cast<TComponent*>(value);
          if (Ancestor) {
            auto* other = dynamic_cast<TComponent*>(GetObjectProp(Ancestor, P));
            if (!ref && !other) continue;
            // References are compared by name and without regard to case, not by pointer, since
            // the two objects may belong to different reports.
            if (ref && other && ref->Name().compare(other->Name(), Qt::CaseInsensitive) == 0) continue;
            // Leaving the attribute out would mean "same as the ancestor", so a reference that was
            // cleared is written as the word nil, which SetAttribute and Resolve recognize.
            if (!ref) {
              frxAddDiffAttr(Out, name, QStringLiteral("nil"));
              continue;
            }
          } else if (!ref) {
            continue;
          }
          const String full = frxGetFullName(FOwner, ref);
          if (!full.isEmpty()) frxAddDiffAttr(Out, name, frxStrToXML(full));
          break;
        }
        case ClassRole::Lines: {
          auto* lines = dynamic_cast<TStrings*>(value);
          if (!lines) continue;
          const String text = frxLinesToText(lines);
          if (Ancestor) {
            auto* other = dynamic_cast<TStrings*>(GetObjectProp(Ancestor, P));
            if (other && frxLinesToText(other) == text) continue;
          }
          // A property Lines is stored as Lines.Text. On reading, ApplyAttribute walks to the list
          // through the first part and SetAttribute then finds a TStrings with the name Text.
          AppendEscapedAttr(Out, name + QStringLiteral(".Text"), text);
          break;
        }
        case ClassRole::WideLines: break;
        case ClassRole::Persistent: {
          auto* sub = dynamic_cast<TPersistent*>(value);
          if (!sub) continue;
          // If the ancestor has no such sub-object, the recursion gets null and goes back to
          // comparing with the declared defaults.
          TPersistent* ancestorSub = Ancestor ? dynamic_cast<TPersistent*>(GetObjectProp(Ancestor, P)) : nullptr;
          AppendObjXML(Out, sub, name + QLatin1Char('.'), ancestorSub);
          break;
        }
      }
    }
  }

  if (component) {
    // A component's own text goes out after its properties under the name Text. When there are no
    // ancestor lines to compare with, it is written even if empty.
    if (TStrings* lines = component->TextLines()) {
      const String text = frxLinesToText(lines);
      TStrings* other = ancestorComponent ? ancestorComponent->TextLines() : nullptr;
      if (!other || frxLinesToText(other) != text) AppendEscapedAttr(Out, QStringLiteral("Text"), text);
    }
  }

  // The bytes are stored as upper-case hexadecimal, two characters each: 10 and 255 become "0AFF".
  // The comparison with the ancestor is made here even when default values are asked for.
  const QByteArray data = PropData(Obj);
  if (!data.isEmpty()) {
    bool same = false;
    if (Ancestor) same = frxCRC32(PropData(Ancestor)) == frxCRC32(data);
    if (!same) frxAddDiffAttr(Out, Add + QStringLiteral("PropData"), String::fromLatin1(data.toHex().toUpper()));
  }
}

// Writes an object and then its children, depth first, each into a new item below its parent's.
// The root goes without the Name attribute added here, since reading fills the object the caller
// passes in.
void TfrxXMLSerializer::WriteItem(TfrxComponent* Obj, TfrxXMLItem* Item, TfrxComponent* Root, bool SaveChildren,
                                  bool Streaming) {
  // An item named "inherited" carries no class: ReadItem looks for an existing object by name and
  // does not create one. Streaming writes the class name instead, so the text can be read where no
  // such object exists.
  Item->SetName(Obj->IsAncestor() && !Streaming ? QStringLiteral("inherited") : Obj->ClassName());
  String text;
  if (Obj != Root) text = QStringLiteral("Name=\"") + frxStrToXML(Obj->Name()) + QLatin1Char('"');
  // The null ancestor lets AppendObjXML ask OnGetAncestor for one.
  AppendObjXML(text, Obj, String(), nullptr);
  Item->SetText(std::move(text));
  if (!SaveChildren) return;
  TList* children = Obj->Objects();
  for (int i = 0; i < children->Count(); ++i)
    WriteItem(static_cast<TfrxComponent*>(children->Items(i)), Item->Add(), Root, true, Streaming);
}

void TfrxXMLSerializer::WriteRootComponent(TfrxComponent* Root, bool SaveChildren, TfrxXMLItem* XMLItem,
                                           bool Streaming) {
  // An owner set earlier is kept, since the full names of references are built relative to it.
  if (!FOwner) FOwner = Root;
  std::unique_ptr<TfrxXMLDocument> doc;
  // Given an item, the tree is only filled and the caller has to save it. Otherwise a temporary
  // document is built and saved to FStream.
  if (!XMLItem) {
    doc = std::make_unique<TfrxXMLDocument>();
    doc->SetAutoIndent(true);
    XMLItem = doc->Root();
  }
  WriteItem(Root, XMLItem, Root, SaveChildren, Streaming);
  if (doc) doc->SaveToStream(FStream);
}

// The attribute text has to begin with its own blank, as AppendEscapedAttr gives it, because
// ReadComponentStr cuts the class name off at the first blank.
String TfrxXMLSerializer::WriteComponentStr(TfrxComponent* Obj) { return Obj->ClassName() + ObjToXML(Obj); }

void TfrxXMLSerializer::WriteComponent(TfrxComponent* Obj) {
  QByteArray bytes = "<";
  bytes += WriteComponentStr(Obj).toUtf8();
  bytes += "/>";
  FStream->WriteBuffer(bytes);
}

// ---- reading ----------------------------------------------------------------

void TfrxXMLSerializer::ReadPropData(TPersistent* Obj, const String& Hex) {
  FReaderStream->Clear();
  frxStringToStream(Hex, FReaderStream.get());
  FReaderStream->SetPosition(0);
  FReader->SetRoot(FOwner);
  while (FReaderStream->Position() < FReaderStream->Size()) {
    try {
      FReader->ReadProperty(Obj);
    } catch (const Exception&) {
      break;  // the first record that does not read ends the data
    }
  }
}

// Sets one attribute on the object that really holds it, with the dotted path already removed. The
// special names are tested before the property table, so they win over a property of the same
// name. Parse errors leave as exceptions, which ApplyAttribute records. Resolve repeats this order
// of tests, so a change here has to be made there too.
void TfrxXMLSerializer::SetAttribute(TPersistent* Obj, const String& Name, const String& Value) {
  auto* component = AsClass<TfrxComponent>(Obj);
  if (Name.size() == 1) {
    // The one-letter bounds are matched exactly in lower case and only on components. In other
    // cases the letter goes on to the property table like a longer name.
    const char16_t c = Name.at(0).unicode();
    if (component && (c == u'l' || c == u't' || c == u'w' || c == u'h')) {
      const double v = frxStrToFloat(Value);
      if (c == u'l')
        component->SetLeft(v);
      else if (c == u't')
        component->SetTop(v);
      else if (c == u'w')
        component->SetWidth(v);
      else
        component->SetHeight(v);
      return;
    }
    // Both letters set the component's text, but only u marks text that the old format kept as
    // UTF-8 bytes. A component without lines falls through to the property table.
    if (c == u'x' || c == u'u') {
      if (TStrings* lines = component ? component->TextLines() : nullptr) {
        String text = frxXMLToStr(Value);
        if (c == u'u' && FOldFormat) text = DecodeOldUtf8(text);
        lines->SetText(text);
        return;
      }
    }
  }
  if (Name == QLatin1StringView("PropData")) {
    ReadPropData(Obj, Value);
    return;
  }
  // A report keeps the name it has, so loading a file into it does not rename it.
  if (AsClass<TfrxReport>(Obj) && Name.compare(QLatin1StringView("Name"), Qt::CaseInsensitive) == 0) return;
  if (Name == QLatin1StringView("Text")) {
    if (auto* lines = AsClass<TStrings>(Obj)) {
      lines->SetText(frxXMLToStr(Value));
      return;
    }
    if (TStrings* lines = component ? component->TextLines() : nullptr) {
      String text = frxXMLToStr(Value);
      if (FOldFormat) text = DecodeOldUtf8(text);
      lines->SetText(text);
      return;
    }
  }

  PPropInfo P = AttributePropInfo(Obj->ClassType(), Name);
  // Names the class does not have and properties that cannot be written are passed over without an
  // error, so a file with attributes unknown here still loads.
  if (!P || !P->IsWritable()) return;
  switch (P->Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkSet: SetOrdProp(Obj, P, StrToInt64(Value)); break;
    case tkInt64: SetInt64Prop(Obj, P, StrToInt64(Value)); break;
    case tkEnumeration: {
      Int64 ordinal = 0;
      // A number is taken as the ordinal itself, anything else is looked up as a name. A result
      // below 0 or above the type's highest value raises before the property is touched.
      if (!TryStrToInt64(Value, ordinal)) ordinal = GetEnumValue(P->PropType, Value);
      // A name or number the type does not have leaves the property alone.
      if (ordinal < 0 || ordinal > P->PropType->MaxValue())
        RaiseMsg<EPropertyError>(SfrxInvalidEnumName, Value, P->Name);
      SetOrdProp(Obj, P, ordinal);
      break;
    }
    case tkFloat: SetFloatProp(Obj, P, frxStrToFloat(Value)); break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(Obj, P, frxXMLToStr(Value)); break;
    case tkVariant: SetVariantProp(Obj, P, Variant(frxXMLToStr(Value))); break;
    case tkClass:
      // Other objects cannot be set from one value. Their parts arrive under dotted names.
      if (RoleOf(P) != ClassRole::Reference) break;
      if (Value == QLatin1StringView("nil"))
        SetObjectProp(Obj, P, nullptr);  // cleared relative to an ancestor
      else
        AddFixup(Obj, P, frxXMLToStr(Value));
      break;
    default: break;
  }
}

void TfrxXMLSerializer::XMLToObj(const String& Text, TPersistent* Obj) {
  ForEachAttribute(Text, [&](const String& Name, const String& Value) { ApplyAttribute(Obj, Name, Value); });
}

void TfrxXMLSerializer::ApplyAttribute(TPersistent* Obj, const String& Name, const String& Value) {
  // Dotted names reach sub-objects as far as the parts are object properties.
  TPersistent* target = Obj;
  String name = Name;
  // The parts are read in place: every object a page is built from has
  // some ("Font.Name", "Frame.Typ").
  qsizetype from = 0;
  // For "Font.Name" the dot is at 4, the part "Font" leads to the sub-object, from becomes 5 and
  // "Name" remains. If a part is no object property or holds nothing, the walk stops and the rest,
  // dots included, is looked up on the last object reached.
  for (qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0; dot = name.indexOf(QLatin1Char('.'), from)) {
    PPropInfo p = AttributePropInfo(target->ClassType(), name.mid(from, dot - from));
    if (!p || p->Kind() != tkClass) break;
    auto* sub = dynamic_cast<TPersistent*>(GetObjectProp(target, p));
    if (!sub) break;
    target = sub;
    from = dot + 1;
  }
  if (from > 0) name = name.mid(from);
  // Catching here, around one attribute, lets the remaining ones still be applied after a failure.
  try {
    SetAttribute(target, name, Value);
  } catch (const Exception& e) {
    AddError(e.Message());
  }
}

// Finds or creates the object for an item, applies its attributes, then reads the children with it
// as their parent. An item whose class is unknown is recorded as an error and dropped along with
// everything below it.
void TfrxXMLSerializer::ReadItem(TfrxXMLItem* Item, TfrxComponent* Parent, TfrxComponent* Root,
                                 std::vector<TfrxComponent*>& Loaded) {
  const bool inherited = Item->Name().compare(QLatin1StringView("inherited"), Qt::CaseInsensitive) == 0;
  TClass cls = nullptr;
  if (!inherited) {
    cls = GetClass(Item->Name());
    if (!cls || !cls->InheritsFrom(TfrxComponent::StaticClass())) {
      AddError(frxResources()->Get(QStringLiteral("xrCantFindClass")) + QLatin1Char(' ') + Item->Name());
      return;
    }
  }
  TfrxComponent* obj = nullptr;
  bool renamed = false;
  // Only the outermost item has no parent. Its attributes go into Root itself, and no object is
  // created for it.
  if (!Parent) {
    obj = Root;
  } else {
    String name;
    try {
      name = Item->GetProp(QStringLiteral("Name"));
    } catch (const Exception& e) {
      AddError(e.Message());
    }
    auto* report = dynamic_cast<TfrxReport*>(FOwner);
    const auto named = [&](const String& Name) {
      return dynamic_cast<TfrxComponent*>(report ? report->FindNamed(Name) : FOwner->FindComponent(Name));
    };
    // An object that was there before this load is filled in place, also when the item is not
    // marked inherited. FLoadedNow tells such an object from one that this load has already
    // filled.
    if (!name.isEmpty() && FOwner) obj = named(name);
    // A second object of one name in the file is kept, under a new name.
    renamed = obj && !inherited && FLoadedNow.count(obj);
    if (renamed) {
      // Counted under the upper-case name, with the first spelling kept for the message. Three
      // objects named Memo1 give a count of 2, and ReadRootComponent reports them in one message.
      auto& duplicate = FDuplicateNames[name.toUpper()];
      if (duplicate.first.isEmpty()) duplicate.first = name;
      ++duplicate.second;
      obj = nullptr;
    }
    if (!obj) {
      // An inherited item has no class to create from, so without an existing object it is skipped
      // together with its children.
      if (inherited) return;
      try {
        obj = cls->CreateAs<TfrxComponent>(Parent);
      } catch (const Exception& e) {
        AddError(e.Message());
        return;
      }
    }
    if (renamed) {
      // A name no object of the file is given: the objects after this one
      // keep theirs.
      String fresh;
      // The counter runs on across duplicates. With Memo1 and Memo2 taken and the base name Memo,
      // the first duplicate becomes Memo3 and the search for the next one starts at 4.
      // FNamesInFile covers names further on in the file that no object has yet.
      do fresh = obj->BaseName() + QString::number(FNextFreeNumber++);
      while (named(fresh) || FNamesInFile.contains(fresh.toUpper()));
      try {
        obj->SetName(fresh);
      } catch (const Exception& e) {
        AddError(e.Message());
      }
    }
  }
  // The mark stays on after this method returns. ReadRootComponent clears it once the references
  // are resolved.
  obj->SetIsLoading(true);
  if (renamed)
    ForEachAttribute(Item->Text(), [&](const String& Attr, const String& Value) {
      // The Name attribute still holds the duplicate name, and applying it would undo the new one.
      if (Attr.compare(QLatin1StringView("Name"), Qt::CaseInsensitive) != 0) ApplyAttribute(obj, Attr, Value);
    });
  else
    XMLToObj(Item->Text(), obj);
  Loaded.push_back(obj);
  FLoadedNow.insert(obj);
  for (int i = 0; i < Item->Count(); ++i) ReadItem(Item->Items(i), obj, Root, Loaded);
}

// Loads a whole tree into Root, from the given item or from a document read out of FStream. The
// order is fixed: gather the names, read the objects, resolve the references, then finish each
// object.
void TfrxXMLSerializer::ReadRootComponent(TfrxComponent* Root, TfrxXMLItem* XMLItem) {
  if (!FOwner) FOwner = Root;
  std::unique_ptr<TfrxXMLDocument> doc;
  if (!XMLItem) {
    doc = std::make_unique<TfrxXMLDocument>();
    doc->SetMaxTagLength(FMaxTagLength);
    doc->LoadFromStream(FStream);
    // Set only when the document is read here. With an item passed in, the earlier setting stays
    // in force.
    FOldFormat = doc->OldVersion();
    XMLItem = doc->Root();
  }
  FReader->SetRoot(FOwner);
  std::vector<TfrxComponent*> loaded;
  FLoadedNow.clear();
  FDuplicateNames.clear();
  FNextFreeNumber = 1;
  FNamesInFile.clear();
  // Visits the items below the root with a stack of its own instead of recursion. The order does
  // not matter, since the names go into a set. This has to be complete before ReadItem starts
  // inventing names.
  std::vector<const TfrxXMLItem*> items;
  for (int i = 0; i < XMLItem->Count(); ++i) items.push_back(XMLItem->Items(i));
  while (!items.empty()) {
    const TfrxXMLItem* item = items.back();
    items.pop_back();
    try {
      const String name = item->GetProp(QStringLiteral("Name"));
      if (!name.isEmpty()) FNamesInFile.insert(name.toUpper());
    } catch (const Exception&) {  // an attribute text that does not read: reported when the object is read
    }
    for (int i = 0; i < item->Count(); ++i) items.push_back(item->Items(i));
  }
  ReadItem(XMLItem, nullptr, Root, loaded);
  FLoadedNow.clear();
  FNamesInFile.clear();
  for (const auto& [key, duplicate] : FDuplicateNames)
    AddError(RtlMsg(SfrxDuplicateNames, duplicate.first, duplicate.second));
  // All objects exist by now, so references to later objects resolve too. It has to come before
  // Loaded, which may rely on them.
  FixupReferences();
  // Parents come before their children, in the order they were read. Objects further down the list
  // are still marked as loading while an earlier one runs Loaded. That call is not made for a
  // report.
  for (TfrxComponent* obj : loaded) {
    obj->SetIsLoading(false);
    if (!AsClass<TfrxReport>(obj)) obj->Loaded();
  }
}

TfrxComponent* TfrxXMLSerializer::ReadComponentStr(TfrxComponent* Root, const String& Text, bool DontFixup) {
  const String text = Text.trimmed();
  if (text.isEmpty()) {
    // The owner changes even when there is nothing to read, so later calls work against the new
    // root.
    FOwner = Root;
    return nullptr;
  }
  const int blank = int(text.indexOf(QLatin1Char(' ')));
  const String className = blank < 0 ? text : text.left(blank);
  const String attrs = blank < 0 ? String() : text.mid(blank + 1);
  return ReadComponentAs(
      Root, className, [&](TfrxComponent* Obj) { XMLToObj(attrs, Obj); }, DontFixup);
}

// The description goes first and Text second, so Text wins: with Left="10" in the description and
// Left="20" in Text, the object ends up at 20.
TfrxComponent* TfrxXMLSerializer::ReadComponent(TfrxComponent* Root, TfrxComponentDescription& Base, const String& Text,
                                                bool DontFixup) {
  return ReadComponentAs(
      Root, Base.ClassName,
      [&](TfrxComponent* Obj) {
        ApplyDescription(Obj, Base);
        XMLToObj(Text, Obj);
      },
      DontFixup);
}

// ---- descriptions resolved once ----------------------------------------------

// One attribute of a description as it sets the objects read from it: the
// sub-objects its dotted name goes through (each property with the class
// the first object had there), the property, and the value read already.
// An attribute whose text does not read (a malformed number, an unknown
// name) or that the old format decodes is read as text each time, so that
// every object adds its error as before.
struct TfrxResolvedAttribute {
  // kText sends the attribute through ApplyAttribute again, kSkip sets nothing, and the others
  // choose the setter that ApplyDescription calls.
  enum TKind { kText, kSkip, kBounds, kComponentLines, kOwnLines, kOrd, kInt64, kFloat, kStr, kVariant, kNil, kFixup };
  TKind Kind = kText;
  int Index = 0;  // of the attribute in the description
  std::vector<std::pair<PPropInfo, TClass>> Path;
  TClass TargetClass = nullptr;
  PPropInfo Prop = nullptr;
  char16_t Bound = 0;
  // Which value counts depends on Kind: Ordinal for kOrd and kInt64, Number for kBounds and
  // kFloat, Text for lines, strings, variants and the name in a fixup.
  Int64 Ordinal = 0;
  double Number = 0;
  String Text;
};

struct TfrxResolvedAttributes {
  // The entries hold only for objects of exactly this class. ApplyDescription reads the attributes
  // as text for any other.
  TClass Class = nullptr;
  std::vector<TfrxResolvedAttribute> Items;
};

// The special members are defined below TfrxResolvedAttributes because destroying or replacing
// what Resolved owns needs the complete type.
TfrxComponentDescription::TfrxComponentDescription() = default;
TfrxComponentDescription::~TfrxComponentDescription() = default;
TfrxComponentDescription::TfrxComponentDescription(TfrxComponentDescription&&) noexcept = default;
TfrxComponentDescription& TfrxComponentDescription::operator=(TfrxComponentDescription&&) noexcept = default;

// Works out for each attribute what SetAttribute would do, without changing Obj. Obj serves as the
// sample from which the classes of the sub-objects are taken. The result is stored in Base only
// when the whole list is done.
void TfrxXMLSerializer::Resolve(TfrxComponent* Obj, TfrxComponentDescription& Base) {
  auto resolved = std::make_unique<TfrxResolvedAttributes>();
  resolved->Class = Obj->ClassType();
  for (int index = 0; index < int(Base.Attributes.size()); ++index) {
    const auto& [fullName, value] = Base.Attributes[size_t(index)];
    TfrxResolvedAttribute a;
    a.Index = index;
    // The sub-objects as ApplyAttribute walks them; a name whose parts are
    // not all object properties is read as text.
    TPersistent* target = Obj;
    qsizetype from = 0;
    bool walked = true;
    for (qsizetype dot = fullName.indexOf(QLatin1Char('.')); dot >= 0; dot = fullName.indexOf(QLatin1Char('.'), from)) {
      PPropInfo p = AttributePropInfo(target->ClassType(), fullName.mid(from, dot - from));
      auto* sub = p && p->Kind() == tkClass ? AsClass<TPersistent>(GetObjectProp(target, p)) : nullptr;
      if (!sub) {
        walked = false;
        break;
      }
      a.Path.emplace_back(p, sub->ClassType());
      target = sub;
      from = dot + 1;
    }
    a.TargetClass = target->ClassType();
    const String name = from > 0 ? fullName.mid(from) : fullName;
    auto* component = AsClass<TfrxComponent>(target);
    try {
      if (!walked) {
        a.Kind = TfrxResolvedAttribute::kText;
      } else if (name.size() == 1 && component &&
                 (name.at(0) == QLatin1Char('l') || name.at(0) == QLatin1Char('t') || name.at(0) == QLatin1Char('w') ||
                  name.at(0) == QLatin1Char('h'))) {
        a.Kind = TfrxResolvedAttribute::kBounds;
        a.Bound = name.at(0).unicode();
        a.Number = frxStrToFloat(value);
      } else if (name.size() == 1 && (name.at(0) == QLatin1Char('x') || name.at(0) == QLatin1Char('u')) && component &&
                 component->TextLines()) {
        if (!(name.at(0) == QLatin1Char('u') && FOldFormat)) {
          a.Kind = TfrxResolvedAttribute::kComponentLines;
          a.Text = frxXMLToStr(value);
        }
      } else if (name == QLatin1StringView("PropData")) {
        a.Kind = TfrxResolvedAttribute::kText;
      } else if (AsClass<TfrxReport>(target) && name.compare(QLatin1StringView("Name"), Qt::CaseInsensitive) == 0) {
        a.Kind = TfrxResolvedAttribute::kSkip;
      } else if (name == QLatin1StringView("Text") && AsClass<TStrings>(target)) {
        a.Kind = TfrxResolvedAttribute::kOwnLines;
        a.Text = frxXMLToStr(value);
      } else if (name == QLatin1StringView("Text") && component && component->TextLines()) {
        if (!FOldFormat) {
          a.Kind = TfrxResolvedAttribute::kComponentLines;
          a.Text = frxXMLToStr(value);
        }
      } else if (PPropInfo p = AttributePropInfo(target->ClassType(), name); !p || !p->IsWritable()) {
        a.Kind = TfrxResolvedAttribute::kSkip;
      } else {
        a.Prop = p;
        // Stays so for kinds without a case below and for class properties that are not
        // references. The cases set Kind after the value has parsed; if parsing throws, the
        // handler turns the entry into kText.
        a.Kind = TfrxResolvedAttribute::kSkip;
        switch (p->Kind()) {
          case tkInteger:
          case tkChar:
          case tkWChar:
          case tkSet:
            a.Ordinal = StrToInt64(value);
            a.Kind = TfrxResolvedAttribute::kOrd;
            break;
          case tkInt64:
            a.Ordinal = StrToInt64(value);
            a.Kind = TfrxResolvedAttribute::kInt64;
            break;
          case tkEnumeration: {
            Int64 ordinal = 0;
            if (!TryStrToInt64(value, ordinal)) ordinal = GetEnumValue(p->PropType, value);
            if (ordinal >= 0 && ordinal <= p->PropType->MaxValue()) {
              a.Ordinal = ordinal;
              a.Kind = TfrxResolvedAttribute::kOrd;
            } else {
              // Not skipped, because the text route raises the error for each object read.
              a.Kind = TfrxResolvedAttribute::kText;
            }
            break;
          }
          case tkFloat:
            a.Number = frxStrToFloat(value);
            a.Kind = TfrxResolvedAttribute::kFloat;
            break;
          case tkString:
          case tkLString:
          case tkWString:
          case tkUString:
            a.Text = frxXMLToStr(value);
            a.Kind = TfrxResolvedAttribute::kStr;
            break;
          case tkVariant:
            a.Text = frxXMLToStr(value);
            a.Kind = TfrxResolvedAttribute::kVariant;
            break;
          case tkClass:
            if (RoleOf(p) != ClassRole::Reference) break;
            if (value == QLatin1StringView("nil")) {
              a.Kind = TfrxResolvedAttribute::kNil;
            } else {
              a.Text = frxXMLToStr(value);
              a.Kind = TfrxResolvedAttribute::kFixup;
            }
            break;
          default: break;
        }
      }
    } catch (const Exception&) {
      // Read as text on every object, which reports the error each time.
      a.Kind = TfrxResolvedAttribute::kText;
    }
    resolved->Items.push_back(std::move(a));
  }
  Base.Resolved = std::move(resolved);
}

// The first object read resolves the description, later ones only set the prepared values.
// Attributes keep their order, so a repeated one still ends with its last value.
void TfrxXMLSerializer::ApplyDescription(TfrxComponent* Obj, TfrxComponentDescription& Base) {
  if (!Base.Resolved) Resolve(Obj, Base);
  if (Obj->ClassType() != Base.Resolved->Class) {
    for (const auto& [name, value] : Base.Attributes) ApplyAttribute(Obj, name, value);
    return;
  }
  for (const TfrxResolvedAttribute& a : Base.Resolved->Items) {
    TPersistent* target = Obj;
    for (const auto& [p, cls] : a.Path) {
      TObject* sub = GetObjectProp(target, p);
      // Another object of the class may hold a different sub-object or none. The property entries
      // and casts prepared earlier are valid only for the recorded classes, so a mismatch leaves
      // target null and the attribute is read as text from the top.
      target = sub && sub->ClassType() == cls ? static_cast<TPersistent*>(sub) : nullptr;
      if (!target) break;
    }
    if (a.Kind == TfrxResolvedAttribute::kText || !target || target->ClassType() != a.TargetClass) {
      const auto& [name, value] = Base.Attributes[size_t(a.Index)];
      ApplyAttribute(Obj, name, value);
      continue;
    }
    try {
      switch (a.Kind) {
        case TfrxResolvedAttribute::kBounds: {
          auto* component = static_cast<TfrxComponent*>(target);
          if (a.Bound == u'l')
            component->SetLeft(a.Number);
          else if (a.Bound == u't')
            component->SetTop(a.Number);
          else if (a.Bound == u'w')
            component->SetWidth(a.Number);
          else
            component->SetHeight(a.Number);
          break;
        }
        case TfrxResolvedAttribute::kComponentLines:
          if (TStrings* lines = static_cast<TfrxComponent*>(target)->TextLines()) lines->SetText(a.Text);
          break;
        case TfrxResolvedAttribute::kOwnLines: static_cast<TStrings*>(target)->SetText(a.Text); break;
        case TfrxResolvedAttribute::kOrd: SetOrdProp(target, a.Prop, a.Ordinal); break;
        case TfrxResolvedAttribute::kInt64: SetInt64Prop(target, a.Prop, a.Ordinal); break;
        case TfrxResolvedAttribute::kFloat: SetFloatProp(target, a.Prop, a.Number); break;
        case TfrxResolvedAttribute::kStr: SetStrProp(target, a.Prop, a.Text); break;
        case TfrxResolvedAttribute::kVariant: SetVariantProp(target, a.Prop, Variant(a.Text)); break;
        case TfrxResolvedAttribute::kNil: SetObjectProp(target, a.Prop, nullptr); break;
        case TfrxResolvedAttribute::kFixup: AddFixup(target, a.Prop, a.Text); break;
        default: break;
      }
    } catch (const Exception& e) {
      AddError(e.Message());
    }
  }
}

// Creates one component under Root and lets Read fill it. FindClass raises for an unknown name,
// where the GetClass used by ReadItem gives null, so its result is used without a test.
TfrxComponent* TfrxXMLSerializer::ReadComponentAs(TfrxComponent* Root, const String& ClassName,
                                                  const std::function<void(TfrxComponent*)>& Read, bool DontFixup) {
  FOwner = Root;
  TClass cls = FindClass(ClassName);
  if (!cls->InheritsFrom(TfrxComponent::StaticClass())) RaiseMsg<EClassNotFound>("Class %1 not found", ClassName);
  auto* obj = cls->CreateAs<TfrxComponent>(Root);
  FReader->SetRoot(Root);
  obj->SetIsLoading(true);
  // Runs also when Read throws. References are settled before the loading mark goes and Loaded is
  // called. With DontFixup they are dropped unresolved.
  auto finish = ScopeExit([&] {
    if (DontFixup)
      ClearFixups();
    else
      FixupReferences();
    obj->SetIsLoading(false);
    if (!AsClass<TfrxReport>(obj)) obj->Loaded();
  });
  Read(obj);
  return obj;
}

// Does the splitting of ReadComponentStr once for text that is read many times. The values stay
// escaped, and resolving waits for the first object, because it needs one to look at.
TfrxComponentDescription frxSplitComponentStr(const String& Text) {
  TfrxComponentDescription d;
  const String text = Text.trimmed();
  const int blank = int(text.indexOf(QLatin1Char(' ')));
  d.ClassName = blank < 0 ? text : text.left(blank);
  if (blank >= 0)
    ForEachAttribute(text.mid(blank + 1),
                     [&](String Name, String Value) { d.Attributes.emplace_back(std::move(Name), std::move(Value)); });
  return d;
}

// Reads a single element from FStream, the counterpart of WriteComponent, and joins it back into
// the text form so that ReadComponentStr does the rest.
TfrxComponent* TfrxXMLSerializer::ReadComponent(TfrxComponent* Root) {
  TfrxXMLItem item;
  {
    TfrxXMLReader reader(FStream);
    reader.SetMaxTagLength(FMaxTagLength);
    reader.ReadRootItem(&item, true);
  }
  return ReadComponentStr(Root, item.Name() + QLatin1Char(' ') + item.Text());
}

// Applies attributes to an object that already exists. It neither sets the loading mark nor calls
// Loaded. An owner set earlier is kept and is the one references are looked up in.
void TfrxXMLSerializer::ReadPersistentStr(TComponent* Root, TPersistent* Obj, const String& Text) {
  FReader->SetRoot(Root);
  if (!FOwner) FOwner = Root;
  XMLToObj(Text, Obj);
  FixupReferences();
}

void TfrxXMLSerializer::AddFixup(TPersistent* Obj, PPropInfo PropInfo, const String& Value) {
  FFixups.push_back({Obj, PropInfo, Value});
}

void TfrxXMLSerializer::FixupReferences() {
  std::vector<TfrxFixupItem> fixups;
  // The queue is emptied before the loop. A setter that queues another reference then adds to the
  // new list and does not disturb the one being walked.
  fixups.swap(FFixups);
  for (const TfrxFixupItem& f : fixups) {
    try {
      TComponent* found = nullptr;
      // The owner's own lookup comes first and the general one only if that finds nothing. A name
      // neither finds leaves the property as it was, without an error.
      if (auto* owner = dynamic_cast<TfrxComponent*>(FOwner)) found = owner->FindObject(f.Value);
      if (!found) found = frxFindComponent(FOwner, f.Value);
      if (found) SetObjectProp(f.Obj, f.PropInfo, found);
    } catch (const Exception& e) {
      AddError(e.Message());
    }
  }
  try {
    // References that came in through PropData are held by the reader and are resolved separately,
    // even if some of those above failed.
    FReader->FixupReferences();
  } catch (const Exception& e) {
    AddError(e.Message());
  }
}

// Only works on references still waiting, so it has to run before FixupReferences. The whole value
// has to match: renaming Memo1 does not touch Page1.Memo1.
void TfrxXMLSerializer::RenameFixups(const String& OldName, const String& NewName) {
  for (TfrxFixupItem& f : FFixups)
    if (f.Value.compare(OldName, Qt::CaseInsensitive) == 0) f.Value = NewName;
}

// Adds to the list given and keeps what it holds. The entries stay queued here as well, and the
// copies point at the same objects.
void TfrxXMLSerializer::CopyFixupList(std::vector<TfrxFixupItem>* FixList) const {
  if (FixList) FixList->insert(FixList->end(), FFixups.begin(), FFixups.end());
}
