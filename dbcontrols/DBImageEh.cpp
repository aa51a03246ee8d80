/*
 * Shows a picture held in a data field, or one of its own, lets the user copy, paste, load, save,
 * zoom and drag it, and runs one edit button over it. A new record reaches DataChange, which drops
 * the old picture and, with automatic display, has LoadPicture read the field; changes by the user
 * go through PictureChanged to the data link, and UpdateData writes the bytes back. FPictureLoaded
 * ties these together: it tells a load from an edit, and picture from placeholder when painting.
 * Button, drop-down form and label work is handed to FPlumbing, which exists only between the end
 * of construction and the start of destruction.
 */
#include "dbcontrols/DBImageEh.h"

#include "controls/ColorFunctions.h"
#include "controls/EditButtonControl.h"
#include "controls/GraphicProviders.h"
#include "dbcontrols/EditButtonsBox.h"
#include "dbcontrols/PictureEditorDialog.h"
#include "platform/data/BlobFields.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RasterImages.h"
#include "platform/ui/Themes.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/PopupMenu.h"

#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

// Both hooks can be replaced by the program, and their callers test them for nullptr: without the
// first the built-in menu stays empty, without the second the button has no default action.
TDBImageEhFormPopupMenuProc DBImageEhFormPopupMenuProc = DefaultFormDBImageEhPopupMenu;
TEditButtonDefaultActionProcEh DBImageEhEditButtonDefaultActionProc = DefaultDBImageEhEditButtonDefaultAction;

namespace {

// A graphic that is present but empty counts as no picture, so saving, copying and UpdateData
// treat it like a missing one.
bool HasGraphic(const TPicture* P) { return P->Graphic() && !P->Graphic()->Empty(); }

// The menu is the item's owner as well as its parent, so the returned pointer needs no freeing by
// the caller.
TMenuItem* AddItem(TPopupMenu* Menu, const String& Caption, bool Visible, TNotifyEvent OnClick) {
  auto* item = new TMenuItem(Menu);
  item->SetCaption(Caption);
  item->SetVisible(Visible);
  item->OnClick = std::move(OnClick);
  Menu->Items()->Add(item);
  return item;
}

}  // namespace

// Visibility is settled while the menu is being filled, from the state of that moment, so the menu
// has to be formed again before each showing. Copy stays visible without a picture, where
// CopyToClipboard then does nothing.
void DefaultFormDBImageEhPopupMenu(TCustomDBImageEh* Image, TPopupMenu* PopupMenu) {
  const bool modify = Image->CanModify();
  AddItem(PopupMenu, "Cut", modify, [Image](TObject* S) { Image->MenuItemCut(S); });
  AddItem(PopupMenu, "Copy", true, [Image](TObject* S) { Image->MenuItemCopy(S); });
  AddItem(PopupMenu, "Paste", modify && Clipboard()->HasFormat(CF_BITMAP),
          [Image](TObject* S) { Image->MenuItemPaste(S); });
  AddItem(PopupMenu, "Delete", modify, [Image](TObject* S) { Image->MenuItemDelete(S); });
  AddItem(PopupMenu, "-", true, nullptr);
  AddItem(PopupMenu, "Load...", modify, [Image](TObject* S) { Image->MenuItemLoad(S); });
  AddItem(PopupMenu, "Save...", HasGraphic(Image->Picture()), [Image](TObject* S) { Image->MenuItemSave(S); });
  AddItem(PopupMenu, "-", true, nullptr);
  AddItem(PopupMenu, "Default Pos (Enter)", true, [Image](TObject* S) { Image->MenuItemDefaultZoom(S); });
}

// Called twice for one use of the button, at the press and at the click, and the style picks which
// call acts: a menu opens on the press, the picture editor on the click. Handled is left as it was
// when nothing is done.
void DefaultDBImageEhEditButtonDefaultAction(TControl* EditControl, TEditButtonEh* EditButton,
                                             TEditButtonControlEh* EditButtonControl, bool IsMouseDown, bool& Handled) {
  auto* image = dynamic_cast<TCustomDBImageEh*>(EditControl);
  if (!image || !EditButton) return;
  const TEditButtonStyleEh style = EditButton->Style();
  if ((style == ebsDropDownEh || style == ebsAltDropDownEh) && IsMouseDown && EditButtonControl) {
    TPopupMenu* menu = EditButton->DropdownMenu();
    // The button's own menu comes first; the image's menu stands in only when the button has no
    // action either, since an action is then what the button is for.
    if (!menu && !EditButton->Action()) menu = image->GetPopupMenu();
    if (!menu) return;
    DropDownEditButtonMenu(menu, EditButtonControl, image);
    Handled = true;
  } else if (style == ebsEllipsisEh && !IsMouseDown) {
    image->EditPictureInDialog(Handled);
  }
}

// ---- construction ------------------------------------------------------------------------------------

TCustomDBImageEh::TCustomDBImageEh(TComponent* AOwner) : TCustomControlEh(AOwner) {
  // The bounds are set before FPlumbing is made, so SetBounds runs here with a null FPlumbing;
  // this is one reason for the null tests in the overrides below. The handlers are attached last
  // to each part, and all of them capture this, which the destructor must undo.
  SetControlStyle(ControlStyle() + csCaptureMouse + csOpaque + csReplicatable);
  SetBounds(Left(), Top(), 100, 100);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FPicture = std::make_unique<TPictureEh>();
  FPicture->OnChange = [this](TObject*) { PictureChanged(); };
  FDataLink = std::make_unique<TFieldDataLinkEh>();
  FDataLink->SetControl(this);
  FDataLink->OnDataChange = [this](TObject*) { DataChange(); };
  FDataLink->OnUpdateData = [this](TObject*) { UpdateData(); };
  FDynProps = std::make_unique<TDynVarsEh>(this);
  FPlumbing = std::make_unique<TEditPlumbingEh>(this, this);
  FEditButton.reset(CreateEditButton());
  FEditButton->OnChanged = [this](TObject*) { EditButtonChanged(); };
  FEditButton->OnRefComponentChanged = [this](TObject*, TComponent*) { Invalidate(); };
}

TCustomDBImageEh::~TCustomDBImageEh() {
  // The handlers capture this, so they are taken off before the parts go; otherwise clearing the
  // data source would call DataChange on a half-destroyed control.
  FDataLink->OnDataChange = nullptr;
  FDataLink->OnUpdateData = nullptr;
  FDataLink->SetDataSource(nullptr);
  FPicture->OnChange = nullptr;
  FEditButton->OnChanged = nullptr;
  FEditButton->OnRefComponentChanged = nullptr;
  // A drop-down form still open closes; the label and the button go.
  FPlumbing = nullptr;
}

TEditButtonEh* TCustomDBImageEh::CreateEditButton() { return new TEditButtonEh(this); }

void TCustomDBImageEh::CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) {
  EditButtonControl = NewEditButtonControlEh(ButtonsBox());
}

// Gives nullptr while there is no box or the box has no entry yet, so callers must test the
// result.
TEditButtonControlEh* TCustomDBImageEh::EditButtonControl() const {
  TEditButtonsBoxEh* box = ButtonsBox();
  return box && box->ButtonsCount() > 0 ? box->Entry(0).EditButtonControl : nullptr;
}

// EditButtonChanged does nothing without a window handle, so changes made to the button earlier
// take effect here.
void TCustomDBImageEh::CreateWnd() {
  TCustomControlEh::CreateWnd();
  EditButtonChanged();
}

// ---- settings ----------------------------------------------------------------------------------------

void TCustomDBImageEh::SetDataSource(TDataSource* Value) {
  // While the control is being loaded, a data link whose source is fixed keeps it; the reference
  // below is stored all the same.
  if (!(FDataLink->DataSourceFixed() && ComponentState().Contains(csLoading))) FDataLink->SetDataSource(Value);
  if (Value) Value->FreeNotification(this);
  FInternalDataSourceRef = Value;
}

// Also runs while the control is being built or destroyed, hence the tests of FPlumbing and
// FDataLink. Only removals matter here: each stored pointer to the removed component is cleared so
// that it is not used again.
void TCustomDBImageEh::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControlEh::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (FPlumbing) FPlumbing->Notification(AComponent, Operation);
  if (AComponent == FSystemPopupMenu) FSystemPopupMenu = nullptr;
  if (FDataLink && AComponent == FInternalDataSourceRef) {
    FInternalDataSourceRef = nullptr;
    SetDataSource(nullptr);
  }
}

// Switching it on loads the current record's picture at once; switching it off leaves a picture
// already shown until the next DataChange.
void TCustomDBImageEh::SetAutoDisplay(bool Value) {
  if (FAutoDisplay == Value) return;
  FAutoDisplay = Value;
  if (Value) LoadPicture();
}

void TCustomDBImageEh::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  Invalidate();
}

void TCustomDBImageEh::SetPicturePlacement(TImagePlacementEh Value) {
  if (FPicturePlacement == Value) return;
  FPicturePlacement = Value;
  Invalidate();
}

void TCustomDBImageEh::SetSelectionDrawStyle(TSelectionDrawStyleEh Value) {
  if (FSelectionDrawStyle == Value) return;
  FSelectionDrawStyle = Value;
  Invalidate();
}

// Percent, with 100 as the unscaled size. Negative values become 0, so a wheel step down from 5
// asks for -5 and stores 0.
void TCustomDBImageEh::SetZoom(int Value) {
  Value = std::max(0, Value);
  if (FZoom == Value) return;
  FZoom = Value;
  Invalidate();
}

void TCustomDBImageEh::ResetPos() {
  FImagePos = TPoint(0, 0);
  Invalidate();
}

void TCustomDBImageEh::TemporaryZoomTo(int ZoomPercent) {
  SetZoom(ZoomPercent);
  FZoomIsTemporary = true;
}

void TCustomDBImageEh::TemporaryMoveImageTo(TPoint Pos) {
  FImagePos = Pos;
  Invalidate();
}

// Painting asks this and not the field, so that the default style is resolved in one place, to the
// frame.
TSelectionDrawStyleEh TCustomDBImageEh::ActualSelectionDrawStyle() const {
  return FSelectionDrawStyle == sdsDefaultEh ? sdsFramedEh : FSelectionDrawStyle;
}

// ---- data --------------------------------------------------------------------------------------------

bool TCustomDBImageEh::CanModify() const { return !ReadOnly() && (DataIndepended() || FDataLink->CanModify()); }

// Read-only does not matter here: the button of a picture that can't be changed still opens its
// menu, where copying and saving remain.
bool TCustomDBImageEh::ButtonEnabled() const { return Enabled() && (DataIndepended() || FDataLink->Active()); }

// The data link reports another record or a changed field value. A control without data keeps its
// picture and is only repainted.
void TCustomDBImageEh::DataChange() {
  if (!DataIndepended()) {
    {
      // The change handler is set aside while the old picture is cleared, and comes back on
      // leaving the block, even by an exception. With it in place, PictureChanged would take the
      // clearing for an edit by the user and mark the data link as modified merely because the
      // record changed.
      auto* onChange = &FPicture->OnChange;
      TNotifyEvent keep = std::move(*onChange);
      auto back = ScopeExit([&] { *onChange = std::move(keep); });
      FPicture->SetGraphic(nullptr);
    }
    FPictureLoaded = false;
    if (FAutoDisplay) LoadPicture();
  }
  Invalidate();
  if (FPlumbing) FPlumbing->DataChanged();
}

// Reads the field once per DataChange; further calls return at once. Enter and a double click call
// it too, which is how a picture gets shown when automatic display is off.
void TCustomDBImageEh::LoadPicture() {
  TField* f = Field();
  if (FPictureLoaded || (f && !f->IsBlob()) || DataIndepended()) return;
  // FPictureLoaded is still false during the assignment, so PictureChanged sees a load and does
  // not mark the data link. Setting the flag before this line would turn merely viewing a record
  // into a modification.
  AssignPictureFromImageField(f, FPicture.get());
  FPictureLoaded = true;
  ResetZoom();
  ResetPos();
}

// Only a change to a picture that was already loaded counts as an edit. The first change after
// DataChange just sets the flag.
void TCustomDBImageEh::PictureChanged() {
  if (FPictureLoaded) FDataLink->Modified();
  FPictureLoaded = true;
  Invalidate();
}

// Runs when the data link asks for the value, and directly after a file was loaded or the editor
// dialog accepted. A missing or empty graphic clears the field instead of storing empty bytes.
void TCustomDBImageEh::UpdateData() {
  if (DataIndepended()) return;
  TField* f = Field();
  if (!f) return;
  if (!HasGraphic(FPicture.get()))
    f->Clear();
  else
    f->SetAsBytes(FPicture->Graphic()->SaveToBytes());
}

// ---- clipboard, files, menu ---------------------------------------------------------------------------

void TCustomDBImageEh::CopyToClipboard() {
  if (HasGraphic(FPicture.get())) Clipboard()->Assign(FPicture.get());
}

void TCustomDBImageEh::CutToClipboard() {
  // Edit() comes last because it may put the data set into edit state, which should not happen
  // when there is nothing to cut or no right to change it. The copy must precede the clearing, as
  // it reads the same FPicture.
  if (!HasGraphic(FPicture.get()) || !CanModify() || !FDataLink->Edit()) return;
  CopyToClipboard();
  FPicture->SetGraphic(nullptr);
}

void TCustomDBImageEh::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_BITMAP) || !CanModify() || !FDataLink->Edit()) return;
  FPicture->Assign(Clipboard());
}

void TCustomDBImageEh::MenuItemDelete(TObject*) {
  if (!CanModify() || !FDataLink->Edit()) return;
  FPicture->SetGraphic(nullptr);
}

void TCustomDBImageEh::MenuItemDefaultZoom(TObject*) {
  ResetZoom();
  ResetPos();
  FZoomIsTemporary = false;
}

void TCustomDBImageEh::MenuItemLoad(TObject*) {
  TFileDialogRequest r;
  r.Title = "Load Picture";
  r.Filter = GraphicFilter(TGraphic::StaticClass());
  // Asking for the file comes before Edit(), so a cancelled dialog leaves the record out of edit
  // state.
  if (!DialogService().FileDialog(r) || r.FileName.isEmpty()) return;
  if (!CanModify() || !FDataLink->Edit()) return;
  FPicture->LoadFromFile(r.FileName);
  ResetZoom();
  ResetPos();
  if (!DataIndepended()) UpdateData();
}

void TCustomDBImageEh::MenuItemSave(TObject*) {
  if (!HasGraphic(FPicture.get())) return;
  TFileDialogRequest r;
  r.Save = true;
  r.Title = "Save Picture As";
  // The offered extension and filter follow the class of the graphic held now, not a choice of
  // formats.
  const TGraphicClass cls = FPicture->Graphic()->ClassType();
  r.DefaultExt = GraphicExtension(cls);
  r.Filter = GraphicFilter(cls);
  r.Options = TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing};
  if (!DialogService().FileDialog(r) || r.FileName.isEmpty()) return;
  FPicture->SaveToFile(r.FileName);
}

// A menu assigned to the control wins over the built-in one. While the control is being destroyed,
// no built-in menu is made, so callers must expect nullptr.
TPopupMenu* TCustomDBImageEh::GetPopupMenu() {
  if (PopupMenu()) return PopupMenu();
  if (ComponentState().Contains(csDestroying)) return nullptr;
  return GetSystemPopupMenu();
}

TPopupMenu* TCustomDBImageEh::GetSystemPopupMenu() {
  // Made once and kept, but filled anew on each call, so its items match the current picture,
  // clipboard and rights. The notification lets the pointer be cleared if the menu is freed by
  // others.
  if (!FSystemPopupMenu) {
    FSystemPopupMenu = new TPopupMenu(this);
    FSystemPopupMenu->FreeNotification(this);
  }
  FormPopupMenu(FSystemPopupMenu);
  return FSystemPopupMenu;
}

void TCustomDBImageEh::FormPopupMenu(TPopupMenu* Menu) {
  Menu->Items()->Clear();
  if (DBImageEhFormPopupMenuProc) DBImageEhFormPopupMenuProc(this, Menu);
}

void TCustomDBImageEh::DoContextPopup(TPoint MousePos, bool& Handled) {
  TCustomControlEh::DoContextPopup(MousePos, Handled);
  // An assigned menu is left to the inherited handling; showing the built-in one too would give
  // two menus.
  if (Handled || PopupMenu()) return;
  if (TPopupMenu* menu = GetSystemPopupMenu()) {
    // A negative X means the menu was asked for from the keyboard, with no mouse position: (-1,
    // -1) becomes the client corner (0, 0).
    const TPoint p = ClientToScreen(MousePos.X < 0 ? TPoint(0, 0) : MousePos);
    menu->SetPopupComponent(this);
    menu->Popup(p.X, p.Y);
    Handled = true;
  }
}

void TCustomDBImageEh::EditPictureInDialog(bool& Handled) {
  // Set before anything else, so that a cancelled dialog or an absent one still ends the button's
  // default action.
  Handled = true;
  if (!ShowPictureEditDialogEhProg) return;
  TPicture temp;
  // The dialog works on a copy, so cancelling, or a refusal by Edit() afterwards, leaves the shown
  // picture untouched.
  temp.Assign(FPicture.get());
  if (!ShowPictureEditDialogEhProg(&temp)) return;
  if (!CanModify() || !FDataLink->Edit()) return;
  FPicture->Assign(&temp);
  ResetZoom();
  ResetPos();
  // PictureChanged marks the data link only if a picture was loaded before, so the link is marked
  // outright here, ahead of the write to the field.
  FDataLink->Modified();
  if (!DataIndepended()) UpdateData();
}

// ---- keys and mouse -----------------------------------------------------------------------------------

void TCustomDBImageEh::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControlEh::KeyDown(Key, Shift);
  // The shift states are compared as whole sets: Ctrl+Shift+Insert matches neither of the first
  // two and does nothing here.
  if (Key == VK_INSERT && Shift == TShiftState{ssCtrl})
    CopyToClipboard();
  else if (Key == VK_INSERT && Shift == TShiftState{ssShift})
    PasteFromClipboard();
  else if (Key == VK_DELETE && Shift == TShiftState{ssShift})
    CutToClipboard();
}

void TCustomDBImageEh::KeyPress(QChar& Key) {
  TCustomControlEh::KeyPress(Key);
  switch (Key.unicode()) {
    case 3: CopyToClipboard(); break;      // Ctrl+C
    case 22: PasteFromClipboard(); break;  // Ctrl+V
    case 24: CutToClipboard(); break;      // Ctrl+X
    case 13:
      // Enter loads a picture not shown yet and then resets zoom and position, also when it was
      // loaded long ago.
      LoadPicture();
      MenuItemDefaultZoom(this);
      break;
    case 27: FDataLink->Reset(); break;
    default: break;
  }
}

void TCustomDBImageEh::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The focus is taken before the press is passed on, so the inherited handling already finds
      // the control focused.
      if (TabStop() && CanFocus() && !Focused()) SetFocus();
      if (Message.Msg == WM_LBUTTONDBLCLK) {
        // The double click ends here and does not reach the inherited handling.
        LoadPicture();
        return;
      }
      break;
    case WM_CUT: CutToClipboard(); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    default: break;
  }
  TCustomControlEh::WndProc(Message);
}

void TCustomDBImageEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseDown(Button, Shift, X, Y);
  // Both the mouse and the picture position are kept from the start of the drag; MouseMove works
  // from these two and not from the previous move.
  FMouseDownPos = TPoint(X, Y);
  FImageMouseDownPos = FImagePos;
  FDragging = Button == mbLeft;
}

void TCustomDBImageEh::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControlEh::MouseMove(Shift, X, Y);
  // A move without the left button held ends the drag, which covers a release that this control
  // was not told of.
  if (!FDragging || !Shift.Contains(ssLeft)) {
    FDragging = false;
    return;
  }
  // Start position plus the whole distance moved, so no rounding or lost move adds up. With the
  // picture at (10, 0), pressed at (50, 50) and moved to (70, 45), it goes to (30, -5).
  TemporaryMoveImageTo(TPoint(FImageMouseDownPos.X + X - FMouseDownPos.X, FImageMouseDownPos.Y + Y - FMouseDownPos.Y));
}

bool TCustomDBImageEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The inherited handling, if it takes the wheel, leaves no zooming. Otherwise each call changes
  // the zoom by ten points whatever the size of WheelDelta: 100 becomes 110, or 90 for a delta
  // below 1.
  if (TCustomControlEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FZoomAllowed) return false;
  TemporaryZoomTo(WheelDelta < 1 ? FZoom - 10 : FZoom + 10);
  return true;
}

void TCustomDBImageEh::CMEnter(TMessage& Message) {
  Invalidate();
  TCustomControlEh::CMEnter(Message);
}

void TCustomDBImageEh::CMExit(TMessage& Message) {
  // Leaving the control while its record is being edited or inserted runs the update before the
  // inherited exit handling; in other states there is nothing to write.
  if (TDataSet* ds = FDataLink->DataSet(); ds && (ds->State() == dsEdit || ds->State() == dsInsert))
    UpdateRecordOnExitEh(FDataLink.get(), this);
  Invalidate();
  TCustomControlEh::CMExit(Message);
}

void TCustomDBImageEh::CMTextChanged(TMessage& Message) {
  TCustomControlEh::CMTextChanged(Message);
  // The placeholder is the only text painted from the control's own settings, so a loaded picture
  // needs no repaint.
  if (!FPictureLoaded) Invalidate();
}

void TCustomDBImageEh::CMVisibleChanged(TMessage& Message) {
  TCustomControlEh::CMVisibleChanged(Message);
  if (FPlumbing) FPlumbing->VisibleChanged();
}

void TCustomDBImageEh::CMFontChanged(TMessage& Message) {
  TCustomControlEh::CMFontChanged(Message);
  // The label's base line follows the font.
  if (FPlumbing) FPlumbing->FontChanged();
}

// ---- painting -----------------------------------------------------------------------------------------

TRect TCustomDBImageEh::ScaleRect(const TRect& ARect, int ZoomPercent) const {
  // The products are taken in 64 bits, since a large width times the percentage could overflow an
  // int. The top left corner stays put and fractions are cut off: a 200 by 150 area at (10, 20)
  // and 150 percent ends at (310, 245).
  const qint64 w = qint64(ARect.Width()) * ZoomPercent / 100;
  const qint64 h = qint64(ARect.Height()) * ZoomPercent / 100;
  return TRect(ARect.Left, ARect.Top, int(ARect.Left + w), int(ARect.Top + h));
}

// Mirrors the arithmetic in Paint and must change together with it. At 100 percent it gives the
// whole client area, moved by FImagePos, because the placement is then applied while painting.
TRect TCustomDBImageEh::PictureDestRect() const {
  TRect dest = ClientRect();
  if (FZoom != 100) dest = ScaleRect(FPicture->GetDestRect(dest, FPicturePlacement), FZoom);
  OffsetRect(dest, FImagePos.X, FImagePos.Y);
  return dest;
}

String TCustomDBImageEh::PlaceholderText() const {
  if (TField* f = Field()) return "(" + f->DisplayLabel() + ")";
  return "(" + Name() + ")";
}

void TCustomDBImageEh::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  const TRect client = ClientRect();
  c->FillRect(client);
  const bool focused = Focused();
  if (focused && ActualSelectionDrawStyle() == sdsThemedEh) {
    // The theme's selected group header over the whole picture area.
    ThemeServices().DrawElement(c->Handle(), ThemeServices().GetElementDetails(tlGroupHeaderCloseSelected), client);
  } else if (focused && ActualSelectionDrawStyle() == sdsClassicEh) {
    // The fill goes under the picture, so the highlight shows only where the picture leaves the
    // area uncovered or is transparent.
    c->Brush()->SetColor(clHighlight);
    c->FillRect(client);
  }
  const bool paintCopy = ControlState().Contains(csPaintCopy);
  if (FPictureLoaded || paintCopy) {
    // A copy for another record reads that record's picture; the control's
    // own is painted as it is.
    TPictureEh temp;
    TPictureEh* picture = FPicture.get();
    if (paintCopy) {
      if (Field() && Field()->IsBlob())
        AssignPictureFromImageField(Field(), &temp);
      else
        temp.Assign(FPicture.get());
      picture = &temp;
    }
    TRect dest = client;
    TImagePlacementEh placement = FPicturePlacement;
    if (FZoom != 100) {
      // The placement is worked out here, on the unscaled area, and its result is then scaled. The
      // painting below is told to fit that rectangle, as applying the original placement again
      // would undo the zoom.
      dest = ScaleRect(picture->GetDestRect(client, FPicturePlacement), FZoom);
      placement = ipFitEh;
    }
    OffsetRect(dest, FImagePos.X, FImagePos.Y);
    picture->PaintTo(c, dest, placement, TPoint(0, 0), TRect());
    // A picture that could not be decoded says why in its place.
    if (const String failure = GraphicDecodeError(picture->Graphic()); !failure.isEmpty()) {
      c->Font()->Assign(Font());
      c->Brush()->SetStyle(bsClear);
      DrawGraphicFailure(c, client, failure);
      c->Brush()->SetStyle(bsSolid);
    }
  } else {
    // Nothing was loaded, so the field's label or the control's name stands in brackets in the
    // middle. The brush is cleared to keep the background under the text and made solid again for
    // the frames drawn below.
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    TRect r = client;
    c->TextRect(r, PlaceholderText(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    c->Brush()->SetStyle(bsSolid);
  }
  if (FBorderStyle == bsSingle) {
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(client);
  }
  if (ActualSelectionDrawStyle() == sdsFramedEh && !paintCopy && !ComponentState().Contains(csDesigning)) {
    // The form's active control is asked for, not the focus, so the frame stays while another
    // window has the focus. Copies painted for other records and the design surface get none.
    TCustomForm* form = GetParentForm(this);
    if (form && form->ActiveControl() == this) {
      c->Brush()->SetColor(clWindowFrame);
      c->FrameRect(client);
    }
  }
}

// ---- the edit button ------------------------------------------------------------------------------------

void TCustomDBImageEh::EditButtonChanged() {
  if (!HandleAllocated()) return;
  UpdateEditButtonControlList();
  UpdateEditButtonControlsState();
  Invalidate();
}

void TCustomDBImageEh::Resize() {
  TCustomControlEh::Resize();
  if (HandleAllocated()) UpdateEditButtonControlList();
}

void TCustomDBImageEh::UpdateEditButtonControlList() {
  TEditButtonsBoxEh* box = ButtonsBox();
  box->BeginLayout();
  {
    // The guard closes the layout at the end of the block, before the width is read below, so the
    // size is taken with the one button already in place.
    auto end = ScopeExit([box] { box->EndLayout(); });
    box->SetButtonsCount(1);
    box->SetMaxButtonHeight(16);
    box->SetEditButton(0, FEditButton.get());
  }
  const int w = box->ButtonsWidth();
  if (w <= 0 || !FEditButton->Visible()) {
    box->SetVisible(false);
  } else {
    // Two pixels from the right and top edges: in a client width of 100, a button 17 wide starts
    // at 81. Because this depends on the width, Resize calls the method again.
    box->SetBounds(ClientWidth() - w - 2, 2, w, box->ButtonHeight());
    box->SetVisible(true);
  }
}

void TCustomDBImageEh::UpdateEditButtonControlsState() {
  ButtonsBox()->SetEnabled(Enabled());
  ButtonsBox()->UpdateEditButtonControlsState();
  const TDropDownFormCallParamsEh* params = FEditButton->DropDownFormParams();
  // The control offers its own default action only when the button has no handlers and no
  // drop-down form, given either as an object or by class name.
  FEditButton->SetParentDefinedDefaultAction(!FEditButton->OnClick && !FEditButton->OnDown && !params->DropDownForm() &&
                                             params->DropDownFormClassName().isEmpty());
}

void TCustomDBImageEh::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  if (CanFocus() && !Focused()) SetFocus();
  Handled = false;
  auto* control = dynamic_cast<TEditButtonControlEh*>(Sender);
  // Presses from anything but the control's one enabled button are dropped, though the focus has
  // moved by then.
  if (!control || control != EditButtonControl() || !control->Enabled()) return;
  if (OnButtonDown) OnButtonDown(Sender, TopButton, AutoRepeat, Handled);
  // Three takers in turn, each skipped once Handled is set: the event, the drop-down form, the
  // default action. A button held down by DropDown already has its form open, so no second one is
  // shown.
  if (!Handled && !control->AlwaysDown()) {
    TDropDownFormCallParamsEh* params =
        FPlumbing->BindDropDownFormParams(FEditButton.get(), control, FDataLink.get(), Field());
    // Set again at every press, replacing whatever the parameters held. The form can read the
    // control's text, but with no setter it cannot write a value back this way.
    params->OnOpenDropDownFormProc = OnOpenDropDownForm;
    params->OnGetVarValueProc = [this](Variant& V) { V = Variant(GetText()); };
    params->OnSetVarValueProc = nullptr;
    params->OnGetActualDropDownFormProc = nullptr;
    FPlumbing->ShowDropDownForm(params, Handled);
  }
  if (!Handled && FEditButton->DefaultAction() && DBImageEhEditButtonDefaultActionProc)
    DBImageEhEditButtonDefaultActionProc(this, FEditButton.get(), control, true, Handled);
}

void TCustomDBImageEh::EditButtonClick(TObject* Sender) {
  bool handled = false;
  // The button itself goes first, then the control's event, then the default action with
  // IsMouseDown false, which is the call that opens the picture editor.
  FEditButton->Click(Sender, handled);
  if (!handled && OnButtonClick) OnButtonClick(Sender, handled);
  if (!handled && FEditButton->DefaultAction() && DBImageEhEditButtonDefaultActionProc)
    DBImageEhEditButtonDefaultActionProc(this, FEditButton.get(), dynamic_cast<TEditButtonControlEh*>(Sender), false,
                                         handled);
  FNoClickCloseUp = false;
}

void TCustomDBImageEh::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* c = dynamic_cast<TControl*>(Sender);
  if (c && (X < 0 || X >= c->ClientWidth() || Y < 0 || Y > c->ClientHeight())) FNoClickCloseUp = false;
}

// Holds the button pressed while the form is open; EditButtonDown reads this same state, so
// CloseUp must release it or the form could not be opened again.
void TCustomDBImageEh::DropDown() {
  if (TEditButtonControlEh* c = EditButtonControl()) c->SetAlwaysDown(true);
}

void TCustomDBImageEh::CloseUp(bool) {
  if (TEditButtonControlEh* c = EditButtonControl()) c->SetAlwaysDown(false);
}

void TCustomDBImageEh::DropDownFormCloseProc(TControl* EditControl, TEditButtonEh* Button, bool Accept,
                                             TCustomForm* DropDownForm, TDynVarsEh* DynParams) {
  // The button is released before the event runs, so a handler already finds the control closed
  // up.
  CloseUp(Accept);
  if (OnCloseDropDownForm) OnCloseDropDownForm(EditControl, Button, Accept, DropDownForm, DynParams);
}

// ---- label --------------------------------------------------------------------------------------------------

String TCustomDBImageEh::GetControlLabelCaption() {
  // The caption follows the bound field and falls back on the control's name, which is why SetName
  // passes the news on to the label.
  if (TField* f = Field()) return f->DisplayName();
  return Name();
}

int TCustomDBImageEh::GetControlTextBaseLine() { return QFontMetrics(Font()->Handle()).height() + 2 * 1 + 1; }

void TCustomDBImageEh::AdjustLabelBounds() {
  if (FPlumbing) FPlumbing->AdjustLabelBounds();
}

void TCustomDBImageEh::LabelSpacingChanged() {
  if (FPlumbing) FPlumbing->LabelSpacingChanged();
}

void TCustomDBImageEh::SetControlLabelLocation(TControlLabelLocationEh* Value) {
  FPlumbing->ControlLabelLocation()->Assign(Value);
}

// Also called from the constructor, before FPlumbing exists. The inherited call comes first, so
// the label is placed by the new bounds.
void TCustomDBImageEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControlEh::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FPlumbing) FPlumbing->BoundsChanged();
}

void TCustomDBImageEh::SetParent(TWinControl* AParent) {
  TCustomControlEh::SetParent(AParent);
  if (FPlumbing) FPlumbing->ParentChanged();
}

void TCustomDBImageEh::SetName(const String& NewName) {
  TCustomControlEh::SetName(NewName);
  if (FPlumbing) FPlumbing->NameChanged();
}

RTL_CLASS_IMPL(TCustomDBImageEh)
RTL_CLASS_IMPL(TDBImageEh)
