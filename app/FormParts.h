#pragma once
// The pieces the program's windows are put together from: persistent fields
// declared in a table, queries on the shop's connection, data sources, and
// the one question every edit command asks of its dataset.
//
//   qWorks = NewQuery(this, "qWorks", "OrderWorks");   // a statement of app/sql/statements.sql
//   AddFields(qWorks, {{"id", ftAutoInc}, {"price", ftFloat, 0, false, true}});
//   dsWorks = NewSource(this, "dsWorks", qWorks);

#include "platform/data/DBTypes.h"

#include <initializer_list>

class TWinControl;

class TADOQuery;
class TComponent;
class TDataSet;
class TDataSource;
class TField;
class TForm;

// A persistent field: name, type, size of a text; ReadOnly: read from a join
// or computed by the statement, never written; Money: a float shown as
// currency.
struct TFieldSpec {
  const char* Name;
  TFieldType Type;
  int Size = 0;
  bool ReadOnly = false;
  bool Money = false;
};

TField* AddField(TDataSet* DataSet, const char* Name, TFieldType Type, int Size = 0, bool ReadOnly = false);
void AddFields(TDataSet* DataSet, std::initializer_list<TFieldSpec> Specs);
// The thirteen columns of an order (`main`), in the table's order: the first
// fields of every statement that reads whole orders.
void AddOrderFields(TDataSet* DataSet);
// The quantity of a work or stock line: 1 or more (a quantity of zero or
// below would turn a line's sum around).
void RequirePositiveQuantity(TDataSet* DataSet);
// A read-only whole number the server sums (DECIMAL without decimals).
void AddQuantityField(TDataSet* DataSet, const char* Name, int Precision);

// A query on the data module's connection; Statement, when given, names its
// text among the program's statements (app/sql/statements.sql).
TADOQuery* NewQuery(TComponent* Owner, const char* Name, const char* Statement = nullptr);
// Query's text becomes the program's statement Name, line for line.
void SetStatement(TADOQuery* Query, const char* Name);
// The parameter Name of Query takes Value.
void SetParam(TADOQuery* Query, const char* Name, const Variant& Value);
TDataSource* NewSource(TComponent* Owner, const char* Name, TDataSet* DataSet);

// The current date and time in whole seconds, as the editors show it and
// the server's DATETIME columns keep it (a fraction would be rounded into
// the next second).
TDateTime NowToTheSecond();
// Whether DataSet holds an edit or an insert not yet posted.
bool Editing(TDataSet* DataSet);

// A dialog that edits the current record of Source (a record or line
// dialog): it opens on its first field whatever had the focus when it last
// closed; the fields its edits show take the edits' labels as theirs, so
// that a refused value is reported under the label the user reads; and
// "Ok" (a click or Enter) first writes what was typed into the record: a
// value a field refuses is reported once and the dialog stays open on it,
// nothing of the record lost. Chains to the dialog's own OnShow and
// OnCloseQuery; call it once the dialog has set them.
// First, when given, is the field the dialog opens on.
void GuardRecordDialog(TForm* Dialog, TDataSource* Source, TWinControl* First = nullptr);
// The fields the data-aware edits of Form show take the edits' labels
// (without a closing colon) as their DisplayLabel, unless they have one:
// called as the dialog is made (GuardRecordDialog) and as it is bound to
// the dataset it edits (TfRecordDialog::BindTo), before that dataset's
// record goes into edit or insert state (a label given to the field of an
// open dataset tells its controls the layout changed; a field that has its
// label is left alone, so a second call changes nothing).
void LabelFieldsByTheirEdits(TForm* Form);
