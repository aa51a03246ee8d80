// Deleting the records of the program's lists: the rule of each table, the
// question, the refusal of a record in use and the delete of a record with
// its dependent rows in one transaction.

#include "app/ListDialogDelete.h"

#include "app/AppConsts.h"
#include "app/DataModule.h"
#include "app/ListDialog.h"
#include "app/Main.h"
#include "app/sql/Statements.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/ado/ADOReferences.h"
#include "platform/ado/OleException.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/InMemoryDataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/ToolBar.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <memory>
#include <span>
#include <unordered_set>

namespace {

constexpr char SDeleteRecords[] = "Удалить %1 %2?";
constexpr char SDeleteAlsoOne[] = "Вместе с ней будут удалены:";
constexpr char SDeleteAlsoMany[] = "Вместе с ними будут удалены:";
constexpr char SDeleteRefusedOne[] = "Запись используется и не может быть удалена:";
constexpr char SDeleteRefusedMany[] = "Среди выбранных записей (%1) есть используемые, поэтому ни одна не удалена:";
constexpr char SDeleteRefusedCaption[] = "Удаление невозможно";
constexpr char SUsedPlace[] = "%1: %2 %3";
constexpr char SSignedInUser[] = "это пользователь, под которым выполнен вход";
constexpr char SDeleteProgressCaption[] = "Удаление записей";
constexpr char SDeleteProgress[] = "Удалено записей: %1 из %2";

// A column of Table that holds the `id` of another table's row, and the
// Russian name of Table's rows for the messages.
struct TReference {
  const char* Table;
  const char* Column;
  const char* What;
};

// What a table's row must not leave behind: the rows that use it (the row
// is then not deleted) and the rows that belong to it (deleted with it).
struct TDeleteRule {
  const char* Table;
  std::vector<TReference> UsedBy;
  std::vector<TReference> Owns;
};

const std::vector<TDeleteRule>& Rules() {
  static const std::vector<TDeleteRule> rules = {
      // An order owns its works, photos and its write-off documents (whose
      // lines are the order's materials).
      {"main",
       {},
       {{"works", "main_id", "работы"},
        {"photo", "main_id", "фотографии"},
        {"stock", "main_id", "документы списания"}}},
      {"stock", {}, {{"stockmove", "stock_id", "строки документов"}}},
      {"client", {{"main", "client_id", "Заказы"}}, {}},
      {"brand", {{"main", "brand_id", "Заказы"}}, {}},
      {"devtype",
       {{"main", "devtype_id", "Заказы"},
        {"fixprice", "deviceType_id", "Виды работ и цены"},
        {"value", "deviceType_id", "ТМЦ"},
        {"devtype", "parent_id", "Дочерние типы устройств"}},
       {}},
      {"users", {{"main", "user_id", "Заказы"}, {"stock", "user_id", "Документы склада"}}, {}},
      {"fixprice", {{"works", "fixprice_id", "Работы заказов"}}, {}},
      {"value", {{"stockmove", "value_id", "Строки документов склада"}}, {}},
      // works, photo and stockmove rows: nothing points at them.
  };
  return rules;
}

const TDeleteRule* RuleOf(const String& Table) {
  for (const TDeleteRule& r : Rules())
    if (Table == QLatin1String(r.Table)) return &r;
  return nullptr;
}

// A delete goes to the server in batches of this many ids, each batch a
// few statements whatever it holds (runs of consecutive ids are ranges:
// IdSetCondition), so that the progress of a long delete moves; a count
// for the question takes up to ten batches in one statement.
constexpr size_t IdsPerBatch = 5000;
constexpr size_t IdsPerCount = 10 * IdsPerBatch;

// Do(Batch) for Ids (sorted, without repeats) cut into batches of Size, in
// order.
template <class F>
void ForEachBatch(std::span<const int> Ids, size_t Size, F&& Do) {
  for (size_t at = 0; at < Ids.size(); at += Size) Do(Ids.subspan(at, std::min(Size, Ids.size() - at)));
}

// The statement Name ("ReferenceCount", ...) over the rows of Ref's table
// that point at Ids.
String ReferenceSql(const char* Name, const TReference& Ref, std::span<const int> Ids) {
  return StatementWithIdSet(Name, {{"table", Ref.Table}}, Ref.Column, Ids);
}

// The statement Name ("ReferenceCountThrough", ...) over the rows of Ref's
// table that belong to rows of Owner's table pointing at Ids.
String ThroughSql(const char* Name, const TReference& Ref, const TReference& Owner, std::span<const int> Ids) {
  const QByteArray column = QByteArray("o.") + Owner.Column;
  return StatementWithIdSet(Name, {{"table", Ref.Table}, {"owner", Owner.Table}, {"column", Ref.Column}},
                            column.constData(), Ids);
}

// The data module's delete query over Sql, open.
TADOQuery* OpenRemoveQuery(const String& Sql) {
  TADOQuery* q = DM->qRemove;
  q->Close();
  q->SQL()->SetText(Sql);
  q->Open();
  return q;
}

// The one number Sql counts.
int ServerCount(const String& Sql) {
  TADOQuery* q = OpenRemoveQuery(Sql);
  auto close = ScopeExit([q] { q->Close(); });
  return q->Fields()[0]->AsInteger();
}

// The ids of the rows of Ref's table that point at Ids, sorted.
std::vector<int> ReferringIds(const TReference& Ref, std::span<const int> Ids, bool Locking = false) {
  std::vector<int> rows;
  ForEachBatch(Ids, IdsPerCount, [&](std::span<const int> Batch) {
    TADOQuery* q = OpenRemoveQuery(ReferenceSql(Locking ? "ReferenceIdsLocking" : "ReferenceIds", Ref, Batch));
    auto close = ScopeExit([q] { q->Close(); });
    TField* id = q->Fields()[0];
    for (q->First(); !q->Eof(); q->Next()) rows.push_back(id->AsInteger());
  });
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// How many rows of Ref's table point at Ids: when the table is Table itself
// (a device type and its child deleted together), the rows being deleted
// are left out.
int ReferringCount(const TReference& Ref, const String& Table, std::span<const int> Ids, bool Locking) {
  if (Table == QLatin1String(Ref.Table)) {
    const std::unordered_set<int> going(Ids.begin(), Ids.end());
    const std::vector<int> rows = ReferringIds(Ref, Ids, Locking);
    return int(std::count_if(rows.begin(), rows.end(), [&](int Id) { return !going.count(Id); }));
  }
  int n = 0;
  ForEachBatch(Ids, IdsPerCount, [&](std::span<const int> Batch) {
    n += ServerCount(ReferenceSql(Locking ? "ReferenceCountLocking" : "ReferenceCount", Ref, Batch));
  });
  return n;
}

// Whether any of the rows Ids of Table is there.
bool AnyLeft(const String& Table, std::span<const int> Ids) {
  const QByteArray table = Table.toUtf8();
  bool any = false;
  ForEachBatch(Ids, IdsPerCount, [&](std::span<const int> Batch) {
    any = any || ServerCount(StatementWithIdSet("ReferenceCount", {{"table", table.constData()}}, "id", Batch)) > 0;
  });
  return any;
}

String UsedLine(const char* What, int Count) {
  return RtlMsg(SUsedPlace, QString::fromUtf8(What), QString::number(Count), RecordsWord(Count));
}

// Where Ids are used; Locking reads the using rows under a shared lock, so
// that inside the delete's transaction no other workstation can make a row
// use them before the delete ends.
String Refusal(const String& Table, const std::vector<int>& Ids, bool Locking) {
  const TDeleteRule* rule = RuleOf(Table);
  if (!rule || Ids.empty()) return String();
  QStringList lines;
  if (Table == QLatin1String("users") && DM && std::count(Ids.begin(), Ids.end(), DM->Session.UserId()) > 0)
    lines << RtlMsg(SSignedInUser);
  for (const TReference& ref : rule->UsedBy)
    if (const int n = ReferringCount(ref, Table, Ids, Locking)) lines << UsedLine(ref.What, n);
  return lines.join(QLatin1Char('\n'));
}

// Whether the rows Rule's table owns own nothing themselves: they are then
// counted and deleted through a join, without reading their ids.
bool OwnsLeavesOnly(const TDeleteRule* Rule) {
  for (const TReference& ref : Rule->Owns)
    if (const TDeleteRule* owned = RuleOf(QLatin1String(ref.Table)); owned && !owned->Owns.empty()) return false;
  return true;
}

void Dependents(const String& Table, std::span<const int> Ids, QStringList& Lines) {
  const TDeleteRule* rule = RuleOf(Table);
  if (!rule || Ids.empty()) return;
  for (const TReference& ref : rule->Owns) {
    const String table = QLatin1String(ref.Table);
    const TDeleteRule* owned = RuleOf(table);
    if (!owned || owned->Owns.empty()) {
      if (const int n = ReferringCount(ref, Table, Ids, false)) Lines << UsedLine(ref.What, n);
      continue;
    }
    if (OwnsLeavesOnly(owned)) {
      const int n = ReferringCount(ref, Table, Ids, false);
      if (n == 0) continue;
      Lines << UsedLine(ref.What, n);
      for (const TReference& leaf : owned->Owns) {
        int leaves = 0;
        ForEachBatch(Ids, IdsPerCount, [&](std::span<const int> Batch) {
          leaves += ServerCount(ThroughSql("ReferenceCountThrough", leaf, ref, Batch));
        });
        if (leaves) Lines << UsedLine(leaf.What, leaves);
      }
      continue;
    }
    const std::vector<int> rows = ReferringIds(ref, Ids);
    if (rows.empty()) continue;
    Lines << UsedLine(ref.What, int(rows.size()));
    Dependents(table, rows, Lines);
  }
}

// Deletes the rows Ids of Table after the rows they own, deepest first.
void DeleteRows(TADOConnection* Conn, const String& Table, std::span<const int> Ids) {
  if (Ids.empty()) return;
  const TDeleteRule* rule = RuleOf(Table);
  for (const TReference& ref : rule ? rule->Owns : std::vector<TReference>()) {
    const TDeleteRule* owned = RuleOf(QLatin1String(ref.Table));
    if (owned && !owned->Owns.empty()) {
      if (!OwnsLeavesOnly(owned)) {
        const std::vector<int> rows = ReferringIds(ref, Ids);
        ForEachBatch(rows, IdsPerBatch,
                     [&](std::span<const int> Batch) { DeleteRows(Conn, QLatin1String(ref.Table), Batch); });
        continue;
      }
      for (const TReference& leaf : owned->Owns) Conn->Execute(ThroughSql("ReferenceDeleteThrough", leaf, ref, Ids));
    }
    Conn->Execute(ReferenceSql("ReferenceDelete", ref, Ids));
  }
  const QByteArray table = Table.toUtf8();
  Conn->Execute(StatementWithIdSet("ReferenceDelete", {{"table", table.constData()}}, "id", Ids));
}

// Deletes Ids of Table (see DeleteRows) a batch at a time in a modal
// window that shows how many are gone; its "Отмена" (Esc, the close box)
// stops the delete after the batch under way: false then, and the caller
// rolls back. A selection of one batch goes without the window.
bool DeleteWithProgress(TADOConnection* Conn, const String& Table, const std::vector<int>& Ids) {
  if (Ids.size() <= IdsPerBatch) {
    DeleteRows(Conn, Table, Ids);
    return true;
  }
  auto form = std::make_unique<TForm>(nullptr);
  SetupFixedDialog(form.get(), "fDeleteProgress", SDeleteProgressCaption, 360, 84);
  auto* shown = new TLabel(form.get());
  shown->SetName(QStringLiteral("lbDeleted"));
  shown->SetParent(form.get());
  shown->SetAutoSize(false);
  shown->SetBounds(16, 16, 328, 18);
  AddDialogButton(form.get(), "btnCancel", SButtonCancel, mrCancel, 256, 44);
  size_t done = 0;
  const auto showDone = [&] { shown->SetCaption(RtlMsg(SDeleteProgress, qint64(done), qint64(Ids.size()))); };
  showDone();
  std::exception_ptr failure;
  auto* ticker = new TTimer(form.get());
  ticker->SetInterval(1);
  ticker->OnTimer = [&](TObject*) {
    ticker->SetEnabled(false);
    const size_t n = std::min(IdsPerBatch, Ids.size() - done);
    try {
      DeleteRows(Conn, Table, std::span<const int>(Ids).subspan(done, n));
    } catch (const std::exception&) {
      // Raised again once the window is gone.
      failure = std::current_exception();
      form->SetModalResult(mrAbort);
      return;
    }
    done += n;
    showDone();
    // "Отмена" given while the batch went wins, even after the last one.
    if (form->ModalResult() != mrNone) return;
    if (done == Ids.size())
      form->SetModalResult(mrOk);
    else
      ticker->SetEnabled(true);
  };
  const int result = form->ShowModal();
  if (failure) std::rethrow_exception(failure);
  return result == mrOk && done == Ids.size();
}

String RefusalMessage(int Count, const String& Places) {
  const String head = Count == 1 ? RtlMsg(SDeleteRefusedOne) : RtlMsg(SDeleteRefusedMany, QString::number(Count));
  return head + QLatin1Char('\n') + Places;
}

// The ids of the records Rows took out of a selection of all, by their
// bookmarks (they are among the rows held).
std::unordered_set<int> DeselectedIds(TDataSet* DataSet, TBookmarkListEh* Rows) {
  std::unordered_set<int> out;
  if (!Rows || Rows->Deselected().empty()) return out;
  TField* id = DataSet->FieldByName(QStringLiteral("id"));
  const TBookmark mark = DataSet->GetBookmark();
  DataSet->DisableControls();
  auto back = ScopeExit([DataSet, &mark] {
    DataSet->GotoBookmark(mark);
    DataSet->EnableControls();
  });
  for (const TBookmark& b : Rows->Deselected()) {
    DataSet->GotoBookmark(b);
    out.insert(id->AsInteger());
  }
  return out;
}

// What a selection of every record of a list covers, kept from the moment
// the records are selected: when the list has rows it has not fetched yet,
// their ids come from the server then (by the list's own statement, the
// ids alone), so that rows other workstations add later are not among
// them; a list that holds all its rows is its own record of them. Owned
// by the grid and told of each change of its selection.
class TListSelectionIds : public TComponent {
 public:
  explicit TListSelectionIds(TDBGridEh* Grid) : TComponent(Grid), FGrid(Grid) {}

  // The ids taken when every record was selected; false when the list's
  // own rows tell them.
  bool Taken() const { return FTaken; }
  const std::vector<int>& Ids() const { return FIds; }

  void SelectionChanged() {
    TBookmarkListEh* rows = FGrid->SelectedRows();
    if (FGrid->Selection()->SelectionType() != gstAll && !rows->AllSelected()) {
      FTaken = false;
      FIds.clear();
      return;
    }
    if (!FTaken) Take();
  }

  // Takes the ids the list covers now, when it does not hold them all.
  void Take() {
    TDataSet* ds = FGrid->DataSource() ? FGrid->DataSource()->DataSet() : nullptr;
    auto* memory = dynamic_cast<TCustomInMemoryDataSet*>(ds);
    if (!memory || !memory->Active() || memory->IsSequenced()) return;
    std::vector<Int64> keys;
    auto* ado = dynamic_cast<TCustomADODataSet*>(ds);
    if (!ado || !ado->ResultKeys(QStringLiteral("id"), keys)) {
      // The rows the list has not fetched come now: then it holds them all.
      memory->RecordCount();
      return;
    }
    FIds.assign(keys.begin(), keys.end());
    std::sort(FIds.begin(), FIds.end());
    FIds.erase(std::unique(FIds.begin(), FIds.end()), FIds.end());
    FTaken = true;
  }

 private:
  TDBGridEh* FGrid;
  bool FTaken = false;
  std::vector<int> FIds;
};

TListSelectionIds* SelectionIdsOf(TDBGridEh* Grid) {
  for (int i = 0; i < Grid->ComponentCount(); ++i)
    if (auto* keep = dynamic_cast<TListSelectionIds*>(Grid->Components(i))) return keep;
  return nullptr;
}

// Grid keeps what a selection of all its records covers (once per grid).
void KeepSelectedIds(TDBGridEh* Grid) {
  if (SelectionIdsOf(Grid)) return;
  auto* keep = new TListSelectionIds(Grid);
  Grid->OnSelectionChanged = [keep, before = std::move(Grid->OnSelectionChanged)](TObject* Sender) {
    keep->SelectionChanged();
    if (before) before(Sender);
  };
}

// The delete button of the tool bar beside Grid (same parent, picture 2).
TToolButton* DeleteButtonBeside(TDBGridEh* Grid) {
  TWinControl* parent = Grid->Parent();
  if (!parent) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* bar = dynamic_cast<TToolBar*>(parent->Controls(i));
    if (!bar) continue;
    for (int j = 0; j < bar->ControlCount(); ++j) {
      auto* b = dynamic_cast<TToolButton*>(bar->Controls(j));
      if (b && b->Style() == tbsButton && b->ImageIndex() == 2) return b;
    }
  }
  return nullptr;
}

// The refusal of a save that points at a row of Table deleted meanwhile,
// %1 the row's key.
const char* ReferenceGoneMessage(const String& Table) {
  static const struct {
    const char* Table;
    const char* Message;
  } messages[] = {
      {"main",
       "Заказ № %1 удалил другой пользователь, пока он был открыт: строка к нему не добавлена и не сохранена. "
       "Закройте окно заказа без сохранения."},
      {"stock",
       "Документ склада № %1 удалил другой пользователь, пока он был открыт: строка к нему не сохранена. "
       "Закройте документ без сохранения."},
      {"client",
       "Запись не сохранена: выбранного клиента (№ %1) удалил другой пользователь. Выберите другого клиента и "
       "сохраните снова."},
      {"brand",
       "Запись не сохранена: выбранный бренд (№ %1) удалил другой пользователь. Выберите другой бренд и сохраните "
       "снова."},
      {"devtype",
       "Запись не сохранена: выбранный тип устройства (№ %1) удалил другой пользователь. Выберите другой тип и "
       "сохраните снова."},
      {"users",
       "Запись не сохранена: пользователя (№ %1), от имени которого она сохраняется, удалил другой пользователь. "
       "Войдите в программу снова под существующим пользователем."},
      {"fixprice",
       "Запись не сохранена: выбранную работу прайс-листа (№ %1) удалил другой пользователь. Выберите другую "
       "работу и сохраните снова."},
      {"value",
       "Запись не сохранена: выбранную позицию ТМЦ (№ %1) удалил другой пользователь. Выберите другую позицию и "
       "сохраните снова."},
  };
  for (const auto& m : messages)
    if (Table == QLatin1String(m.Table)) return m.Message;
  return "";
}

}  // namespace

void KeepReferencesWhole() {
  std::vector<TADOReference> references;
  auto add = [&](const TReference& Ref, const char* Target) {
    references.push_back({QLatin1String(Ref.Table), QLatin1String(Ref.Column), QLatin1String(Target),
                          QStringLiteral("id"), QString::fromUtf8(ReferenceGoneMessage(QLatin1String(Target)))});
  };
  // A row that uses another and a row that belongs to another both point at it.
  for (const TDeleteRule& rule : Rules()) {
    for (const TReference& ref : rule.UsedBy) add(ref, rule.Table);
    for (const TReference& ref : rule.Owns) add(ref, rule.Table);
  }
  SetADOReferences(std::move(references));
}

String RecordsWord(int N) {
  const int tens = N % 100;
  const int ones = N % 10;
  if (tens >= 11 && tens <= 14) return QStringLiteral("записей");
  if (ones == 1) return QStringLiteral("запись");
  if (ones >= 2 && ones <= 4) return QStringLiteral("записи");
  return QStringLiteral("записей");
}

std::vector<int> RecordsToDelete(TDBGridEh* Grid) {
  TDataSet* ds = Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty()) return {};
  std::vector<int> ids;
  TBookmarkListEh* rows = Grid->SelectedRows();
  const bool whole = Grid->Selection()->SelectionType() == gstAll;
  const bool all = whole || rows->AllSelected();
  if (!all && rows->Empty()) {
    ids.push_back(ds->FieldByName(QStringLiteral("id"))->AsInteger());
    return ids;
  }
  TField* id = ds->FieldByName(QStringLiteral("id"));
  auto* memory = dynamic_cast<TCustomInMemoryDataSet*>(ds);
  TListSelectionIds* keep = all ? SelectionIdsOf(Grid) : nullptr;
  // A selection made before the list kept it (or whose ids could not be
  // taken then) covers what the list holds now.
  if (keep && !keep->Taken()) keep->Take();
  if (keep && keep->Taken()) {
    // The ids of the moment the records were selected, but those taken out
    // since; none the list shows that appeared later.
    const std::unordered_set<int> out = DeselectedIds(ds, whole ? nullptr : rows);
    ids.reserve(keep->Ids().size());
    for (const int v : keep->Ids())
      if (!out.count(v)) ids.push_back(v);
  } else if (memory && all) {
    // Every record but a few: the keys come from the rows held (all of
    // them, fetched first), without a step of the cursor.
    if (!memory->IsSequenced()) memory->RecordCount();
    ids.reserve(size_t(std::max(0, memory->RowCount())));
    memory->ForEachValue(id, whole ? std::vector<TBookmark>() : rows->Deselected(),
                         [&](const Variant& Value) { ids.push_back(Value.AsInteger()); });
  } else {
    // The walk over the records is not shown; the list stands where it stood.
    const TBookmark mark = ds->GetBookmark();
    ds->DisableControls();
    auto back = ScopeExit([ds, &mark] {
      ds->GotoBookmark(mark);
      ds->EnableControls();
    });
    if (all) {
      for (ds->First(); !ds->Eof(); ds->Next())
        if (whole || rows->RowSelected(ds->GetBookmark())) ids.push_back(id->AsInteger());
    } else {
      for (int i = 0; i < rows->Count(); ++i) {
        ds->GotoBookmark(rows->Items(i));
        ids.push_back(id->AsInteger());
      }
    }
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

String DeleteRefusal(const String& Table, const std::vector<int>& Ids) { return Refusal(Table, Ids, false); }

String DeleteDependents(const String& Table, const std::vector<int>& Ids) {
  QStringList lines;
  Dependents(Table, Ids, lines);
  return lines.join(QLatin1Char('\n'));
}

bool ConfirmDelete(int Count, const String& Dependents) {
  String text = Count == 1 ? RtlMsg(SDeleteRecord) : RtlMsg(SDeleteRecords, QString::number(Count), RecordsWord(Count));
  if (!Dependents.isEmpty())
    text +=
        QStringLiteral("\n\n") + RtlMsg(Count == 1 ? SDeleteAlsoOne : SDeleteAlsoMany) + QLatin1Char('\n') + Dependents;
  return DialogService().MessageBox(text, RtlMsg(SCaptionConfirm), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

bool DeleteRecords(const String& Table, const std::vector<int>& Ids) {
  if (Ids.empty()) return false;
  TADOConnection* conn = DM->Conn;
  conn->BeginTrans();
  bool committed = false;
  auto end = ScopeExit([conn, &committed] {
    if (!committed && conn->InTransaction()) conn->RollbackTrans();
  });
  // Checked again inside the transaction: another workstation may have
  // used a record since the question.
  const String places = Refusal(Table, Ids, true);
  if (!places.isEmpty()) throw Exception(RefusalMessage(int(Ids.size()), places));
  if (!DeleteWithProgress(conn, Table, Ids)) return false;
  // A commit whose answer was lost landed when none of the rows is left.
  conn->CommitTrans([&] { return !AnyLeft(Table, Ids); });
  committed = true;
  return true;
}

bool DeleteListRecords(TDBGridEh* Grid, const String& Table) {
  const std::vector<int> ids = RecordsToDelete(Grid);
  if (ids.empty()) return false;
  const int count = int(ids.size());
  const String places = DeleteRefusal(Table, ids);
  if (!places.isEmpty()) {
    DialogService().MessageBox(RefusalMessage(count, places), RtlMsg(SDeleteRefusedCaption), MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!ConfirmDelete(count, DeleteDependents(Table, ids))) return false;
  if (!DeleteRecords(Table, ids)) return false;
  Grid->ClearSelection();
  return true;
}

void RequeryAfterDelete(TCustomADODataSet* DataSet, int RecNo) {
  DataSet->Requery();
  if (DataSet->IsEmpty()) return;
  DataSet->First();
  if (RecNo > 1) DataSet->MoveBy(RecNo - 1);
}

void SetGridDeleteCommand(TDBGridEh* Grid, std::function<void()> Command) {
  KeepSelectedIds(Grid);
  Grid->OnKeyDown = [Command = std::move(Command)](TObject*, Word& Key, TShiftState Shift) {
    if (Key != VK_DELETE || !Shift.Contains(ssCtrl)) return;
    Key = 0;
    if (Command) Command();
  };
}

void SetDefaultGridDeleteCommand(TDBGridEh* Grid) {
  SetGridDeleteCommand(Grid, [Grid] {
    TToolButton* button = DeleteButtonBeside(Grid);
    if (!button || !button->Enabled() || !button->Visible()) return;
    // Such a button deletes the current record alone: a selection of
    // several records goes first, so the list shows what its question
    // means.
    TBookmarkListEh* rows = Grid->SelectedRows();
    if (rows->AllSelected() || rows->Count() > 1 || Grid->Selection()->SelectionType() == gstAll)
      Grid->ClearSelection();
    button->Click();
  });
}
