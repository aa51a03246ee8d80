/*
 * Implements the behaviour bands share and the little that data bands and group headers add. A
 * band refers to its child without owning it, so SetChild registers for the child's removal and
 * Notification clears the pointer. Position setters pass through Snap before reaching the base
 * class, and this includes the Left that a data band derives from its current column. Band numbers
 * come from the order of one fixed class table.
 */
#include "report/Bands.h"

#include "platform/rtl/RtlMath.h"
#include "report/ClassCast.h"
#include "report/Pages.h"
#include "report/Resources.h"
#include "report/XMLDocument.h"

// ---- bands ---------------------------------------------------------------------------

TfrxBand::TfrxBand(TComponent* AOwner) : TfrxReportComponent(AOwner), FSubBands(std::make_unique<TList>()) {}

TfrxBand::~TfrxBand() = default;

String TfrxBand::GetDescription() const { return frxResources()->Get(QStringLiteral("obBand")); }

void TfrxBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxReportComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FChild) FChild = nullptr;
}

void TfrxBand::SetChild(TfrxBand* Value) {
  // The walk starts at Value itself, so a band cannot be its own child. It runs before anything
  // changes: when it throws, the old child and its registration remain. Null passes and simply
  // detaches the child.
  for (TfrxBand* b = Value; b; b = b->Child())
    if (b == this) throw Exception(frxResources()->Get(QStringLiteral("clCirRefNotAllow")));
  if (FChild) FChild->RemoveFreeNotification(this);
  FChild = Value;
  if (FChild) FChild->FreeNotification(this);
}

// Rounds to the nearest cell: with a cell of 10, a value of 26 becomes 30. A band that is not on a
// report page keeps its value.
double TfrxBand::Snap(double Value, double Cell) const {
  auto* page = frxAs<TfrxReportPage>(Page());
  if (!page || !page->IsDotMatrix()) return Value;
  return double(Round(Value / Cell)) * Cell;
}

void TfrxBand::SetLeft(double Value) { TfrxReportComponent::SetLeft(Snap(Value, fr1CharX)); }
void TfrxBand::SetTop(double Value) { TfrxReportComponent::SetTop(Snap(Value, fr1CharY)); }
void TfrxBand::SetHeight(double Value) { TfrxReportComponent::SetHeight(Snap(Value, fr1CharY)); }

// TfrxDataBand4 gives "Data4". Just the first match of each part is removed.
String TfrxBand::BandName() const {
  String name = ClassName();
  const int tfrx = int(name.indexOf(QLatin1StringView("Tfrx")));
  if (tfrx >= 0) name.remove(tfrx, 4);
  const int band = int(name.indexOf(QLatin1StringView("Band")));
  if (band >= 0) name.remove(band, 4);
  return name;
}

// The class must match exactly, so a descendant of a listed class is not found. The 0 it then gets
// is also the number of TfrxReportTitle.
int TfrxBand::BandNumber() const {
  const auto& bands = frxBands();
  for (int i = 0; i < frxBandCount; ++i)
    if (bands[size_t(i)] == ClassType()) return i;
  return 0;
}

// An entry's position is its band number, so moving one renumbers bands.
const std::array<TClass, frxBandCount>& frxBands() {
  static const std::array<TClass, frxBandCount> bands = {
      TfrxReportTitle::StaticClass(),  TfrxReportSummary::StaticClass(), TfrxPageHeader::StaticClass(),
      TfrxPageFooter::StaticClass(),   TfrxHeader::StaticClass(),        TfrxFooter::StaticClass(),
      TfrxMasterData::StaticClass(),   TfrxDetailData::StaticClass(),    TfrxSubdetailData::StaticClass(),
      TfrxDataBand4::StaticClass(),    TfrxDataBand5::StaticClass(),     TfrxDataBand6::StaticClass(),
      TfrxGroupHeader::StaticClass(),  TfrxGroupFooter::StaticClass(),   TfrxChild::StaticClass(),
      TfrxColumnHeader::StaticClass(), TfrxColumnFooter::StaticClass(),  TfrxOverlay::StaticClass(),
  };
  return bands;
}

// ---- data bands -----------------------------------------------------------------------

TfrxDataBand::TfrxDataBand(TComponent* AOwner)
    : TfrxBand(AOwner), FVirtualDataSet(std::make_unique<TfrxUserDataSet>(nullptr)) {
  FVirtualDataSet->SetRangeEnd(reCount);
}

TfrxDataBand::~TfrxDataBand() = default;

void TfrxDataBand::Notification(TComponent* AComponent, TOperation Operation) {
  TfrxBand::Notification(AComponent, Operation);
  if (Operation == opRemove) FDataSet.Removed(AComponent);
}

// The virtual data set keeps its own end count, so both are updated together.
void TfrxDataBand::SetRowCount(int Value) {
  FRowCount = Value;
  FVirtualDataSet->SetRangeEndCount(Value);
}

// With 3 columns of width 100 and gap 10, column 3 sets Left to 220, and column 4 wraps to 1 with
// Left 0.
void TfrxDataBand::SetCurColumn(int Value) {
  if (Value > Columns()) Value = 1;
  FCurColumn = Value;
  if (Value == 1) SetMaxY(0);
  SetLeft((Value - 1) * (ColumnWidth() + ColumnGap()));
}

// ---- group headers ---------------------------------------------------------------------

String TfrxGroupHeader::Diff(TfrxComponent* AComponent) {
  String s = TfrxBand::Diff(AComponent);
  // The name is added just for drill-down groups, and escaped because it stands inside a quoted
  // XML attribute.
  if (DrillDown()) s += QStringLiteral(" DrillName=\"") + frxStrToXML(DrillName()) + QLatin1Char('"');
  return s;
}

RTL_CLASS_IMPL(TfrxBand)
RTL_CLASS_IMPL(TfrxReportTitle)
RTL_CLASS_IMPL(TfrxReportSummary)
RTL_CLASS_IMPL(TfrxChild)
RTL_CLASS_IMPL(TfrxPageHeader)
RTL_CLASS_IMPL(TfrxPageFooter)
RTL_CLASS_IMPL(TfrxHeader)
RTL_CLASS_IMPL(TfrxFooter)
RTL_CLASS_IMPL(TfrxDataBand)
RTL_CLASS_IMPL(TfrxMasterData)
RTL_CLASS_IMPL(TfrxDetailData)
RTL_CLASS_IMPL(TfrxSubdetailData)
RTL_CLASS_IMPL(TfrxDataBand4)
RTL_CLASS_IMPL(TfrxDataBand5)
RTL_CLASS_IMPL(TfrxDataBand6)
RTL_CLASS_IMPL(TfrxGroupHeader)
RTL_CLASS_IMPL(TfrxGroupFooter)
RTL_CLASS_IMPL(TfrxColumnHeader)
RTL_CLASS_IMPL(TfrxColumnFooter)
RTL_CLASS_IMPL(TfrxOverlay)
RTL_CLASS_IMPL(TfrxNullBand)
