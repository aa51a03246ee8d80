#pragma once
// TCustomDBImageEh: the picture of a blob field (or, unbound, a picture of
// its own), placed by PicturePlacement, zoomed with the mouse wheel and
// panned by dragging. A popup menu and the clipboard keys cut, copy, paste,
// delete, load and save it; one edit button in the top-right corner opens
// that menu (drop-down style) or the picture editor dialog (ellipsis).
//
//   auto* photo = new TDBImageEh(Form);
//   photo->SetDataSource(PartsSource);
//   photo->SetDataField("photo");             // PNG, JPEG, GIF, BMP or ICO bytes
//   photo->EditButton()->SetVisible(true);
//   photo->EditButton()->SetStyle(ebsEllipsisEh);
//
// A record change shows the new picture (without AutoDisplay the
// placeholder "(" + the field's label + ")" until Enter or a double click).
// Zoom and position hold until a load or "Default Pos (Enter)". A changed
// picture reaches the field when the dataset posts, at once after a file is
// loaded or the picture editor accepted.

#include "controls/BaseControl.h"
#include "controls/DropDownFormCallParams.h"
#include "controls/DynVars.h"
#include "controls/EditButtons.h"
#include "controls/PictureEh.h"
#include "dbcontrols/ControlLabel.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/FieldDataLink.h"
#include "platform/rtl/OwnedPtr.h"

#include <memory>

class TEditButtonsBoxEh;
class TEditButtonControlEh;
class TPopupMenu;

enum TSelectionDrawStyleEh { sdsDefaultEh, sdsClassicEh, sdsFramedEh, sdsThemedEh };
RTL_ENUM_INFO(TSelectionDrawStyleEh, "sdsDefaultEh", "sdsClassicEh", "sdsFramedEh", "sdsThemedEh")

class TCustomDBImageEh : public TCustomControlEh, public IControlLabelOwnerEh, public IEditPlumbingOwnerEh {
  RTL_CLASS(TCustomDBImageEh, TCustomControlEh)
 public:
  explicit TCustomDBImageEh(TComponent* AOwner);
  ~TCustomDBImageEh() override;

  bool AutoDisplay() const { return FAutoDisplay; }
  void SetAutoDisplay(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TDataSource* DataSource() const { return FDataLink->DataSource(); }
  void SetDataSource(TDataSource* Value);
  const String& DataField() const { return FDataLink->FieldName(); }
  void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
  TField* Field() const { return FDataLink->Field(); }
  TFieldDataLinkEh* DataLink() const { return FDataLink.get(); }
  bool ReadOnly() const { return FDataLink->ReadOnly(); }
  void SetReadOnly(bool Value) { FDataLink->SetReadOnly(Value); }
  TDynVarsEh* DynProps() const { return FDynProps.get(); }
  void SetDynProps(TDynVarsEh* Value) { FDynProps->Assign(Value); }
  TEditButtonEh* EditButton() const { return FEditButton.get(); }
  void SetEditButton(TEditButtonEh* Value) { FEditButton->Assign(Value); }
  TEditButtonControlEh* EditButtonControl() const;
  TControlLabelEh* ControlLabel() const { return FPlumbing ? FPlumbing->ControlLabel() : nullptr; }
  TEditButtonsBoxEh* ButtonsBox() const { return FPlumbing ? FPlumbing->ButtonsBox() : nullptr; }
  TControlLabelLocationEh* ControlLabelLocation() const { return FPlumbing->ControlLabelLocation(); }
  void SetControlLabelLocation(TControlLabelLocationEh* Value);
  TPictureEh* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
  TImagePlacementEh PicturePlacement() const { return FPicturePlacement; }
  void SetPicturePlacement(TImagePlacementEh Value);
  TSelectionDrawStyleEh SelectionDrawStyle() const { return FSelectionDrawStyle; }
  void SetSelectionDrawStyle(TSelectionDrawStyleEh Value);
  int Zoom() const { return FZoom; }
  // Below 0 counts as 0.
  void SetZoom(int Value);
  bool ZoomAllowed() const { return FZoomAllowed; }
  void SetZoomAllowed(bool Value) { FZoomAllowed = Value; }
  bool ZoomIsTemporary() const { return FZoomIsTemporary; }
  TPoint ImagePos() const { return FImagePos; }
  bool PictureLoaded() const { return FPictureLoaded; }
  virtual bool DataIndepended() const { return FDataLink->DataIndepended(); }
  bool IsPictureStored() const { return DataIndepended(); }

  // Not read-only and the link may change the data.
  bool CanModify() const;
  virtual bool ButtonEnabled() const;
  // Reads the picture of the field (unless loaded already).
  virtual void LoadPicture();
  virtual void CopyToClipboard();
  virtual void CutToClipboard();
  virtual void PasteFromClipboard();
  virtual void TemporaryZoomTo(int ZoomPercent);
  virtual void TemporaryMoveImageTo(TPoint Pos);
  void ResetZoom() { SetZoom(100); }
  void ResetPos();
  // The popup menu: the assigned one, else the built-in one, made afresh.
  TPopupMenu* GetPopupMenu();
  virtual TPopupMenu* GetSystemPopupMenu();
  // The rectangle the picture is painted into.
  TRect PictureDestRect() const;
  // The left and top edges kept, the size scaled by ZoomPercent / 100.
  virtual TRect ScaleRect(const TRect& ARect, int ZoomPercent) const;
  virtual TSelectionDrawStyleEh ActualSelectionDrawStyle() const;

  // The menu's commands.
  virtual void MenuItemCut(TObject*) { CutToClipboard(); }
  virtual void MenuItemCopy(TObject*) { CopyToClipboard(); }
  virtual void MenuItemPaste(TObject*) { PasteFromClipboard(); }
  virtual void MenuItemDelete(TObject*);
  virtual void MenuItemDefaultZoom(TObject*);
  virtual void MenuItemLoad(TObject*);
  virtual void MenuItemSave(TObject*);
  // The ellipsis button's action: the picture editor on a copy of the
  // picture, written back when accepted.
  void EditPictureInDialog(bool& Handled);
  virtual void DropDown();
  virtual void CloseUp(bool Accept);

  RTL_EVENT(TButtonClickEventEh, OnButtonClick)
  RTL_EVENT(TButtonDownEventEh, OnButtonDown)
  TEditControlShowDropDownFormEventEh OnOpenDropDownForm;
  TEditControlCloseDropDownFormEventEh OnCloseDropDownForm;

  // IControlLabelOwnerEh
  String GetControlLabelCaption() override;
  int GetControlTextBaseLine() override;
  void AdjustLabelBounds() override;
  void LabelSpacingChanged() override;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void SetName(const String& NewName) override;

 protected:
  virtual TEditButtonEh* CreateEditButton();
  void CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) override;
  void EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) override;
  void EditButtonClick(TObject* Sender) override;
  void EditButtonMouseMove(TObject*, TShiftState, int, int) override {}
  void EditButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept, TCustomForm* DropDownForm,
                             TDynVarsEh* DynParams) override;
  virtual void FormPopupMenu(TPopupMenu* Menu);

  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void DoContextPopup(TPoint MousePos, bool& Handled) override;
  void WndProc(TMessage& Message) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;

 private:
  void DataChange();
  void UpdateData();
  void PictureChanged();
  void EditButtonChanged();
  void UpdateEditButtonControlList();
  void UpdateEditButtonControlsState();
  String PlaceholderText() const;

  TOwnedPtr<TFieldDataLinkEh> FDataLink;
  TOwnedPtr<TPictureEh> FPicture;
  TOwnedPtr<TDynVarsEh> FDynProps;
  TOwnedPtr<TEditButtonEh> FEditButton;
  // The label, the button box and the drop-down form's parameters.
  TOwnedPtr<TEditPlumbingEh> FPlumbing;
  TPopupMenu* FSystemPopupMenu = nullptr;
  TDataSource* FInternalDataSourceRef = nullptr;
  TBorderStyle FBorderStyle = bsSingle;
  TImagePlacementEh FPicturePlacement = ipReduceFitEh;
  TSelectionDrawStyleEh FSelectionDrawStyle = sdsDefaultEh;
  int FZoom = 100;
  TPoint FImageMouseDownPos;
  TPoint FMouseDownPos;
  TPoint FImagePos;
  bool FAutoDisplay = true;
  bool FPictureLoaded = false;
  bool FZoomAllowed = true;
  bool FZoomIsTemporary = false;
  bool FNoClickCloseUp = false;
  bool FDragging = false;
};

// The image with its settings published; the picture is stored with the
// form only while the image is not bound to a field.
class TDBImageEh : public TCustomDBImageEh {
  RTL_CLASS(TDBImageEh, TCustomDBImageEh)
 public:
  explicit TDBImageEh(TComponent* AOwner) : TCustomDBImageEh(AOwner) {}

  RTL_PUBLISH(AutoDisplay, .Default(true))
  RTL_PUBLISH(BorderStyle, .Default(bsSingle))
  RTL_PUBLISH(ControlLabelLocation)
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(EditButton)
  RTL_PUBLISH(Picture, .Stored(&TDBImageEh::IsPictureStored))
  RTL_PUBLISH(PicturePlacement, .Default(ipReduceFitEh))
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(SelectionDrawStyle, .Default(sdsDefaultEh))
};

// Fills the image's built-in menu ("Cut", "Copy", "Paste", "Delete", "-",
// "Load...", "Save...", "-", "Default Pos (Enter)"), each item shown only
// when it can act. Set when the program starts.
using TDBImageEhFormPopupMenuProc = std::function<void(TCustomDBImageEh* Image, TPopupMenu* PopupMenu)>;
extern TDBImageEhFormPopupMenuProc DBImageEhFormPopupMenuProc;
void DefaultFormDBImageEhPopupMenu(TCustomDBImageEh* Image, TPopupMenu* PopupMenu);
// The default action of the image's button: a drop-down button pressed pops
// the menu up below it; an ellipsis button clicked opens the picture editor.
extern TEditButtonDefaultActionProcEh DBImageEhEditButtonDefaultActionProc;
void DefaultDBImageEhEditButtonDefaultAction(TControl* EditControl, TEditButtonEh* EditButton,
                                             TEditButtonControlEh* EditButtonControl, bool IsMouseDown, bool& Handled);
