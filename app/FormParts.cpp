/*
 * Holds the shared groundwork of the data module and the record dialogs: creating fields, queries
 * and data sources, loading statement texts, and guarding a dialog's Ok button. Fields are created
 * from short specifications before a dataset is opened. GuardRecordDialog ties the dialog part
 * together: it names the fields after the labels beside their edits, sets the focus on show, and
 * keeps the dialog open while a typed value is refused. NewQuery takes its connection from the
 * global DM, so the data module must exist before it is called.
 */
#include "app/FormParts.h"

#include "app/DataModule.h"
#include "app/sql/Statements.h"
#include "dbcontrols/DBEditEh.h"
#include "gridtools/DBLookupComboboxEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/DataLink.h"
#include "platform/data/Field.h"
#include "platform/data/NumericFields.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/dbstd/DBMemo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Label.h"

// The field is created with the dataset as its owner and attached to it last, once its name, size
// and read-only flag are set. A size of 0 leaves the type's own default.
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
    // The money mark works on float fields only; on a field of another class it is ignored.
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

// With a minimum of 1, zero and negative quantities are out of range. A dataset without a quantity
// field, or with one that is not an integer field, is left as it is.
void RequirePositiveQuantity(TDataSet* DataSet) {
  if (auto* q = dynamic_cast<TIntegerField*>(DataSet->FindField(QStringLiteral("quantity")))) q->SetMinValue(1);
}

void AddQuantityField(TDataSet* DataSet, const char* Name, int Precision) {
  // The cast is unchecked and relies on CreateFieldForType making a TBCDField for ftBCD. The field
  // is read-only.
  static_cast<TBCDField*>(AddField(DataSet, Name, ftBCD, 0, true))->SetPrecision(Precision);
}

TADOQuery* NewQuery(TComponent* Owner, const char* Name, const char* Statement) {
  auto* q = new TADOQuery(Owner);
  q->SetName(QString::fromLatin1(Name));
  q->SetConnection(DM->Conn);
  if (Statement) SetStatement(q, Statement);
  return q;
}

// The text is added line by line, one entry per statement line, because the filter and sort lines
// of the orders list are found by their line number.
void SetStatement(TADOQuery* Query, const char* Name) {
  const QStringList lines = StatementLines(Name);
  Query->SQL()->Clear();
  for (const String& line : lines) Query->SQL()->Add(line);
}

// Set the statement first: the parameter is looked up by its name in the query as it stands.
void SetParam(TADOQuery* Query, const char* Name, const Variant& Value) {
  Query->Parameters().ParamByName(QString::fromLatin1(Name))->SetValue(Value);
}

TDataSource* NewSource(TComponent* Owner, const char* Name, TDataSet* DataSet) {
  auto* s = new TDataSource(Owner);
  s->SetName(QString::fromLatin1(Name));
  s->SetDataSet(DataSet);
  return s;
}

// Cuts the milliseconds off and does not round: 14:05:09.730 becomes 14:05:09.000. The clock is
// read once, so the parts belong to the same moment.
TDateTime NowToTheSecond() {
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(Now(), y, m, d, h, n, s, ms);
  return EncodeDateTime(y, m, d, h, n, s, 0);
}

bool Editing(TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

namespace {

// Collects the controls at every depth, a container before its contents; Parent itself is not
// included.
void AllWinControls(TWinControl* Parent, std::vector<TWinControl*>& Out) {
  for (int i = 0; i < Parent->ControlCount(); ++i)
    if (auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i))) {
      Out.push_back(w);
      AllWinControls(w, Out);
    }
}

// A label is no window control and holds no children, so the walk descends through the window
// controls beside it.
void AllLabels(TWinControl* Parent, std::vector<TLabel*>& Out) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    if (auto* l = dynamic_cast<TLabel*>(Parent->Controls(i))) Out.push_back(l);
    if (auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i))) AllLabels(w, Out);
  }
}

void LabelField(TField* Field, String Caption) {
  // Only a field whose display label still equals its name is changed, so a label given earlier
  // stays, and of several edits on one field the first with a usable caption wins.
  if (!Field || Field->DisplayLabel() != Field->FieldName()) return;
  Caption = Caption.trimmed();
  // Drops the shortcut mark and the closing colons: "&Phone:" becomes "Phone". A caption with
  // nothing left is not used.
  Caption.remove(QLatin1Char('&'));
  while (Caption.endsWith(QLatin1Char(':'))) Caption.chop(1);
  if (!Caption.isEmpty()) Field->SetDisplayLabel(Caption);
}

}  // namespace

void LabelFieldsByTheirEdits(TForm* Form) {
  std::vector<TWinControl*> controls;
  AllWinControls(Form, controls);
  std::vector<TLabel*> labels;
  AllLabels(Form, labels);
  // The field by its data source and name: the dataset may be closed (the
  // labels are given before the dialog's first use).
  auto fieldOf = [](TDataSource* Source, const String& Name) -> TField* {
    return Source && Source->DataSet() && !Name.isEmpty() ? Source->DataSet()->FindField(Name) : nullptr;
  };
  for (TWinControl* c : controls) {
    TField* field = nullptr;
    // The branches end at the first class that fits, so the order of the tests decides for a
    // control that fits more than one.
    if (auto* lookup = dynamic_cast<TCustomDBLookupComboboxEh*>(c))
      field = fieldOf(lookup->DataSource(), lookup->DataField());
    else if (auto* eh = dynamic_cast<TCustomDBEditEh*>(c))
      field = fieldOf(eh->DataSource(), eh->DataField());
    else if (auto* e = dynamic_cast<TDBEdit*>(c))
      field = fieldOf(e->DataSource(), e->DataField());
    else if (auto* m = dynamic_cast<TDBMemo*>(c))
      field = fieldOf(m->DataSource(), m->DataField());
    if (!field) continue;
    // An edit's own visible label takes precedence; separate labels are not searched after it.
    if (auto* eh = dynamic_cast<TCustomDBEditEh*>(c); eh && eh->ControlLabel() && eh->ControlLabel()->Visible()) {
      LabelField(field, eh->ControlLabel()->Caption());
      continue;
    }
    // Otherwise the label is the one whose FocusControl is this control; mere closeness on the
    // form does not count.
    for (TLabel* l : labels)
      if (l->FocusControl() == c) LabelField(field, l->Caption());
  }
}

// Call this after the edits, the button btnOk and the dialog's own handlers are set. The existing
// OnShow and OnClick are captured and run first; a handler assigned later would replace the guard.
void GuardRecordDialog(TForm* Dialog, TDataSource* Source, TWinControl* First) {
  Dialog->OnShow = [Dialog, First, shown = Dialog->OnShow](TObject* Sender) {
    if (shown) shown(Sender);
    // The first field, whatever had the focus when the dialog last closed.
    TWinControl* first = First ? First : Dialog->FindNextControl(nullptr, true, true, false);
    if (first && first->Enabled() && first->Visible()) Dialog->SetActiveControl(first);
  };
  LabelFieldsByTheirEdits(Dialog);
  // "Ok" (its click sets the modal result, then runs OnClick) takes the
  // result back while a value is refused.
  auto* ok = dynamic_cast<TButton*>(Dialog->FindComponent(QStringLiteral("btnOk")));
  // Without a button of that name the dialog still gets its focus rule and field names, but no
  // check on Ok.
  if (!ok) return;
  ok->OnClick = [Dialog, Source, clicked = ok->OnClick](TObject* Sender) {
    if (clicked) clicked(Sender);
    // The earlier handler may have withdrawn the result already; then there is nothing left to
    // check.
    if (Dialog->ModalResult() != mrOk) return;
    // A value whose refusal the user was just told of (the click on "Ok"
    // took the focus from its edit) is not reported a second time.
    std::vector<TWinControl*> controls;
    // Gathered at each click, so controls added after the guard was set are checked too.
    AllWinControls(Dialog, controls);
    for (TWinControl* c : controls)
      if (auto* eh = dynamic_cast<TCustomDBEditEh*>(c); eh && eh->ValueRefusedOnExit()) {
        // Clearing the result keeps the modal dialog open, and the focus goes back to the refused
        // edit.
        Dialog->SetModalResult(mrNone);
        if (eh->CanFocus()) eh->SetFocus();
        return;
      }
    TDataSet* record = Source->DataSet();
    // With no dataset, or a record not being edited or inserted, there is no pending value to take
    // over and Ok goes through.
    if (!record || !Editing(record)) return;
    try {
      // Moves what is still only typed in the bound controls into the record, so a refusal appears
      // while the dialog is open. Posting is left to the caller.
      record->UpdateRecord();
    } catch (const Exception& e) {
      // The value stays where it was typed, for the user to mend.
      Dialog->SetModalResult(mrNone);
      Application->ShowException(e);
      // The focus is set again after the message, unless the active control is the clicked button
      // itself.
      if (TWinControl* c = Dialog->ActiveControl(); c && c != Sender && c->CanFocus()) c->SetFocus();
    }
  };
}
