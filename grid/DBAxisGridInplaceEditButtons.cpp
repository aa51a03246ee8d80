// The cell editor's edit buttons (the column's main button and its further
// buttons in a box at the editor's right edge), their presses and clicks,
// the drop-down forms they open, and the column's recent entries under the
// editor.
#include "grid/DBAxisGridInplaceEdit.h"

#include "controls/BaseControl.h"
#include "controls/ColorFunctions.h"
#include "controls/ControlsConsts.h"
#include "controls/DynVars.h"
#include "controls/EditButtonControl.h"
#include "controls/Listbox.h"
#include "controls/MRUList.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/EditButtonsBox.h"
#include "grid/AxisBar.h"
#include "grid/AxisGridDataLink.h"
#include "grid/DBAxisGrid.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/std/PopupMenu.h"

#include <QWidget>

#include <memory>

// ---- the box -----------------------------------------------------------------------------

void TDBAxisGridInplaceEdit::CreateEditButtonControl(TEditButtonControlEh*& EditButtonControl) {
  EditButtonControl = NewEditButtonControlEh(FButtonsBox);
}

void TDBAxisGridInplaceEdit::UpdateEditButtonControlList() {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!FButtonsBox || !bar || !grid) return;
  FButtonsBox->BeginLayout();
  {
    const auto end = ScopeExit([this] { FButtonsBox->EndLayout(); });
    FButtonsBox->SetButtonsCount(bar->EditButtons()->Count() + 1);
    FButtonsBox->SetFlat(grid->Flat());
    FButtonsBox->SetMaxButtonHeight(Height());
    FButtonsBox->SetEditButton(0, bar->EditButton());
    for (int i = 0; i < bar->EditButtons()->Count(); ++i)
      FButtonsBox->SetEditButton(i + 1, bar->EditButtons()->Items(i));
  }
  const int width = FButtonsBox->ButtonsWidth();
  if (width < 1) {
    FButtonsBox->SetVisible(false);
    return;
  }
  const int left = grid->UseRightToLeftAlignment() ? 0 : Width() - width;
  FButtonsBox->SetBounds(left, 0, width, Height());
  FButtonsBox->SetVisible(true);
}

void TDBAxisGridInplaceEdit::UpdateEditButtonControlsState() {
  TAxisBarEh* bar = GetAxisBar();
  if (!FButtonsBox || !bar) return;
  FButtonsBox->SetBorderActive(true);
  FButtonsBox->UpdateEditButtonControlsState();
  bar->UpdateEditButtonControlsState(nullptr);
}

int TDBAxisGridInplaceEdit::FirstVisibleButtonIndex() {
  if (!FButtonsBox) return -1;
  for (int i = 0; i < FButtonsBox->ButtonsCount(); ++i)
    if (TEditButtonControlEh* c = FButtonsBox->Entry(i).EditButtonControl; c && c->Visible()) return i;
  return -1;
}

bool TDBAxisGridInplaceEdit::GetEditButtonPressed() {
  if (!FButtonsBox || FButtonsBox->ButtonsCount() == 0) return false;
  TEditButtonControlEh* c = FButtonsBox->Entry(0).EditButtonControl;
  return c && c->AlwaysDown();
}

void TDBAxisGridInplaceEdit::SetEditButtonPressed(bool Value) {
  if (!FButtonsBox || FButtonsBox->ButtonsCount() == 0) return;
  if (TEditButtonControlEh* c = FButtonsBox->Entry(0).EditButtonControl) c->SetAlwaysDown(Value);
}

TEditButtonEh* TDBAxisGridInplaceEdit::GetEditButtonByShortCut(TShortCut AShortCut) {
  TAxisBarEh* bar = GetAxisBar();
  if (!bar || AShortCut == 0) return nullptr;
  for (int i = 0; i < bar->EditButtons()->Count(); ++i)
    if (bar->EditButtons()->Items(i)->ShortCut() == AShortCut) return bar->EditButtons()->Items(i);
  return nullptr;
}

// ---- presses and clicks ------------------------------------------------------------------

namespace {

int EntryOf(TEditButtonsBoxEh* Box, TObject* Sender) {
  for (int i = 0; Box && i < Box->ButtonsCount(); ++i)
    if (Box->Entry(i).EditButtonControl == Sender) return i;
  return -1;
}

}  // namespace

void TDBAxisGridInplaceEdit::EditButtonDown(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled) {
  Handled = false;
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  SetFocus();
  const int entry = EntryOf(FButtonsBox, Sender);
  if (entry < 0) return;
  auto* control = FButtonsBox->Entry(entry).EditButtonControl;
  if (entry == 0) {
    if (bar->OnButtonDown) bar->OnButtonDown(Sender, TopButton, AutoRepeat, Handled);
    if (!Handled) CheckEditButtonDownForDropDownForm(nullptr, control, Handled);
    if (!Handled && bar->EditButton()->DefaultAction()) ButtonDown(!TopButton, Handled);
    if (!Handled && bar->EditButton()->DefaultAction())
      grid->EditButtonDefaultAction(bar, this, bar->EditButton(), control, true, Handled);
    return;
  }
  TEditButtonEh* button = FButtonsBox->Entry(entry).EditButton;
  if (!button) return;
  if (button->OnDown) button->OnDown(Sender, TopButton, AutoRepeat, Handled);
  if (!Handled) CheckEditButtonDownForDropDownForm(button, control, Handled);
  if (Handled) return;
  if (TPopupMenu* menu = button->DropdownMenu()) {
    const TPoint p =
        control->ClientToScreen(TPoint(menu->Alignment() == paRight ? control->Width() : 0, control->Height()));
    menu->Popup(p.X, p.Y);
    KillMouseUp(control);
    control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
  } else if (FirstVisibleButtonIndex() == entry) {
    ButtonDown(!TopButton, Handled);
  }
}

void TDBAxisGridInplaceEdit::EditButtonClick(TObject* Sender) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  const int entry = EntryOf(FButtonsBox, Sender);
  if (entry < 0) return;
  bool handled = false;
  auto* control = FButtonsBox->Entry(entry).EditButtonControl;
  if (entry == 0) {
    if (FEditStyle == esEllipsis || FEditStyle == esDropDown || FEditStyle == esAltDropDown) grid->EditButtonClick();
    if (bar->OnButtonClick) bar->OnButtonClick(Sender, handled);
    if (!handled && bar->EditButton()->DefaultAction())
      grid->EditButtonDefaultAction(bar, this, bar->EditButton(), control, false, handled);
  } else if (TEditButtonEh* button = FButtonsBox->Entry(entry).EditButton) {
    button->Click(Sender, handled);
    if (!handled && button->DefaultAction()) grid->EditButtonDefaultAction(bar, this, button, control, false, handled);
  }
  if (!handled && FDroppedDown && !FNoClickCloseUp && (entry == 0 || entry == FirstVisibleButtonIndex()))
    CloseUp(false);
  FNoClickCloseUp = false;
}

void TDBAxisGridInplaceEdit::EditButtonMouseUp(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  auto* c = dynamic_cast<TControl*>(Sender);
  if (c && !PtInRect(c->ClientRect(), TPoint(X, Y))) FNoClickCloseUp = false;
}

void TDBAxisGridInplaceEdit::ButtonDown(bool IsDownButton, bool& Handled) {
  if (FEditStyle == esUpDown || FEditStyle == esAltUpDown) {
    UpDownClick(nullptr, IsDownButton);
    Handled = true;
    return;
  }
  if (FDroppedDown) return;
  DropDown();
  Handled = FListVisible;
  FNoClickCloseUp = true;
}

void TDBAxisGridInplaceEdit::UpDownClick(TObject*, bool Button) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid || !bar->CanModify(true)) return;
  if (bar->EditText() != Text()) {
    bar->SetEditText(Text());
    grid->UpdateData();
  }
  double step = Button ? -bar->Increment() : bar->Increment();
  if (bar->GetBarType() != ctCommon) step = -step;
  StepFieldValue(step);
}

void TDBAxisGridInplaceEdit::StepFieldValue(double Increment) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  bar->SetNextFieldValue(Increment);
  FSettingText = true;
  SetText(bar->EditText());
  FSettingText = false;
  grid->SetGridEditText(Text());
  SelectAll();
}

// ---- drop-down forms -------------------------------------------------------------------------

bool TDBAxisGridInplaceEdit::DropDownFormClosedMarkerPending(TEditButtonEh* EditButton) {
  if (!HandleAllocated()) return false;
  TMsg msg;
  if (!PeekMessage(msg, Widget(), WM_USER, WM_USER, PM_NOREMOVE)) return false;
  const LPARAM expected = EditButton ? LPARAM(EditButton) : LPARAM(GetAxisBar());
  return msg.wParam == WPARAM(Handle()) && msg.lParam == expected;
}

void TDBAxisGridInplaceEdit::CheckEditButtonDownForDropDownForm(TEditButtonEh* EditButton,
                                                                TEditButtonControlEh* EditButtonControl,
                                                                bool& Handled) {
  TAxisBarEh* bar = GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) return;
  if (FButtonsBox && FButtonsBox->ButtonsCount() > 0 && FButtonsBox->Entry(0).EditButtonControl &&
      FButtonsBox->Entry(0).EditButtonControl->AlwaysDown() && !FListVisible)
    return;
  // The press that closed this editor's form does not open it again (the
  // form's notice names this editor and the column or the button; the cell
  // may have been loaded again since the form wrote its values).
  if (DropDownFormClosedMarkerPending(EditButton)) {
    Handled = true;
    return;
  }
  TDropDownFormCallParamsEh* params = EditButton ? EditButton->DropDownFormParams() : bar->DropDownFormParams();
  bool freeOnClose = false;
  TCustomForm* form = params->DropDownForm();
  if (!form && !params->DropDownFormClassName().isEmpty()) {
    TClass cls = GetClass(params->DropDownFormClassName());
    if (!cls) RaiseMsg<Exception>(SClassNotRegistered, params->DropDownFormClassName());
    form = TCustomDropDownFormEh::GlobalRefOf(cls);
    if (!form) {
      form = cls->CreateAs<TCustomForm>(this);
      freeOnClose = !TCustomDropDownFormEh::GlobalRefOf(cls);
    }
  }
  if (!form) return;
  auto vars = std::make_unique<TDynVarsEh>(this);
  auto sys = std::make_unique<TAxisGridDropDownFormSysParams>();
  sys->SetFreeFormOnClose(freeOnClose);
  sys->FAxisBar = bar;
  sys->FEditButton = EditButton;
  TDataSet* ds = grid->DataLink()->DataSet();
  if (!params->PassFieldNames().isEmpty() && ds) {
    std::vector<TField*> fields;
    ds->GetFieldList(fields, params->PassFieldNames());
    for (TField* f : fields) vars->CreateDynVar(f->FieldName(), f->Value());
  } else if (params->PassParams() == pspFieldValueEh) {
    vars->CreateDynVar(bar->FieldName(), Variant(Text()));
  } else if (params->PassParams() == pspRecordValuesEh && ds) {
    for (int i = 0; i < ds->FieldCount(); ++i)
      vars->CreateDynVar(ds->Fields()[i]->FieldName(), ds->Fields()[i]->Value());
  }
  if (auto* dd = dynamic_cast<IDropDownFormEh*>(form)) {
    dd->SetReadOnly(false);
    if (TField* f = bar->GetField(); f && f->ReadOnly()) dd->SetReadOnly(true);
  }
  if (bar->OnOpenDropDownForm) bar->OnOpenDropDownForm(grid, bar, nullptr, form, vars.get());
  auto* dropDown = dynamic_cast<TCustomDropDownFormEh*>(form);
  if (!dropDown) return;
  if (params->SaveFormSize()) {
    const int w = form->Width(), h = form->Height();
    form->SetBounds(form->Left(), form->Top(), params->FormWidth() > 0 ? params->FormWidth() : w,
                    params->FormHeight() > 0 ? params->FormHeight() : h);
    FOldFormSize = TPoint(w, h);
  }
  if (EditButtonControl) EditButtonControl->SetAlwaysDown(true);
  FFixedDownButton = 0;
  TAlignment align = taLeftJustify;
  switch (params->Align()) {
    case taRightJustify: align = taRightJustify; break;
    case taCenter: align = taCenter; break;
    default: break;
  }
  dropDown->ExecuteNomodal(ClientToScreenRect(this), nullptr, align, vars.release(), sys.release(),
                           [this](TCustomDropDownFormEh* F, bool Accept, TDynVarsEh* V, TDropDownFormSysParams* S) {
                             DropDownFormCallbackProc(F, Accept, V, S);
                           });
  Handled = true;
}

void TDBAxisGridInplaceEdit::DropDownFormCallbackProc(TCustomDropDownFormEh* DropDownForm, bool Accept,
                                                      TDynVarsEh* DynParams, TDropDownFormSysParams* SysParams) {
  // The run's parameters end here, whatever happens below: freed once.
  std::unique_ptr<TDynVarsEh> vars(DynParams);
  std::unique_ptr<TDropDownFormSysParams> sysOwned(SysParams);
  auto* sys = dynamic_cast<TAxisGridDropDownFormSysParams*>(SysParams);
  for (int i = 0; FButtonsBox && i < FButtonsBox->ButtonsCount(); ++i)
    if (TEditButtonControlEh* c = FButtonsBox->Entry(i).EditButtonControl) c->SetAlwaysDown(false);
  TAxisBarEh* bar = sys ? sys->FAxisBar : GetAxisBar();
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!bar || !grid) {
    if (DropDownForm) DropDownForm->Hide();
    return;
  }
  TDropDownFormCallParamsEh* params =
      sys && sys->FEditButton ? sys->FEditButton->DropDownFormParams() : bar->DropDownFormParams();
  // The form hides also when its values cannot be written back.
  const auto hide = ScopeExit([&] {
    DropDownForm->Hide();
    if (params->SaveFormSize()) {
      params->SetFormWidth(DropDownForm->Width());
      params->SetFormHeight(DropDownForm->Height());
      if (FOldFormSize.X > 0 && FOldFormSize.Y > 0)
        DropDownForm->SetBounds(DropDownForm->Left(), DropDownForm->Top(), FOldFormSize.X, FOldFormSize.Y);
    }
  });
  try {
    const bool passes = params->PassParams() == pspFieldValueEh || params->PassParams() == pspRecordValuesEh ||
                        !params->AssignBackFieldNames().isEmpty();
    if (Accept && passes) {
      TDataSet* ds = grid->DataLink()->DataSet();
      if (ds) {
        const bool wasEditing = IsEditModeState(ds->State());
        if (!wasEditing) ds->Edit();
        if (!params->AssignBackFieldNames().isEmpty()) {
          std::vector<TField*> fields;
          ds->GetFieldList(fields, params->AssignBackFieldNames());
          for (TField* f : fields)
            if (TDynVarEh* v = vars->FindDynVar(f->FieldName())) f->SetAsVariant(v->Value());
        } else if (vars->Count() > 0 && bar->GetField()) {
          bar->GetField()->SetText(vars->Items(0)->AsString());
        }
        if (!wasEditing) ds->Post();
      }
    }
  } catch (...) {
    if (Application) Application->HandleException(this);
  }
  if (bar->OnCloseDropDownForm) bar->OnCloseDropDownForm(grid, bar, nullptr, Accept, DropDownForm, vars.get());
  if (HandleAllocated()) {
    const LPARAM marker = sys && sys->FEditButton ? LPARAM(sys->FEditButton) : LPARAM(bar);
    PostMessage(Handle(), WM_USER, WPARAM(Handle()), marker);
  }
}

void TDBAxisGridInplaceEdit::ShowDropDownForm(TControl*, TEditButtonEh* Button, TCustomForm*& DropDownForm,
                                              TDynVarsEh* DynParams) {
  TAxisBarEh* bar = GetAxisBar();
  if (bar && bar->OnOpenDropDownForm) bar->OnOpenDropDownForm(GetGrid(), bar, nullptr, DropDownForm, DynParams);
}

void TDBAxisGridInplaceEdit::DropDownFormCloseProc(TControl*, TEditButtonEh*, bool Accept, TCustomForm* DropDownForm,
                                                   TDynVarsEh* DynParams) {
  for (int i = 0; FButtonsBox && i < FButtonsBox->ButtonsCount(); ++i)
    if (TEditButtonControlEh* c = FButtonsBox->Entry(i).EditButtonControl) c->SetAlwaysDown(false);
  TAxisBarEh* bar = GetAxisBar();
  if (bar && bar->OnCloseDropDownForm)
    bar->OnCloseDropDownForm(GetGrid(), bar, nullptr, Accept, DropDownForm, DynParams);
}

void TDBAxisGridInplaceEdit::SetVarValue(const Variant& VarValue) {
  const String text = VarToStr(VarValue);
  FSettingText = true;
  SetText(text);
  FSettingText = false;
  if (TAxisBarEh* bar = GetAxisBar()) bar->SetValueAsText(text);
}

void TDBAxisGridInplaceEdit::GetVarValue(Variant& VarValue) { VarValue = Variant(Text()); }

void TDBAxisGridInplaceEdit::GetDefaultDropDownForm(TCustomForm*& DropDownForm, bool& FreeFormOnClose) {
  DropDownForm = nullptr;
  TAxisBarEh* bar = GetAxisBar();
  if (!bar || bar->GetBarType() == ctGraphicData) return;
  TClass cls = DefaultDBEditEhDropDownFormClass;
  if (!cls) return;
  TCustomDropDownFormEh* shared = TCustomDropDownFormEh::SharedOf(cls);
  DropDownForm = shared;
  if (shared) FreeFormOnClose = false;
}

// ---- recent entries ----------------------------------------------------------------------

TMRUListboxEh* TDBAxisGridInplaceEdit::CreateMRUListControl() {
  auto* list = new TMRUListboxEh(this);
  list->SetVisible(false);
  list->SetSorted(true);
  list->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft && FMRUListControl)
      MRUListCloseUp(Sender, PtInRect(FMRUListControl->ClientRect(), TPoint(X, Y)));
  };
  return list;
}

TMRUListboxEh* TDBAxisGridInplaceEdit::GetMRUListControl() {
  if (!FMRUListControl) FMRUListControl = CreateMRUListControl();
  return FMRUListControl;
}

bool TDBAxisGridInplaceEdit::MRUListDroppedDown() const { return FMRUList && FMRUList->DroppedDown(); }

void TDBAxisGridInplaceEdit::FilterMRUItem(const String& AText, bool& Accept) {
  const String text = Text();
  const Qt::CaseSensitivity cs = FMRUList && FMRUList->CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  Accept = AText.left(text.size()).compare(text, cs) == 0;
}

void TDBAxisGridInplaceEdit::MRUListDropDown() {
  if (!FMRUList) return;
  TMRUListboxEh* box = GetMRUListControl();
  box->Items()->Clear();
  if (!FMRUList->FilterItemsTo(box->Items(), Text())) {
    // Given up for a waiting key: the list closes (the key will open it again).
    MRUListCloseUp(this, false);
    FMRUList->CloseUp(false);
    return;
  }
  const int count = box->Items()->Count();
  const int rows = count < FMRUList->Rows() ? count : FMRUList->Rows();
  const TRect r = CalcEditRect();
  const TRect screen(ClientToScreen(TPoint(r.Left, 0)), ClientToScreen(TPoint(r.Right, Height())));
  if (FMRUList->DroppedDown()) {
    if (count == 0) {
      MRUListCloseUp(this, false);
      return;
    }
    box->SetRowCount(rows);
    const TPoint p = AlignDropDownWindowRect(screen, box, taLeftJustify);
    box->SetBounds(p.X, p.Y, box->Width(), box->Height());
    return;
  }
  if (count == 0) return;
  box->SetColor(Color());
  box->Font()->Assign(Font());
  box->SetItemHeight(box->GetTextHeight());
  box->SetItemIndex(-1);
  box->SetRowCount(rows);
  box->SetWidth(FMRUList->Width() > 0 && FMRUList->Width() > r.Width() ? FMRUList->Width() : r.Width());
  const TPoint p = AlignDropDownWindowRect(screen, box, taLeftJustify);
  ShowPopupWindow(box, Bounds(p.X, p.Y, box->Width(), box->Height()));
  TakeBackKeyboard(box);
  FMRUList->SetDroppedDown(true);
  box->SetSizeGripResized(false);
}

void TDBAxisGridInplaceEdit::MRUListCloseUp(TObject*, bool Accept) {
  if (!MRUListDroppedDown() || !FMRUListControl) return;
  if (QWidget* cap = QWidget::mouseGrabber()) cap->releaseMouse();
  if (FMRUListControl->HandleAllocated()) FMRUListControl->Handle()->hide();
  FMRUListControl->SetVisible(false);
  FMRUList->SetDroppedDown(false);
  if (!Accept || ReadOnly()) return;
  TCustomDBAxisGridEh* grid = GetGrid();
  if (!grid || !grid->DataLink()->Edit()) return;
  const int index = FMRUListControl->ItemIndex();
  if (index < 0) return;
  StoreText(FMRUListControl->Items()->Strings(index));
  if (Focused()) SelectAll();
}
