// The list helper: list grids, tool bars, record dialogs and the list
// dialogs' add, edit and delete commands.

#include "app/ListDialog.h"

#include "app/AppConsts.h"
#include "app/AppImages.h"
#include "app/DataModule.h"
#include "app/FormParts.h"
#include "app/ListDialogDelete.h"
#include "app/ListGrid.h"
#include "app/ListKeys.h"
#include "app/Main.h"
#include "dbcontrols/DBEditEh.h"
#include "grid/DBGridEh.h"
#include "platform/data/DataLink.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/dbstd/DBMemo.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/ToolBar.h"

// ---- grids and tool bars ----------------------------------------------------------

TDBGridEh* MakeListGrid(TComponent* Owner, TWinControl* Parent, TDataSource* Source, const char* Name) {
  auto* g = new TListGrid(Owner);
  g->SetName(QString::fromLatin1(Name));
  g->SetParent(Parent);
  g->SetAlign(alClient);
  g->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
                               dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit});
  // A double click on a title's column border fits the column to its texts.
  g->SetOptionsEh(TDBGridEhOptions{dghFixed3D, dghHighlightFocus, dghClearSelection, dghDblClickOptimizeColWidth,
                                   dghDialogFind, dghColumnResize, dghColumnMove, dghExtendVertLines});
  g->SetDataSource(Source);
  // The grid never deletes by itself: its Ctrl+Delete is the list's own
  // delete command, which keeps what depends on the records whole.
  TDBGridEhAllowedOperations ops = g->AllowedOperations();
  ops.Exclude(alopDeleteEh);
  g->SetAllowedOperations(ops);
  // Ctrl+C and Ctrl+Insert copy what the list shows of the selected rows
  // (else the current one), as every grid does by default; paste and cut
  // stay out, since the lists are edited through their dialogs.
  g->SetEditActions(TDBGridEhEditActions{geaCopyEh});
  // The default command looks for the delete button beside the grid at each key press, so the tool
  // bar may be made after the grid. A list with a command of its own calls SetGridDeleteCommand
  // later, which replaces this one.
  SetDefaultGridDeleteCommand(g);
  return g;
}

TColumnEh* AddGridColumn(TDBGridEh* Grid, const TListColumn& Column) {
  TColumnEh* c = Grid->Columns()->Add();
  c->SetFieldName(QString::fromLatin1(Column.Field));
  c->Title()->SetCaption(RtlMsg(Column.Title));
  if (Column.Width > 0) c->SetWidth(Column.Width);
  return c;
}

// The images come from fMain, which is dereferenced here: the main window has to exist before the
// first tool bar is made.
TToolBar* MakeToolBar(TComponent* Owner, TWinControl* Parent, const char* Name) {
  auto* bar = new TToolBar(Owner);
  bar->SetName(QString::fromLatin1(Name));
  bar->SetParent(Parent);
  bar->SetAlign(alTop);
  bar->SetHeight(28);
  bar->SetButtonHeight(24);
  bar->SetButtonWidth(26);
  bar->SetIndent(2);
  bar->SetImages(fMain->ilMain);
  bar->SetShowHint(true);
  return bar;
}

TToolButton* AddToolButton(TToolBar* Bar, const char* Name, int ImageIndex, const char* Hint,
                           std::function<void()> Click, const char* Key) {
  // The button belongs to the bar's owner, usually the form, and only its parent is the bar. Its
  // name must therefore be unique among all the components of that owner.
  auto* b = new TToolButton(Bar->Owner());
  b->SetName(QString::fromLatin1(Name));
  b->SetImageIndex(ImageIndex);
  b->SetHint(Key ? HintWithKey(Hint, Key) : RtlMsg(Hint));
  b->SetParent(Bar);
  // Without a Click the button keeps an empty OnClick. The sender is dropped, so a handler that
  // needs one captures it, as AddRecordButtons does.
  if (Click) b->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
  return b;
}

void AddToolSeparator(TToolBar* Bar) {
  // A separator gets no name, so several can share one owner.
  auto* s = new TToolButton(Bar->Owner());
  s->SetStyle(tbsSeparator);
  s->SetWidth(8);
  s->SetParent(Bar);
}

// ---- dialogs ------------------------------------------------------------------------

void SetupFixedDialog(TForm* Form, const char* Name, const char* Caption, int ClientWidth, int ClientHeight) {
  Form->SetName(QString::fromLatin1(Name));
  Form->SetCaption(RtlMsg(Caption));
  Form->SetBorderStyle(bsDialog);
  Form->SetBorderIcons(TBorderIcons{biSystemMenu});
  Form->SetPosition(poMainFormCenter);
  Form->SetClientWidth(ClientWidth);
  Form->SetClientHeight(ClientHeight);
}

TImage* AddEmblem(TForm* Form) {
  auto* image = new TImage(Form);
  image->SetName(QStringLiteral("Image1"));
  image->SetParent(Form);
  image->SetBounds(14, 16, 96, 96);
  TBitmap emblem;
  emblem.SetImage(AppEmblem(96));
  image->Picture()->SetGraphic(&emblem);
  return image;
}

TButton* AddDialogButton(TForm* Form, const char* Name, const char* Caption, int Result, int Left, int Top) {
  auto* b = new TButton(Form);
  b->SetName(QString::fromLatin1(Name));
  b->SetParent(Form);
  b->SetCaption(RtlMsg(Caption));
  b->SetModalResult(Result);
  // Enter and Esc follow from Result: mrOk makes the default button, mrCancel the one Esc presses,
  // and another result gets neither key.
  b->SetDefault(Result == mrOk);
  b->SetCancel(Result == mrCancel);
  b->SetBounds(Left, Top, 88, 27);
  return b;
}

// ---- record dialogs ------------------------------------------------------------------

namespace {
constexpr int kLabelHeight = 16;
constexpr int kEditHeight = 23;
constexpr int kGap = 8;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 27;
}  // namespace

// The buttons get no parent and no place here: FinishLayout gives them both once the fields are
// laid out. A dialog that skips FinishLayout must do so itself, or they never appear.
TfRecordDialog::TfRecordDialog(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  btnOk = new TButton(this);
  btnOk->SetName(QStringLiteral("btnOk"));
  btnOk->SetCaption(RtlMsg(SButtonOk));
  btnOk->SetModalResult(mrOk);
  btnOk->SetDefault(true);
  btnCancel = new TButton(this);
  btnCancel->SetName(QStringLiteral("btnCancel"));
  btnCancel->SetCaption(RtlMsg(SButtonCancel));
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  DataSource1 = new TDataSource(this);
  DataSource1->SetName(QStringLiteral("DataSource1"));
}

void TfRecordDialog::BindTo(TDataSet* DataSet) {
  if (DataSource1->DataSet() == DataSet) return;
  DataSource1->SetDataSet(DataSet);
  // The labels go to the fields the edits show, so the new dataset has to be in DataSource1 first.
  LabelFieldsByTheirEdits(this);
}

bool TfRecordDialog::ShowUntilSaved(TDataSet* Record, const std::function<void()>& Save) {
  bool saved = false;
  // "Ok" saves as it is clicked (after the dialog's own checks have written
  // the typed values): a refused save is shown and the dialog stays open on
  // what was typed; one that took the record out of its edit closes it.
  const TNotifyEvent checked = btnOk->OnClick;
  // The handler set below refers to this call's locals and to Save. Left on the button it would
  // outlive them, and the next call would wrap it once more.
  auto restore = ScopeExit([this, checked] { btnOk->OnClick = checked; });
  btnOk->OnClick = [&, checked](TObject* Sender) {
    if (checked) checked(Sender);
    // The click has already set the form's result when OnClick runs. If the dialog's own handler
    // took mrOk back because a value was refused, nothing is saved and the dialog stays.
    if (ModalResult() != mrOk) return;
    try {
      Save();
      // Tells the loop below that the record is written, so it is not saved a second time.
      saved = true;
    } catch (const Exception& e) {
      // mrNone keeps the modal loop running with the typed values in place. With mrCancel,
      // ShowModal ends and this method returns false, although the user pressed "Ok".
      SetModalResult(Editing(Record) ? mrNone : mrCancel);
      Application->ShowException(e);
    }
  };
  // A dialog closed with OK some other way is saved here, and shown again
  // while the save is refused.
  while (ShowModal() == mrOk) {
    if (saved) return true;
    try {
      Save();
      return true;
    } catch (const Exception& e) {
      // With the edit gone there is nothing to show again, so the error goes to the caller instead
      // of reopening the dialog.
      if (!Editing(Record)) throw;
      Application->ShowException(e);
    }
  }
  return false;
}

bool PostTyped(TDataSet* Record) {
  // Text still sitting in an edit reaches the record only now. Without this step Modified could
  // miss the last thing typed.
  Record->UpdateRecord();
  // An untouched record is not posted and stays in its edit or insert state. The caller must
  // cancel it, as EditRecord does through its scope guard.
  if (!Record->Modified()) return false;
  Record->Post();
  return true;
}

Variant TfRecordDialog::EditRecord(TDataSet* Record, bool Adding, const std::function<void()>& Init,
                                   const std::function<bool()>& Save) {
  BindTo(Record);
  // Read before Append moves off the current record: this is the id returned when the user cancels
  // or nothing is posted.
  Variant id = CurrentId(Record);
  if (Adding)
    Record->Append();
  else
    Record->Edit();
  // Whatever happens below, nothing stays half edited; a refused save
  // keeps the dialog open on what was typed.
  const auto cancel = ScopeExit([Record] {
    if (Editing(Record)) Record->Cancel();
  });
  // Runs with the record already in edit or insert state and the guard above in force, so an
  // exception in Init cancels the record too.
  if (Init) Init();
  ShowUntilSaved(Record, [&] {
    // The id is read after the post, when a new row has its own. A Save that returns false still
    // closes the dialog, but the earlier id is kept.
    if (Save ? Save() : PostTyped(Record)) id = CurrentId(Record);
  });
  return id;
}

// Call it before adding fields: each takes its width from the client width at that moment and is
// not resized later.
void TfRecordDialog::SetupDialog(const char* Caption, int ClientWidth) {
  SetCaption(RtlMsg(Caption));
  SetClientWidth(ClientWidth);
}

// The margin is the same on both sides: a client width of 400 gives fields of 400 - 2 * 12 = 376.
int TfRecordDialog::FieldWidth() const { return ClientWidth() - 2 * FieldLeft(); }

TLabel* TfRecordDialog::AddLabel(const char* Caption) {
  auto* l = new TLabel(this);
  l->SetParent(this);
  l->SetCaption(RtlMsg(Caption));
  l->SetBounds(FieldLeft(), FTop, FieldWidth(), kLabelHeight);
  FTop += kLabelHeight + 2;
  return l;
}

// Stacks downwards from FTop. Starting at 10, the label sits at 10, a control of the default
// height at 28, and the next label at 10 + 18 + 23 + 8 = 59. A null Label leaves the caption out,
// and a Height of 0 means the default.
void TfRecordDialog::AddControl(const char* Label, TControl* Control, int Height) {
  TLabel* l = Label ? AddLabel(Label) : nullptr;
  Control->SetParent(this);
  Control->SetBounds(FieldLeft(), FTop, FieldWidth(), Height > 0 ? Height : kEditHeight);
  // Only a windowed control can take the focus; the label of a graphic one is left without a
  // target.
  if (l)
    if (auto* w = dynamic_cast<TWinControl*>(Control)) l->SetFocusControl(w);
  // The height is read back from the control, since a control may settle on another than the one
  // asked for.
  FTop += Control->Height() + kGap;
}

TDBEdit* TfRecordDialog::AddEdit(const char* Label, TDataSource* Source, const char* Field, const char* Name) {
  auto* e = new TDBEdit(this);
  e->SetName(QString::fromLatin1(Name));
  e->SetDataSource(Source);
  e->SetDataField(QString::fromLatin1(Field));
  AddControl(Label, e);
  return e;
}

TDBEditEh* TfRecordDialog::AddNumberEdit(const char* Label, TDataSource* Source, const char* Field, const char* Name) {
  auto* e = new TDBEditEh(this);
  e->SetName(QString::fromLatin1(Name));
  e->SetDataSource(Source);
  e->SetDataField(QString::fromLatin1(Field));
  AddControl(Label, e);
  return e;
}

TDBMemo* TfRecordDialog::AddMemo(const char* Label, TDataSource* Source, const char* Field, const char* Name,
                                 int Height) {
  auto* m = new TDBMemo(this);
  m->SetName(QString::fromLatin1(Name));
  m->SetDataSource(Source);
  m->SetDataField(QString::fromLatin1(Field));
  m->SetScrollBars(ssVertical);
  AddControl(Label, m, Height);
  return m;
}

// Call it last, as the buttons go under whatever FTop has reached. "Ok" is placed from the left
// edge of "Отмена": in a client width of 400, "Отмена" starts at 400 - 12 - 88 = 300 and "Ok" at
// 300 - 8 - 88 = 204.
void TfRecordDialog::FinishLayout() {
  const int top = FTop + 4;
  btnCancel->SetParent(this);
  btnOk->SetParent(this);
  btnCancel->SetBounds(ClientWidth() - FieldLeft() - kButtonWidth, top, kButtonWidth, kButtonHeight);
  btnOk->SetBounds(btnCancel->Left() - kGap - kButtonWidth, top, kButtonWidth, kButtonHeight);
  SetClientHeight(top + kButtonHeight + 12);
}

// ---- list dialogs --------------------------------------------------------------------

TfListDialog::TfListDialog(TComponent* AOwner) : TForm(AOwner) {
  SetPosition(poMainFormCenter);
  DataSource1 = new TDataSource(this);
  DataSource1->SetName(QStringLiteral("DataSource1"));
  ToolBar1 = MakeToolBar(this, this, "ToolBar1");
  // Fills tbAdd, tbEdit and tbDelete, which the list's menu takes below.
  AddRecordButtons(this, ToolBar1);
  DBGridEh1 = MakeListGrid(this, this, DataSource1, "DBGridEh1");
  DBGridEh1->OnDblClick = [this](TObject*) { tbEditClick(DBGridEh1); };
  // Replaces the default command from MakeListGrid, which drops a selection of several rows before
  // clicking the button; tbDeleteClick deletes the whole selection. The grid's OnKeyDown is
  // overwritten, not chained, so handlers set earlier are lost.
  SetGridDeleteCommand(DBGridEh1, [this] { tbDeleteClick(DBGridEh1); });
  {
    TListKeyCommands keys;
    keys.Add = [this] { tbAddClick(DBGridEh1); };
    keys.Edit = [this] { tbEditClick(DBGridEh1); };
    SetListKeys(DBGridEh1, std::move(keys));
  }
  SetRecordListMenu(DBGridEh1, "pmList", tbAdd, tbEdit, tbDelete);
  SetActiveControl(DBGridEh1);
}

// The commands use FTable without a null check, so the derived constructor must call this before
// the window is used. Call it once: columns are added to those already there.
void TfListDialog::SetupList(const char* Caption, int Width, int Height, TADOTable* Table,
                             std::initializer_list<TListColumn> Columns) {
  SetCaption(RtlMsg(Caption));
  SetBounds(0, 0, Width, Height);
  FTable = Table;
  DataSource1->SetDataSet(Table);
  for (const TListColumn& c : Columns) AddGridColumn(DBGridEh1, c);
}

void TfListDialog::EditRecord(bool Adding, const std::function<void()>& Init) {
  TfRecordDialog* dialog = RecordDialog();
  // A list that does not override RecordDialog has none, and its Add and Edit do nothing.
  if (!dialog) return;
  const Variant id = dialog->EditRecord(
      FTable, Adding,
      [&] {
        // Init goes first, so BeforeRecordDialog sees the values it filled in.
        if (Init) Init();
        BeforeRecordDialog(Adding);
      },
      [this] {
        // Runs at each attempt to save. When the server refuses the post and the user presses "Ok"
        // again, it runs again on the same record, so an override must bear repeating.
        AfterRecordDialogOk();
        return PostTyped(FTable);
      });
  // Also reached after "Отмена", when the table is re-run and stands on the record that was
  // current before.
  RequeryAndLocate(FTable, id);
}

void TfListDialog::AddRecord(const std::function<void()>& Init) { EditRecord(true, Init); }

void TfListDialog::tbAddClick(TObject*) { AddRecord(nullptr); }

void TfListDialog::tbEditClick(TObject*) {
  // An empty list has no record to edit (an edit there would make one).
  if (!FTable->Active() || FTable->IsEmpty()) return;
  EditRecord(false, nullptr);
}

void TfListDialog::tbDeleteClick(TObject*) {
  if (!FTable->Active() || FTable->IsEmpty()) return;
  // Taken before the delete, because the re-run loses the position. With record 3 of 5 deleted,
  // the list goes to the first record and on by 2, to the former fourth; past the end it stops on
  // the last.
  const int recNo = FTable->RecNo();
  // The table's name picks the rule for what blocks the delete and what goes with it. A refused or
  // declined delete leaves the list as it stands, without a re-run.
  if (DeleteListRecords(DBGridEh1, FTable->TableName())) RequeryAfterDelete(FTable, recNo);
}

RTL_CLASS_IMPL(TfRecordDialog)
RTL_CLASS_IMPL(TfListDialog)
