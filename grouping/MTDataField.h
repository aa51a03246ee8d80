#pragma once
// TMTDataFieldEh: the descriptor of one field of in-memory table data: its
// name, its dataset field type, the variant type its values are held in, its
// display settings, and how one value of it is written to and read from a
// component stream. The typed descriptors of MTTypedDataFields.h derive from
// it; a structure (MTDataStruct.h) owns and orders them.
//
//   TMTDataStructEh* s = store->DataStruct();
//   auto* f = s->CreateField<TMTStringDataFieldEh>();
//   f->SetFieldName("Order Date");   // component name OrderDate
//   f->SetSize(40);
//
// Every setter that changes a value tells the structure (StructChanged,
// unless the structure is updating). This base class publishes only
// FieldName; each typed class publishes the settings it stores.

#include "platform/data/DBTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Variant.h"

class TField;
class TMTDataStructEh;
class TReader;
class TWriter;

class TMTDataFieldEh : public TComponent {
  RTL_CLASS(TMTDataFieldEh, TComponent)
 public:
  explicit TMTDataFieldEh(TComponent* AOwner);
  // Leaves the structure's list when it is still in it.
  ~TMTDataFieldEh() override;

  TMTDataStructEh* DataStruct() const { return FDataStruct; }
  // Joins AValue (appended to its list), leaving the previous structure.
  void SetDataStruct(TMTDataStructEh* AValue);
  // Identifier unique within the structure, given by CreateField.
  Int64 FieldId() const { return FFieldId; }
  // Identity kept across copies of a structure; a new GUID at creation.
  const String& GUID() const { return FGUID; }
  void SetGUID(const String& Value) { FGUID = Value; }
  // The variant type the field's values are held in.
  TVarType VarDataType() const { return FVarDataType; }

  // Position in the structure (-1 without one); SetIndex moves it there.
  int Index() const;
  void SetIndex(int Value);

  const String& FieldName() const { return FFieldName; }
  // Checks the store is inactive and, for a new name, that the structure
  // has no field of that name; the component name becomes a unique
  // identifier made from the name (CreateUniqueName).
  void SetFieldName(const String& Value);
  RTL_PUBLISH(FieldName)

  RTL_PUBLIC_PROPERTY(TAlignment, Alignment, taLeftJustify, Changed())
  RTL_PUBLIC_PROPERTY(bool, AutoIncrement, false, Changed())
  RTL_PUBLIC_PROPERTY(String, DefaultExpression, String(), Changed())
  RTL_PUBLIC_PROPERTY(String, DisplayLabel, String(), Changed())
  RTL_PUBLIC_PROPERTY(String, EditMask, String(), Changed())
  RTL_PUBLIC_PROPERTY(bool, ReadOnly, false, Changed())
  RTL_PUBLIC_PROPERTY(bool, Required, false, Changed())
  RTL_PUBLIC_PROPERTY(bool, Visible, true, Changed())

  // The width set, or GetDefaultWidth() while it is 0 or less.
  int DisplayWidth() const { return FDisplayWidth >= 1 ? FDisplayWidth : GetDefaultWidth(); }
  void SetDisplayWidth(int Value);
  bool IsDisplayWidthStored() const { return FDisplayWidth > 0; }

  int Size() const { return FSize; }
  // Raises "Invalid field size" for a descriptor that cannot size.
  virtual void SetSize(int Value);

  // Defaults of the settings.
  virtual int DefaultSize() const { return 0; }
  virtual TAlignment DefaultAlignment() const { return taLeftJustify; }
  virtual Variant DefValueForDefaultExpression() const { return Variant(); }
  virtual String DefaultDisplayLabel() const { return Name(); }
  virtual int DefaultDisplayWidth() const { return 50; }
  virtual String DefaultEditMask() const { return String(); }
  virtual bool DefaultRequired() const { return false; }
  virtual bool DefaultVisible() const { return true; }
  // Characters shown when no DisplayWidth is set.
  virtual int GetDefaultWidth() const { return 10; }
  // Whether Size means something for this descriptor.
  virtual bool CanDinaSize() const { return false; }
  virtual TFieldType DataType() const { return ftUnknown; }
  // The variant type of DataType() (MTFieldTypeVarType).
  virtual TVarType GetVarDataType() const;
  // Sets the subtype from a dataset field type; the base raises "Can't
  // assign DataType from Field".
  virtual void AssignDataType(TFieldType FieldType);
  // Takes the display settings (and the typed ones) of a dataset field.
  virtual void AssignProps(TField* Field);
  // Gives a dataset field this descriptor's settings.
  virtual void AssignPropsTo(TField* Field);
  // One value of this field in a component stream: binary types as bytes,
  // the others as a variant (Null as an empty value).
  virtual void WriteDataToWriter(TWriter* Writer, const Variant& Value);
  virtual Variant ReadDataFromReader(TReader* Reader);

  // Copies FieldName, Size (when both can size), Alignment,
  // DefaultExpression, DisplayLabel, DisplayWidth, EditMask, Required,
  // Visible and AutoIncrement; typed descriptors add their own settings
  // from a source of their class.
  void Assign(TPersistent* Source) override;

  // A component name made from FieldName: letters, digits and "_" only, the
  // class name in front when that leaves nothing or a leading digit,
  // numbered from 2 until no other descriptor of the structure has it.
  String CreateUniqueName(const String& Value) const;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  // Refers to AParent without joining its list (nothing while loading).
  void SetParentComponent(TComponent* AParent);
  // A descriptor that a component stream creates with a table data store
  // as its owner joins the store's structure.
  void Loading() override;

 protected:
  // Tells the structure that a setting changed.
  void Changed();
  // Recomputes the variant type after the data type changed.
  void UpdateVarDataType() { FVarDataType = GetVarDataType(); }
  // Stores Value as the size without the size check.
  void SetSizeRaw(int Value);

 private:
  friend class TMTDataStructEh;
  void SetFieldIdRaw(Int64 Value) { FFieldId = Value; }
  void LeaveDataStruct();

  TMTDataStructEh* FDataStruct = nullptr;
  int FDisplayWidth = 0;
  Int64 FFieldId = 0;
  String FFieldName;
  String FGUID;
  int FSize = 0;
  TVarType FVarDataType = varError;
};

using TMTDataFieldClassEh = TClass;

// The type description of TAlignment that descriptors publish.
PTypeInfo MTAlignmentTypeInfo();
// The type description of TFieldType (blob descriptors publish BlobType).
PTypeInfo MTFieldTypeTypeInfo();

// Publishes the display settings most typed descriptors share, in the order
// a stream holds them. DefaultAlignment is the class's default alignment.
template <typename C, typename Pub = TPublisher>
void MTPublishDisplaySettings(Pub& P, bool DefaultExpression, bool EditMask) {
  P.template Prop<C>(
       QStringLiteral("Alignment"), [](C* O) { return int(O->Alignment()); },
       [](C* O, int V) { O->SetAlignment(TAlignment(V)); })
      .Type(MTAlignmentTypeInfo())
      .NoDefault()
      .StoredFn([](const TObject* O) {
        const C* c = static_cast<const C*>(O);
        return c->Alignment() != c->DefaultAlignment();
      });
  if (DefaultExpression)
    P.template Prop<C>(QStringLiteral("DefaultExpression"), &C::DefaultExpression, &C::SetDefaultExpression);
  P.template Prop<C>(QStringLiteral("DisplayLabel"), &C::DisplayLabel, &C::SetDisplayLabel);
  P.template Prop<C>(QStringLiteral("DisplayWidth"), &C::DisplayWidth, &C::SetDisplayWidth)
      .Stored(&C::IsDisplayWidthStored);
  if (EditMask) P.template Prop<C>(QStringLiteral("EditMask"), &C::EditMask, &C::SetEditMask);
  P.template Prop<C>(QStringLiteral("Required"), &C::Required, &C::SetRequired).Default(false);
  P.template Prop<C>(QStringLiteral("Visible"), &C::Visible, &C::SetVisible).Default(true);
}
