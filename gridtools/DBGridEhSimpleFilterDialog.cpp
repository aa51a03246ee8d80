/*
 * Lets the user build a column's filter from one or two conditions joined by AND or OR.
 * StartDBGridEhColumnFilterDialog sets Column on the shared form, and Init fills the lists and
 * splits the column's current expression into operator and operand boxes. On OK the way is
 * reversed: the boxes become a filter text, which the column's filter parses while the form is
 * asked whether it may close. Both directions rest on the operator codes, which are indexes into
 * the Signs table and are kept in the list items.
 */
#include "gridtools/DBGridEhSimpleFilterDialog.h"

#include "dbcontrols/DBComboBoxEh.h"
#include "grid/DBGridEh.h"
#include "grid/DBGridEhCenter.h"
#include "grid/InplaceFilterEdit.h"
#include "gridfilter/ColumnFilterText.h"
#include "platform/data/Field.h"
#include "platform/rtl/Lists.h"
#include "platform/ui/Application.h"
#include "platform/ui/std/Bevel.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/Label.h"
#include "platform/ui/std/RadioButton.h"

#include <array>

// Created on the first call of StartDBGridEhColumnFilterDialog, owned by the application and
// reused for every column afterwards.
TDBGridEhSimpleFilterDialog* DBGridEhSimpleFilterDialog = nullptr;

namespace {

// The operators of the lists by their codes: the item text, the prefix of
// the condition, and how the operand is decorated.
struct TSignEh {
  const char* Text;
  const char* Prefix;
  const char* Before;
  const char* After;
};

// A row's position is its code. OperatorCode, the constants below and the code tests in
// SetFilterFromDialog1 depend on these positions, so moving or inserting a row means changing all
// of them.
constexpr std::array<TSignEh, 19> Signs{{
    {"", "", "", ""},
    {"равно", "=", "", ""},
    {"не равно", "<>", "", ""},
    {"больше", ">", "", ""},
    {"больше или равно", ">=", "", ""},
    {"меньше", "<", "", ""},
    {"меньше или равно", "<=", "", ""},
    {"начинается с", "~", "", "%"},
    {"не начинается с", "!~", "", "%"},
    {"заканчивается на", "~", "%", ""},
    {"не заканчивается на", "!~", "%", ""},
    {"содержит", "~", "%", "%"},
    {"не содержит", "!~", "%", "%"},
    {"подобно", "~", "", ""},
    {"не подобно", "!~", "", ""},
    {"в списке", "in", "(", ")"},
    {"не в списке", "!in", "(", ")"},
    {"пустые", "=Null", "", ""},
    {"не пустые", "<>Null", "", ""},
}};

// The negated form of each of these operators has the next code, for example 11 for "содержит" and
// 12 for "не содержит".
constexpr int CodeStartsWith = 7, CodeEndsWith = 9, CodeContains = 11, CodeLike = 13;

// The code of an item (its object holds the code).
int ItemCode(TComboBox* Box, int Index) {
  // The object pointer is the code itself, cast to a pointer, and must not be dereferenced. An
  // index outside the list gives 0, the code of the empty operator.
  return Index >= 0 && Index < Box->Items()->Count() ? int(reinterpret_cast<intptr_t>(Box->Items()->Objects(Index)))
                                                     : 0;
}

// Searches by code because code and position differ once InitSignComboBox leaves operators out: in
// the list of a number column code 15 stands at position 7. A code that is not listed clears the
// choice.
void SelectCode(TComboBox* Box, int Code) {
  for (int i = 0; i < Box->Items()->Count(); ++i)
    if (ItemCode(Box, i) == Code) {
      Box->SetItemIndex(i);
      return;
    }
  Box->SetItemIndex(-1);
}

// The list code of a parsed operator; -1 for the operators no item shows.
int OperatorCode(int Operator) {
  switch (TSTFilterOperatorEh(Operator)) {
    case foNon: return 0;
    case foEqual: return 1;
    case foNotEqual: return 2;
    case foGreaterThan: return 3;
    case foGreaterOrEqual: return 4;
    case foLessThan: return 5;
    case foLessOrEqual: return 6;
    // Both pattern operators first map to the plain "подобно" pair; FillDialogFromColumnFilter1
    // then narrows them by where the '%' signs stand.
    case foLike: return 13;
    case foNotLike: return 14;
    case foIn: return 15;
    case foNotIn: return 16;
    case foNull: return 17;
    case foNotNull: return 18;
    default: return -1;
  }
}

TLabel* NewFilterLabel(TForm* Form, int Left, int Top, const char* Caption) {
  auto* l = new TLabel(Form);
  l->SetParent(Form);
  l->SetLeft(Left);
  l->SetTop(Top);
  l->SetCaption(String::fromUtf8(Caption));
  return l;
}

TComboBox* NewSignBox(TForm* Form, int Left, int Top) {
  auto* c = new TComboBox(Form);
  c->SetParent(Form);
  c->SetBounds(Left, Top, 191, 21);
  c->SetStyle(csDropDownList);
  return c;
}

// Stays hidden; only its Left and Top are used, as the place where Init puts the matching operand
// box.
TEdit* NewPlaceholder(TForm* Form, int Left, int Top) {
  auto* e = new TEdit(Form);
  e->SetParent(Form);
  e->SetBounds(Left, Top, 191, 21);
  e->SetVisible(false);
  return e;
}

TDBComboBoxEh* NewOperandBox(TForm* Form, int Width) {
  auto* c = new TDBComboBoxEh(Form);
  c->SetParent(Form);
  // The position is provisional; InitValuesComboBox moves the box to its placeholder.
  c->SetBounds(0, 0, Width, 21);
  c->DropDownBox()->SetRows(17);
  c->DropDownBox()->SetSizable(true);
  return c;
}

}  // namespace

// Pos counts from 1. Outside the text the result is the null character, so callers can test
// positions 0, 2 or n - 1 of a very short text without checking its length.
QChar CharAtPos(const String& Text, int Pos) {
  if (Pos < 1 || Pos > Text.size()) return QChar();
  return Text.at(Pos - 1);
}

// Builds the controls only. The contents of the lists depend on Column, which is not known yet,
// and are left to Init.
TDBGridEhSimpleFilterDialog::TDBGridEhSimpleFilterDialog(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(QStringLiteral("Фильтр"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(410);
  SetClientHeight(218);
  SetColor(clBtnFace);
  Label1 = NewFilterLabel(this, 6, 7, "Показывать только те записи, значения которых:");
  Bevel1 = new TBevel(this);
  Bevel1->SetParent(this);
  Bevel1->SetBounds(4, 27, 399, 8);
  Bevel1->SetShape(bsTopLine);
  ComboBox1 = NewSignBox(this, 8, 39);
  Edit1 = NewPlaceholder(this, 207, 39);
  rbAnd = new TRadioButton(this);
  rbAnd->SetParent(this);
  rbAnd->SetBounds(38, 69, 47, 17);
  rbAnd->SetCaption(QStringLiteral("&И"));
  rbAnd->SetChecked(true);
  rbOr = new TRadioButton(this);
  rbOr->SetParent(this);
  rbOr->SetBounds(105, 69, 53, 17);
  rbOr->SetCaption(QStringLiteral("И&ли"));
  ComboBox2 = NewSignBox(this, 8, 92);
  Edit2 = NewPlaceholder(this, 207, 92);
  Label2 = NewFilterLabel(this, 6, 131, "Знак '_' обозначает один любой знак");
  Label3 = NewFilterLabel(this, 6, 151, "Знак '%' обозначает последовательность любых знаков");
  bOk = new TButton(this);
  bOk->SetParent(this);
  bOk->SetBounds(237, 188, 78, 22);
  bOk->SetCaption(QStringLiteral("OK"));
  bOk->SetDefault(true);
  // The modal result makes the form close, which goes through FormCloseQuery; the filter is set
  // there and not in a click handler.
  bOk->SetModalResult(mrOk);
  bCancel = new TButton(this);
  bCancel->SetParent(this);
  bCancel->SetBounds(323, 188, 78, 22);
  bCancel->SetCaption(QStringLiteral("Отмена"));
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  DBComboBoxEh1 = NewOperandBox(this, 190);
  DBComboBoxEh2 = NewOperandBox(this, 191);
  // The tab order of the stored form.
  int order = 0;
  for (TWinControl* c : std::initializer_list<TWinControl*>{ComboBox1, Edit1, rbAnd, rbOr, ComboBox2, Edit2, bOk,
                                                            bCancel, DBComboBoxEh1, DBComboBoxEh2})
    c->SetTabOrder(order++);
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

// Column must be set. The lists come first: SelectCode can only choose among items already there,
// and InitValuesComboBox clears the operand text that the last step fills in.
void TDBGridEhSimpleFilterDialog::Init() {
  InitSignComboBox(ComboBox1);
  InitSignComboBox(ComboBox2);
  InitValuesComboBox(DBComboBoxEh1, Edit1->Left(), Edit1->Top());
  InitValuesComboBox(DBComboBoxEh2, Edit2->Left(), Edit2->Top());
  FillDialogFromColumnFilter(Column->STFilter());
}

void TDBGridEhSimpleFilterDialog::InitSignComboBox(TComboBox* ComboBox) {
  TField* field = Column ? Column->Field() : nullptr;
  bool canLike = true;
  if (field) {
    const TSTOperandTypeEh type = STFldTypeMapEh(field->DataType());
    // Pattern operators make no sense for numbers, dates and booleans. Without a field all
    // operators are offered.
    canLike = type != botNumber && type != botDateTime && type != botBoolean;
  }
  TStrings* items = ComboBox->Items();
  items->BeginUpdate();
  items->Clear();
  for (int code = 0; code < int(Signs.size()); ++code) {
    // Leaves out codes 7 to 14, so such a column has 11 of the 19 items; the list operators 15 and
    // 16 and the null tests stay.
    if (!canLike && code >= CodeStartsWith && code <= 14) continue;
    items->AddObject(String::fromUtf8(Signs[size_t(code)].Text), reinterpret_cast<TObject*>(intptr_t(code)));
  }
  items->EndUpdate();
  ComboBox->SetDropDownCount(items->Count());
}

void TDBGridEhSimpleFilterDialog::InitValuesComboBox(TDBComboBoxEh* ComboBox, int Left, int Top) {
  ComboBox->SetLeft(Left);
  ComboBox->SetTop(Top);
  ComboBox->SetVisible(true);
  ComboBox->Items()->Clear();
  if (TCustomDBGridEh* grid = Column ? Column->DBGrid() : nullptr)
    grid->Center()->DefaultFillSTFilterListDataValues(grid, Column, ComboBox->Items());
  // The form is reused, so the text typed for the previous column has to go.
  ComboBox->SetText(String());
}

void TDBGridEhSimpleFilterDialog::FillDialogFromColumnFilter(TSTColumnFilterEh* Filter) {
  TSTFilterExpressionEh e = Filter->Expression();
  if (!Filter->ListSource()) Filter->CheckRecodeKeyList(e, false);
  FillDialogFromColumnFilter1(Filter, e.Operator1, e.Operand1, DBComboBoxEh1, ComboBox1);
  // Every relation other than OR selects "И", including that of a filter with a single condition.
  if (e.Relation == foOR)
    rbOr->SetChecked(true);
  else
    rbAnd->SetChecked(true);
  FillDialogFromColumnFilter1(Filter, e.Operator2, e.Operand2, DBComboBoxEh2, ComboBox2);
}

void TDBGridEhSimpleFilterDialog::FillDialogFromColumnFilter1(TSTColumnFilterEh* Filter, int Operator,
                                                              const Variant& Operand, TDBComboBoxEh* OperandBox,
                                                              TComboBox* OperatorBox) {
  String text = Operand.IsNull() ? String() : Filter->GetOperandAsString(TSTFilterOperatorEh(Operator), Operand);
  const int code = OperatorCode(Operator);
  // An operator that no item shows leaves the operator box unchanged.
  if (code >= 0) SelectCode(OperatorBox, code);
  if (Operator == foLike || Operator == foNotLike) {
    const int n = int(text.size());
    const QChar percent(QLatin1Char('%'));
    // Only a single '%' at an end counts as decoration; with a doubled one the text keeps its
    // signs. So "%abc%" becomes "содержит" with "abc", "abc%" becomes "начинается с" with "abc",
    // and "a%c" remains "подобно".
    const bool begins = CharAtPos(text, 1) == percent && CharAtPos(text, 2) != percent;
    const bool ends = CharAtPos(text, n) == percent && CharAtPos(text, n - 1) != percent;
    const int shift = Operator == foNotLike ? 1 : 0;
    if (begins && ends) {
      SelectCode(OperatorBox, CodeContains + shift);
      // The text "%" counts as both beginning and end, so n - 2 is -1, which mid would take as "up
      // to the end of the text"; the lower bound of 0 avoids that.
      text = text.mid(1, std::max(0, n - 2));
    } else if (begins) {
      SelectCode(OperatorBox, CodeEndsWith + shift);
      text = text.mid(1);
    } else if (ends) {
      SelectCode(OperatorBox, CodeStartsWith + shift);
      text = text.left(n - 1);
    }
  }
  OperandBox->SetText(text);
}

String TDBGridEhSimpleFilterDialog::SetFilterFromDialog1(TComboBox* OperatorBox, TDBComboBoxEh* OperandBox) {
  // With nothing chosen the first item is taken, the empty operator that adds no prefix.
  if (OperatorBox->ItemIndex() < 0 && OperatorBox->Items()->Count() > 0) OperatorBox->SetItemIndex(0);
  const int code = ItemCode(OperatorBox, OperatorBox->ItemIndex());
  const TSignEh& sign = Signs[size_t(code)];
  String result = String::fromUtf8(sign.Prefix);
  String v = OperandBox->Text();
  const bool stringType = Column && Column->STFilter()->Expression().ExpressionType == botString;
  // Parentheses also enclose value lists, so a value containing one is quoted for every type; a
  // leading space matters only for text.
  const bool quote =
      (stringType && v.startsWith(QLatin1Char(' '))) || v.contains(QLatin1Char('(')) || v.contains(QLatin1Char(')'));
  // A quoted value keeps its own quotes by doubling them.
  if (quote) v = QuotedSTFilterValue(v);
  // The '%' signs and parentheses are added after quoting and so stay outside the quotes. The
  // operand abc gives "~abc%" for code 7, "!~%abc" for code 10 and "~%abc%" for code 11; the
  // operand 1,2 gives "in(1,2)" for code 15.
  if (code == 7 || code == 8 || code == 11 || code == 12) v += QLatin1Char('%');
  if (code >= 9 && code <= 12) v = QLatin1Char('%') + v;
  if (code == 15 || code == 16) v = QLatin1Char('(') + v + QLatin1Char(')');
  // The null tests are complete in their prefix, so a text left in the operand box is ignored.
  if (code != 17 && code != 18 && !v.isEmpty()) result += v;
  return result;
}

// Joins the conditions that are not empty: ">=5" and "<10" with "И" chosen give ">=5 AND <10".
String TDBGridEhSimpleFilterDialog::FilterTextFromDialog() {
  const String first = SetFilterFromDialog1(ComboBox1, DBComboBoxEh1);
  const String second = SetFilterFromDialog1(ComboBox2, DBComboBoxEh2);
  if (second.isEmpty()) return first;
  // Without a first condition the second stands alone: a leading AND or OR
  // would not read.
  if (first.isEmpty()) return second;
  return first + (rbOr->Checked() ? QStringLiteral(" OR ") : QStringLiteral(" AND ")) + second;
}

void TDBGridEhSimpleFilterDialog::SetFilterFromDialog() {
  // An exception raised for a text the filter does not accept passes through to FormCloseQuery.
  if (Column) Column->STFilter()->SetExpressionStr(FilterTextFromDialog());
}

void TDBGridEhSimpleFilterDialog::FormCloseQuery(TObject*, bool& CanClose) {
  // Closing is refused until the filter has been set, so the early return after an error keeps the
  // form open with the user's input. Any result other than OK closes it without touching the
  // filter.
  CanClose = false;
  if (ModalResult() == mrOk) {
    try {
      SetFilterFromDialog();
    } catch (const Exception& E) {
      // The user corrects the text or cancels.
      if (Application) Application->ShowException(E);
      return;
    }
  }
  CanClose = true;
}

// Returns true only after OK, when the column's filter already holds the new expression; without a
// column nothing is shown.
bool StartDBGridEhColumnFilterDialog(TColumnEh* Column) {
  if (!Column) return false;
  if (!DBGridEhSimpleFilterDialog) DBGridEhSimpleFilterDialog = new TDBGridEhSimpleFilterDialog(Application);
  DBGridEhSimpleFilterDialog->Column = Column;
  DBGridEhSimpleFilterDialog->Init();
  const bool ok = DBGridEhSimpleFilterDialog->ShowModal() == mrOk;
  // The form outlives this call, so it must not keep a pointer to a column that may be destroyed
  // later.
  DBGridEhSimpleFilterDialog->Column = nullptr;
  return ok;
}

void InstallDBGridEhSimpleFilterDialog() { StartDBGridEhColumnFilterDialogProc = StartDBGridEhColumnFilterDialog; }

RTL_CLASS_IMPL(TDBGridEhSimpleFilterDialog)
