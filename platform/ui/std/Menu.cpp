/*
 * Keeps a tree of menu items under a hidden root and mirrors it into Qt menus on demand. A change
 * to what an item shows climbs the parent links to the root and from there reaches the menu's
 * MenuChanged. Going the other way, each Qt action carries only its item's command number, and
 * painting, measuring and triggering look the item up again by that number, so a rebuilt tree
 * leaves no stale item behind an action. Shortcuts take a separate path: DispatchShortCut searches
 * the tree itself and needs no Qt menu to have been filled.
 */
#include "platform/ui/std/Menu.h"

#include "platform/rtl/TypInfo.h"
#include "platform/ui/std/ActnList.h"
#include "platform/ui/std/ImageIcons.h"
#include "platform/ui/std/MenuKeys.h"
#include "platform/ui/std/StdConsts.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTimer>

#include <unordered_set>

namespace {
// Counts up from 1, so 0 is no item's number. A Qt action without data, such as a separator, reads
// as 0 and the lookup finds nothing.
int NextCommand = 1;

// Items with draw or measure events are drawn and sized by them.
class TOwnerDrawMenuStyle : public QProxyStyle {
 public:
  explicit TOwnerDrawMenuStyle(TMenu* Menu) : QProxyStyle(QStringLiteral("Fusion")), FMenu(Menu) {}

  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override {
    if (Element == CE_MenuItem)
      if (TMenuItem* item = ItemAt(Widget, Option->rect.center()))
        if (item->OnDrawItem || item->OnAdvancedDrawItem) {
          TCanvas canvas;
          TCanvasBinding bind(&canvas, Painter);
          const bool selected = Option->state & State_Selected;
          const QRect q = Option->rect;
          // QRect's right and bottom are the last pixels inside, while this rectangle ends one
          // past them: a row with left 0 and width 100 has right() 99 and gives 100 here.
          const TRect r(q.left(), q.top(), q.right() + 1, q.bottom() + 1);
          // The advanced event wins when both are set; OnDrawItem then isn't called.
          if (item->OnAdvancedDrawItem) {
            TOwnerDrawState st;
            if (selected) st.Include(odSelected);
            if (!item->Enabled()) st.Include(odDisabled);
            if (item->Checked()) st.Include(odChecked);
            if (item->Default()) st.Include(odDefault);
            item->OnAdvancedDrawItem(item, &canvas, r, st);
          } else {
            item->OnDrawItem(item, &canvas, r, selected);
          }
          return;
        }
    QProxyStyle::drawControl(Element, Option, Painter, Widget);
  }

  // The option names no action, so the item is found by comparing the displayed text with the text
  // of the menu's actions. An item without OnMeasureItem keeps the size the style worked out.
  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override {
    QSize s = QProxyStyle::sizeFromContents(Type, Option, Size, Widget);
    if (Type != CT_MenuItem) return s;
    const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(Option);
    const auto* menu = qobject_cast<const QMenu*>(Widget);
    if (!mi || !menu) return s;
    for (QAction* a : menu->actions())
      if (a->text() == mi->text)
        if (TMenuItem* item = FMenu->FindItem(a->data().toInt(), fkCommand); item && item->OnMeasureItem) {
          // No painter exists while sizes are worked out, so a one-pixel bitmap lends its canvas
          // for measuring text. Width and height start at the style's values, and a handler that
          // leaves them alone changes nothing.
          TBitmap bmp(1, 1);
          int w = s.width(), h = s.height();
          item->OnMeasureItem(item, bmp.Canvas(), w, h);
          return QSize(w, h);
        }
    return s;
  }

 private:
  TMenuItem* ItemAt(const QWidget* Widget, QPoint P) const {
    const auto* menu = qobject_cast<const QMenu*>(Widget);
    QAction* a = menu ? menu->actionAt(P) : nullptr;
    return a ? FMenu->FindItem(a->data().toInt(), fkCommand) : nullptr;
  }
  TMenu* FMenu;
};

// Looks at the direct sub-items only; FillQMenu asks again for each sub-menu it fills.
bool HasOwnerDraw(TMenuItem* Parent) {
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* it = Parent->Items(i);
    if (it->OnDrawItem || it->OnAdvancedDrawItem || it->OnMeasureItem) return true;
  }
  return false;
}
}  // namespace

// ---- captions -------------------------------------------------------------

String StripHotkey(const String& Text) {
  // A single '&' is dropped, also at the very end, and a pair leaves one: "&Save && Exit" becomes
  // "Save & Exit".
  String out;
  out.reserve(Text.size());
  for (int i = 0; i < Text.size(); ++i) {
    if (Text[i] == QLatin1Char('&')) {
      if (i + 1 < Text.size() && Text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += Text[i];
  }
  return out;
}

// The first '&' that isn't half of a pair decides: "A && &b" skips the pair and gives 'B'. A lone
// '&' at the end has no letter after it and counts for nothing.
QChar GetHotkey(const String& Text) {
  for (int i = 0; i + 1 < Text.size(); ++i) {
    if (Text[i] != QLatin1Char('&')) continue;
    if (Text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return Text[i + 1].toUpper();
  }
  return QChar();
}

String MenuItemQtText(const TMenuItem* Item) {
  String s = Item->Caption();
  // Qt menus show what follows the tab in the shortcut column. This is display only: FillQMenu
  // sets no shortcut on the Qt action, and the key is served by DispatchShortCut.
  if (Item->ShortCut()) s += QLatin1Char('\t') + ShortCutToText(Item->ShortCut());
  return s;
}

// ---- TMenuItem --------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(NextCommand++) {}

TMenuItem::~TMenuItem() {
  Destroying();
  SetAction(nullptr);
  // Sub-items belong to our owner; they only leave the tree here, unless
  // nobody owns them.
  const std::vector<TMenuItem*> items = FItems;
  for (TMenuItem* i : items) {
    // With the parent cleared first, the sub-item's destructor doesn't call back into Remove on
    // this item.
    i->FParent = nullptr;
    if (!i->Owner()) delete i;
  }
  FItems.clear();
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Changed() {
  if (TMenu* m = GetParentMenu()) m->MenuChanged();
}

// The siblings' flags are cleared directly instead of through this setter, so the whole group
// causes one notification. Unchecking a radio item checks no other, which can leave the group with
// none checked.
void TMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  if (Value && FRadioItem && FParent)
    for (TMenuItem* i : FParent->FItems)
      if (i != this && i->FRadioItem && i->FGroupIndex == FGroupIndex) i->FChecked = false;
  Changed();
}

void TMenuItem::SetAction(TBasicAction* Value) {
  if (TBasicAction::Link(this, FAction, Value, [this] { ActionChanged(); }) && FAction) ActionChanged();
}

// Writes the fields directly, since each setter would notify the menu by itself; one Changed at
// the end covers them all. Actions that aren't a TCustomAction have no such state and leave the
// item as it is.
void TMenuItem::ActionChanged() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  if (!a) return;
  FCaption = a->Caption();
  FChecked = a->Checked();
  FEnabled = a->Enabled();
  FVisible = a->Visible();
  FHint = a->Hint();
  FImageIndex = a->ImageIndex();
  FShortCut = a->ShortCut();
  Changed();
}

// The action and the image list aren't owned here, so the pointers must be dropped when either is
// freed elsewhere.
void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAction) FAction = nullptr;
  if (Operation == opRemove && AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

// Merely asking creates an empty bitmap, which is why HasBitmap also tests for emptiness before
// the picture counts as one.
TBitmap* TMenuItem::Bitmap() const {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* Value) {
  if (Value)
    Bitmap()->Assign(Value);
  else
    FBitmap.reset();
  Changed();
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
  // The old list is released before the new one is registered; in the other order, setting the
  // same list again would end with no notification.
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = Value;
  if (Value) Value->FreeNotification(this);
  Changed();
}

void TMenuItem::Assign(TPersistent* Source) {
  if (dynamic_cast<TMenuItem*>(Source)) AssignError(Source);
  TComponent::Assign(Source);
}

void AssignMenuItem(TMenuItem* Src, TMenuItem* Dest) {
  if (!Src || !Dest) return;
  AssignPublishedProperties(Dest, Src);
  Dest->OnAdvancedDrawItem = Src->OnAdvancedDrawItem;
  Dest->OnClick = Src->OnClick;
  Dest->OnDrawItem = Src->OnDrawItem;
  Dest->OnMeasureItem = Src->OnMeasureItem;
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseMsg<EMenuError>(SMenuIndexError);
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// All checks come before the first change, so a raised error leaves both items untouched. An Index
// equal to Count() appends.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) RaiseMsg<EMenuError>(SMenuReinserted);
  if (Index < 0 || Index > Count()) RaiseMsg<EMenuError>(SMenuIndexError);
  // Walks from this item up to the root. Accepting an ancestor would close a loop in the tree, and
  // the searches that go down it or climb it would never end.
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) RaiseMsg<EMenuError>(SMenuInsertedIntoItself);
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int i = IndexOf(Item);
  if (i < 0) return;
  FItems.erase(FItems.begin() + i);
  Item->FParent = nullptr;
  Changed();
}

// Remove clears the parent link first, so the destructor has no parent left to leave. A bad index
// raises in Items before anything is freed.
void TMenuItem::Delete(int Index) {
  TMenuItem* item = Items(Index);
  Remove(item);
  delete item;
}

void TMenuItem::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == Item) return int(i);
  return -1;
}

// Compares with the direct sub-items only: "&File" finds an item captioned "file".
TMenuItem* TMenuItem::Find(const String& ACaption) const {
  const String want = StripHotkey(ACaption);
  for (TMenuItem* i : FItems)
    if (StripHotkey(i->Caption()).compare(want, Qt::CaseInsensitive) == 0) return i;
  return nullptr;
}

// Only the root carries the menu pointer, so a tree that isn't in a menu gives nullptr and its
// changes notify nobody.
TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* i = this;
  while (i->FParent) i = i->FParent;
  return i->FMenu;
}

void TMenuItem::Click() {
  if (!FEnabled) return;
  // The mark is toggled before OnClick runs, so the handler sees the new state. An item with an
  // action takes its checked state from the action and isn't toggled here.
  if (FAutoCheck && !FAction) SetChecked(!FChecked);
  if (OnClick) {
    OnClick(this);
  } else if (FAction) {
    FAction->Execute();
  }
}

// ---- TMenu ----------------------------------------------------------------

namespace {
// The menus alive, for a command that runs after its menu has closed.
std::unordered_set<const TMenu*>& LiveMenus() {
  // Allocated once and not freed, so the set is still there for a menu destroyed late, during
  // program exit.
  static auto* menus = new std::unordered_set<const TMenu*>;
  return *menus;
}
}  // namespace

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  LiveMenus().insert(this);
  FItems->FMenu = this;
  InstallMenuKeyHook();
}

TMenu::~TMenu() {
  LiveMenus().erase(this);
  Destroying();
  // Cut before the tree is freed: items leaving it call Changed, which must not reach MenuChanged
  // on a menu already being destroyed.
  FItems->FMenu = nullptr;
  FItems.reset();
}

void TMenu::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  MenuChanged();
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

namespace {
// Depth first, an item before its own sub-items, and the first match wins. A shortcut of 0 means
// none and is never matched, or every item without a shortcut would answer to it.
TMenuItem* FindIn(TMenuItem* Root, int Value, TFindItemKind Kind) {
  for (int i = 0; i < Root->Count(); ++i) {
    TMenuItem* it = Root->Items(i);
    if ((Kind == fkShortCut && it->ShortCut() == Value && Value != 0) || (Kind == fkCommand && it->Command() == Value))
      return it;
    if (TMenuItem* sub = FindIn(it, Value, Kind)) return sub;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItem(int Value, TFindItemKind Kind) const { return FindIn(FItems.get(), Value, Kind); }

bool TMenu::DispatchShortCut(TShortCut ShortCut) {
  TMenuItem* item = FindItem(ShortCut, fkShortCut);
  if (!item) return false;
  std::vector<TMenuItem*> chain;
  // Collects the parents outermost first, without the hidden root: for File > Export > PDF the
  // chain is File, Export.
  for (TMenuItem* p = item->Parent(); p && p != FItems.get(); p = p->Parent()) chain.insert(chain.begin(), p);
  // Every parent is tested before any handler runs, so a disabled one stops the shortcut without
  // side effects.
  for (TMenuItem* p : chain)
    if (!p->Enabled()) return false;
  // The parents first: they may rebuild or update their sub-items.
  for (TMenuItem* p : chain)
    if (p->OnClick) p->OnClick(p);
  // The handlers may have rebuilt the items: look again. An item's action
  // says first whether it can run now (an edit action asks the focused
  // control).
  item = FindItem(ShortCut, fkShortCut);
  // Updating the action may change the item's enabled state, so it has to come before the test
  // below.
  if (item && item->Action()) item->Action()->Update();
  if (!item || !item->Enabled()) return false;
  item->Click();
  return true;
}

void TMenu::FillQMenu(QMenu* Menu, TMenuItem* Parent) {
  Menu->clear();
  // Clearing a menu keeps its style, so on a refill the cast finds the one installed earlier and
  // no second is made.
  if (HasOwnerDraw(Parent) && !dynamic_cast<TOwnerDrawMenuStyle*>(Menu->style())) {
    auto* style = new TOwnerDrawMenuStyle(this);
    // QWidget doesn't take ownership of a style; as a child of the menu it is freed with it.
    style->setParent(Menu);
    Menu->setStyle(style);
  }
  // One exclusive group per GroupIndex, made when its first radio item turns up. Indexes are
  // clamped into the array: -1 uses slot 0 and 300 uses slot 255.
  QActionGroup* groups[256] = {};
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (!item->Visible()) continue;
    if (item->IsLine()) {
      Menu->addSeparator();
      continue;
    }
    QAction* a;
    if (item->Count() > 0) {
      QMenu* sub = Menu->addMenu(item->Caption());
      a = sub->menuAction();
      // Sub-menus are filled when they open, as the items may change.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [this, sub, item, cmd = item->Command()] {
        // The captured pointer is only compared until the lookup confirms it. Numbers aren't
        // handed out again, so another item at the same address wouldn't pass for this one.
        if (FindItem(cmd, fkCommand) == item) {
          if (item->OnClick) item->OnClick(item);
          FillQMenu(sub, item);
        }
      });
      // Fills the sub-menu now without calling OnClick; opening it calls OnClick and fills it
      // afresh.
      FillQMenu(sub, item);
    } else {
      a = Menu->addAction(MenuItemQtText(item));
      const int cmd = item->Command();
      // The command runs once the menu has closed and its key or mouse
      // handling has returned, as a menu command does: a command that shows
      // a modal window (a report's preview) would otherwise run that
      // window's whole event loop inside the menu's handler, and a menu
      // rebuilt or freed meanwhile is used after it is gone. The command
      // lives as long as the action that carries it: a main menu's bar takes
      // the actions of its own commands off the menu they were made in.
      QObject::connect(a, &QAction::triggered, a, [this, cmd] {
        const TMenu* menu = this;
        QTimer::singleShot(0, QCoreApplication::instance(), [menu, cmd] {
          // The timer belongs to the application and fires even if the action or the menu is gone
          // by then, so the pointer may only be looked up in the set until this test has passed.
          if (!LiveMenus().count(menu)) return;
          // Searching by number again means an item removed in the meantime does nothing, and
          // Click checks once more that the item is enabled.
          if (TMenuItem* it = const_cast<TMenu*>(menu)->FindItem(cmd, fkCommand)) it->Click();
        });
      });
    }
    a->setData(item->Command());
    a->setEnabled(item->Enabled());
    if (item->Checked() || item->RadioItem() || item->AutoCheck()) {
      a->setCheckable(item->Checked() || item->AutoCheck() || item->RadioItem());
      a->setChecked(item->Checked());
      if (item->RadioItem()) {
        QActionGroup*& g = groups[std::clamp(item->GroupIndex(), 0, 255)];
        if (!g) g = new QActionGroup(Menu);
        g->addAction(a);
      }
    }
    // The parent item's list replaces the menu's for its sub-items. The item's own bitmap is used
    // only when there is no list or the image index is negative.
    TCustomImageList* images = Parent->SubMenuImages() ? Parent->SubMenuImages() : FImages;
    if (images && item->ImageIndex() >= 0)
      a->setIcon(ImageListIcon(images, item->ImageIndex()));
    else if (item->HasBitmap())
      a->setIcon(QIcon(QPixmap::fromImage(item->Bitmap()->ToImage())));
    if (item->Default()) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    if (!item->Hint().isEmpty()) a->setStatusTip(item->Hint());
  }
}

RTL_CLASS_IMPL(TMenuItem)
RTL_CLASS_IMPL(TMenu)
