#pragma once
// Bands: the horizontal strips of a report page that the building engine
// prints by their class (titles and summaries once, page headers and
// footers on every page, data bands once per row, group headers and footers
// at group changes, ...). This header holds the data of every band class;
// how the engine uses it is the engine's business.
//
//   auto* master = new TfrxMasterData(page);
//   master->SetDataSet(orders);
//   master->SetChild(new TfrxChild(page));    // printed right after it
//
// frxBands lists the eighteen band classes in the engine's band order.

#include "platform/rtl/OwnedPtr.h"
#include "report/DataSources.h"

class TfrxBand : public TfrxReportComponent {
  RTL_CLASS(TfrxBand, TfrxReportComponent)
 public:
  explicit TfrxBand(TComponent* AOwner);
  ~TfrxBand() override;

  String GetDescription() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // On a dot-matrix page, positions snap to whole character cells.
  void SetLeft(double Value) override;
  void SetTop(double Value) override;
  void SetHeight(double Value) override;
  // The class name without "Tfrx" and "Band".
  String BandName() const;
  // The index of the class in frxBands; 0 for a class that is not there.
  int BandNumber() const;

  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(Height)
  RTL_PUBLISH(Left)
  RTL_PUBLISH(ParentFont, .Default(true))
  RTL_PUBLISH(Restrictions)
  RTL_PUBLISH(Top)
  // A vertical band runs down the page: its cells are printed side by side
  // inside the horizontal bands it crosses (the engine's vertical cells).
  bool Vertical() const { return FVertical; }
  // Vertical bands are not made from files or scripts: whatever is given,
  // the setter stores false (a band class of a host turns itself vertical
  // with MakeVertical).
  void SetVertical(bool) { FVertical = false; }
  RTL_PUBLISH(Vertical, .Default(false))
  RTL_PUBLISH(Visible, .Default(true))
  RTL_PUBLISH(Width)
  RTL_PROPERTY(String, OnAfterCalcHeight, String(), )
  RTL_PUBLISH(OnAfterPrint)
  RTL_PUBLISH(OnBeforePrint)

  // Published by the bands that have them.
  RTL_PUBLIC_PROPERTY(bool, AllowSplit, false, )
  TfrxBand* Child() const { return FChild; }
  // A band that is this one or leads back to it raises "clCirRefNotAllow".
  void SetChild(TfrxBand* Value);
  RTL_PUBLIC_PROPERTY(bool, KeepChild, false, )
  RTL_PUBLIC_PROPERTY(String, OutlineText, String(), )
  RTL_PUBLIC_PROPERTY(bool, Overflow, false, )
  RTL_PUBLIC_PROPERTY(bool, StartNewPage, false, )
  RTL_PUBLIC_PROPERTY(bool, Stretched, false, )
  RTL_PUBLIC_PROPERTY(bool, PrintChildIfInvisible, false, )

  // Working state of the building engine.
  TList* SubBands() const { return FSubBands.get(); }
  RTL_PUBLIC_PROPERTY(TfrxBand*, Header, nullptr, )
  RTL_PUBLIC_PROPERTY(TfrxBand*, Footer, nullptr, )
  RTL_PUBLIC_PROPERTY(TfrxBand*, Group, nullptr, )
  RTL_PUBLIC_PROPERTY(int, LineN, 0, )
  RTL_PUBLIC_PROPERTY(int, LineThrough, 0, )
  RTL_PUBLIC_PROPERTY(int, OriginalObjectsCount, -1, )
  RTL_PUBLIC_PROPERTY(bool, HasVBands, false, )
  RTL_PUBLIC_PROPERTY(double, StretchedHeight, 0, )

 protected:
  bool IsBand() const override { return true; }
  // Makes the band vertical (or horizontal again): for a descendant class
  // whose bands are vertical by nature.
  void MakeVertical(bool Value = true) { FVertical = Value; }
  // A value snapped to whole multiples of Cell on a dot-matrix page.
  double Snap(double Value, double Cell) const;

 private:
  TfrxBand* FChild = nullptr;
  bool FVertical = false;
  TOwnedPtr<TList> FSubBands;
};

// The band properties most band classes publish (one entry of the class: a
// line holds one).
#define FRX_PUBLISH_BAND_COMMON()                                \
  RTL_PUBLISH_CODE(BandCommon) {                                 \
    RTL_PUBLISH_IN_CODE(AllowSplit, .Default(false));            \
    RTL_PUBLISH_IN_CODE(Child);                                  \
    RTL_PUBLISH_IN_CODE(KeepChild, .Default(false));             \
    RTL_PUBLISH_IN_CODE(PrintChildIfInvisible, .Default(false)); \
  }                                                              \
                                                                 \
 public:

class TfrxReportTitle : public TfrxBand {
  RTL_CLASS(TfrxReportTitle, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  FRX_PUBLISH_BAND_COMMON()
  RTL_PUBLISH(StartNewPage, .Default(false))
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxReportSummary : public TfrxBand {
  RTL_CLASS(TfrxReportSummary, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  FRX_PUBLISH_BAND_COMMON()
  RTL_PUBLISH(StartNewPage, .Default(false))
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxChild : public TfrxBand {
  RTL_CLASS(TfrxChild, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  FRX_PUBLISH_BAND_COMMON()
  RTL_PUBLISH(StartNewPage, .Default(false))
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxPageHeader : public TfrxBand {
  RTL_CLASS(TfrxPageHeader, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  RTL_PUBLISH(Child)
  RTL_PUBLISH(PrintChildIfInvisible, .Default(false))
  RTL_PROPERTY(bool, PrintOnFirstPage, true, )
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxPageFooter : public TfrxBand {
  RTL_CLASS(TfrxPageFooter, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  RTL_PROPERTY(bool, PrintOnFirstPage, true, )
  RTL_PROPERTY(bool, PrintOnLastPage, true, )
};

class TfrxHeader : public TfrxBand {
  RTL_CLASS(TfrxHeader, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  FRX_PUBLISH_BAND_COMMON()
  RTL_PROPERTY(bool, ReprintOnNewPage, false, )
  RTL_PUBLISH(StartNewPage, .Default(false))
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxFooter : public TfrxBand {
  RTL_CLASS(TfrxFooter, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  FRX_PUBLISH_BAND_COMMON()
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxDataBand : public TfrxBand {
  RTL_CLASS(TfrxDataBand, TfrxBand)
 public:
  explicit TfrxDataBand(TComponent* AOwner);
  ~TfrxDataBand() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  RTL_PUBLISH(AllowSplit, .Default(false))
  RTL_PUBLISH(Child)
  RTL_PROPERTY(int, Columns, 0, )
  RTL_PROPERTY(double, ColumnWidth, 0, )
  RTL_PROPERTY(double, ColumnGap, 0, )
  TfrxDataSet* DataSet() const { return FDataSet.DataSet(); }
  void SetDataSet(TfrxDataSet* Value) { FDataSet.SetDataSet(Value); }
  RTL_PUBLISH(DataSet)
  String DataSetName() const { return FDataSet.Name(); }
  // Resolved by name; the previous data source stays when none is found.
  void SetDataSetName(const String& Value) { FDataSet.SetName(Value, true); }
  RTL_PUBLISH(DataSetName)
  RTL_PROPERTY(bool, FooterAfterEach, false, )
  RTL_PUBLISH(KeepChild, .Default(false))
  RTL_PROPERTY(bool, KeepFooter, false, )
  RTL_PROPERTY(bool, KeepHeader, false, )
  RTL_PROPERTY(bool, KeepTogether, false, )
  RTL_PUBLISH(OutlineText)
  RTL_PUBLISH(PrintChildIfInvisible, .Default(false))
  RTL_PROPERTY(bool, PrintIfDetailEmpty, false, )
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  RTL_PUBLISH(RowCount, .NoDefault())
  RTL_PUBLISH(StartNewPage, .Default(false))
  RTL_PUBLISH(Stretched, .Default(false))
  RTL_PROPERTY(String, OnMasterDetail, String(), )

  int CurColumn() const { return FCurColumn; }
  // Past Columns wraps to 1; column 1 resets MaxY; Left follows the column.
  void SetCurColumn(int Value);
  RTL_PUBLIC_PROPERTY(double, MaxY, 0, )
  // Counts RowCount rows for a band without a data source.
  TfrxUserDataSet* VirtualDataSet() const { return FVirtualDataSet.get(); }

 private:
  TfrxDataSetLink FDataSet{this};
  int FRowCount = 0;
  int FCurColumn = 0;
  TOwnedPtr<TfrxUserDataSet> FVirtualDataSet;
};

class TfrxMasterData : public TfrxDataBand {
  RTL_CLASS(TfrxMasterData, TfrxDataBand)
 public:
  using TfrxDataBand::TfrxDataBand;
};
class TfrxDetailData : public TfrxDataBand {
  RTL_CLASS(TfrxDetailData, TfrxDataBand)
 public:
  using TfrxDataBand::TfrxDataBand;
};
class TfrxSubdetailData : public TfrxDataBand {
  RTL_CLASS(TfrxSubdetailData, TfrxDataBand)
 public:
  using TfrxDataBand::TfrxDataBand;
};
class TfrxDataBand4 : public TfrxDataBand {
  RTL_CLASS(TfrxDataBand4, TfrxDataBand)
 public:
  using TfrxDataBand::TfrxDataBand;
};
class TfrxDataBand5 : public TfrxDataBand {
  RTL_CLASS(TfrxDataBand5, TfrxDataBand)
 public:
  using TfrxDataBand::TfrxDataBand;
};
class TfrxDataBand6 : public TfrxDataBand {
  RTL_CLASS(TfrxDataBand6, TfrxDataBand)
 public:
  using TfrxDataBand::TfrxDataBand;
};

class TfrxGroupHeader : public TfrxBand {
  RTL_CLASS(TfrxGroupHeader, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  // With DrillDown, the drill name is recorded too (escaped like any value).
  String Diff(TfrxComponent* AComponent) override;

  RTL_PUBLISH(AllowSplit, .Default(false))
  RTL_PUBLISH(Child)
  RTL_PROPERTY(String, Condition, String(), )
  RTL_PROPERTY(bool, DrillDown, false, )
  RTL_PROPERTY(bool, ExpandDrillDown, false, )
  RTL_PUBLISH(KeepChild, .Default(false))
  RTL_PROPERTY(bool, KeepTogether, false, )
  RTL_PROPERTY(bool, ReprintOnNewPage, false, )
  RTL_PUBLISH(OutlineText)
  RTL_PUBLISH(PrintChildIfInvisible, .Default(false))
  RTL_PROPERTY(bool, ResetPageNumbers, false, )
  RTL_PROPERTY(bool, ShowFooterIfDrillDown, false, )
  RTL_PROPERTY(bool, ShowChildIfDrillDown, false, )
  RTL_PUBLISH(StartNewPage, .Default(false))
  RTL_PUBLISH(Stretched, .Default(false))
  RTL_PROPERTY(String, DrillName, String(), )
  // The engine's last condition value.
  Variant LastValue() const { return FLastValue; }
  void SetLastValue(const Variant& Value) { FLastValue = Value; }

 private:
  Variant FLastValue = Variant::Null();
};

class TfrxGroupFooter : public TfrxBand {
  RTL_CLASS(TfrxGroupFooter, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  FRX_PUBLISH_BAND_COMMON()
  RTL_PROPERTY(bool, HideIfSingleDataRecord, false, )
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxColumnHeader : public TfrxBand {
  RTL_CLASS(TfrxColumnHeader, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  RTL_PUBLISH(Child)
  RTL_PUBLISH(Stretched, .Default(false))
};

class TfrxColumnFooter : public TfrxBand {
  RTL_CLASS(TfrxColumnFooter, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
};

class TfrxOverlay : public TfrxBand {
  RTL_CLASS(TfrxOverlay, TfrxBand)
 public:
  using TfrxBand::TfrxBand;
  RTL_PROPERTY(bool, PrintOnTop, false, )
};

// Holds the objects placed directly on a page.
class TfrxNullBand : public TfrxBand {
  RTL_CLASS(TfrxNullBand, TfrxBand)
 public:
  using TfrxBand::TfrxBand;

 protected:
  bool IsNullBand() const override { return true; }
};

// The band classes in the engine's band order (index = band number).
constexpr int frxBandCount = 18;
const std::array<TClass, frxBandCount>& frxBands();
