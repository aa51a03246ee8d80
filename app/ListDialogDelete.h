#pragma once
// Deleting the records of the program's lists so that no row is left
// pointing at a removed one.
//
// Every table has a rule: the rows that depend on a record (an order's
// works, photos and write-off documents with their lines; a stock
// document's lines) go with it in the same transaction, and a record that
// other rows still use (a client, brand, device type, user, work of the
// price list or catalogue item named by orders, documents or other
// reference rows) is not deleted: a message says where it is used and how
// many rows use it.
//
// The delete command of a list and the list grid's Ctrl+Delete both act on
// the records selected in the grid (Ctrl+A selects all of them), else on
// the current record. A selection of all records covers the records the
// list held when they were selected: for a list that has not fetched all its
// rows yet, their ids are read from the server at that moment, so that a
// record another workstation adds afterwards is neither counted nor
// deleted:
//
//   void TfBrand::tbDeleteClick(TObject*) {
//     if (DeleteListRecords(DBGridEh1, "brand")) RequeryAfterDelete(...);
//   }
//
// The question names how many records go ("Удалить запись?", "Удалить 3
// записи?") and what goes with them; "Нет" is its default answer.

#include "platform/rtl/Types.h"

#include <functional>
#include <vector>

class TCustomADODataSet;
class TDBGridEh;

// The `id`s of the records a delete in Grid means: the records selected in
// it (a selection of all: those it covered when it was made, see above),
// else its current record; none for an empty or closed list.
std::vector<int> RecordsToDelete(TDBGridEh* Grid);

// "запись", "записи" or "записей", as Russian counts N records.
String RecordsWord(int N);

// Where the rows Ids of Table are still used, one line per place, in the
// user's words ("Заказы: 12 записей"); empty when they may go.
String DeleteRefusal(const String& Table, const std::vector<int>& Ids);

// What goes with the rows Ids of Table, one line per table ("работы: 4
// записи"); empty when nothing depends on them.
String DeleteDependents(const String& Table, const std::vector<int>& Ids);

// Asks "Удалить запись?" (Count 1) or "Удалить N записей?", then what goes
// with them (Dependents, when given); caption "Подтверждение", "Да" and
// "Нет", "Нет" the default. True on "Да".
bool ConfirmDelete(int Count, const String& Dependents = String());

// Puts the tables' references in force for every write of the program's
// datasets (platform/ado/ADOReferences.h): a save that points at a row
// another workstation deleted meanwhile (an order's client, a work's order)
// is refused with a message naming what was deleted, and nothing is stored.
void KeepReferencesWhole();

// Deletes the rows Ids of Table with the rows that depend on them, all in
// one transaction, in batches whose work grows with the selection alone; a
// row found in use (see DeleteRefusal) raises Exception with the Russian
// message and deletes nothing. More than one batch goes under a window
// that shows how many records are gone, whose "Отмена" rolls the whole
// delete back (false). When the answer to the COMMIT is lost, the rows are
// looked for after connecting again: the delete is done when none is left,
// and raises the lost connection (nothing deleted) otherwise.
bool DeleteRecords(const String& Table, const std::vector<int>& Ids);

// The delete command of a list over Table shown by Grid: the records to
// delete; a record in use refused with a message; the question; the rows
// deleted with their dependents; the grid's selection cleared. True when
// rows were deleted (the caller then re-runs its list).
bool DeleteListRecords(TDBGridEh* Grid, const String& Table);

// Re-runs the list after a delete and stands on the row that took the
// place of the first deleted one (RecNo before the delete, or the last).
void RequeryAfterDelete(TCustomADODataSet* DataSet, int RecNo);

// Ctrl+Delete in Grid runs Command (and never the grid's own delete); a
// list that deletes its selected records gives its delete command here.
// The grid keeps from then on what a selection of all its records covers. A
// list grid made by MakeListGrid runs the delete button of the tool bar
// beside it (for the current record: a selection of several records is
// cleared first) until it is given another command; without such a button
// the keys do nothing.
void SetGridDeleteCommand(TDBGridEh* Grid, std::function<void()> Command);
void SetDefaultGridDeleteCommand(TDBGridEh* Grid);
