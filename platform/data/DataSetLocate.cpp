// TDataSet: Locate and Lookup over any source (a walk through the records);
// datasets that hold their rows override both with a direct search (Locate
// through LocateBy).

#include "platform/data/DataSet.h"
#include "platform/rtl/ScopeGuard.h"

// Searches by walking the records from the first and comparing key values, with a shared frame,
// LocateBy, for direct searches. Both split the key into one value per field before they move.
// Locate returns to the starting record when nothing matches, while Lookup goes back in either
// case and hands out only the values it read.
bool LocateValueMatches(const Variant& value, const Variant& key, TLocateOptions options) {
  const bool keyNull = key.IsNull() || key.IsEmpty();
  const bool valueNull = value.IsNull() || value.IsEmpty();
  // Null and empty match each other but no real value.
  if (keyNull || valueNull) return keyNull && valueNull;
  if (key.IsText() && (options.Contains(loPartialKey) || options.Contains(loCaseInsensitive) || value.IsText())) {
    const String v = VarToStr(value);
    const String k = key.AsString();
    const Qt::CaseSensitivity cs = options.Contains(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Numbers are compared as text here too, so the key "12" finds 123. An empty key matches any
    // value that isn't null.
    if (options.Contains(loPartialKey)) return v.startsWith(k, cs);
    if (value.IsText() || options.Contains(loCaseInsensitive)) return v.compare(k, cs) == 0;
  }
  try {
    return VarCompareValue(value, key) == vrEqual;
  } catch (const Exception&) {
    // Values that can't be compared are no match and don't stop the search.
    return false;
  }
}

std::vector<Variant> LocateKeyValues(const Variant& keyValues, int fieldCount) {
  std::vector<Variant> values;
  if (VarIsArray(keyValues)) {
    // The array's own bounds are used, so it need not start at 0.
    const int lo = VarArrayLowBound(keyValues, 1);
    const int hi = VarArrayHighBound(keyValues, 1);
    for (int i = lo; i <= hi; ++i) values.push_back(VarArrayGet(keyValues, {i}));
  } else {
    values.push_back(keyValues);
  }
  // Two fields with three values, or with a single plain value, are an error.
  if (int(values.size()) != fieldCount) VariantErrors::BadIndex();
  return values;
}

bool TDataSet::Locate(const String& keyFields, const Variant& keyValues, TLocateOptions options) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  const std::vector<Variant> keys = LocateKeyValues(keyValues, int(fields.size()));
  // Taken before First, which moves away from the record to return to.
  const TBookmark saved = GetBookmark();
  bool found = false;
  TControlsDisabled quiet(this);
  First();
  while (!Eof()) {
    bool match = true;
    // Stops at the first field that differs.
    for (size_t i = 0; i < fields.size() && match; ++i)
      match = LocateValueMatches(fields[i]->Value(), keys[i], options);
    if (match) {
      found = true;
      break;
    }
    Next();
  }
  // The bookmark is empty when there was no current record, and then there is nowhere to return
  // to.
  if (!found && !saved.isEmpty() && BookmarkValid(saved)) GotoBookmark(saved);
  return found;
}

bool TDataSet::LocateBy(const String& keyFields, const Variant& keyValues, TLocateOptions options,
                        const TFindRecordProc& find, const std::function<void(int)>& moveTo) {
  CheckBrowseMode();
  std::vector<TField*> fields;
  GetFieldList(fields, keyFields);
  const std::vector<Variant> keys = LocateKeyValues(keyValues, int(fields.size()));
  const int position = find(fields, keys, options);
  // Nothing has moved yet, so a failed search needs no return and fires no scroll events.
  if (position < 0) return false;
  CallEvent(BeforeScroll);
  moveTo(position);
  // moveTo has only placed the source; the window is rebuilt here and must show that very record.
  Resync(TResyncMode{rmExact, rmCenter});
  CallEvent(AfterScroll);
  return true;
}

Variant TDataSet::Lookup(const String& keyFields, const Variant& keyValues, const String& resultFields) {
  CheckBrowseMode();
  const TBookmark saved = GetBookmark();
  Variant result = Variant::Null();
  TControlsDisabled quiet(this);
  // With no options, text must match whole and in the same case. The result is read while the
  // found record is still active, before the bookmark leads back.
  if (Locate(keyFields, keyValues, TLocateOptions())) result = FieldValues(resultFields);
  if (!saved.isEmpty() && BookmarkValid(saved)) GotoBookmark(saved);
  return result;
}
