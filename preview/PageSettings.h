#pragma once
// TfrxPageSettingsForm: edits the paper, orientation and margins of one
// prepared page, in centimetres or inches (the designer's "Units" setting
// of the report's settings). The size list is the current printer's papers;
// typing a size chooses the custom entry. With "Apply to all pages" the
// caller copies the settings to the report's pages and builds it again
// (NeedRebuild).
//
//   TfrxPageSettingsForm dialog(nullptr);
//   dialog.SetPage(page);
//   dialog.SetReport(report);
//   if (dialog.ShowModal() == mrOk && dialog.NeedRebuild()) ...
//
// OK checks every edit first: a value that is not a number is reported and
// the dialog stays open, so the page is changed completely or not at all.

#include "platform/ui/Forms.h"

class TButton;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TRadioButton;
class TfrxReport;
class TfrxReportPage;

enum TfrxDesignerUnits { duCM, duInches, duPixels, duChars };

class TfrxPageSettingsForm : public TForm {
  RTL_CLASS(TfrxPageSettingsForm, TForm)
 public:
  explicit TfrxPageSettingsForm(TComponent* AOwner);
  ~TfrxPageSettingsForm() override;

  TfrxReportPage* Page() const { return FPage; }
  void SetPage(TfrxReportPage* Value) { FPage = Value; }
  TfrxReport* Report() const { return FReport; }
  void SetReport(TfrxReport* Value) { FReport = Value; }
  bool NeedRebuild() const;
  int Units() const { return FUnits; }

  // Millimetres to the dialog's units and back (0 for unknown units).
  double mmToUnits(double Value) const;
  double UnitsTomm(double Value) const;

  TComboBox* SizeCB() const { return FSizeCB; }
  TEdit* WidthE() const { return FWidthE; }
  TEdit* HeightE() const { return FHeightE; }
  TRadioButton* PortraitRB() const { return FPortraitRB; }
  TRadioButton* LandscapeRB() const { return FLandscapeRB; }
  TImage* PortraitImg() const { return FPortraitImg; }
  TImage* LandscapeImg() const { return FLandscapeImg; }
  TEdit* MarginLeftE() const { return FMarginLeftE; }
  TEdit* MarginTopE() const { return FMarginTopE; }
  TEdit* MarginRightE() const { return FMarginRightE; }
  TEdit* MarginBottomE() const { return FMarginBottomE; }
  TRadioButton* ApplyToCurRB() const { return FApplyToCurRB; }
  TRadioButton* ApplyToAllRB() const { return FApplyToAllRB; }
  TLabel* UnitL1() const { return FUnitL[0]; }
  TButton* OKB() const { return FOKB; }
  TButton* CancelB() const { return FCancelB; }

 protected:
  void DoShow() override;
  void DoHide() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  void PortraitRBClick(TObject* Sender);
  void SizeCBClick(TObject* Sender);
  void WidthEChange(TObject* Sender);
  void OKBClick(TObject* Sender);
  // The six edits read as millimetres; raises EConvertError (and focuses
  // the edit) for one that is not a number.
  struct TValues {
    double Width = 0, Height = 0, Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  TValues ReadValues();
  TLabel* AddLabel(TWinControl* Parent, int X, int Y, const String& Caption);
  TEdit* AddEdit(TWinControl* Parent, int X, int Y, int Width);

  TfrxReportPage* FPage = nullptr;
  TfrxReport* FReport = nullptr;
  int FUnits = duCM;
  bool FUpdating = false;
  // The orientation the size edits stand for now.
  bool FShownLandscape = false;

  TGroupBox* FSizeL = nullptr;
  TComboBox* FSizeCB = nullptr;
  TEdit* FWidthE = nullptr;
  TEdit* FHeightE = nullptr;
  TGroupBox* FOrientationL = nullptr;
  TRadioButton* FPortraitRB = nullptr;
  TRadioButton* FLandscapeRB = nullptr;
  TImage* FPortraitImg = nullptr;
  TImage* FLandscapeImg = nullptr;
  TGroupBox* FMarginsL = nullptr;
  TEdit* FMarginLeftE = nullptr;
  TEdit* FMarginTopE = nullptr;
  TEdit* FMarginRightE = nullptr;
  TEdit* FMarginBottomE = nullptr;
  TLabel* FUnitL[6] = {};
  TGroupBox* FOtherL = nullptr;
  TRadioButton* FApplyToCurRB = nullptr;
  TRadioButton* FApplyToAllRB = nullptr;
  TButton* FOKB = nullptr;
  TButton* FCancelB = nullptr;
};
