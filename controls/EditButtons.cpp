/*
 * Keeps the settings of an edit button, reports their changes and runs a press. Most setters store
 * a value and end in TEditButtonEh::Changed, which tells either the button's own listener or its
 * collection. The action, the menu and the image lists are plain pointers, so a setter that
 * replaces one also calls UpdateWatched, and the notifier calls Forget when such a component goes.
 * An action's values travel through the link's OnChange into ActionChange. PressEditButtonEh works
 * on the owner's callbacks alone and reads no button settings.
 */
#include "controls/EditButtons.h"

#include "controls/ColorFunctions.h"
#include "controls/EditButtonControl.h"
#include "platform/ui/Messages.h"
#include "platform/ui/std/PopupMenu.h"

#include <algorithm>

// ---- TEditButtonImagesEh -----------------------------------------------------

TEditButtonImagesEh::TEditButtonImagesEh(TEditButtonEh* AOwner) : FOwner(AOwner) {}

TPersistent* TEditButtonImagesEh::GetOwner() const { return FOwner; }

// Field is one of the four list members, taken by reference. It must be stored before ImageListSet
// runs, because UpdateWatched reads the lists back through their getters.
void TEditButtonImagesEh::SetList(TCustomImageList*& Field, TCustomImageList* Value) {
  if (Field == Value) return;
  Field = Value;
  if (FOwner) FOwner->ImageListSet(Value);
}

void TEditButtonImagesEh::IndexChanged() {
  if (FOwner) FOwner->Changed();
}

// Writes the fields directly instead of through SetList, so nothing is reported and the watched
// set is not rebuilt during the notification. One list may serve several states, hence no stop at
// the first match.
void TEditButtonImagesEh::Forget(TComponent* List) {
  for (TCustomImageList** f : {&FNormalImages, &FHotImages, &FPressedImages, &FDisabledImages})
    if (*f == List) *f = nullptr;
}

TCustomImageList* TEditButtonImagesEh::GetStateImages(TEditButtonStateEh State) const {
  TCustomImageList* list = nullptr;
  switch (State) {
    case ebstNormalEh: list = FNormalImages; break;
    // Returns at once, since a break would reach the fallback below and hand out the normal list
    // for this state.
    case ebstControlHotEh: return nullptr;
    case ebstHotEh: list = FHotImages; break;
    case ebstPressedEh: list = FPressedImages; break;
    case ebstDisabledEh: list = FDisabledImages; break;
  }
  return list ? list : FNormalImages;
}

int TEditButtonImagesEh::GetStateIndex(TEditButtonStateEh State) const {
  switch (State) {
    case ebstNormalEh: return NormalIndex();
    case ebstControlHotEh: return -1;
    case ebstHotEh: return HotIndex();
    case ebstPressedEh: return PressedIndex();
    case ebstDisabledEh: return DisabledIndex();
  }
  return -1;
}

// ---- TEditButtonActionLinkEh -------------------------------------------------

TEditButtonActionLinkEh::TEditButtonActionLinkEh(TObject* AClient) { AssignClient(AClient); }

// Unregisters the link; otherwise the action would keep a callback that captures a destroyed
// object. The action must still be able to take that call.
TEditButtonActionLinkEh::~TEditButtonActionLinkEh() { SetAction(nullptr); }

void TEditButtonActionLinkEh::AssignClient(TObject* AClient) { FClient = As<TEditButtonEh>(AClient); }

void TEditButtonActionLinkEh::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = Value;
  if (FAction)
    FAction->RegisterChanges(this, [this] {
      // OnChange is read when the action changes, not at registration, so TEditButtonEh::SetAction
      // can assign it after linking.
      if (OnChange) OnChange(FAction);
    });
}

bool TEditButtonActionLinkEh::Execute(TComponent* Target) {
  // The actions of the platform act on their own handlers; the target is
  // what the button would pass them.
  return FAction && FAction->Execute();
}

bool TEditButtonActionLinkEh::Update() { return FAction && FAction->Update(); }

namespace {
// Gives nullptr for no action and for one that is not a custom action; the four link tests are
// then false and the link's setters do nothing.
TCustomAction* CustomAction(TBasicAction* A) { return dynamic_cast<TCustomAction*>(A); }
}  // namespace

// No link flag is kept: the current values are compared each time. If button and action both hold
// the hint "A", the hint is linked; once the button's becomes "B", SetHint leaves it alone and
// IsHintStored returns true.
bool TEditButtonActionLinkEh::IsEnabledLinked() const {
  TCustomAction* a = CustomAction(FAction);
  return a && FClient->Enabled() == a->Enabled();
}

bool TEditButtonActionLinkEh::IsHintLinked() const {
  TCustomAction* a = CustomAction(FAction);
  return a && FClient->Hint() == a->Hint();
}

bool TEditButtonActionLinkEh::IsShortCutLinked() const {
  TCustomAction* a = CustomAction(FAction);
  return a && FClient->ShortCut() == a->ShortCut();
}

bool TEditButtonActionLinkEh::IsVisibleLinked() const {
  TCustomAction* a = CustomAction(FAction);
  return a && FClient->Visible() == a->Visible();
}

// The test compares with the action's present value, so a call must come before the action takes
// the new one. If the action already went from true to false, a button still at true no longer
// counts as linked and stays true.
void TEditButtonActionLinkEh::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TEditButtonActionLinkEh::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TEditButtonActionLinkEh::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}

void TEditButtonActionLinkEh::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

// ---- TEditButtonEh -----------------------------------------------------------

TEditButtonEh::TEditButtonEh(TCollection* ACollection) : TCollectionItem(ACollection) { Init(); }

TEditButtonEh::TEditButtonEh(TWinControl* AEditControl) : TCollectionItem(nullptr), FEditControl(AEditControl) {
  Init();
}

// Shared by both constructors. FImages and FNotifier must exist before any call of UpdateWatched,
// which uses them unchecked.
void TEditButtonEh::Init() {
  FGlyph = std::make_unique<TBitmap>();
  FGlyph->SetTransparent(true);
  FImages = std::make_unique<TEditButtonImagesEh>(this);
  FDropDownFormParams = std::make_unique<TDropDownFormCallParamsEh>();
  FNotifier = std::make_unique<TFreeNotifierEh>([this](TComponent* C) { Forget(C); });
}

TEditButtonEh::~TEditButtonEh() {
  // Leave the collection while the button is whole.
  SetCollection(nullptr);
  FActionLink.reset();
  // The notifier's callback is Forget, which uses FImages and FActionLink, so it ends while those
  // members still exist.
  FNotifier.reset();
}

// Hands over all six references as they are now, with nullptr for those not set. Call it after
// changing any of them, or a destroyed component could leave a dangling pointer here.
void TEditButtonEh::UpdateWatched() {
  FNotifier->SetWatched({FActionLink ? FActionLink->Action() : nullptr, FDropdownMenu, FImages->NormalImages(),
                         FImages->HotImages(), FImages->PressedImages(), FImages->DisabledImages()});
}

// Clears the references without calling Changed. Dropping the link also unregisters it from the
// action being removed.
void TEditButtonEh::Forget(TComponent* Removed) {
  if (FActionLink && FActionLink->Action() == Removed) FActionLink.reset();
  if (FDropdownMenu == Removed) FDropdownMenu = nullptr;
  FImages->Forget(Removed);
}

TBasicAction* TEditButtonEh::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

TEditButtonActionLinkEh* TEditButtonEh::CreateActionLink() { return new TEditButtonActionLinkEh(this); }

// Passing nullptr destroys the link but leaves the button with the values it last took from the
// action.
void TEditButtonEh::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    UpdateWatched();
    return;
  }
  if (!FActionLink) FActionLink.reset(CreateActionLink());
  FActionLink->SetAction(Value);
  // The handler captures Value, so it is replaced with each new action. Later changes of the
  // action overwrite all four values, as CheckDefaults is false.
  FActionLink->OnChange = [this, Value](TObject*) { ActionChange(Value, false); };
  UpdateWatched();
  // While the action is still loading, values already set on the button win; otherwise the
  // action's replace them at once.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
}

// With CheckDefaults, a disabled or hidden button stays so, and a button with the Alt+Down
// shortcut keeps it. Without it, even an empty hint or a shortcut of 0 is copied from the action.
void TEditButtonEh::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Enabled()) SetEnabled(a->Enabled());
  if (!CheckDefaults || Hint().isEmpty()) SetHint(a->Hint());
  if (!CheckDefaults || ShortCut() == 0) SetShortCut(a->ShortCut());
  if (!CheckDefaults || Visible()) SetVisible(a->Visible());
}

void TEditButtonEh::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// Any call fixes the value, even one equal to the owner's. With the owner's value true,
// SetDefaultAction(false) makes DefaultAction() return false whatever the owner writes later.
void TEditButtonEh::SetDefaultAction(bool Value) {
  FDefaultAction = Value;
  FDefaultActionStored = true;
}

void TEditButtonEh::SetDropdownMenu(TPopupMenu* Value) {
  if (Value == FDropdownMenu) return;
  FDropdownMenu = Value;
  // Comes before Changed, so the new menu is already watched when a listener runs.
  UpdateWatched();
  Changed();
}

void TEditButtonEh::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);
  Changed();
}

void TEditButtonEh::SetNumGlyphs(int Value) {
  // Limits before comparing: 0 becomes 1 and 9 becomes 4, so passing 9 while the count is 4
  // reports no change.
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  FNumGlyphs = Value;
  Changed();
}

void TEditButtonEh::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed();
}

// A value equal to the action's counts as not stored, because ActionChange can take it from the
// action again. A differing value, or a button without a link, counts as stored.
bool TEditButtonEh::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TEditButtonEh::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TEditButtonEh::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
bool TEditButtonEh::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }

void TEditButtonEh::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TEditButtonEh*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Must come first: it copies the action's enabled, hint, shortcut and visible values, which the
  // setters below replace with the source's own where these differ.
  SetAction(src->Action());
  SetDropdownMenu(src->DropdownMenu());
  SetEnabled(src->Enabled());
  SetGlyph(src->Glyph());
  SetHint(src->Hint());
  SetNumGlyphs(src->NumGlyphs());
  SetShortCut(src->ShortCut());
  SetStyle(src->Style());
  SetVisible(src->Visible());
  SetWidth(src->Width());
  OnClick = src->OnClick;
  OnDown = src->OnDown;
  SetImages(src->Images());
  SetDropDownFormParams(src->DropDownFormParams());
}

// A button with its own OnChanged hides the change from its collection. With neither a handler nor
// a collection, the change goes unreported.
void TEditButtonEh::Changed() {
  if (OnChanged)
    OnChanged(this);
  else if (Collection())
    TCollectionItem::Changed(false);
}

// Reports through RefComponentChanged only, so replacing a list does not call OnChanged, while
// changing an image index does.
void TEditButtonEh::ImageListSet(TCustomImageList* Value) {
  UpdateWatched();
  RefComponentChanged(Value);
}

void TEditButtonEh::RefComponentChanged(TComponent* RefComponent) {
  if (OnRefComponentChanged) {
    OnRefComponentChanged(this, RefComponent);
    return;
  }
  if (auto* buttons = dynamic_cast<TEditButtonsEh*>(Collection()); buttons && buttons->OnRefComponentChanged)
    buttons->OnRefComponentChanged(this, RefComponent);
}

// FEditControl is set only by the edit-control constructor. For a button of a collection it is
// nullptr, so the new control has no owner or parent and the caller must provide for both.
TEditButtonControlEh* TEditButtonEh::CreateEditButtonControl() {
  auto* c = new TEditButtonControlEh(FEditControl);
  c->SetParent(FEditControl);
  c->SetBounds(0, 0, 10, 17);
  c->SetVisible(true);
  c->SetTransparent(false);
  return c;
}

// OnClick replaces the action even if it leaves Handled false. With neither present, Handled keeps
// the caller's value, so it must be initialised before the call.
void TEditButtonEh::Click(TObject* Sender, bool& Handled) {
  if (OnClick) {
    OnClick(Sender, Handled);
    return;
  }
  if (!FActionLink || !FActionLink->Action()) return;
  TComponent* target = FEditControl;
  // A collection button has no edit control, so the collection's owner serves as target if it is a
  // component.
  if (!target && Collection()) target = dynamic_cast<TComponent*>(Collection()->Owner());
  FActionLink->Execute(target);
  Handled = true;
}

// ---- subclasses --------------------------------------------------------------

TDropDownEditButtonEh::TDropDownEditButtonEh(TCollection* ACollection) : TEditButtonEh(ACollection) {
  // Must match the default declared for the republished ShortCut, which describes the value a new
  // button starts with.
  SetShortCut(TShortCut(scAlt | VK_DOWN));
}
TDropDownEditButtonEh::TDropDownEditButtonEh(TWinControl* AEditControl) : TEditButtonEh(AEditControl) {
  SetShortCut(TShortCut(scAlt | VK_DOWN));
}

TVisibleEditButtonEh::TVisibleEditButtonEh(TCollection* ACollection) : TEditButtonEh(ACollection) {
  SetShortCut(TShortCut(scAlt | VK_DOWN));
  // Virtual, but during construction no override of a descendant runs.
  SetVisible(true);
}
TVisibleEditButtonEh::TVisibleEditButtonEh(TWinControl* AEditControl) : TEditButtonEh(AEditControl) {
  SetShortCut(TShortCut(scAlt | VK_DOWN));
  SetVisible(true);
}

// ---- TEditButtonsEh ----------------------------------------------------------

TEditButtonsEh::TEditButtonsEh(TPersistent* AOwner, TClass EditButtonClass)
    : TCollection(EditButtonClass), FOwner(AOwner) {}

// Reached by changes of buttons that have no OnChanged of their own.
void TEditButtonsEh::Update(TCollectionItem* Item) {
  TCollection::Update(Item);
  if (OnChanged) OnChanged(Item);
}

RTL_CLASS_IMPL(TEditButtonImagesEh)
RTL_CLASS_IMPL(TEditButtonActionLinkEh)
RTL_CLASS_IMPL(TEditButtonEh)
RTL_CLASS_IMPL(TDropDownEditButtonEh)
RTL_CLASS_IMPL(TVisibleEditButtonEh)
RTL_CLASS_IMPL(TEditButtonsEh)

void DropDownEditButtonMenu(TPopupMenu* Menu, TEditButtonControlEh* Control, TComponent* PopupComponent) {
  // For a control of 10 x 17 the menu opens at client point (0, 17), or (10, 17) when
  // right-aligned, converted to screen coordinates.
  const TPoint p =
      Control->ClientToScreen(TPoint(Menu->Alignment() == paRight ? Control->Width() : 0, Control->Height()));
  Menu->SetPopupComponent(PopupComponent);
  Menu->Popup(p.X, p.Y);
  KillMouseUp(Control);
  // The point (-1, -1) lies outside the control, so this release does not land on the button.
  Control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
}

// AutoRepeat reaches only OnDown; the later steps cannot change it. If OnDown leaves Handled false
// and no form is set, a menu with MenuEndsPress true is shown and DefaultAction is skipped; with
// false, DefaultAction runs after DropDownEditButtonMenu returns.
void PressEditButtonEh(TEditButtonControlEh* Control, bool TopButton, bool& AutoRepeat, bool& Handled,
                       const TEditButtonPressEh& Press) {
  Handled = false;
  if (Press.OnDown) Press.OnDown(Control, TopButton, AutoRepeat, Handled);
  if (!Handled && Press.DropDownForm) Press.DropDownForm(Handled);
  if (!Handled && Press.Menu) {
    DropDownEditButtonMenu(Press.Menu, Control, Press.MenuComponent);
    if (Press.MenuEndsPress) Handled = true;
  }
  if (!Handled && Press.DefaultAction) Press.DefaultAction(Handled);
}
