#pragma once
// What the data-aware controls of this library share: a control bound to one
// field of a data source through a TFieldDataLink it owns.
//
//   class TDBText : public TFieldDataControl<TCustomLabel> {
//     RTL_CLASS(TDBText, TCustomLabel)
//     ...
//     RTL_PUBLISH(DataField)
//     RTL_PUBLISH(DataSource)
//    protected:
//     void DataChange() override;   // show the field's value
//   };
//
// TFieldDataControl<Base> owns the link (DataLink()), answers DataSource,
// DataField and Field, forgets a data source that is freed, and lets the link
// go before the control does. A windowed control takes the focus when the
// dataset asks the field's control for it. DataChange is called whenever the
// field's value or the record changes.
//
// TFieldEditControl<Base> is the part the editing controls (the edit and the
// memo) share, over a base with ReadOnly, Modified, EditCanModify, Change and
// SelectAll:
// - ReadOnly is the link's; the base control is writable only while the link
//   may change the field (typing first puts the dataset into edit mode, see
//   EditCanModify);
// - a change of the text made by the user puts the dataset into edit mode and
//   marks the link modified; the text put in from the field (ShowField) does
//   not;
// - Delete and Shift+Insert start editing before they change anything, and Esc
//   puts the field's value back while the user has changed it;
// - the link asks UpdateData to write the value into the field.
// These are class templates so that each control keeps the class it derives
// from in the class library (the edit is a masked edit, the text a label).

#include "platform/dbstd/FieldDataLink.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Controls.h"

#include <memory>
#include <type_traits>

template <typename TBase>
class TFieldDataControl : public TBase {
 public:
  explicit TFieldDataControl(TComponent* AOwner) : TBase(AOwner), FDataLink(std::make_unique<TFieldDataLink>()) {
    FDataLink->SetControl(this);
    FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
    if constexpr (std::is_base_of_v<TWinControl, TBase>) {
      FDataLink->FocusControlProc = [this] {
        if (!this->CanFocus()) return false;
        this->SetFocus();
        return true;
      };
    }
  }
  ~TFieldDataControl() override {
    this->Destroying();
    FDataLink->OnDataChange = nullptr;
    FDataLink->OnEditingChange = nullptr;
    FDataLink->OnUpdateData = nullptr;
    FDataLink->SetDataSource(nullptr);
  }

  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value) {
    if (TDataSource* old = FDataLink->DataSource()) old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
  }
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLink* DataLink() const { return FDataLink.get(); }

 protected:
  // The field's value (or the record) changed: show it.
  virtual void DataChange() = 0;

  void Notification(TComponent* AComponent, TOperation Operation) override {
    TBase::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataLink && AComponent == FDataLink->DataSource()) FDataLink->SetDataSource(nullptr);
  }

 private:
  TOwnedPtr<TFieldDataLink> FDataLink;
};

template <typename TBase>
class TFieldEditControl : public TFieldDataControl<TBase> {
  using TInherited = TFieldDataControl<TBase>;

 public:
  explicit TFieldEditControl(TComponent* AOwner) : TInherited(AOwner) {
    this->DataLink()->OnEditingChange = [this](TObject*) { EditingChange(); };
    this->DataLink()->OnUpdateData = [this](TObject*) { UpdateData(); };
    TBase::SetReadOnly(true);
  }

  // The link's read-only state (the control's own typing rules follow it).
  bool ReadOnly() const { return this->DataLink()->ReadOnly(); }
  void SetReadOnly(bool Value) {
    this->DataLink()->SetReadOnly(Value);
    EditingChange();
  }

 protected:
  // Puts the field's value (nullptr: no field) into the control.
  virtual void ShowField(TField* Field) = 0;
  // Writes the control's value into the field.
  virtual void UpdateData() = 0;
  // After Esc put the field's value back.
  virtual void ValueReset() {}

  void DataChange() override {
    TValueRestorer showing(FShowing, true);
    EditingChange();
    ShowField(this->Field());
    this->SetModified(false);
  }
  bool EditCanModify() override { return this->DataLink()->Edit(); }
  void Change() override {
    if (!FShowing && this->DataLink()->Edit()) this->DataLink()->Modified();
    TBase::Change();
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    // Delete and Shift+Insert change the text: edit mode first.
    if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !this->DataLink()->Edit()) Key = 0;
    if (Key) TBase::KeyDown(Key, Shift);
  }
  void KeyPress(QChar& Key) override {
    if (Key.unicode() == 27 && this->DataLink()->IsModified()) {
      this->DataLink()->Reset();
      ValueReset();
      Key = QChar();
      return;
    }
    TBase::KeyPress(Key);
  }
  // True while the field's value is being put in.
  bool ShowingField() const { return FShowing; }

 private:
  // The widget takes typing only while the link may edit; typing starts
  // editing (EditCanModify), so the editor stays writable when it may edit.
  void EditingChange() { TBase::SetReadOnly(!this->DataLink()->CanModify()); }

  bool FShowing = false;
};
