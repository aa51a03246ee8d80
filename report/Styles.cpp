/*
 * Keeps a report's named styles, pushes them into its text objects and stores them as XML. Saving
 * and loading pass from file to stream to XML item, where one serializer turns each style into the
 * attribute text of an `item` element and back. Loading replaces what the collection held and then
 * applies the new set to the report's objects.
 */
#include "report/Styles.h"

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/Resources.h"
#include "report/Serializer.h"
#include "report/View.h"
#include "report/XMLDocument.h"

TfrxStyleItem::TfrxStyleItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FFont(std::make_unique<TfrxFont>()), FFrame(std::make_unique<TfrxFrame>()) {
  FFont->SetName(QStringLiteral("Arial"));
  FFont->SetSize(10);
  FFont->SetCharset(frxCharset);
}

TfrxStyleItem::~TfrxStyleItem() = default;

// The item itself doesn't count as a duplicate, so a change of case only, "header" to "Header",
// passes. Outside a TfrxStyles collection no check is made.
void TfrxStyleItem::SetName(const String& Value) {
  if (auto* styles = dynamic_cast<TfrxStyles*>(Collection())) {
    TfrxStyleItem* other = styles->Find(Value);
    if (other && other != this) throw Exception(frxResources()->Get(QStringLiteral("clDupName")));
  }
  FName = Value;
}

// The item keeps its own font object and only assigns from Value, which stays the caller's; the
// frame works alike.
void TfrxStyleItem::SetFont(TfrxFont* Value) { FFont->Assign(Value); }
void TfrxStyleItem::SetFrame(TfrxFrame* Value) { FFrame->Assign(Value); }

void TfrxStyleItem::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TfrxStyleItem*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The name goes first: if it is taken, SetName raises before colour, font or frame have changed.
  // Assigning from a differently named item of the same TfrxStyles therefore raises.
  SetName(src->Name());
  SetColor(src->Color());
  SetFont(src->Font());
  SetFrame(src->Frame());
}

void TfrxStyleItem::CreateUniqueName() {
  auto* styles = dynamic_cast<TfrxStyles*>(Collection());
  // With Style1 and Style3 taken the result is Style2. The item's own present name counts as taken
  // too.
  for (int n = 1;; ++n) {
    const String name = QStringLiteral("Style%1").arg(n);
    if (!styles || !styles->Find(name)) {
      SetName(name);
      return;
    }
  }
}

TfrxStyles::TfrxStyles(TfrxReport* AReport) : TCollection(TfrxStyleItem::StaticClass()), FReport(AReport) {}

TfrxStyleItem* TfrxStyles::Find(const String& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0) return Items(i);
  return nullptr;
}

void TfrxStyles::GetList(TStrings* List) const {
  List->Clear();
  for (int i = 0; i < Count(); ++i) List->Add(Items(i)->Name());
}

void TfrxStyles::Apply() {
  if (!FReport) return;
  TList* all = FReport->AllObjects();
  for (int i = 0; i < all->Count(); ++i) {
    auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TObject*>(all->Items(i)));
    if (!memo || memo->Style().isEmpty()) continue;
    // Setting the name the object already has makes it take the style's present values.
    if (Find(memo->Style()))
      memo->SetStyle(memo->Style());
    else
      memo->SetStyle(String());
  }
}

void TfrxStyles::SaveToXMLItem(TfrxXMLItem* Item) {
  Item->SetName(QStringLiteral("style"));
  Item->SetProp(QStringLiteral("Name"), Name());
  TfrxXMLSerializer s(nullptr);
  for (int i = 0; i < Count(); ++i) {
    TfrxXMLItem* child = Item->Add(QStringLiteral("item"));
    // ObjToXML puts a blank before each attribute, hence the trimming.
    child->SetText(s.ObjToXML(Items(i)).trimmed());
  }
}

void TfrxStyles::LoadFromXMLItem(TfrxXMLItem* Item, bool OldXMLFormat) {
  Clear();
  SetName(Item->GetProp(QStringLiteral("Name")));
  TfrxXMLSerializer s(nullptr);
  s.SetOldFormat(OldXMLFormat);
  for (int i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    if (child->Name().compare(QLatin1StringView("item"), Qt::CaseInsensitive) != 0) continue;
    // The item joins the collection before its attributes are read, so its name is checked against
    // the items loaded before it.
    s.XMLToObj(child->Text(), Add());
  }
  Apply();
}

void TfrxStyles::SaveToStream(TStream* Stream) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  SaveToXMLItem(doc.Root());
  doc.SaveToStream(Stream);
}

void TfrxStyles::LoadFromStream(TStream* Stream) {
  // Emptied before parsing: a document that fails to load, or has another root element, leaves no
  // styles, and Apply is not reached.
  Clear();
  TfrxXMLDocument doc;
  doc.LoadFromStream(Stream);
  if (doc.Root()->Name().compare(QLatin1StringView("style"), Qt::CaseInsensitive) == 0)
    LoadFromXMLItem(doc.Root(), doc.OldVersion());
}

void TfrxStyles::SaveToFile(const String& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

void TfrxStyles::LoadFromFile(const String& FileName) {
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

RTL_CLASS_IMPL(TfrxStyleItem)
RTL_CLASS_IMPL(TfrxStyles)
