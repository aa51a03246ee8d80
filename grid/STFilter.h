#pragma once
// The filters of the data grid's filter row.
//
// TSTColumnFilterEh is a column's filter (the column's STFilter): the text
// typed into the column's filter cell (ExpressionStr) and the condition read
// from it (Expression), the field the condition applies to, the list dataset
// whose values the filter's drop-down offers, the conversion of displayed
// values into key values, and the translation between the check boxes of the
// value list and the filter text.
//
//   Column->STFilter()->SetExpressionStr("> 100 and < 500");   // raises ESTFilterError on a bad text
//   Column->STFilter()->Expression().Operator1;                 // foGreaterThan
//   Column->STFilter()->GetFilterFieldName();                   // the field the condition filters
//
// A column of a lookup (its LookupParams, or a lookup field) filters on its
// key field: a name typed into the cell is turned into the key of that name
// in the list dataset (Null when the list doesn't hold it), and the text
// stays as typed.
//
// TSTDBGridEhFilter holds the grid-wide settings of the filter row (the
// grid's STFilter): whether it shows, whether it filters the dataset's own
// records (Local) or its SQL text, its place, colours, font and row height,
// and whether a change is applied at once.
//
// ISTFilterGridEh is what the filters ask of the data grid they are in (its
// grid filter, the behaviour object's default operator, the filter-row
// editor); a grid without it gets the plain answers (fdoAuto, no editor).

#include "gridfilter/STFilterExpression.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/rtl/Property.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Font.h"

#include <memory>
#include <vector>

class TAxisBarEh;
class TBaseColumnEh;
class TCustomDBAxisGridEh;
class TDataSet;
class TDataSource;
class TField;
class TDropDownFormCallParamsEh;
class IMemTableDataFieldValueListEh;
class TSTDBGridEhFilter;
class TSTColumnFilterEh;
class TStrings;

enum TSTFilterLocationEh { stflUnderTitleFilterEh, stflInTitleFilterEh };
RTL_ENUM_INFO(TSTFilterLocationEh, "stflUnderTitleFilterEh", "stflInTitleFilterEh")

enum TDBGridFilterButtonDrawTimeEh { fbdtAlwaysEh, fbdtWhenRowHotEh, fbdtWhenCellHotEh };
RTL_ENUM_INFO(TDBGridFilterButtonDrawTimeEh, "fbdtAlwaysEh", "fbdtWhenRowHotEh", "fbdtWhenCellHotEh")

// Implemented by the data grid.
class ISTFilterGridEh {
 public:
  virtual ~ISTFilterGridEh() = default;
  // The grid's filter-row settings.
  virtual TSTDBGridEhFilter* GridSTFilter() = 0;
  // The operator a text that starts with a bare value takes in Column (the
  // behaviour object's GetSTFilterDefaultOperator).
  // By default fdoEqual for a column with active lookup settings or a
  // filter KeyField, else fdoAuto.
  virtual TSTFilterDefaultOperatorEh GetSTFilterDefaultOperator(TBaseColumnEh* Column,
                                                                const TSTFilterExpressionEh& Expression);
  // The filter-row editor: whether it shows, showing a column's new text in
  // it, and ending its editing.
  virtual bool FilterEditVisible() { return false; }
  virtual void UpdateFilterEdit(bool UpdateData) {}
  virtual void StopEditFilter() {}
  // Applies the column filters to the dataset.
  virtual void SetDataFilter() {}
  // A column's filter text changed: its title cells are drawn again.
  virtual void InvalidateTitle() {}
  // The list source of a column's filter changed: the column's cached value
  // list is dropped.
  virtual void STFilterListChanged(TBaseColumnEh* Column) {}
  // The grid is changing its fonts itself (a font change then keeps
  // ParentFont).
  virtual bool SelfChangingFonts() { return false; }
  // Height plus Lines text lines of AFont (text height and external
  // leading), and the grid's standard row height of its font (by default
  // its DefaultRowHeight).
  virtual int CalcHeightForTextLines(TFont* AFont, int Lines, int Height);
  virtual int StdDefaultRowHeight();
};

class TSTColumnFilterEh : public TPersistent {
  RTL_CLASS(TSTColumnFilterEh, TPersistent)
 public:
  explicit TSTColumnFilterEh(TBaseColumnEh* AColumn);
  ~TSTColumnFilterEh() override;

  TBaseColumnEh* Column() const { return FColumn; }

  // ---- published settings ------------------------------------------------------------
  // The field to filter on instead of the column's field.
  RTL_PROPERTY(String, DataField, String(), )
  // The key field and the display field of the list dataset.
  RTL_PROPERTY(String, KeyField, String(), )
  RTL_PROPERTY(String, ListField, String(), )
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  RTL_PUBLISH(ListSource)
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  RTL_PUBLISH(Visible, .Default(true))

  // ---- run-time state ------------------------------------------------------------------
  RTL_PUBLIC_PROPERTY(String, KeyCommaText, String(), )
  RTL_PUBLIC_PROPERTY(int, DropDownListWidth, 0, )
  RTL_PUBLIC_PROPERTY(int, DropDownListRows, 15, )
  RTL_PUBLIC_PROPERTY(int, PopupListboxDownIndex, -1, )
  RTL_PUBLIC_PROPERTY(int, PopupListboxDragHoverIndex, -1, )
  RTL_PUBLIC_PROPERTY(bool, InFilterListBox, false, )
  RTL_PUBLIC_PROPERTY(bool, EnterNotClearData, false, )
  // One check flag per item of the drop-down's value list.
  TBooleanDynArray& ListValuesCheckingState() { return FListValuesCheckingState; }
  TStrings* PopupFilterItems() const { return FPopupFilterItems.get(); }
  TDropDownFormCallParamsEh* DropDownFormParams() const { return FDropDownFormParams.get(); }
  // The list texts and key texts of the list dataset, read when its link
  // becomes active with both ListField and KeyField set.
  TStrings* List() const { return FList.get(); }
  TStrings* Keys() const { return FKeys.get(); }

  // ---- the condition ---------------------------------------------------------------------
  // A copy of the parsed record.
  TSTFilterExpressionEh Expression() const { return FExpression; }
  // Stores the record and writes its text (GetExpressionAsString).
  void SetExpression(const TSTFilterExpressionEh& Value);
  const String& ExpressionStr() const { return FExpressionStr; }
  // Reads Value into the record (ESTFilterError passes to the caller, the
  // text then stays as it was), keeps Value as the text, turns displayed
  // values of a lookup into keys; then shows it in a visible filter editor.
  void SetExpressionStr(const String& Value);
  // No filter: key values Null, an empty text.
  void Clear();
  virtual bool DropDownButtonVisible() { return true; }

  // The canonical text of the record: "> 5 AND < 10", "=Null", "In (1,2)".
  virtual String GetExpressionAsString();
  // Reads Exp into the record; returns its canonical text.
  String ParseExpression(const String& Exp);
  virtual void InternalSetExpressionStr(const String& Value);
  // Keeps a text that could not be read as the cell's text: the condition
  // stays as it was until the text is read again, which the next
  // CheckUnreadExpressionStr (before the filter is applied) does, raising
  // the reader's error while the text is still bad.
  void KeepUnreadExpressionStr(const String& Value);
  bool ExpressionStrUnread() const { return FTextUnread; }
  void CheckUnreadExpressionStr();

  // ---- which field -------------------------------------------------------------------------
  virtual String GetFilterFieldName() { return CurrentDataField(); }
  // The key values chosen from the list when a key field is in force, else
  // the first operand.
  virtual Variant GetOperand1();
  virtual Variant GetOperand2() { return FExpression.Operand2; }
  String CurrentKeyField();
  String CurrentDataField();
  TDataSet* CurrentListDataSet();
  String CurrentListField();
  bool ListIsLookup() { return !CurrentKeyField().isEmpty() && CurrentListDataSet() && !CurrentListField().isEmpty(); }
  // The distinct texts of the list source's ListField (or of the column's
  // field name); nullptr without an active grid link or an open list source.
  std::shared_ptr<IMemTableDataFieldValueListEh> GetFieldValueList();

  // ---- values, keys and check boxes -----------------------------------------------------
  // Pick-list texts to key-list values (DisplayToData) or back, in a column
  // with both lists.
  virtual void CheckRecodeKeyList(TSTFilterExpressionEh& AExpression, bool DisplayToData);
  // Filters on the keys KeyVals shown as AText (an "in" condition); Null
  // KeyVals only clears the filter.
  void SetKeyListValues(const String& AText, const Variant& KeyVals);
  // Filters on the keys of the list records whose ListField is one of ss.
  void SetKeysFromListValues(TStrings* ss);
  // The text of the checked data items of the value list ss; applied at
  // once when the grid's InstantApply is on.
  void UpdateFilterFromValuesCheckingState(TStrings* ss, std::vector<bool>& CheckStates);
  // Sets the flags of the items that the condition checks (only to True).
  void UpdateValuesCheckingStateFromFilter(TStrings* ss, std::vector<bool>& CheckStates);
  // An operand as the simple filter dialog writes it: each value shown by
  // its display text, quoted where the filter language would misread it.
  String GetOperandAsString(TSTFilterOperatorEh Operator, const Variant& v);

  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;

 protected:
  TCustomDBAxisGridEh* Grid() const;
  ISTFilterGridEh* GridHost() const;
  // The field named by the column's FieldName while the grid's link is
  // active.
  TField* LinkedField() const;
  void ListLinkActiveChange();

 private:
  class TListLink;
  // The list dataset's key of each display value of an operand.
  Variant DisplayToKey(const Variant& v);
  Variant KeyToDisplay(const Variant& v);
  String VarToFilterString(const Variant& v, TSTFilterOperatorEh Operator);

  TBaseColumnEh* FColumn;
  TOwnedPtr<TStrings> FKeys;
  Variant FKeyValues = Variant::Null();
  TOwnedPtr<TStrings> FList;
  TOwnedPtr<TListLink> FListLink;
  bool FVisible = true;
  TOwnedPtr<TObject> FPopupListboxItemData;
  TOwnedPtr<TStrings> FPopupFilterItems;
  TSTFilterExpressionEh FExpression;
  String FExpressionStr;
  bool FTextUnread = false;
  TBooleanDynArray FListValuesCheckingState;
  TOwnedPtr<TDropDownFormCallParamsEh> FDropDownFormParams;
};

class TSTDBGridEhFilter : public TPersistent {
  RTL_CLASS(TSTDBGridEhFilter, TPersistent)
 public:
  explicit TSTDBGridEhFilter(TCustomDBAxisGridEh* AGrid);
  ~TSTDBGridEhFilter() override;

  TCustomDBAxisGridEh* Grid() const { return FGrid; }

  // Filter through the dataset's own Filter instead of its SQL text.
  RTL_PROPERTY(bool, Local, false, )
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  RTL_PUBLISH(Visible, .Default(false))
  // The assigned value once assigned, else Local.
  bool InstantApply() const { return FIsInstantApplyStored ? FInstantApply : Local(); }
  void SetInstantApply(bool Value);
  bool IsInstantApplyStored() const { return FIsInstantApplyStored; }
  RTL_PUBLISH(InstantApply, .NoDefault().Stored(&TSTDBGridEhFilter::IsInstantApplyStored))
  RTL_PROPERTY(TSTFilterLocationEh, Location, stflUnderTitleFilterEh, LayoutChanged())
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PROPERTY(int, RowLines, 0, LayoutChanged())
  RTL_PROPERTY(int, RowHeight, 0, LayoutChanged())
  // The colours read their defaults while clDefault (GetColor ...).
  RTL_PROPERTY(TColor, Color, clDefault, InvalidateGrid())
  RTL_PROPERTY(TColor, HorzLineColor, clDefault, InvalidateGrid())
  RTL_PROPERTY(TColor, VertLineColor, clDefault, InvalidateGrid())
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool IsFontStored() const { return !FParentFont; }
  RTL_PUBLISH(Font, .Stored(&TSTDBGridEhFilter::IsFontStored))
  RTL_PROPERTY(TDBGridFilterButtonDrawTimeEh, FilterButtonDrawTime, fbdtAlwaysEh, InvalidateGrid())
  RTL_PUBLIC_PROPERTY(int, InplaceEditorButtonHeight, 0, )

  // While above 0 the grid neither moves nor hides the filter editor.
  void BeginUpdate() { ++FUpateCount; }
  void EndUpdate() { --FUpateCount; }
  int UpdateCount() const { return FUpateCount; }

  virtual TFont* DefaultFont();
  virtual TColor GetColor();
  virtual TColor GetHorzLineColor();
  virtual TColor GetVertLineColor();
  // With ParentFont, the grid's font in blue.
  void RefreshDefaultFont();
  // The height of the filter row.
  int RowFullRowHeight();
  // The height of the drop-down buttons of the filter cells.
  void UpdateInplaceEditorButtonHeight();

  // Visible and Local of another grid filter.
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() const override;

 private:
  ISTFilterGridEh* GridHost() const;
  void LayoutChanged();
  void InvalidateGrid();
  void FontChanged(TObject* Sender);

  TCustomDBAxisGridEh* FGrid;
  int FUpateCount = 0;
  bool FVisible = false;
  bool FIsInstantApplyStored = false;
  bool FInstantApply = false;
  bool FParentFont = true;
  TOwnedPtr<TFont> FFont;
};

class TGridAxisBarsEh;
struct TDBGridFeaturesStateEh;

// Adds the filter of each column of Columns that has a field (a column with
// active lookup settings: the first of their key fields), visible or not, in
// collection order: the name its STFilter filters on, the field's Origin
// when the filter names no DataField, and the condition read from its text.
// Columns without a filter (not TBaseColumnEh), and Except, are passed over.
void AddColumnFiltersToFeaturesState(TGridAxisBarsEh* Columns, TDBGridFeaturesStateEh& State,
                                     TAxisBarEh* Except = nullptr);
