// The one-condition builders of the local Filter and of SQL, and the filter
// texts of a column and of a grid.

#include "gridfilter/FilterBuilders.h"

#include <QStringList>

#include <vector>

namespace {

// The SQL text of these operators already holds the right-hand side, as in "IS NULL" or "= NULL".
// The builders ask this before they append a literal, which would otherwise follow a finished
// condition.
bool IsNullTest(TSTFilterOperatorEh O) {
  return O == foNull || O == foNotNull || O == foEqualToNull || O == foNotEqualToNull;
}

// Both builders call this before they branch, so the rest of their code works with the converted
// operator. Just the two Null tests change: foNull becomes foEqualToNull, written "= NULL". A Null
// inside an IN list isn't affected.
TSTFilterOperatorEh ApplyNullSyntax(TSTFilterOperatorEh O, TNullComparisonSyntaxEh Syntax) {
  if (Syntax == ncsAsEqualToNullEh) {
    if (O == foNull) return foEqualToNull;
    if (O == foNotNull) return foNotEqualToNull;
  }
  return O;
}

// The part of a multi-field value that belongs to the field at Index.
Variant FieldPart(const Variant& values, int Index) {
  // A single value serves every field. An array is read from its own low bound, which needn't be
  // 0, and a field past its end gets Null: with two values, the third field is compared with Null.
  if (!VarIsArray(values)) return values;
  const int i = VarArrayLowBound(values, 1) + Index;
  if (i > VarArrayHighBound(values, 1)) return Variant::Null();
  return VarArrayGet(values, {i});
}

String LocalName(const String& FieldName) { return QString::fromLatin1(LFBr) + FieldName + QString::fromLatin1(RFBr); }

// "( " + terms joined by " AND " + " )", one term per ";"-separated field.
String ComposeForFields(const String& FieldNames, TSTFilterOperatorEh Operator, const Variant& values,
                        const std::function<String(const String&)>& Name,
                        const std::function<String(const Variant&)>& Literal) {
  const QStringList names = FieldNames.split(QLatin1Char(';'));
  String s = QStringLiteral("( ");
  // Each term starts with a blank of its own, which explains the double blanks: k1;k2 with the
  // values 1 and 2 gives "(  k1 = 1 AND  k2 = 2 )" when the names are written plain. The name and
  // literal functions are passed in so that the local and the SQL form share this code.
  for (int i = 0; i < names.size(); ++i) {
    if (i > 0) s += QStringLiteral(" AND ");
    s += QLatin1Char(' ') + Name(names[i]) + QLatin1Char(' ') + STFilterOperatorsSQLStrMapEh(Operator);
    if (!IsNullTest(Operator)) s += QLatin1Char(' ') + Literal(FieldPart(values, i));
  }
  return s + QStringLiteral(" )");
}

}  // namespace

String STFilterOperatorsSQLStrMapEh(TSTFilterOperatorEh Operator) {
  switch (Operator) {
    case foEqual: return QStringLiteral("=");
    case foNotEqual: return QStringLiteral("<>");
    case foGreaterThan: return QStringLiteral(">");
    case foLessThan: return QStringLiteral("<");
    case foGreaterOrEqual: return QStringLiteral(">=");
    case foLessOrEqual: return QStringLiteral("<=");
    case foLike: return QStringLiteral("LIKE");
    case foNotLike: return QStringLiteral("NOT LIKE");
    case foIn: return QStringLiteral("IN");
    case foNotIn: return QStringLiteral("NOT IN");
    case foNull: return QStringLiteral("IS NULL");
    case foNotNull: return QStringLiteral("IS NOT NULL");
    // The relation between two conditions is an operator too, and GetExpressionAsString takes its
    // text from here.
    case foAND: return QStringLiteral("AND");
    case foOR: return QStringLiteral("OR");
    case foEqualToNull: return QStringLiteral("= NULL");
    case foNotEqualToNull: return QStringLiteral("<> NULL");
    case foNon:
    case foValue: break;
  }
  return String();
}

String ComposeExpressionForFieldList(const String& FieldNames, TSTFilterOperatorEh Operator, const Variant& values,
                                     TDataSet* DataSet, TDateValueToSQLStringProcEh DateValueToSQLStringProc) {
  return ComposeForFields(FieldNames, Operator, values, LocalName, [&](const Variant& v) {
    return VarValueAsLocalFilterStr(v, DataSet, DateValueToSQLStringProc);
  });
}

String GetOneExpressionAsLocalFilterString(TSTFilterOperatorEh O, const Variant& v, const String& FieldName,
                                           TDataSet* DataSet, TDateValueToSQLStringProcEh DateValueToSQLStringProc,
                                           bool SupportsLike, TNullComparisonSyntaxEh NullComparisonSyntax,
                                           bool InOperIsSupported) {
  // The conversion comes first because the default branch below takes the operator's text and the
  // literal test from O.
  O = ApplyNullSyntax(O, NullComparisonSyntax);
  const String name = LocalName(FieldName);
  auto literal = [&](const Variant& x) { return VarValueAsLocalFilterStr(x, DataSet, DateValueToSQLStringProc); };
  // A semicolon in the name marks several key fields, whose values are compared field by field.
  const bool fieldList = FieldName.contains(QLatin1Char(';'));
  switch (O) {
    case foIn:
    case foNotIn: {
      const std::vector<Variant> values = STFilterOperandValues(v);
      // With IN available, the values a and b for the field code give " ([code] In('a' ,  'b') )".
      if (InOperIsSupported) {
        QStringList items;
        for (const Variant& x : values) items << literal(x);
        return QStringLiteral(" (") + name + (O == foNotIn ? QStringLiteral(" Not In(") : QStringLiteral(" In(")) +
               items.join(QStringLiteral(" ,  ")) + QStringLiteral(") ") + QStringLiteral(")");
      }
      // Without IN the list is spelled out as equalities joined by OR, and NOT IN negates the
      // whole group: " NOT ([code] = 'a' OR [code] = 'b')". The parentheses are needed, since NOT
      // would otherwise apply to the first term alone.
      String s = O == foNotIn ? QStringLiteral(" NOT") + QStringLiteral(" (") : QStringLiteral(" (");
      QStringList terms;
      for (const Variant& x : values) {
        // The field list is tested before Null, because its values are split into parts by
        // ComposeExpressionForFieldList; a single field gets an "Is Null" test for a Null element
        // instead of a comparison.
        if (fieldList)
          terms << ComposeExpressionForFieldList(FieldName, foEqual, x, DataSet, DateValueToSQLStringProc);
        else if (x.IsNull())
          terms << name + QStringLiteral(" Is Null");
        else
          terms << name + QStringLiteral(" = ") + literal(x);
      }
      return s + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    case foLike:
    case foNotLike:
      // NOT LIKE is written as a negated group: " Not ( [model] Like 'ab%')". Without LIKE support
      // the pattern is compared as plain text by "=" or "<>", so its wildcards lose their meaning.
      if (SupportsLike) {
        const String like = QLatin1Char(' ') + name + QStringLiteral(" Like ") + literal(v);
        return O == foLike ? like : QStringLiteral(" Not (") + like + QLatin1Char(')');
      }
      return QLatin1Char(' ') + name + (O == foLike ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + literal(v);
    default:
      if (fieldList) return ComposeExpressionForFieldList(FieldName, O, v, DataSet, DateValueToSQLStringProc);
      String s = QLatin1Char(' ') + name + QLatin1Char(' ') + STFilterOperatorsSQLStrMapEh(O);
      if (!IsNullTest(O)) s += QLatin1Char(' ') + literal(v);
      return s;
  }
}

String GetOneExpressionAsSQLWhereString(TSTFilterOperatorEh O, const Variant& v, const String& FieldName,
                                        TDataSet* DataSet, TDateValueToSQLStringProcEh DateValueToSQLStringProc,
                                        bool SupportsLike, TNullComparisonSyntaxEh NullComparisonSyntax,
                                        bool InOperIsSupported) {
  O = ApplyNullSyntax(O, NullComparisonSyntax);
  // This builder writes its literals with the SQL function, and field names go in without
  // brackets; those are the differences from the local form that the shared ComposeForFields needs
  // to know.
  auto literal = [&](const Variant& x) { return VarValueAsSQLFilterStr(x, DataSet, DateValueToSQLStringProc); };
  auto plainName = [](const String& n) { return n; };
  const bool fieldList = FieldName.contains(QLatin1Char(';'));
  switch (O) {
    case foIn:
    case foNotIn: {
      const std::vector<Variant> values = STFilterOperandValues(v);
      // Each value is itself an array with one part per key field. For k1;k2 and the pairs 1, 2
      // and 3, 4 the text is "((  k1 = 1 AND  k2 = 2 ) OR (  k1 = 3 AND  k2 = 4 ))", with "NOT "
      // in front for foNotIn.
      if (fieldList) {
        // Several key fields: one composed condition per value.
        QStringList terms;
        for (const Variant& x : values) terms << ComposeForFields(FieldName, foEqual, x, plainName, literal);
        const String any = QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        return O == foNotIn ? QStringLiteral("NOT ") + any : any;
      }
      QStringList items;
      bool hasNull = false;
      for (const Variant& x : values) {
        // Nulls are kept out of the list, since in SQL a Null inside NOT IN keeps the condition
        // from being true for any row.
        if (x.IsNull())
          hasNull = true;
        else
          items << literal(x);
      }
      const String in = FieldName + (O == foNotIn ? QStringLiteral(" NOT") : String()) + QStringLiteral(" IN (") +
                        items.join(QLatin1Char(',')) + QLatin1Char(')');
      if (!hasNull) return in;
      // SQL's IN never matches Null: a Null among the values is a test of its own.
      const String isNull = FieldName + (O == foNotIn ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
      // When Null was the sole value, the test stands alone, because an IN with an empty list
      // isn't valid SQL.
      if (items.isEmpty()) return QLatin1Char('(') + isNull + QLatin1Char(')');
      // The Null test joins by OR for IN and by AND for NOT IN, as negation demands. The values 1
      // and Null for brand_id give "(brand_id IN (1) OR brand_id IS NULL)" or "(brand_id NOT IN
      // (1) AND brand_id IS NOT NULL)". The outer parentheses keep the OR together when other
      // conditions are added.
      return QLatin1Char('(') + in + (O == foNotIn ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + isNull +
             QLatin1Char(')');
    }
    // LIKE and NOT LIKE come through here as well, as plain operators followed by their literal.
    default:
      if (fieldList) return ComposeForFields(FieldName, O, v, plainName, literal);
      String s = QLatin1Char(' ') + FieldName + QLatin1Char(' ') + STFilterOperatorsSQLStrMapEh(O);
      if (!IsNullTest(O)) s += QLatin1Char(' ') + literal(v);
      return s;
  }
}

String GetExpressionAsString(const TSTFieldFilterEh& Filter, TDataSet* DataSet,
                             TOneExpressionFilterStringProcEh OneExpressionProc,
                             TDateValueToSQLStringProcEh DateValueToSQLStringProc, bool UseFieldOrigin,
                             bool SupportsLocalLike, TNullComparisonSyntaxEh NullComparisonSyntax) {
  const TSTFilterExpressionEh& e = Filter.Expression;
  // An empty origin falls back to the field name, so asking for origins never empties the name by
  // itself.
  const String name = UseFieldOrigin && !Filter.FieldOrigin.isEmpty() ? Filter.FieldOrigin : Filter.FieldName;
  if (e.ExpressionType == botNon || name.isEmpty() || e.Operator1 == foNon) return String();
  // The last argument says that IN isn't supported, so the local builder spells lists out as
  // equalities joined by OR. The SQL builder writes IN whatever this argument is.
  String s = OneExpressionProc(e.Operator1, e.Operand1, name, DataSet, DateValueToSQLStringProc, SupportsLocalLike,
                               NullComparisonSyntax, false);
  if (e.Relation != foNon) {
    s += QLatin1Char(' ') + STFilterOperatorsSQLStrMapEh(e.Relation) +
         OneExpressionProc(e.Operator2, e.Operand2, name, DataSet, DateValueToSQLStringProc, SupportsLocalLike,
                           NullComparisonSyntax, false);
  }
  // AND binds tighter than OR, and GetExpressionAsFilterString joins the columns by AND. Without
  // the parentheses, "a < 5 OR a > 10" followed by "AND b = 1" would apply the test of b to the
  // second half alone.
  if (e.Relation == foOR) s = QLatin1Char('(') + s + QLatin1Char(')');
  return s;
}

String GetExpressionAsFilterString(const TDBGridFeaturesStateEh& Grid,
                                   TOneExpressionFilterStringProcEh OneExpressionProc,
                                   TDateValueToSQLStringProcEh DateValueToSQLStringProc, bool UseFieldOrigin,
                                   bool SupportsLocalLike, TNullComparisonSyntaxEh NullComparisonSyntax) {
  if (!Grid.DataSet) return String();
  QStringList texts;
  for (const TSTFieldFilterEh& f : Grid.ColumnFilters) {
    const String s = GetExpressionAsString(f, Grid.DataSet, OneExpressionProc, DateValueToSQLStringProc, UseFieldOrigin,
                                           SupportsLocalLike, NullComparisonSyntax);
    // Columns without a condition yield an empty text and are skipped, so no " AND " is left
    // without a term beside it. Three columns of which the second is unfiltered give two texts and
    // one " AND ".
    if (!s.isEmpty()) texts << s;
  }
  return texts.join(QStringLiteral(" AND "));
}
