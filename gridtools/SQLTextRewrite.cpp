// The filter line and ORDER BY line rewrites, the SQL property of a
// dataset, and re-opening with the rewritten text.

#include "gridtools/SQLTextRewrite.h"

#include "gridtools/GridToolsConsts.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/ScopeGuard.h"

// Read at each filtering, so a newly assigned marker counts from the next call on.
String SQLFilterMarker = QStringLiteral("/*FILTER*/");

namespace {

// Upper case of ASCII letters only: other letters compare as they are.
String AsciiUpper(const String& s) {
  // Works on a copy and maps one character to one, so the length stays the same.
  String r = s;
  for (QChar& c : r)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return r;
}

// Matches only at the very start of the line: "order by id" matches ORDER BY, but the same text
// after a leading space does not.
bool StartsWithAscii(const String& Line, const String& Prefix) {
  return Line.size() >= Prefix.size() && AsciiUpper(Line.left(Prefix.size())) == AsciiUpper(Prefix);
}

// Turns a false answer of IsDataSetHaveSQLLikeProp into an exception, so the two Apply functions
// stop before they touch the dataset.
String SQLTextOf(TDataSet* DataSet, const String& SQLPropName) {
  String text;
  if (!IsDataSetHaveSQLLikeProp(DataSet, SQLPropName, text))
    RaiseMsg<Exception>(SNotSQLBasedDataSet, DataSet->ClassName());
  return text;
}

// Writes NewText into the dataset's SQL property with the dataset closed and
// controls disabled, and opens it when IsReopen. Whatever fails on the way,
// OldText is put back and the dataset opened again if it was open, and the
// first error goes on to the caller. Either way the dataset's fields stay the
// objects they were (display formats, labels, events).
void WriteSQLText(TDataSet* DataSet, const String& SQLPropName, const String& OldText, const String& NewText,
                  bool IsReopen) {
  // Guards are undone in reverse order of declaration: first the old text is restored, then field
  // keeping ends, and controls come back last, so they don't show the steps between.
  TControlsDisabled quiet(DataSet);
  DataSet->BeginKeepFields();
  auto keepFields = ScopeExit([DataSet] { DataSet->EndKeepFields(); });
  const bool wasActive = DataSet->Active();
  // Without IsReopen a dataset that was open stays closed after a successful write; only the
  // failure path uses wasActive to open it again.
  if (wasActive) DataSet->Close();
  bool done = false;
  // Declared last so that it runs first, while the fields are still kept. It does nothing once
  // done is set, which happens only after the write and any opening have succeeded.
  auto restore = ScopeExit([&] {
    if (done) return;
    SetDataSetSQLLikeProp(DataSet, SQLPropName, OldText);
    if (wasActive) DataSet->Open();
  });
  SetDataSetSQLLikeProp(DataSet, SQLPropName, NewText);
  if (IsReopen) DataSet->Open();
  done = true;
}

}  // namespace

int FindSQLFilterLine(const TStrings& Lines, const String& Marker) {
  for (int i = 0; i < Lines.Count(); ++i)
    if (StartsWithAscii(Lines[i], Marker)) return i;
  return -1;
}

// With the marker "1=1 AND" and the filter "a=1 OR b=2" the line becomes "1=1 AND (a=1 OR b=2)";
// the brackets keep the OR from reaching past the marker's AND. The marker stays at the start, so
// the next call finds the line again, and whatever followed it before is dropped.
bool ReplaceSQLFilterLine(TStrings& Lines, const String& Marker, const String& FilterText) {
  const int line = FindSQLFilterLine(Lines, Marker);
  if (line < 0) return false;
  const String condition = FilterText.isEmpty() ? QStringLiteral("1=1") : FilterText;
  Lines.SetStrings(line, Marker + QStringLiteral(" (") + condition + QLatin1Char(')'));
  return true;
}

// An empty OrderByLine blanks the line it finds, which takes the sorting out of the text.
void ReplaceOrderByLine(TStrings& Lines, const String& OrderByLine) {
  const String orderBy = QStringLiteral("ORDER BY");
  int line = -1;
  for (int i = 0; i < Lines.Count() && line < 0; ++i)
    if (StartsWithAscii(Lines[i], orderBy)) line = i;
  if (line < 0) {
    // A last line that holds SQL must not be overwritten, so a new one is added after it. An empty
    // list gets its first line here, which keeps the index below from being -1.
    if (Lines.Count() == 0 || !Lines[Lines.Count() - 1].isEmpty()) Lines.Add(String());
    line = Lines.Count() - 1;
  }
  Lines.SetStrings(line, OrderByLine);
}

// A lookup field passes its direction to each of its keys: with UseFieldName, KeyFields "a;b" and
// a descending mark give "ORDER BY a DESC, b DESC".
String BuildOrderByLine(const std::vector<TSortMarkedFieldEh>& Fields, TDataSet* DataSet, bool UseFieldName) {
  QStringList entries;
  auto add = [&](const String& entry, bool desc) { entries << (desc ? entry + QStringLiteral(" DESC") : entry); };
  for (const TSortMarkedFieldEh& f : Fields) {
    // Without a dataset no field is found: names then go through as given, while sorting by number
    // leaves the entry out.
    TField* field = DataSet ? DataSet->FindField(f.FieldName) : nullptr;
    if (field && field->Lookup()) {
      if (UseFieldName) {
        for (const String& key : field->KeyFields().split(QLatin1Char(';'))) add(key.trimmed(), f.Descending);
      } else {
        std::vector<TField*> keys;
        DataSet->GetFieldList(keys, field->KeyFields());
        for (TField* key : keys) add(QString::number(key->FieldNo()), f.Descending);
      }
    } else if (UseFieldName) {
      add(f.FieldName, f.Descending);
    } else if (field && field->FieldNo() > 0) {
      // Positions in ORDER BY count from 1, so a field numbered 0 or below has no place in the
      // clause.
      add(QString::number(field->FieldNo()), f.Descending);
    }
  }
  if (entries.isEmpty()) return String();
  return QStringLiteral("ORDER BY ") + entries.join(QStringLiteral(", "));
}

bool IsDataSetHaveSQLLikeProp(TDataSet* DataSet, const String& SQLPropName, String& SQLText) {
  // Cleared first, so a false result never leaves the caller with an earlier text.
  SQLText.clear();
  if (!DataSet) return false;
  const PPropInfo info = GetPropInfo(DataSet, SQLPropName);
  if (!info) return false;
  switch (info->Kind()) {
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SQLText = GetStrProp(DataSet, info); return true;
    case tkClass: {
      const TClass cls = info->PropType->ClassType;
      // The declared type of the property decides, not the object in it, so a property whose list
      // is null still counts as SQL based, with empty text.
      if (!cls || !cls->InheritsFrom(TStrings::StaticClass())) return false;
      try {
        if (auto* lines = dynamic_cast<TStrings*>(GetObjectProp(DataSet, info))) SQLText = lines->Text();
      } catch (const Exception&) {
        // A list that can't be read still marks an SQL based dataset.
      }
      return true;
    }
    default: return false;
  }
}

// A missing property or one of another kind is passed over silently; the Apply functions have
// already checked it through SQLTextOf.
void SetDataSetSQLLikeProp(TDataSet* DataSet, const String& SQLPropName, const String& SQLText) {
  const PPropInfo info = DataSet ? GetPropInfo(DataSet, SQLPropName) : nullptr;
  if (!info) return;
  switch (info->Kind()) {
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: SetStrProp(DataSet, info, SQLText); break;
    case tkClass:
      if (auto* lines = dynamic_cast<TStrings*>(GetObjectProp(DataSet, info))) lines->SetText(SQLText);
      break;
    default: break;
  }
}

// The new text is complete before WriteSQLText closes anything, so an error while building the
// conditions leaves the dataset as it was. Without a filter line it returns early and the dataset
// is not even re-opened.
void ApplyFilterSQLBasedDataSet(const TDBGridFeaturesStateEh& Grid, TDataSet* DataSet,
                                TDateValueToSQLStringProcEh DateValueToSQLString, const String& SQLPropName,
                                bool IsReopen) {
  const String text = SQLTextOf(DataSet, SQLPropName);
  TStringList lines;
  lines.SetText(text);
  const String filter = GetExpressionAsFilterString(Grid, GetOneExpressionAsSQLWhereString, DateValueToSQLString, true,
                                                    false, ncsAsIsNullEh);
  if (!ReplaceSQLFilterLine(lines, SQLFilterMarker, filter)) return;
  WriteSQLText(DataSet, SQLPropName, text, lines.Text(), IsReopen);
}

// The ORDER BY line is built while the dataset is still as the caller left it, since the field
// numbers and lookup keys are read from its fields. Without sort marks the line becomes empty and
// the text is still written.
void ApplySortingForSQLBasedDataSet(const TDBGridFeaturesStateEh& Grid, TDataSet* DataSet, bool UseFieldName,
                                    bool IsReopen, const String& SQLPropName) {
  const String text = SQLTextOf(DataSet, SQLPropName);
  TStringList lines;
  lines.SetText(text);
  ReplaceOrderByLine(lines, BuildOrderByLine(Grid.SortMarkedColumns, DataSet, UseFieldName));
  WriteSQLText(DataSet, SQLPropName, text, lines.Text(), IsReopen);
}
