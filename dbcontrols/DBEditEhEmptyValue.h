#pragma once
// What an edit box shows while its value is empty: the hint of an empty
// edit (the published EmptyDataInfo: its text, font and alignment) and,
// with HighlightRequired, the red dotted line under an empty required field
// while its record is edited. The edit owns it (TCustomDBEditEh::EmptyValue):
// its steps that draw them hand over to it (the part's code is in
// DBEditEhEmptyValue.cpp).
#include "platform/rtl/OwnedPtr.h"

class TCanvas;
class TControlEmptyDataInfoEh;
class TCustomDBEditEh;

class TDBEditEmptyValueEh {
 public:
  explicit TDBEditEmptyValueEh(TCustomDBEditEh& AEdit);
  ~TDBEditEmptyValueEh();
  TDBEditEmptyValueEh(const TDBEditEmptyValueEh&) = delete;
  TDBEditEmptyValueEh& operator=(const TDBEditEmptyValueEh&) = delete;

  TCustomDBEditEh& Edit() const { return FEdit; }
  TControlEmptyDataInfoEh* Info() const { return FEmptyDataInfo.get(); }
  // The hint shows (an empty, unfocused edit with a hint text).
  bool HintShowing() const;
  // The edit's PaintEmptyDataInfo: the hint in the text rectangle, aligned
  // as set (mirrored in right-to-left alignment).
  void PaintHint(TCanvas* ACanvas);
  // The edit's RequiredStateDue: an unbound edit without a value, or a
  // required field that is Null while its record is edited; then the edit's
  // OnCheckDrawRequiredState decides.
  bool RequiredStateDue();
  // The edit's PaintRequiredState: the line under the text when Due (the
  // edit's RequiredStateDue).
  void PaintRequiredState(TCanvas* ACanvas, bool Due);

 private:
  TCustomDBEditEh& FEdit;
  TOwnedPtr<TControlEmptyDataInfoEh> FEmptyDataInfo;
};
