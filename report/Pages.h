#pragma once
// The pages of a report: report pages (paper, margins, columns, background
// picture and frame, the bands on them), the sub-report view that shows a
// page inside a band, dialog pages (a window before the build; only their
// data here) and the data page that holds the non-visual data components.
//
//   auto* page = new TfrxReportPage(report);   // A4 portrait: 794 x 1123 pixels
//   page->SetOrientation(poLandscape);         // sizes swap, margins turn
//   page->SetColumns(3);                       // ColumnWidth and ColumnPositions
//
// Paper sizes and margins are millimetres; Width and Height follow the paper
// at fr01cm pixels per millimetre.

#include "platform/print/paper/PaperSizes.h"
#include "platform/rtl/OwnedPtr.h"
#include "report/Bands.h"
#include "report/LineView.h"
#include "report/Options.h"

class TfrxSubreport;
class TfrxDialogWindow;

class TfrxPage : public TfrxComponent {
  RTL_CLASS(TfrxPage, TfrxComponent)
 public:
  using TfrxComponent::TfrxComponent;
  RTL_PUBLISH(Font, .Stored(&TfrxComponent::IsFontStored))
  RTL_PUBLISH(Visible, .Default(true))

 protected:
  bool IsPage() const override { return true; }
};

// The most columns a page is divided into.
constexpr int frxMaxPageColumns = 1000;

class TfrxReportPage : public TfrxPage {
  RTL_CLASS(TfrxReportPage, TfrxPage)
 public:
  explicit TfrxReportPage(TComponent* AOwner);
  ~TfrxReportPage() override;

  String GetDescription() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignChildren() override;
  // Draws the background (picture, colour, frame) over the printable area.
  void Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
  // The first direct child of the class, or none.
  TfrxBand* FindBand(TClass Band) const;
  bool IsSubReport() const { return FSubReport != nullptr; }
  void ClearGuides();
  // Code, width and height at once (rounded to 8 decimals).
  void SetSizeAndDimensions(int ASize, double AWidth, double AHeight);
  // Margins of 10 mm and the paper of a printer's defaults.
  void SetDefaults(int APaperSize, double APaperWidth, double APaperHeight, TPrinterOrientation AOrientation);
  // A dot-matrix page lays its bands out on character cells.
  virtual bool IsDotMatrix() const { return false; }

  TPrinterOrientation Orientation() const { return FOrientation; }
  // Swaps the paper's sides and turns the margins with it.
  void SetOrientation(TPrinterOrientation Value);
  RTL_PUBLISH(Orientation, .Default(poPortrait))
  double PaperWidth() const { return FPaperWidth; }
  // Also makes the paper a custom size (256).
  virtual void SetPaperWidth(double Value);
  RTL_PUBLISH(PaperWidth)
  double PaperHeight() const { return FPaperHeight; }
  virtual void SetPaperHeight(double Value);
  RTL_PUBLISH(PaperHeight)
  int PaperSize() const { return FPaperSize; }
  // A code of the paper table gives its size (turned for landscape).
  virtual void SetPaperSize(int Value);
  RTL_PUBLISH(PaperSize, .NoDefault())
  RTL_PROPERTY(double, LeftMargin, 0, )
  RTL_PROPERTY(double, RightMargin, 0, )
  RTL_PROPERTY(double, TopMargin, 0, )
  RTL_PROPERTY(double, BottomMargin, 0, )
  int Columns() const { return FColumns; }
  // Rewrites ColumnWidth and ColumnPositions. More than frxMaxPageColumns
  // columns raise EPropertyError "Invalid property value".
  void SetColumns(int Value);
  RTL_PUBLISH(Columns, .Default(0))
  RTL_PROPERTY(double, ColumnWidth, 0, )
  TStrings* ColumnPositions() const { return FColumnPositions.get(); }
  void SetColumnPositions(TStrings* Value) { FColumnPositions->Assign(Value); }
  RTL_PUBLISH(ColumnPositions)
  RTL_PROPERTY(int, Bin, 7, )
  RTL_PROPERTY(int, BinOtherPages, 7, )
  TfrxPicture* BackPicture() const { return FBackPicture->Picture(); }
  void SetBackPicture(TfrxPicture* Value) { FBackPicture->SetPicture(Value); }
  RTL_PUBLISH(BackPicture)
  RTL_PROPERTY(bool, BackPictureVisible, true, )
  RTL_PROPERTY(bool, BackPicturePrintable, true, )
  int PageCount() const { return FPageCount; }
  // Only values above 0 are taken.
  void SetPageCount(int Value) {
    if (Value > 0) FPageCount = Value;
  }
  RTL_PUBLISH(PageCount, .Default(1))
  TColor Color() const { return FBackPicture->Color(); }
  void SetColor(TColor Value) { FBackPicture->SetColor(Value); }
  RTL_PUBLISH(Color, .Default(clTransparent))
  TfrxDataSet* DataSet() const { return FDataSet.DataSet(); }
  void SetDataSet(TfrxDataSet* Value) { FDataSet.SetDataSet(Value); }
  RTL_PUBLISH(DataSet)
  String DataSetName() const { return FDataSet.Name(); }
  void SetDataSetName(const String& Value) { FDataSet.SetName(Value, true); }
  RTL_PUBLISH(DataSetName)
  RTL_PROPERTY(TfrxDuplexMode, Duplex, dmNone, )
  TfrxFrame* Frame() const { return FBackPicture->Frame(); }
  void SetFrame(TfrxFrame* Value) { FBackPicture->SetFrame(Value); }
  RTL_PUBLISH(Frame)
  RTL_PROPERTY(bool, EndlessHeight, false, )
  RTL_PROPERTY(bool, EndlessWidth, false, )
  RTL_PROPERTY(bool, LargeDesignHeight, false, )
  RTL_PROPERTY(bool, MirrorMargins, false, )
  RTL_PROPERTY(String, OutlineText, String(), )
  RTL_PROPERTY(bool, PrintIfEmpty, true, )
  RTL_PROPERTY(bool, PrintOnPreviousPage, false, )
  RTL_PROPERTY(bool, ResetPageNumbers, false, )
  RTL_PROPERTY(bool, TitleBeforeHeader, true, )
  TStrings* HGuides() const { return FHGuides.get(); }
  void SetHGuides(TStrings* Value) { FHGuides->Assign(Value); }
  RTL_PUBLISH(HGuides)
  TStrings* VGuides() const { return FVGuides.get(); }
  void SetVGuides(TStrings* Value) { FVGuides->Assign(Value); }
  RTL_PUBLISH(VGuides)
  RTL_PROPERTY(String, OnAfterPrint, String(), )
  RTL_PROPERTY(String, OnBeforePrint, String(), )
  RTL_PROPERTY(String, OnManualBuild, String(), )

  TfrxSubreport* SubReport() const { return FSubReport; }
  // Set by the sub-report view that shows this page.
  void SetSubReport(TfrxSubreport* Value) { FSubReport = Value; }
  TfrxPictureView* BackPictureView() const { return FBackPicture.get(); }
  TList* SubBands() const { return FSubBands.get(); }
  TList* VSubBands() const { return FVSubBands.get(); }

 private:
  // Width and Height from the paper, whole pixels (ties to even).
  void UpdateDimensions();

  TOwnedPtr<TfrxPictureView> FBackPicture;
  TPrinterOrientation FOrientation = poPortrait;
  double FPaperWidth = 210;
  double FPaperHeight = 297;
  int FPaperSize = 9;
  int FColumns = 0;
  int FPageCount = 1;
  TOwnedPtr<TStringList> FColumnPositions;
  TOwnedPtr<TStringList> FHGuides;
  TOwnedPtr<TStringList> FVGuides;
  TfrxDataSetLink FDataSet{this};
  TfrxSubreport* FSubReport = nullptr;
  TOwnedPtr<TList> FSubBands;
  TOwnedPtr<TList> FVSubBands;
};

// Shows another report page inside a band.
class TfrxSubreport : public TfrxView {
  RTL_CLASS(TfrxSubreport, TfrxView)
 public:
  explicit TfrxSubreport(TComponent* AOwner);
  ~TfrxSubreport() override;
  String GetDescription() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Draw(QPainter* Canvas, double ScaleX, double ScaleY, double OffsetX, double OffsetY) override;

  TfrxReportPage* Page() const { return FPage; }
  // Links both ways: the page learns it is shown here.
  void SetPage(TfrxReportPage* Value);
  RTL_PUBLISH(Page)
  RTL_PROPERTY(bool, PrintOnParent, false, )

 private:
  TfrxReportPage* FPage = nullptr;
};

// Scoped: the user-interface library names the same constants.
enum class TfrxFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
RTL_ENUM_INFO(TfrxFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
enum class TfrxFormPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
RTL_ENUM_INFO(TfrxFormPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
enum class TfrxWindowState { wsNormal, wsMinimized, wsMaximized };
RTL_ENUM_INFO(TfrxWindowState, "wsNormal", "wsMinimized", "wsMaximized")

// A window shown before the build (only its stored data: the window itself
// belongs to the preview's user interface).
class TfrxDialogPage : public TfrxPage {
  RTL_CLASS(TfrxDialogPage, TfrxPage)
 public:
  explicit TfrxDialogPage(TComponent* AOwner);
  ~TfrxDialogPage() override;
  String GetDescription() const override;

  // Shows the page's window modally (made through the installed
  // DialogWindow factory, report/PreviewFactory.h) with the page's caption,
  // colour, bounds, border, position and state, and returns its modal
  // result; mrCancel (2) when no window can be made.
  int ShowModal();
  // The window's modal result (the page's own before it has a window).
  int ModalResult() const;
  void SetModalResult(int Value);

  RTL_PROPERTY(TfrxFormBorderStyle, BorderStyle, TfrxFormBorderStyle::bsSizeable, )
  RTL_PROPERTY(String, Caption, String(), )
  RTL_PROPERTY(TColor, Color, clBtnFace, )
  RTL_PUBLISH(Height)
  RTL_PROPERTY(double, ClientHeight, 0, )
  RTL_PUBLISH(Left)
  RTL_PROPERTY(TfrxFormPosition, Position, TfrxFormPosition::poScreenCenter, )
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PROPERTY(double, ClientWidth, 0, )
  RTL_PROPERTY(TfrxWindowState, WindowState, TfrxWindowState::wsNormal, )
  RTL_PROPERTY(String, OnActivate, String(), )
  RTL_PROPERTY(String, OnClick, String(), )
  RTL_PROPERTY(String, OnDeactivate, String(), )
  RTL_PROPERTY(String, OnHide, String(), )
  RTL_PROPERTY(String, OnKeyDown, String(), )
  RTL_PROPERTY(String, OnKeyPress, String(), )
  RTL_PROPERTY(String, OnKeyUp, String(), )
  RTL_PROPERTY(String, OnResize, String(), )
  RTL_PROPERTY(String, OnShow, String(), )
  RTL_PROPERTY(String, OnCloseQuery, String(), )

 protected:
  bool IsDialogPage() const override { return true; }

 private:
  TOwnedPtr<TfrxDialogWindow> FForm;
  int FModalResult = 0;
};

// Holds the report's data components; 1000 by 1000 pixels.
class TfrxDataPage : public TfrxPage {
  RTL_CLASS(TfrxDataPage, TfrxPage)
 public:
  explicit TfrxDataPage(TComponent* AOwner);
  String GetDescription() const override;
  RTL_PUBLISH(Left)
  RTL_PUBLISH(Top)
  RTL_PUBLISH(Width)
  RTL_PUBLISH(Height)
};
