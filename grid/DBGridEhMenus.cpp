// The data grid's popup menus: the choice of the menu for a right click,
// the menu built on popup, the indicator title menu of the behaviour object
// and the group footer's function menu (DBGridEhMenus.h).
#include "grid/DBGridEhMenus.h"
#include "grid/DBGridEhCenter.h"
#include "grid/DBGridEhGroupRows.h"
#include "grid/DBGridEhMenuParams.h"

#include "grid/DBGridEhPrivate.h"
#include "grid/DBGridParams.h"
#include "grid/GridConsts.h"
#include "grouping/GridDataGroupFooters.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/PopupMenu.h"

#include <array>

namespace {

// A global object of the module: owned by the screen, forgotten when freed.
template <class T>
class TGlobalHeld : public T {
 public:
  // Slot is the address of the module variable that holds the object, so the destructor can reach
  // that variable when the screen, or anyone else, frees the object.
  TGlobalHeld(TComponent* AOwner, T** ASlot) : T(AOwner), FSlot(ASlot) {}
  ~TGlobalHeld() override {
    // Cleared only while it still points here. GlobalObject tests the slot for null, so after a
    // free the next request creates a new object instead of returning a dangling pointer.
    if (*FSlot == this) *FSlot = nullptr;
  }

 private:
  T** FSlot;
};

// Plain pointers that do not own their objects: each is filled on first use by GlobalObject and
// emptied by the destructor of TGlobalHeld. One set serves all grids, so whatever a menu build
// writes into these items lasts until the next build.
TPopupMenuEh* GGlobalPopupMenu = nullptr;
TPopupMenuEh* GIndicatorTitlePopupMenu = nullptr;
TMenuItem* GVisibleColumnsItem = nullptr;
std::array<TDBGridEhMenuItem*, 5> GEditItems{};

template <class T>
T* GlobalObject(T** Slot) {
  if (!*Slot) {
    // Has to run before the next line, which passes Screen as the owner.
    InitApplicationObjects();
    *Slot = new TGlobalHeld<T>(Screen, Slot);
  }
  return *Slot;
}

// Index runs from 0 to 4 and is not checked here. It is the position in GEditItems, the row in the
// edits table of DefaultBuildIndicatorTitleMenu and, plus one, the item's TitleMenu.
TDBGridEhMenuItem* EditItem(int Index) { return GlobalObject(&GEditItems[size_t(Index)]); }

// A menu gets a separator before entries of another kind: not at its
// start and not after a separator already there.
bool NeedsSeparator(TMenuItem* Items) { return Items->Count() > 0 && !Items->Items(Items->Count() - 1)->IsLine(); }

// The caption "-" makes the item a dividing line, which NeedsSeparator then recognises through
// IsLine. The owner matters as well: ClearMenuItems deletes the line only when it belongs to the
// menu being cleared.
TMenuItem* NewSeparator(TComponent* AOwner) {
  auto* item = new TMenuItem(AOwner);
  item->SetCaption(QStringLiteral("-"));
  return item;
}

// The visible-columns list shows a multi-level caption with " - " between
// the levels.
String VisibleColumnCaption(TColumnEh* Column) {
  String s = Column->Title()->Caption();
  // Works on the copy, so the column keeps its own caption: "Address|City" is listed as "Address -
  // City".
  s.replace(QLatin1Char('|'), QStringLiteral(" - "));
  return s;
}

// Translates a group footer function into the one CanApplyAggregateFunction is asked about.
// Maximum and minimum take the default branch, so they are offered exactly where a count is.
TFooterValueType AggregateOfGroupFooter(TGroupFooterValueTypeEh ValueType) {
  switch (ValueType) {
    case gfvSumEh: return fvtSum;
    case gfvAvgEh: return fvtAvg;
    default: return fvtCount;
  }
}

}  // namespace

// ---- the settings --------------------------------------------------------------------------

void TDBGridEhIndicatorTitle::SetDropdownMenu(TPopupMenu* Value) {
  if (FDropdownMenu == Value) return;
  FDropdownMenu = Value;
  // The grid is registered, not this settings object, because the grid receives the notification
  // and passes it on through Forget. A previous menu stays registered, which does no harm: Forget
  // compares pointers and ignores a menu no longer held.
  if (Value && FGrid) Value->FreeNotification(FGrid);
}

void TDBGridEhIndicatorTitle::RepaintCell() {
  // Properties can be set before the grid has a window, or on an object without a grid; there is
  // nothing to repaint then. The indicator title is cell (0, 0).
  if (FGrid && FGrid->HandleAllocated()) FGrid->InvalidateCell(0, 0);
}

void TDBGridEhIndicatorTitle::Forget(TComponent* AComponent) {
  if (AComponent && static_cast<TComponent*>(FDropdownMenu) == AComponent) FDropdownMenu = nullptr;
}

// ---- global menus ----------------------------------------------------------------------------

TPopupMenuEh* DBGridEhGlobalPopupMenu() {
  TPopupMenuEh* m = GlobalObject(&GGlobalPopupMenu);
  // The name is empty only on a newly created menu, so this runs on first use and again after the
  // menu was freed and created anew.
  if (m->Name().isEmpty()) m->SetName(QStringLiteral("DBGridEhGlobalPopupMenu"));
  return m;
}

TPopupMenuEh* DBGridEhIndicatorTitlePopupMenu() {
  TPopupMenuEh* m = GlobalObject(&GIndicatorTitlePopupMenu);
  if (m->Name().isEmpty()) m->SetName(QStringLiteral("DBGridEhIndicatorTitlePopupMenu"));
  return m;
}

TMenuItem* DBGridEhVisibleColumnsIndicatorMenuItem() { return GlobalObject(&GVisibleColumnsItem); }
TDBGridEhMenuItem* DBGridEhCutIndicatorMenuItem() { return EditItem(0); }
TDBGridEhMenuItem* DBGridEhCopyIndicatorMenuItem() { return EditItem(1); }
TDBGridEhMenuItem* DBGridEhPasteIndicatorMenuItem() { return EditItem(2); }
TDBGridEhMenuItem* DBGridEhDeleteIndicatorMenuItem() { return EditItem(3); }
TDBGridEhMenuItem* DBGridEhSelectAllIndicatorMenuItem() { return EditItem(4); }

// ---- copying menus ---------------------------------------------------------------------------

void ClearMenuItems(TMenuItem* Items, TComponent* MenuOwner) {
  // Runs from the end because both branches shorten the list; the indexes still to visit stay
  // valid.
  for (int i = Items->Count() - 1; i >= 0; --i) {
    TMenuItem* item = Items->Items(i);
    // Ownership decides between deleting and detaching. Copies and separators made for this menu
    // are deleted, while the shared cut, copy and visible-columns items belong to the screen and
    // are only taken out, ready to be put into another menu.
    if (item->Owner() == MenuOwner)
      Items->Delete(i);
    else
      Items->Remove(item);
  }
}

void CopyMenuItem(TMenuItem* SrcMenuItem, TMenuItem* DestMenuItem, int DescPos) {
  // Creates the same class as the source, so a derived item stays one. The global popup menu
  // becomes the owner, which is what lets ClearMenuItems delete the copy before the next popup.
  TMenuItem* item = SrcMenuItem->ClassType()->CreateAs<TMenuItem>(DBGridEhGlobalPopupMenu());
  if (SrcMenuItem->ClassType() == TMenuItem::StaticClass()) {
    AssignMenuItem(SrcMenuItem, item);
  } else {
    try {
      // A derived class may copy more than the plain item properties through its own Assign. If it
      // does not support the source and raises EConvertError, the plain properties are copied
      // instead.
      item->Assign(SrcMenuItem);
    } catch (const EConvertError&) {
      AssignMenuItem(SrcMenuItem, item);
    }
  }
  DestMenuItem->Insert(DescPos, item);
  // Submenus are copied by recursion, each child going to the same index under the new item.
  for (int i = 0; i < SrcMenuItem->Count(); ++i) CopyMenuItem(SrcMenuItem->Items(i), item, i);
}

void CopyMenu(TPopupMenu* SrcMenu, TPopupMenu* DestMenu, int DescPos, bool AddDivLine) {
  // The count is taken once, before anything is inserted. Each copy goes to DescPos + i, which
  // keeps the order: three items copied to position 2 land at 2, 3 and 4.
  const int n = SrcMenu->Items()->Count();
  for (int i = 0; i < n; ++i) CopyMenuItem(SrcMenu->Items()->Items(i), DestMenu->Items(), DescPos + i);
  if (AddDivLine) DestMenu->Items()->Insert(n, NewSeparator(DBGridEhGlobalPopupMenu()));
}

// ---- the grid --------------------------------------------------------------------------------

void TCustomDBGridEh::DoContextPopup(TPoint MousePos, bool& Handled) {
  TGridCoord cell;
  TPoint pos = MousePos;
  // The point (-1, -1) means the menu was asked for from the keyboard. The current cell is used
  // then, and the menu opens at its centre: a cell from 100 to 180 across and 40 to 60 down gives
  // (140, 50).
  if (MousePos.X == -1 && MousePos.Y == -1) {
    cell = TGridCoord{Col(), Row()};
    const TRect r = CellRect(cell.X, cell.Y);
    pos = TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  } else {
    cell = MouseCoord(MousePos.X, MousePos.Y);
  }
  TPoint inCell(-1, -1);
  TCellAreaTypeEh areaType;
  TGridCoord areaCell{-1, -1};
  TColumnEh* column = nullptr;
  // Outside the cells inCell stays (-1, -1) and column stays null, so the choice of the menu falls
  // through to the grid's own.
  if (cell.X >= 0 && cell.Y >= 0) {
    const TRect r = CellRect(cell.X, cell.Y);
    inCell = TPoint(pos.X - r.Left, pos.Y - r.Top);
    areaType = GetCellAreaType(cell.X, cell.Y, areaCell.X, areaCell.Y);
    if (areaType.HorzType == hctDataEh) column = VisibleColumn(areaCell.X);
  }
  // The menu is chosen, and with BuildMenuOnPopup also filled, before the inherited call. That
  // call gets the original MousePos, so a handler can still tell a keyboard request; if it sets
  // Handled, the menu is not shown.
  TPopupMenu* menu = GetCellPopupMenu(pos, cell, inCell, areaType, areaCell, false, column, nullptr);
  TCustomDBAxisGridEh::DoContextPopup(MousePos, Handled);
  if (Handled || !menu || !menu->AutoPopup()) return;
  CancelMode();
  menu->SetPopupComponent(this);
  const TPoint screen = ClientToScreen(pos);
  menu->Popup(screen.X, screen.Y);
  Handled = true;
}

// The choice takes a detour through the behaviour object, whose method calls back
// InternalGetCellPopupMenu. That method must not call this one, or the calls would never end.
TPopupMenu* TCustomDBGridEh::GetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                              TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                              bool InplaceEditorVisible, TColumnEh* AColumn,
                                              TGroupDataTreeNodeEh* AGroupDataNode) {
  return Center()->GetCellPopupMenu(this, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                                    InplaceEditorVisible, AColumn, AGroupDataNode);
}

TPopupMenu* TCustomDBGridEh::InternalGetCellPopupMenu(TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                                      TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                                      bool InplaceEditorVisible, TColumnEh* AColumn,
                                                      TGroupDataTreeNodeEh* AGroupDataNode) {
  // The first menu found wins: the group footer's function menu, the column title's, the one for
  // all titles, the column's, the grid's, and last the indicator title menu. With BuildMenuOnPopup
  // the footer and indicator menus are left out here, because InternalBuildCellPopupMenu appends
  // their entries later and they would otherwise appear twice.
  const bool build = PopupMenuParams()->BuildMenuOnPopup();
  TPopupMenu* menu = nullptr;
  TGridDataGroupFooterColumnItemEh* footerItem = GroupFooterItemAt(Cell, AColumn, AGroupDataNode);
  if (!build && footerItem && footerItem->RunTimeCustomizable()) RecreateGroupFooterPopupMenu(footerItem, menu);
  if (!menu && AColumn) {
    if (CellAreaType.VertType == vctTitleEh) {
      menu = AColumn->Title()->PopupMenu();
      if (!menu) menu = TitleParams()->PopupMenu();
    }
    // Also reached for a title cell when neither title menu is set, so the column's menu serves
    // its title too.
    if (!menu) menu = AColumn->PopupMenu();
  }
  if (!menu) menu = PopupMenu();
  if (!menu && !build && PopupMenuParams()->UseIndicatorMenu()) BuildIndicatorTitleMenu(menu);
  // The result may be null here; DoContextPopup then shows nothing.
  if (!build) return menu;

  TPopupMenuEh* global = DBGridEhGlobalPopupMenu();
  // Removes what the previous popup left, possibly for another grid. The image list is replaced
  // for the same reason, with null when no menu was found.
  ClearMenuItems(global->Items(), global);
  global->SetImages(menu ? menu->Images() : nullptr);
  // Copying leaves the application's menu unchanged, however often it is shown. Three items go to
  // positions 0 to 2 and the separator to 3; entries appended afterwards find that line at the
  // end, so NeedsSeparator asks for no second one.
  if (menu) CopyMenu(menu, global, 0, true);
  BuildCellPopupMenu(global, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell, InplaceEditorVisible, AColumn,
                     AGroupDataNode);
  return global;
}

void TCustomDBGridEh::BuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell, TPoint InCellMousePos,
                                         TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell, bool InplaceEditorVisible,
                                         TColumnEh* AColumn, TGroupDataTreeNodeEh* AGroupDataNode) {
  Center()->BuildCellPopupMenu(this, PopupMenu, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                               InplaceEditorVisible, AColumn, AGroupDataNode);
}

void TCustomDBGridEh::InternalBuildCellPopupMenu(TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell,
                                                 TPoint InCellMousePos, TCellAreaTypeEh CellAreaType,
                                                 TGridCoord InAreaCell, bool InplaceEditorVisible, TColumnEh* AColumn,
                                                 TGroupDataTreeNodeEh* AGroupDataNode) {
  // PopupMenu is already set here, so both steps append to it instead of choosing a menu of their
  // own: footer functions first, indicator entries after them.
  TGridDataGroupFooterColumnItemEh* footerItem = GroupFooterItemAt(Cell, AColumn, AGroupDataNode);
  if (footerItem && footerItem->RunTimeCustomizable()) RecreateGroupFooterPopupMenu(footerItem, PopupMenu);
  if (PopupMenuParams()->UseIndicatorMenu()) BuildIndicatorTitleMenu(PopupMenu);
}

void TCustomDBGridEh::BuildIndicatorTitleMenu(TPopupMenu*& PopupMenu) {
  // A handler replaces the default building altogether. PopupMenu may arrive null, in which case
  // the handler has to supply the menu.
  if (OnBuildIndicatorTitleMenu)
    OnBuildIndicatorTitleMenu(this, PopupMenu);
  else
    Center()->BuildIndicatorTitleMenu(this, PopupMenu);
}

void TCustomDBGridEh::RecreateGroupFooterPopupMenu(TGridDataGroupFooterColumnItemEh* FooterItem,
                                                   TPopupMenu*& PopupMenu) {
  // Without a menu the group rows' own one is emptied and handed back through the reference; with
  // one, the functions are added after a separator.
  if (!PopupMenu) {
    PopupMenu = FPrivate->FGroupRows->FooterPopupMenu();
    PopupMenu->Items()->Clear();
  } else if (NeedsSeparator(PopupMenu->Items())) {
    PopupMenu->Items()->Add(NewSeparator(PopupMenu));
  }
  auto* column = dynamic_cast<TColumnEh*>(FooterItem->Column());
  struct Entry {
    const char* Caption;
    TGroupFooterValueTypeEh Type;
  };
  static constexpr Entry entries[] = {{SGroupFooterSumEh, gfvSumEh}, {SGroupFooterMaxEh, gfvMaxEh},
                                      {SGroupFooterMinEh, gfvMinEh}, {SGroupFooterCountEh, gfvCountEh},
                                      {SGroupFooterAvgEh, gfvAvgEh}, {SGroupFooterEmptyEh, gfvNonEh}};
  for (const Entry& e : entries) {
    // The entry for no function is offered in any case, the others only if the column allows them.
    // A column that allows just a count gets maximum, minimum, count and the empty entry, but
    // neither sum nor average; a footer item without a TColumnEh gets the empty entry alone.
    if (e.Type != gfvNonEh && !(column && column->CanApplyAggregateFunction(AggregateOfGroupFooter(e.Type)))) continue;
    auto* item = new TDBGridEhMenuItem(PopupMenu);
    item->SetCaption(QString::fromUtf8(e.Caption));
    item->SetGrid(this);
    // TagObject and Tag carry the footer item and the function to GroupFooterPopupMenuClick, which
    // reads both back from the clicked item.
    item->SetTagObject(FooterItem);
    item->SetTag(NativeInt(e.Type));
    item->OnClick = [this](TObject* Sender) { GroupFooterPopupMenuClick(Sender); };
    PopupMenu->Items()->Add(item);
  }
}

void TCustomDBGridEh::GroupFooterPopupMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TDBGridEhMenuItem*>(Sender);
  if (!item) return;
  if (auto* footerItem = dynamic_cast<TGridDataGroupFooterColumnItemEh*>(item->TagObject()))
    footerItem->SetValueType(TGroupFooterValueTypeEh(item->Tag()));
}

void TCustomDBGridEh::ExecuteEditAction(TDBGridEhEditAction Action) {
  switch (Action) {
    case geaCutEh: FPrivate->EditActionProc(DBGridEhDoCutActionProc); break;
    case geaCopyEh: FPrivate->EditActionProc(DBGridEhDoCopyActionProc); break;
    case geaPasteEh: FPrivate->EditActionProc(DBGridEhDoPasteActionProc); break;
    case geaDeleteEh: FPrivate->EditActionProc(DBGridEhDoDeleteActionProc); break;
    case geaSelectAllEh: Selection()->SelectAll(); break;
  }
}

// ---- the behaviour object ----------------------------------------------------------------------

TPopupMenu* TDBGridEhCenter::GetCellPopupMenu(TCustomDBGridEh* Grid, TPoint MousePos, TGridCoord Cell,
                                              TPoint InCellMousePos, TCellAreaTypeEh CellAreaType,
                                              TGridCoord InAreaCell, bool InplaceEditorVisible, TColumnEh* AColumn,
                                              TGroupDataTreeNodeEh* AGroupDataNode) {
  return Grid->InternalGetCellPopupMenu(MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell, InplaceEditorVisible,
                                        AColumn, AGroupDataNode);
}

void TDBGridEhCenter::BuildCellPopupMenu(TCustomDBGridEh* Grid, TPopupMenu* PopupMenu, TPoint MousePos, TGridCoord Cell,
                                         TPoint InCellMousePos, TCellAreaTypeEh CellAreaType, TGridCoord InAreaCell,
                                         bool InplaceEditorVisible, TColumnEh* AColumn,
                                         TGroupDataTreeNodeEh* AGroupDataNode) {
  Grid->InternalBuildCellPopupMenu(PopupMenu, MousePos, Cell, InCellMousePos, CellAreaType, InAreaCell,
                                   InplaceEditorVisible, AColumn, AGroupDataNode);
}

void TDBGridEhCenter::BuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu) {
  DefaultBuildIndicatorTitleMenu(Grid, PopupMenu);
}

void TDBGridEhCenter::DefaultBuildIndicatorTitleMenu(TCustomDBGridEh* Grid, TPopupMenu*& PopupMenu) {
  // Without a menu the shared indicator title menu is cleared and returned through the reference.
  // Otherwise the entries join the given menu, as when a menu is built on popup.
  if (!PopupMenu) {
    TPopupMenuEh* global = DBGridEhIndicatorTitlePopupMenu();
    ClearMenuItems(global->Items(), global);
    PopupMenu = global;
  } else if (NeedsSeparator(PopupMenu->Items())) {
    PopupMenu->Items()->Add(NewSeparator(PopupMenu));
  }
  TMenuItem* items = PopupMenu->Items();

  if (Grid->IndicatorTitle()->UseGlobalMenu()) {
    struct EditEntry {
      const char* Caption;
      TShortCut Key;
      TDBGridEhEditAction Action;
      bool (TCustomDBGridEh::*Check)();
    };
    // The rows must stand in the order of the enumerators from itmCut on, since they are picked by
    // index. The checks are member pointers, so one static table serves whichever grid is passed.
    static const EditEntry edits[] = {
        {SCutEh, TShortCut(scCtrl + 'X'), geaCutEh, &TCustomDBGridEh::CheckCutAction},
        {SCopyEh, TShortCut(scCtrl + 'C'), geaCopyEh, &TCustomDBGridEh::CheckCopyAction},
        {SPasteEh, TShortCut(scCtrl + 'V'), geaPasteEh, &TCustomDBGridEh::CheckPasteAction},
        {SDeleteEh, TShortCut(scCtrl + 'D'), geaDeleteEh, &TCustomDBGridEh::CheckDeleteAction},
        {SSelectAllEh, TShortCut(scCtrl + 'A'), geaSelectAllEh, &TCustomDBGridEh::CheckSelectAllAction},
    };
    for (TDBGridEhIndicatorTitleMenuItemEh entry : FIndicatorTitleMenus) {
      if (entry == itmVisibleColumnsEh) {
        TMenuItem* item = DBGridEhVisibleColumnsIndicatorMenuItem();
        // An item can sit in one menu only, and this shared one may still be in the menu it was
        // last shown in, so it is detached before it is added again.
        if (item->Parent()) item->Parent()->Remove(item);
        item->SetCaption(QString::fromUtf8(SVisibleColumnsEh));
        // Drops the columns listed by the last build, which may have been another grid's.
        item->Clear();
        TDBGridColumnsEh* cols = Grid->Columns();
        for (int i = 0; i < cols->Count(); ++i) {
          TColumnEh* column = Grid->Column(i);
          // A column without a caption would give a blank line, so it is not listed.
          if (column->Title()->Caption().isEmpty()) continue;
          auto* sub = new TColumnEhMenuItem(item);
          sub->SetCaption(VisibleColumnCaption(column));
          sub->SetChecked(column->Visible());
          // The menu stays open, so several columns can be switched in one go. The check mark
          // therefore has to be updated by MenuVisibleColumnClick itself.
          sub->SetCloseMenuOnClick(false);
          sub->SetColumnEh(column);
          sub->OnClick = [this](TObject* Sender) { MenuVisibleColumnClick(Sender); };
          item->Add(sub);
        }
        items->Add(item);
        continue;
      }
      // The entry two places after itmCut gives index 2: the paste row, shared item 2 and
      // TitleMenu 3, which MenuEditClick turns back into action 2. The order of
      // TDBGridEhEditAction must therefore match as well.
      const int index = int(entry) - int(itmCut);
      const EditEntry& e = edits[index];
      TDBGridEhMenuItem* item = EditItem(index);
      if (item->Parent()) item->Parent()->Remove(item);
      item->SetCaption(QString::fromUtf8(e.Caption));
      item->SetShortCut(e.Key);
      // Evaluated when the menu is built, not when it is clicked: the grid must be able to do the
      // action now and also have it among its EditActions.
      item->SetEnabled((Grid->*e.Check)() && Grid->EditActions().Contains(e.Action));
      item->SetGrid(Grid);
      item->SetTitleMenu(index + 1);
      item->OnClick = [this](TObject* Sender) { MenuEditClick(Sender); };
      items->Add(item);
    }
  }

  if (TPopupMenu* dropdown = Grid->IndicatorTitle()->DropdownMenu()) {
    if (NeedsSeparator(items)) items->Add(NewSeparator(PopupMenu));
    for (int i = 0; i < dropdown->Items()->Count(); ++i) {
      // Copies owned by the menu being built, so the application's own items stay where they are.
      auto* copy = new TMenuItem(PopupMenu);
      AssignMenuItem(dropdown->Items()->Items(i), copy);
      items->Add(copy);
    }
    PopupMenu->SetImages(dropdown->Images());
  }
}

void TDBGridEhCenter::MenuVisibleColumnClick(TObject* Sender) {
  auto* item = dynamic_cast<TColumnEhMenuItem*>(Sender);
  if (!item || !item->ColumnEh()) return;
  TColumnEh* column = item->ColumnEh();
  auto* grid = column->DBGrid();
  if (!grid) return;
  // The last visible column stays.
  if (column->Visible() && grid->VisibleColumnCount() <= 1) return;
  if (grid->FilterEditMode()) grid->StopEditFilter();
  const bool editing = grid->EditorMode();
  // The editor is put away while the columns change and brought back afterwards, only if it was
  // open before.
  if (editing) grid->HideEditor();
  column->SetVisible(!column->Visible());
  if (editing) grid->ShowEditor();
  item->SetChecked(!item->Checked());
}

void TDBGridEhCenter::MenuEditClick(TObject* Sender) {
  auto* item = dynamic_cast<TDBGridEhMenuItem*>(Sender);
  // A TitleMenu outside 1 to 5 stands for no edit action, so the cast below gets only values from
  // 0 to 4.
  if (!item || !item->Grid() || item->TitleMenu() < 1 || item->TitleMenu() > 5) return;
  item->Grid()->ExecuteEditAction(TDBGridEhEditAction(item->TitleMenu() - 1));
}

RTL_CLASS_IMPL(TDBGridEhPopupMenuParams)
RTL_CLASS_IMPL(TDBGridEhIndicatorTitle)
RTL_CLASS_IMPL(TDBGridEhMenuItem)
RTL_CLASS_IMPL(TColumnEhMenuItem)
