#pragma once
// The references a program's records keep whole: a column of a table that
// holds the key of another table's row (an order's client, a work's order).
// Every insert and update of an ADO dataset whose update table has such a
// column checks, inside its transaction and after its statement, that the
// row its new value points at is there, reading it under a shared lock: a
// workstation deleting that row waits for the write and then sees the row
// that uses it, and a write made after such a delete finds the row gone,
// is undone and raises EADOReferenceGone. An unchanged value, a Null and a
// key of 0 or less ("none", as older databases keep it) are not checked.
//
//   SetADOReferences({{"main", "client_id", "client", "id", "Клиент № %1 удалён..."}});

#include "platform/ado/OleException.h"

#include <vector>

struct TADOReference {
  String Table;      // the table of the column
  String Column;     // the column holding the key
  String Target;     // the table of the row it points at
  String TargetKey;  // that table's key column
  // The refusal when the row is gone, %1 its key ("" for the layer's own).
  String Message;
};

// The program's references, in force for every dataset from now on.
void SetADOReferences(std::vector<TADOReference> References);
const std::vector<TADOReference>& ADOReferences();

// A write refused because the row a reference points at is gone.
class EADOReferenceGone : public EOleError {
 public:
  EADOReferenceGone(const String& msg, const TADOReference& reference) : EOleError(msg), FReference(reference) {}
  String ClassName() const override { return QStringLiteral("EADOReferenceGone"); }
  Exception* Clone() const override { return new EADOReferenceGone(*this); }
  [[noreturn]] void Raise() const override { throw *this; }
  // The reference whose row is gone.
  const TADOReference& Reference() const { return FReference; }

 private:
  TADOReference FReference;
};
