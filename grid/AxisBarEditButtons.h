#pragma once
// The edit buttons and the drop-down settings of a column:
//
//   TAxisBarMainEditButtonEh  the column's main edit button: visible by
//                             default for lookup, pick-list, data-list and
//                             date columns, else hidden until set; it holds
//                             the column's ButtonStyle (TCellButtonStyleEh)
//   TColumnDropDownBoxEh      how the column's drop-down data list is made:
//                             its list source and fields, rows, width,
//                             special row
//
// The grid draws the buttons in the column's cells (AlwaysShowEditButton)
// and the in-place editor shows them; their sizes come from the column
// (InplaceEditorButtonWidth, EditButtonsWidth).

#include "controls/EditButtons.h"
#include "controls/SpecRow.h"
#include "platform/data/DataLink.h"
#include "platform/ui/DropDownAlign.h"

#include "grid/LookupGridOwner.h"

class TAxisBarEh;
class TColumnDefValuesEh;
class TDBGridColumnsEh;

enum TCellButtonStyleEh { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsAltUpDown, cbsAltDropDown };
RTL_ENUM_INFO(TCellButtonStyleEh, "cbsAuto", "cbsEllipsis", "cbsNone", "cbsUpDown", "cbsDropDown", "cbsAltUpDown",
              "cbsAltDropDown")

class TAxisBarMainEditButtonEh : public TEditButtonEh {
  RTL_CLASS(TAxisBarMainEditButtonEh, TEditButtonEh)
 public:
  explicit TAxisBarMainEditButtonEh(TAxisBarEh* AAxisBar = nullptr);

  // The own visibility while VisibleStored, else DefaultVisible.
  bool GetVisible() const override;
  void SetVisible(bool Value) override;
  bool VisibleStored() const { return FVisibleStored; }
  // Switching the flag either way loads DefaultVisible into the own value.
  void SetVisibleStored(bool Value);
  RTL_REPUBLISH(Visible, .NoDefault().Stored(&TAxisBarMainEditButtonEh::VisibleStored))
  RTL_PUBLISH(VisibleStored, .Stored(false))

  // True for an active lookup, an editable pick-list or key pick-list column,
  // a data-list column, an editable date column.
  virtual bool DefaultVisible() const;
  // The column's ButtonStyle: cbsAuto while VisibleStored is clear, cbsNone
  // while hidden, else by the button's Style.
  TCellButtonStyleEh GetAxisBarButtonStyle() const;
  void SetAxisBarButtonStyle(TCellButtonStyleEh Value);

  TAxisBarEh* AxisBar() const { return FAxisBar; }

 private:
  TAxisBarEh* FAxisBar;
  bool FVisible = false;
  bool FVisibleStored = false;
};

enum TLSAutoFilterTypeEh { lsftBeginsWithEh, lsftContainsEh };
RTL_ENUM_INFO(TLSAutoFilterTypeEh, "lsftBeginsWithEh", "lsftContainsEh")

class TColumnDropDownBoxEh : public TPersistent {
  RTL_CLASS(TColumnDropDownBoxEh, TPersistent)
 public:
  explicit TColumnDropDownBoxEh(TPersistent* AOwner = nullptr);
  ~TColumnDropDownBoxEh() override;

  RTL_PROPERTY(TDropDownAlign, Align, daLeft, )
  RTL_PROPERTY(bool, AutoDrop, false, )
  RTL_PROPERTY(bool, AutoFitColWidths, true, )
  TDataSource* ListSource() const { return FListSource; }
  // A new source is told to the owning column (it watches its removal).
  void SetListSource(TDataSource* Value);
  RTL_PUBLISH(ListSource)
  RTL_PROPERTY(String, ListFieldNames, String(), )
  RTL_PROPERTY(bool, ListSourceAutoFilter, false, )
  RTL_PROPERTY(TLSAutoFilterTypeEh, ListSourceAutoFilterType, lsftBeginsWithEh, )
  RTL_PROPERTY(int, Rows, 0, )
  RTL_PROPERTY(bool, ShowTitles, false, )
  RTL_PROPERTY(bool, Sizable, false, )
  RTL_OWNED_PROPERTY(TSpecRowEh, SpecRow, )
  RTL_PROPERTY(bool, UseMultiTitle, false, )
  RTL_PROPERTY(int, Width, 0, )

  // Reaching through to the owner's drop-down data grid (the owner being an
  // ILookupGridOwner: a grid column or a lookup combo box): its columns
  // (stored while customised), their defaults, its options and whether it
  // sorts in memory. A column's drop-down grid is made when one of them is
  // set; until then they read as a new grid's. An owner without a drop-down
  // grid answers none, no options and false, and ignores what is set.
  TDBGridColumnsEh* Columns() const;
  void SetColumns(TDBGridColumnsEh* Value);
  bool StoreColumns() const;
  RTL_PUBLISH(Columns, .Stored(&TColumnDropDownBoxEh::StoreColumns))
  TColumnDefValuesEh* ColumnDefValues() const;
  void SetColumnDefValues(TColumnDefValuesEh* Value);
  RTL_PUBLISH(ColumnDefValues)
  TDBLookupGridEhOptions Options() const;
  void SetOptions(TDBLookupGridEhOptions Value);
  RTL_PUBLISH(Options, .Default(TDBLookupGridEhOptions{dlgColLinesEh}))
  bool SortLocal() const;
  void SetSortLocal(bool Value);
  RTL_PUBLISH(SortLocal, .Default(false))

  // The first name of ListFieldNames, trimmed; '' when there is none.
  virtual String GetActualListField() const;
  TPersistent* GetOwner() const override { return FOwner; }
  // Align, AutoDrop, AutoFitColWidths, ColumnDefValues, Columns (cleared
  // when the source's are not customised), Options, Rows, Width, Sizable,
  // ShowTitles, UseMultiTitle, then ListSource; the auto-filter settings,
  // the list field names, SortLocal and the special row are not copied.
  void Assign(TPersistent* Source) override;
  // The list source was destroyed.
  void ForgetListSource() { FListSource = nullptr; }

 private:
  // The owner's drop-down grid: made with Make, else only when it exists.
  TDBLookupGridEh* LookupGrid(bool Make) const;
  TPersistent* FOwner;
  TDataSource* FListSource = nullptr;
};
