/*
 * Builds the grid's find dialog in code and turns the state of its controls into a call of the
 * grid's LocateText. Execute binds the dialog to a grid, lists its visible columns in cbFindIn,
 * picks the selected one and shows the form; bFindClick then reads the controls for each search.
 * The items of cbFindIn carry their columns as objects, and the last item stands for all of them.
 * FIsFirstTry links the searches: changes of the text, column, direction or tree range set it, and
 * a hit clears it.
 */
#include "gridtools/DBGridEhFindDlg.h"

#include "dbcontrols/DBCheckBoxEh.h"
#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "platform/data/MemTableEh.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Label.h"

#include <initializer_list>

// The one dialog that the calls share, made at first use; its destructor sets this back to
// nullptr, so a later call makes a new one.
TDBGridEhFindDlg* DBGridEhFindDlg = nullptr;

namespace {

// The item that stands for every listed column.
const char AllColumnsItem[] = "<Все>";

TLabel* NewLabel(TForm* Form, int Left, int Top, const char* Caption) {
  auto* l = new TLabel(Form);
  l->SetParent(Form);
  l->SetLeft(Left);
  l->SetTop(Top);
  l->SetCaption(String::fromUtf8(Caption));
  return l;
}

// A choice box; with Items, a box of fixed choices whose key items are the
// items themselves.
TDBComboBoxEh* NewBox(TForm* Form, int Left, int Top, int Width, std::initializer_list<const char*> Items = {}) {
  // Without Items the box starts empty, as cbText and cbFindIn do; their lists are filled later.
  auto* c = new TDBComboBoxEh(Form);
  c->SetParent(Form);
  c->SetBounds(Left, Top, Width, 20);
  for (const char* item : Items) c->Items()->Add(String::fromUtf8(item));
  if (Items.size() > 0) {
    // Copied once the items are in, so that keys and items match one to one. The first choice is
    // then selected, which makes it the box's default.
    c->KeyItems()->Assign(c->Items());
    c->SetItemIndex(0);
  }
  return c;
}

TDBCheckBoxEh* NewCheckBox(TForm* Form, int Left, int Top, int Width, const char* Caption, bool Checked) {
  auto* c = new TDBCheckBoxEh(Form);
  c->SetParent(Form);
  c->SetBounds(Left, Top, Width, 13);
  c->SetCaption(String::fromUtf8(Caption));
  c->SetChecked(Checked);
  return c;
}

TButton* NewButton(TForm* Form, int Left, int Top, const char* Caption) {
  auto* b = new TButton(Form);
  b->SetParent(Form);
  b->SetBounds(Left, Top, 80, 22);
  b->SetCaption(String::fromUtf8(Caption));
  return b;
}

// The grid's data is shown as a tree (an in-memory table in tree mode).
bool DataIsTree(TCustomDBGridEh* Grid) {
  // A missing grid, data source or data set ends as a null ds; the cast of null is null too, and
  // the answer is false.
  TDataSet* ds = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  auto* table = dynamic_cast<IMemTableEh*>(ds);
  return ds && ds->Active() && table && table->GetTreeViewMode();
}

}  // namespace

TDBGridEhFindDlg::TDBGridEhFindDlg(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("Поиск"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  Font()->SetName(QStringLiteral("MS Sans Serif"));
  Font()->SetHeight(-10);
  SetClientWidth(467);
  SetClientHeight(141);
  // Taken after the client height is set, so it is the full height with the tree range row.
  // Execute returns to it for tree data.
  FSourceHeight = Height();

  Label1 = NewLabel(this, 9, 11, "&Образец:");
  cbText = NewBox(this, 81, 8, 292);
  cbText->DropDownBox()->SetRows(17);
  cbText->DropDownBox()->SetSizable(true);
  Label2 = NewLabel(this, 9, 32, "&Поиск в:");
  cbFindIn = NewBox(this, 81, 29, 178);
  cbMatchType = NewLabel(this, 9, 53, "&Совпадение:");
  // bFindClick goes by the position of these items, not their text: 0 is any part, 1 the whole
  // field, 2 its beginning. A new or moved item needs the same change there.
  cbMatchinType = NewBox(this, 81, 51, 134, {"С любой части поля", "Поля целиком", "С начала поля"});
  Label3 = NewLabel(this, 9, 76, "Прос&мотр:");
  cbFindDirection = NewBox(this, 81, 73, 134, {"Вверх", "Вниз", "Все"});
  // Item 2, both directions, replaces the default of item 0, which is upwards.
  cbFindDirection->SetItemIndex(2);
  cbCharCase = NewCheckBox(this, 81, 97, 134, "С учетом ре&гистра", false);
  cbUseFormat = NewCheckBox(this, 240, 97, 133, "С у&четом формата", true);
  bFind = NewButton(this, 380, 8, "На&йти далее");
  bCancel = NewButton(this, 380, 35, "Закрыть");
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  Label4 = NewLabel(this, 8, 119, "Искать в дереве:");
  // The position of an item is cast to TLocateTextTreeFindRangeEh in bFindClick, so the order here
  // must stay that of the enumeration.
  dbcTreeFindRange =
      NewBox(this, 112, 115, 140, {"Во всех ветвях", "В раскрытых ветвях", "В текущем уровне", "В текущей ветке"});
  Label1->SetFocusControl(cbText);
  Label2->SetFocusControl(cbFindIn);
  cbMatchType->SetFocusControl(cbMatchinType);
  Label3->SetFocusControl(cbFindDirection);
  Label4->SetFocusControl(dbcTreeFindRange);
  int order = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{cbText, cbFindIn, cbMatchinType, cbFindDirection,
                                                            cbCharCase, cbUseFormat, bFind, bCancel, dbcTreeFindRange})
    c->SetTabOrder(order++);

  // The handlers are attached last, so that setting the first choices above does not run them on a
  // dialog half built.
  bFind->OnClick = [this](TObject* Sender) { bFindClick(Sender); };
  bCancel->OnClick = [this](TObject* Sender) { bCancelClick(Sender); };
  OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
  for (TDBComboBoxEh* box : {cbText, cbFindDirection, dbcTreeFindRange})
    box->OnChange = [this](TObject* Sender) { cbTextChange(Sender); };
  cbFindIn->OnChange = [this](TObject* Sender) { cbFindInChange(Sender); };
}

TDBGridEhFindDlg::~TDBGridEhFindDlg() {
  // Ends the notification link with the grid while bFind, which SetGrid touches, still exists; the
  // child controls go later, in the base destructors.
  SetGrid(nullptr);
  if (DBGridEhFindDlg == this) DBGridEhFindDlg = nullptr;
}

void TDBGridEhFindDlg::SetGrid(TCustomDBGridEh* Value) {
  if (FGrid == Value) return;
  // The links are kept in pairs: the old grid's is removed before the new one's is made, so only
  // the current grid reports its end to this dialog.
  if (FGrid) FGrid->RemoveFreeNotification(this);
  FGrid = Value;
  if (FGrid) FGrid->FreeNotification(this);
  bFind->SetEnabled(FGrid != nullptr);
}

void TDBGridEhFindDlg::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FGrid) {
    // The grid is going: nothing is searched any more.
    FGrid = nullptr;
    // The list holds plain column pointers, which must not outlive the grid.
    FFindColumnsList.clear();
    if (bFind) bFind->SetEnabled(false);
  }
}

void TDBGridEhFindDlg::Execute(TCustomDBGridEh* Grid, const String& Text, const String&, bool Modal) {
  if (DataIsTree(Grid)) {
    SetHeight(FSourceHeight);
    Label4->SetVisible(true);
    dbcTreeFindRange->SetVisible(true);
  } else {
    // Without a tree the form is cut off at the top of the tree range box: as laid out here, a
    // client height of 115 in place of 141.
    SetClientHeight(dbcTreeFindRange->Top());
    Label4->SetVisible(false);
    dbcTreeFindRange->SetVisible(false);
  }
  FCurInListColIndex = -1;
  cbText->SetText(Text);
  // Must come before FillColumnsList, which reads the columns from FGrid.
  SetGrid(Grid);
  FillColumnsList();
  // The grid's selected column, when it is listed.
  cbFindIn->SetItemIndex(-1);
  // With no grid this is -1, and the test below stops before Grid is used.
  const int selected = Grid ? Grid->SelectedIndex() : -1;
  if (selected >= 0 && selected < Grid->Columns()->Count()) {
    const String caption = Grid->Column(selected)->Title()->Caption();
    // The last item stands for all columns and is left out: with two columns listed, items 0 and 1
    // are compared and item 2 is not.
    for (int i = 0; i < cbFindIn->Items()->Count() - 1; ++i)
      if (cbFindIn->Items()->Strings(i) == caption) {
        cbFindIn->SetItemIndex(i);
        break;
      }
  }
  FIsFirstTry = true;
  // A dialog still showing from an earlier call is closed before its form style is changed and it
  // is shown again.
  Close();
  SetActiveControl(cbText);
  // Also settles the case where no column was picked above: the item for all columns is then
  // selected.
  FillFindColumnsList();
  if (Modal) {
    SetFormStyle(fsNormal);
    ShowModal();
  } else {
    // A dialog that is not modal stays above the other windows while the user works in the grid.
    SetFormStyle(fsStayOnTop);
    Show();
    SetFocus();
  }
}

void TDBGridEhFindDlg::FillColumnsList() {
  // The handler is set aside while the list is rebuilt, since it would read a list half filled.
  // attach is declared after change, so it puts the handler back while change still exists, also
  // when an exception leaves the method.
  TNotifyEvent change = std::move(cbFindIn->OnChange);
  cbFindIn->OnChange = nullptr;
  auto attach = ScopeExit([&] { cbFindIn->OnChange = std::move(change); });
  TStrings* items = cbFindIn->Items();
  items->BeginUpdate();
  items->Clear();
  if (FGrid)
    for (int i = 0; i < FGrid->VisibleColumnCount(); ++i) {
      TColumnEh* column = FGrid->VisibleColumn(i);
      // The column travels with its caption, so a chosen item leads straight to its column.
      items->AddObject(column->Title()->Caption(), column);
    }
  items->Add(String::fromUtf8(AllColumnsItem));
  items->EndUpdate();
  // The keys must follow each rebuild of the items, as the two lists are matched by position.
  cbFindIn->KeyItems()->Assign(items);
}

void TDBGridEhFindDlg::FillFindColumnsList() {
  // Nothing chosen means all columns. The handler is detached for the change because it is this
  // very method and would be entered again.
  if (cbFindIn->ItemIndex() < 0) {
    TNotifyEvent change = std::move(cbFindIn->OnChange);
    cbFindIn->OnChange = nullptr;
    auto attach = ScopeExit([&] { cbFindIn->OnChange = std::move(change); });
    cbFindIn->SetItemIndex(cbFindIn->Items()->Count() - 1);
  }
  FFindColumnsList.clear();
  const int index = cbFindIn->ItemIndex();
  if (index == cbFindIn->Items()->Count() - 1) {
    // With two columns and the last item (index 2) chosen, the list takes the objects of items 0
    // and 1; with index 1 it takes the second column alone.
    for (int i = 0; i < index; ++i) FFindColumnsList.push_back(static_cast<TColumnEh*>(cbFindIn->Items()->Objects(i)));
  } else if (index >= 0) {
    FFindColumnsList.push_back(static_cast<TColumnEh*>(cbFindIn->Items()->Objects(index)));
  }
  cbTextChange(cbFindIn);
}

void TDBGridEhFindDlg::cbTextChange(TObject*) {
  FIsFirstTry = true;
  // An upward search starts from the last column, index 2 of three, and the others from 0; an
  // empty list gives -1 upwards.
  FCurInListColIndex = cbFindDirection->ItemIndex() == 0 ? int(FFindColumnsList.size()) - 1 : 0;
}

void TDBGridEhFindDlg::cbFindInChange(TObject*) { FillFindColumnsList(); }

void TDBGridEhFindDlg::bFindClick(TObject*) {
  // Ctrl held while the button is pressed (or Enter given) searches the
  // other way.
  const bool backwards = GetKeyState(VK_CONTROL) < 0;
  const String text = cbText->Text();
  // The text joins the drop-down list once, whether or not the search finds it.
  if (!text.isEmpty() && cbText->Items()->IndexOf(text) < 0) cbText->Items()->Add(text);
  TDataSet* ds = FGrid && FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
  if (!ds || !ds->Active()) return;

  TLocateTextOptionsEh options;
  // The box asks for case to matter, while the option makes it not matter, hence the negation.
  if (!cbCharCase->Checked()) options.Include(ltoCaseInsensitiveEh);
  if (cbUseFormat->Checked()) options.Include(ltoMatchFormatEh);
  const bool allColumns = cbFindIn->ItemIndex() == cbFindIn->Items()->Count() - 1;
  if (allColumns) options.Include(ltoAllFieldsEh);

  TLocateTextDirectionEh direction;
  switch (cbFindDirection->ItemIndex()) {
    case 0: direction = ltdUpEh; break;
    case 1: direction = ltdDownEh; break;
    default: direction = ltdAllEh; break;
  }
  // Ctrl turns up into down, and both down and "all" into up.
  if (backwards) direction = direction == ltdUpEh ? ltdDownEh : ltdUpEh;
  // "All" holds until the first hit; after that the search goes on downwards. This comes after the
  // Ctrl step, which has already made "all" into up.
  if (!FIsFirstTry && direction == ltdAllEh) direction = ltdDownEh;

  TLocateTextMatchingEh matching;
  switch (cbMatchinType->ItemIndex()) {
    case 1: matching = ltmWholeEh; break;
    case 2: matching = ltmFromBegingEh; break;
    default: matching = ltmAnyPartEh; break;
  }

  String fieldName;
  const int index = cbFindIn->ItemIndex();
  // For all columns the field name stays empty and ltoAllFieldsEh speaks for them; the last item
  // also has no column as its object.
  if (index >= 0 && !allColumns)
    if (auto* column = static_cast<TColumnEh*>(cbFindIn->Items()->Objects(index))) fieldName = column->FieldName();

  TLocateTextTreeFindRangeEh range = lttInAllNodesEh;
  const int rangeIndex = dbcTreeFindRange->ItemIndex();
  // No choice (-1) keeps the search in all nodes.
  if (rangeIndex >= 0 && rangeIndex <= 3) range = TLocateTextTreeFindRangeEh(rangeIndex);

  // A search without a hit leaves the flag set, so the next press still uses "all" where it is
  // chosen.
  if (FGrid->LocateText(fieldName, text, options, direction, matching, range, 0)) FIsFirstTry = false;
}

void TDBGridEhFindDlg::bCancelClick(TObject*) { Close(); }

void TDBGridEhFindDlg::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  TWinControl* active = ActiveControl();
  // An open list of a box takes its own Enter and Esc. The boxes hold no
  // data to go back to: Esc in a box that was changed is the dialog's too.
  if (auto* box = dynamic_cast<TDBComboBoxEh*>(active)) {
    // Key is left as it is here, so that the box still receives it.
    if (box->ListVisible()) return;
  } else if (active && active->Perform(CM_WANTSPECIALKEY, Key, 0) != 0) {
    return;
  }
  if (Key == VK_ESCAPE) {
    if (Modal())
      bCancel->Click();
    else
      Close();
  } else {
    // Called directly, whether or not bFind is enabled; the handler itself returns when there is
    // no grid or no open data set.
    bFindClick(this);
  }
  cbText->SetModified(false);
  // Handled: the key goes no further (not to the box's parents either).
  Key = 0;
}

RTL_CLASS_IMPL(TDBGridEhFindDlg)

void ExecuteDBGridEhFindDialog(TCustomDBGridEh* Grid, const String& Text, const String& FieldName, bool Modal) {
  // Application owns the dialog, so it outlives the grids it is used with.
  if (!DBGridEhFindDlg) DBGridEhFindDlg = new TDBGridEhFindDlg(Application);
  DBGridEhFindDlg->Execute(Grid, Text, FieldName, Modal);
}

// Sets the hook to this dialog; calls made through ExecuteDBGridEhFindDialogProc reach it from
// then on.
void InstallDBGridEhFindDialog() { ExecuteDBGridEhFindDialogProc = ExecuteDBGridEhFindDialog; }
