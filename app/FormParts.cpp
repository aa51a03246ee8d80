#include "app/FormParts.h"

#include "app/DataModule.h"
#include "dbcontrols/DBEditEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/rtl/RtlConsts.h"

TField* AddField(TDataSet* DataSet, const char* Name, TFieldType Type, int Size, bool ReadOnly) {
  TField* f = CreateFieldForType(Type, DataSet);
  f->SetFieldName(QString::fromLatin1(Name));
  if (Size > 0) f->SetSize(Size);
  if (ReadOnly) f->SetReadOnly(true);
  f->SetDataSet(DataSet);
  return f;
}

void AddFields(TDataSet* DataSet, std::initializer_list<TFieldSpec> Specs) {
  for (const TFieldSpec& s : Specs) {
    TField* f = AddField(DataSet, s.Name, s.Type, s.Size, s.ReadOnly);
    if (s.Money)
      if (auto* money = dynamic_cast<TFloatField*>(f)) money->SetCurrency(true);
  }
}

void AddOrderFields(TDataSet* DataSet) {
  AddFields(DataSet, {{"id", ftAutoInc},
                      {"date", ftDateTime},
                      {"brand_id", ftInteger},
                      {"devtype_id", ftInteger},
                      {"status", ftWideString, 50},
                      {"client_id", ftInteger},
                      {"model", ftWideString, 150},
                      {"serial", ftWideString, 150},
                      {"user_id", ftInteger},
                      {"date_end", ftDateTime},
                      {"defect", ftWideMemo},
                      {"comment", ftWideMemo},
                      {"warranty", ftInteger}});
}

void PlaceLabeledEdit(TCustomDBEditEh* Edit, TWinControl* Parent, const char* Name, TDataSource* Source,
                      const char* Field, const char* Caption, TLabelPositionEh Position, int Spacing) {
  Edit->SetName(QString::fromLatin1(Name));
  Edit->SetParent(Parent);
  Edit->SetDataSource(Source);
  Edit->SetDataField(QString::fromLatin1(Field));
  Edit->ControlLabel()->SetCaption(RtlMsg(Caption));
  Edit->ControlLabel()->SetVisible(true);
  Edit->ControlLabelLocation()->SetPosition(Position);
  Edit->ControlLabelLocation()->SetSpacing(Spacing);
}

void AddQuantityField(TDataSet* DataSet, const char* Name, int Precision) {
  static_cast<TBCDField*>(AddField(DataSet, Name, ftBCD, 0, true))->SetPrecision(Precision);
}

TADOQuery* NewQuery(TComponent* Owner, const char* Name, const char* Sql) {
  auto* q = new TADOQuery(Owner);
  q->SetName(QString::fromLatin1(Name));
  q->SetConnection(DM->Conn);
  if (Sql) q->SQL()->SetText(QString::fromUtf8(Sql));
  return q;
}

TDataSource* NewSource(TComponent* Owner, const char* Name, TDataSet* DataSet) {
  auto* s = new TDataSource(Owner);
  s->SetName(QString::fromLatin1(Name));
  s->SetDataSet(DataSet);
  return s;
}

bool Editing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }
