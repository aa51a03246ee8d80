#pragma once
// The dataset Filter text: a small expression language over field values.
//
//   expr       := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | comparison
//   comparison := operand [ op operand | [NOT] LIKE operand [ESCAPE 'c']
//                         | IS [NOT] NULL ]
//   op         := = | <> | != | < | > | <= | >=
//   operand    := ( expr ) | [field name] | field_name | 'text' | number
//                 | NULL | TRUE | FALSE
//
// Keywords ignore case. Texts use single quotes, a quote inside doubled
// ('O''Brien'). Comparing a field with a text converts the text to the
// field's kind (a date field with '01.02.2024' takes the text as a date in
// the format settings; a number field takes it as a number). "= NULL" and
// "<> NULL" test for a value like IS [NOT] NULL; any other comparison with a
// missing value is false. A text compared with "=" that ends in "*" matches
// as a prefix unless foNoPartialCompare is set. LIKE patterns use * or % for
// any run of characters and _ or ? for one character, and ignore case; after
// ESCAPE 'c' the character c makes the character that follows it stand for
// itself ('50\%' ESCAPE '\' matches "50%" alone).
// foCaseInsensitive makes the other text comparisons ignore case.
//
// A text over 4 Mi characters, or parentheses and NOTs nested more than 256
// deep, are refused with EDatabaseError; chains of OR and AND may be of any
// length.

#include "platform/data/DBTypes.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Variant.h"

#include <memory>

class TDataSet;

class TFilterExpression {
 public:
  // Parses the text; raises EDatabaseError for a syntax error.
  TFilterExpression(const String& text, TFilterOptions options);
  ~TFilterExpression();
  TFilterExpression(const TFilterExpression&) = delete;
  TFilterExpression& operator=(const TFilterExpression&) = delete;

  // Evaluates for the dataset's current record buffer (whatever its fields
  // read now). Raises "Field 'X' not found" for an unknown field.
  bool Evaluate(TDataSet* dataSet);

  struct Node;

 private:
  TOwnedPtr<Node> FRoot;
  TFilterOptions FOptions;
};

// Whether `text` matches a LIKE pattern (* and % any run, _ and ? one
// character; a character after `escape` stands for itself).
bool FilterLikeMatch(const String& text, const String& pattern, bool caseInsensitive, QChar escape = QChar());
