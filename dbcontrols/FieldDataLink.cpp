/*
 * Keeps the list of fields an edit control shows, rebuilt in UpdateField, and moves values both
 * ways: RecordChanged has the control show the data, UpdateData asks it for a pending change.
 * RecordChanged reads FModified and FEditing to decide whether typed text stays, and
 * EditingChanged forgets the change when the editing state flips. An unbound link takes its own
 * branch in each writing method and leaves the dataset alone.
 */
#include "dbcontrols/FieldDataLink.h"

#include "controls/ValueFunctions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinControl.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

String VarToStrEh(const Variant& V) {
  if (VarIsArray(V)) return String();
  try {
    return VarToStr(V);
  } catch (const Exception&) {
    return String();
  }
}

TFieldDataLinkEh::TFieldDataLinkEh() { SetVisualControl(true); }

bool TFieldDataLinkEh::Active() const { return FDataIndepended || (TDataLink::Active() && !FFields.empty()); }

bool TFieldDataLinkEh::CanModify() const {
  if (FDataIndepended) return true;
  return Field() && Field()->CanModify();
}

bool TFieldDataLinkEh::DataSetActive() const {
  TDataSource* ds = DataSource();
  return ds && ds->DataSet() && ds->DataSet()->Active();
}

TField* TFieldDataLinkEh::GetFieldsField(int Index) const {
  return Index >= 0 && Index < int(FFields.size()) ? FFields[size_t(Index)] : nullptr;
}

bool TFieldDataLinkEh::IsBound(const TField* Field) const {
  return std::find(FFields.begin(), FFields.end(), Field) != FFields.end();
}

bool TFieldDataLinkEh::IsDataIndepended() const { return !DataSource() && FFieldName.isEmpty(); }

void TFieldDataLinkEh::UpdateDataIndepended() {
  const bool value = IsDataIndepended();
  if (value == FDataIndepended) return;
  FDataIndepended = value;
  FDataIndependentValue = Null();
  LayoutChanged();
  if (FDataIndepended) RecordChanged(nullptr);
}

void TFieldDataLinkEh::SetDataSource(TDataSource* Value) {
  if (Value == DataSource()) return;
  TDataLink::SetDataSource(Value);
  UpdateDataIndepended();
}

void TFieldDataLinkEh::SetFieldName(const String& Value) {
  if (Value == FFieldName) return;
  FFieldName = Value;
  // Cleared first: RecordChanged, reached through UpdateField, does not reload a control with a
  // pending change while the link is editing, so text typed for the old field would stay on show
  // for the new one.
  FModified = false;
  UpdateField();
  UpdateDataIndepended();
}

void TFieldDataLinkEh::UpdateField() {
  TFieldsArrEh list;
  if (TDataLink::Active() && !FFieldName.isEmpty()) {
    TDataSet* ds = DataSet();
    if (FMultiFields) {
      if (FControl)
        GetFieldsProperty(&list, ds, FControl, FFieldName);
      else
        ds->GetFieldList(list, FFieldName);
    } else {
      list.push_back(FControl ? GetFieldProperty(ds, FControl, FFieldName) : ds->FieldByName(FFieldName));
    }
  }
  // The list is filled aside and moved in last, so a name that raises leaves the previous one in
  // place.
  FFields = std::move(list);
  // Before RecordChanged, which reads the FEditing set here; after the move, because CanModify
  // asks the new first field.
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLinkEh::Edit() {
  if (FDataIndepended) {
    if (!FEditing && !ReadOnly()) {
      FEditing = true;
      FModified = false;
      if (OnEditingChange) OnEditingChange(this);
    }
  } else if (CanModify()) {
    // FEditing is not set here but by EditingChanged, when the dataset enters edit mode.
    TDataLink::Edit();
  }
  return FEditing;
}

void TFieldDataLinkEh::SetText(const String& Text) {
  if (FDataIndepended) {
    FDataIndependentValue = Text;
    RecordChanged(nullptr);
    return;
  }
  TField* f = Field();
  if (!f) return;
  if (f->DataType() == ftMemo || f->DataType() == ftWideMemo)
    f->SetAsString(Text);
  else
    f->SetText(Text);
}

void TFieldDataLinkEh::SetValue(const Variant& Value) {
  if (FDataIndepended) {
    FDataIndependentValue = Value;
    RecordChanged(nullptr);
    return;
  }
  if (FFields.size() > 1) {
    if (VarEquals(Value, Null())) {
      for (TField* f : FFields) f->SetAsVariant(Null());
      return;
    }
    // An array too short for the fields is refused before any field changes.
    const int low = VarArrayLowBound(Value, 1);
    // The lower bound need not be 0: for two fields, bounds 1 to 2 give 2 - 1 + 1 = 2 and pass,
    // elements 1 and 2 going to fields 0 and 1; bounds 0 to 0 give 1 and raise. Extra elements are
    // ignored.
    if (VarArrayHighBound(Value, 1) - low + 1 < int(FFields.size())) VariantErrors::BadIndex();
    for (size_t i = 0; i < FFields.size(); ++i) FFields[i]->SetAsVariant(VarArrayGet(Value, {low + int(i)}));
    return;
  }
  if (TField* f = Field()) f->SetAsVariant(Value);
}

void TFieldDataLinkEh::ActiveChanged() {
  UpdateField();
  if (OnActiveChange) OnActiveChange(this);
}

void TFieldDataLinkEh::LayoutChanged() { UpdateField(); }

void TFieldDataLinkEh::EditingChanged() {
  const bool value = TDataLink::Editing() && CanModify();
  if (value == FEditing) return;
  FEditing = value;
  FModified = false;
  if (OnEditingChange) OnEditingChange(this);
}

void TFieldDataLinkEh::RecordChanged(TField* Field) {
  if (Field && !IsBound(Field)) return;
  // The whole record shown again while the control holds a change of it:
  // the dataset is still editing, so this is the same record (leaving it
  // ends the edit, which forgets the change first). What was typed stays.
  if (!Field && FModified && FEditing && !FDataIndepended) return;
  if (OnDataChange) OnDataChange(this);
  // Cleared after the handler, so a control that calls Modified() while it loads the data is not
  // left with a pending change.
  FModified = false;
}

void TFieldDataLinkEh::UpdateData() {
  if (FDataIndepended) {
    if (FModified && OnUpdateData) OnUpdateData(this);
    FEditing = false;
    FModified = false;
    return;
  }
  if (!FModified) return;
  if (Field() && OnUpdateData) OnUpdateData(this);
  // Reached only when the handler returns: if it raises, the change stays pending and the next
  // UpdateData asks again.
  FModified = false;
}

void TFieldDataLinkEh::FocusControl(TField*& Field) {
  if (!Field || !IsBound(Field)) return;
  auto* c = dynamic_cast<TWinControl*>(FControl);
  if (!c || !c->CanFocus()) return;
  // Nulling the caller's reference marks the request as taken: another link given it returns at
  // its first test.
  Field = nullptr;
  c->SetFocus();
}

void TFieldDataLinkEh::DataEvent(TDataEvent Event, NativeInt Info) {
  TDataLink::DataEvent(Event, Info);
  if (Event != deDisabledStateChange) return;
  // Emptying the list calls no event here, unlike UpdateField, which reloads the control.
  if (Info != 0)
    UpdateField();
  else
    FFields.clear();
}

void UpdateRecordOnExitEh(TDataLink* Link, TWinControl* Control) {
  // Armed before UpdateRecord and released after it, so the refocus is queued only when an error
  // is raised. With the widget as its context, the timer does not fire once the widget is
  // destroyed.
  auto keep = ScopeExit([Control] {
    if (QWidget* w = Control->Widget())
      QTimer::singleShot(0, w, [Control] {
        if (Control->CanFocus() && !Control->Focused()) Control->SetFocus();
      });
  });
  Link->UpdateRecord();
  keep.Release();
}

RTL_CLASS_IMPL(TFieldDataLinkEh)
