#pragma once
// TfrxPreviewForm: the window in which a report shows its prepared pages:
// a tool bar (print, open, save, export, find, zoom, outline, thumbnails,
// page settings, edit, navigation, close), the preview control, a status
// bar ("Page N of M", messages, hints) and the pop-up menus. The report
// makes it through the preview factories (preview/PreviewFactories.h),
// gives its control the report and the pages, calls Init and shows it.
//
//   TfrxPreviewForm form(nullptr);
//   report->SetPreview(form.Preview());   // the control gets the pages
//   form.Init();                           // the report's preview options
//   form.ShowModal();
//
// While a build runs the commands are disabled and the close button reads
// "Cancel" and stops the build. Keys: Ctrl+P print, Ctrl+O open, Ctrl+S
// save, Ctrl+E the export menu, Ctrl+Shift+E export to PDF, Ctrl+F find
// (shown in the window's menu), Ctrl with + or - and the numeric pad's +
// and - zoom; Tab reaches the tool bar, whose buttons Left and Right walk.

#include "platform/rtl/ShortCut.h"
#include "platform/ui/Forms.h"
#include "report/PreviewFactory.h"

#include <map>

class TMenuItem;
class TPopupMenu;
class TSpeedButton;
class TStatusBar;
class TToolBar;
class TToolButton;
class TEdit;
class TCustomImageList;
class TfrxComboBox;
class TfrxCustomExportFilter;
class TfrxPreview;
class TfrxReport;
class TfrxTBPanel;

class TfrxPreviewForm : public TForm, public TfrxPreviewWindow {
  RTL_CLASS(TfrxPreviewForm, TForm)
 public:
  explicit TfrxPreviewForm(TComponent* AOwner);
  ~TfrxPreviewForm() override;

  // ---- what the report asks of its preview window
  TfrxCustomPreview* PreviewControl() override;
  void Init() override;
  int ShowModal() override { return TForm::ShowModal(); }
  void ShowModeless() override;
  void Close() override { TForm::Close(); }
  // The report keeps the window for its next preview (Init sets it back),
  // unless it was closed in full screen (its frame made again).
  bool Reusable() const override { return !FFullScreen; }
  // A message to status panel 1, a hint to panel 2.
  void SetMessageText(const String& Value, bool IsHint) override;

  // Enables the commands as the preview's state allows.
  void UpdateControls();
  // The zoom box shows the preview's zoom.
  void UpdateZoom();
  void SwitchToFullScreen();
  bool FullScreen() const { return FFullScreen; }
  // Called by the preview when its side panel changes and a build ends.
  void SetOutlineDown(bool Value);
  void SetThumbnailDown(bool Value);
  void SetCloseCaption(const String& Value);
  void BuildStopped(bool Terminated);

  TfrxPreview* Preview() const { return FPreview; }
  TfrxReport* Report() const;
  RTL_PUBLIC_PROPERTY(bool, FreeOnClose, false, )

  TToolBar* ToolBar() const { return FToolBar; }
  TToolButton* PrintB() const { return FPrintB; }
  TToolButton* OpenB() const { return FOpenB; }
  TToolButton* SaveB() const { return FSaveB; }
  TToolButton* ExportB() const { return FExportB; }
  TToolButton* PdfB() const { return FPdfB; }
  TToolButton* EmailB() const { return FEmailB; }
  TToolButton* FindB() const { return FFindB; }
  TToolButton* ZoomPlusB() const { return FZoomPlusB; }
  TToolButton* ZoomMinusB() const { return FZoomMinusB; }
  TToolButton* FullScreenBtn() const { return FFullScreenBtn; }
  TToolButton* OutlineB() const { return FOutlineB; }
  TToolButton* ThumbB() const { return FThumbB; }
  TToolButton* PageSettingsB() const { return FPageSettingsB; }
  TToolButton* DesignerB() const { return FDesignerB; }
  TToolButton* FirstB() const { return FFirstB; }
  TToolButton* PriorB() const { return FPriorB; }
  TToolButton* NextB() const { return FNextB; }
  TToolButton* LastB() const { return FLastB; }
  TToolButton* Sep1() const { return FSep1; }
  TToolButton* Sep2() const { return FSep2; }
  TToolButton* Sep5() const { return FSep5; }
  TfrxTBPanel* Sep3() const { return FSep3; }
  TfrxTBPanel* Sep4() const { return FSep4; }
  TfrxComboBox* ZoomCB() const { return FZoomCB; }
  TEdit* PageE() const { return FPageE; }
  TSpeedButton* CancelB() const { return FCancelB; }
  TStatusBar* StatusBar() const { return FStatusBar; }
  TPopupMenu* RightMenu() const { return FRightMenu; }
  TPopupMenu* ExportPopup() const { return FExportPopup; }
  TMenuItem* CollapseMI() const { return FCollapseMI; }
  TMenuItem* ExpandMI() const { return FExpandMI; }

  // ---- the commands
  void ZoomCBClick();
  void PageEClick();
  void CancelBClick();
  void CollapseAllClick();
  void ExpandAllClick();
  // While a build runs, closing stops it and the window stays.
  bool CloseQuery() override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Resize() override;
  void DoClose(TCloseAction& Action) override;
  void Dispatch(TMessage& Message) override;
  void CreateWndDone() override;

 private:
  TToolButton* AddButton(int ImageIndex, int Caption, int Hint, std::function<void()> Click);
  TToolButton* AddSeparator();
  TfrxTBPanel* AddPanel(int Width);
  void OnPageChanged(TfrxPreview* Sender, int PageNo);
  // The menu repeats the tool bar's first groups.
  void MirrorToolBar();
  // The key of a button's command, shown on its item of the menu (0: none).
  TShortCut MirroredShortCut(TToolButton* Button) const;
  void SetButtonEnabled(TToolButton* Button, bool Value);
  void ExportClick(int Index);
  void DrillDownAll(bool Expand);
  bool HasDrillDown() const;

  TfrxPreview* FPreview = nullptr;
  TCustomImageList* FImages = nullptr;
  TToolBar* FToolBar = nullptr;
  TToolButton* FPrintB = nullptr;
  TToolButton* FOpenB = nullptr;
  TToolButton* FSaveB = nullptr;
  TToolButton* FExportB = nullptr;
  TToolButton* FPdfB = nullptr;
  TToolButton* FEmailB = nullptr;
  TToolButton* FFindB = nullptr;
  TToolButton* FSep1 = nullptr;
  TToolButton* FZoomPlusB = nullptr;
  TfrxTBPanel* FSep3 = nullptr;
  TfrxComboBox* FZoomCB = nullptr;
  TToolButton* FZoomMinusB = nullptr;
  TToolButton* FFullScreenBtn = nullptr;
  TToolButton* FSep2 = nullptr;
  TToolButton* FOutlineB = nullptr;
  TToolButton* FThumbB = nullptr;
  TToolButton* FPageSettingsB = nullptr;
  TToolButton* FDesignerB = nullptr;
  TToolButton* FSep5 = nullptr;
  TToolButton* FFirstB = nullptr;
  TToolButton* FPriorB = nullptr;
  TfrxTBPanel* FSep4 = nullptr;
  TEdit* FPageE = nullptr;
  TToolButton* FNextB = nullptr;
  TToolButton* FLastB = nullptr;
  TfrxTBPanel* FfrTBPanel1 = nullptr;
  TSpeedButton* FCancelB = nullptr;
  TStatusBar* FStatusBar = nullptr;
  TPopupMenu* FExportPopup = nullptr;
  TPopupMenu* FHiddenMenu = nullptr;
  TPopupMenu* FRightMenu = nullptr;
  TMenuItem* FCollapseMI = nullptr;
  TMenuItem* FExpandMI = nullptr;
  TMenuItem* FN1 = nullptr;
  std::map<TToolButton*, TMenuItem*> FMirrored;
  TBorderStyle FOldBS = bsSizeable;
  TWindowState FOldState = wsNormal;
  bool FFullScreen = false;
  // The children are laid out right to left (once, however often Init runs).
  bool FFlipped = false;
  TfrxCustomExportFilter* FPDFExport = nullptr;
  TfrxCustomExportFilter* FEmailExport = nullptr;
};
