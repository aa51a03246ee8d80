#pragma once
// TRichEditWinEh: the rich-text editor window, a drop-down form with a small
// word processor: the rich edit under a tool bar (open, save, print, the
// clipboard, undo, font name and size, bold, italic, underline, alignment,
// bullets, the font dialog) and a ruler whose three markers set the
// paragraph's first, left and right indents, a status bar with the caret's
// line and column and the modified mark, and OK and Cancel. The data-aware
// rich edit shows the one shared window (GetGlobalRef) to edit its text in
// a larger window; the document travels as RTF text in the first dynamic
// variable of the run, and OK writes it back there:
//
//   auto vars = std::make_unique<TDynVarsEh>(nullptr);
//   vars->CreateDynVar(String(), Variant(rtf));
//   TRichEditWinEh* win = TRichEditWinEh::Shared();
//   win->SetInDynParams(vars.get());
//   if (win->ShowModal() == mrOk) rtf = win->GetOutDynParams()->Items(0)->AsString();
//
// Files dropped on the window open (the first one, by its full path). Saving
// adds ".rtf" to a name without it and asks before overwriting a file.

#include "controls/DropDownForm.h"
#include "controls/DropDownFormCallParams.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/GraphicControl.h"

#include <QStringList>

class TComboBox;
class TCustomImageList;
class TEdit;
class TFontDialog;
class TMainMenu;
class TMenuItem;
class TOpenDialog;
class TPanel;
class TPrintDialog;
class TRichEdit;
class TSaveDialog;
class TStatusBar;
class TToolBar;
class TToolButton;
class TUpDown;
class TBevel;
class TButton;

enum TRulerMarkerKindEh { rmkFirstIndentEh, rmkLeftIndentEh, rmkRightIndentEh };
RTL_ENUM_INFO(TRulerMarkerKindEh, "rmkFirstIndentEh", "rmkLeftIndentEh", "rmkRightIndentEh")

// One of the ruler's indent markers: a small triangle (the first-line one
// points down from the top edge, the others up from the bottom edge).
class TRulerMarkerEh : public TGraphicControl {
  RTL_CLASS(TRulerMarkerEh, TGraphicControl)
 public:
  explicit TRulerMarkerEh(TComponent* AOwner);
  RTL_PROPERTY(TRulerMarkerKindEh, Kind, rmkFirstIndentEh, Invalidate())

 protected:
  void Paint() override;
};

class TRichEditWinEh : public TCustomDropDownFormEh {
  RTL_CLASS(TRichEditWinEh, TCustomDropDownFormEh)
 public:
  explicit TRichEditWinEh(TComponent* AOwner);
  ~TRichEditWinEh() override;

  TToolBar* StandardToolBar = nullptr;
  TToolButton* OpenButton = nullptr;
  TToolButton* SaveButton = nullptr;
  TToolButton* PrintButton = nullptr;
  TToolButton* ToolButton5 = nullptr;
  TToolButton* CutButton = nullptr;
  TToolButton* CopyButton = nullptr;
  TToolButton* PasteButton = nullptr;
  TToolButton* UndoButton = nullptr;
  TToolButton* ToolButton10 = nullptr;
  TComboBox* FontName = nullptr;
  TComboBox* FontSize = nullptr;
  TToolButton* ToolButton11 = nullptr;
  TToolButton* BoldButton = nullptr;
  TToolButton* ItalicButton = nullptr;
  TToolButton* UnderlineButton = nullptr;
  TToolButton* ToolButton16 = nullptr;
  TToolButton* LeftAlign = nullptr;
  TToolButton* CenterAlign = nullptr;
  TToolButton* RightAlign = nullptr;
  TToolButton* ToolButton20 = nullptr;
  TToolButton* BulletsButton = nullptr;
  TEdit* FontSizeOld = nullptr;
  TUpDown* UpDown1 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TToolButton* tbSelectFont = nullptr;
  TCustomImageList* ToolbarImages = nullptr;
  TPanel* Ruler = nullptr;
  TRulerMarkerEh* FirstInd = nullptr;
  TRulerMarkerEh* LeftInd = nullptr;
  TRulerMarkerEh* RightInd = nullptr;
  TBevel* RulerLine = nullptr;
  TBevel* Bevel1 = nullptr;
  TRichEdit* Editor = nullptr;
  TPanel* Panel1 = nullptr;
  TPanel* Panel2 = nullptr;
  TButton* OKButton = nullptr;
  TButton* CancelButton = nullptr;
  TStatusBar* StatusBar = nullptr;
  TMainMenu* MainMenu = nullptr;
  TMenuItem* EditCutItem = nullptr;
  TMenuItem* EditCopyItem = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  TPrintDialog* PrintDialog = nullptr;
  TFontDialog* FontDialog1 = nullptr;

  // The shared window, made (owned by the application) on first use.
  TCustomDropDownFormEh* GetGlobalRef() override;
  static TRichEditWinEh* Shared();
  TDropDownPassParamsEh PassParams() const { return FPassParams; }
  void SetInDynParams(TDynVarsEh* DynParams) override;
  TDynVarsEh* GetOutDynParams() override;

  void CustomDropDownFormEhInitForm(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void CustomDropDownFormEhReturnParams(TCustomDropDownFormEh* Sender, TDynVarsEh* DynParams);
  void OKButtonClick(TObject* Sender);
  void CancelButtonClick(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormPaint(TObject* Sender);
  void RulerResize(TObject* Sender);
  void FileOpen(TObject* Sender);
  void PerformFileOpen(const String& AFileName);
  // The files dropped on the window: the first one opens.
  void WMDropFiles(const QStringList& FileNames);
  void FileSave(TObject* Sender);
  void FileSaveAs(TObject* Sender);
  void FilePrint(TObject* Sender);
  void FileExit(TObject* Sender);
  void EditUndo(TObject* Sender);
  void EditCut(TObject* Sender);
  void EditCopy(TObject* Sender);
  void EditPaste(TObject* Sender);
  void SelectFont(TObject* Sender);
  void BoldButtonClick(TObject* Sender);
  void ItalicButtonClick(TObject* Sender);
  void UnderlineButtonClick(TObject* Sender);
  void FontNameChange(TObject* Sender);
  void FontSizeChange(TObject* Sender);
  void AlignButtonClick(TObject* Sender);
  void BulletsButtonClick(TObject* Sender);
  void RichEditChange(TObject* Sender);
  // Puts the controls in step with the selection (and the ruler's markers
  // with its paragraph).
  void SelectionChange(TObject* Sender);
  void SetModified(bool Value);
  void UpdateCursorPos();
  void SetEditRect();
  // The marker drags of the ruler (X in the marker's coordinates).
  void RulerItemMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void RulerItemMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FirstIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void LeftIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void RightIndMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

 protected:
  void CreateWndDone() override;

 private:
  void ApplySize(const String& Text);
  void ApplyStyle(int Style, bool On);

  String FFileName;
  bool FUpdating = false;
  int FDragOfs = 0;
  bool FDragging = false;
  TDropDownPassParamsEh FPassParams = pspByFieldNamesEh;
  TOwnedPtr<QObject> FDropFilter;
};

// The shared rich-text editor window (nullptr until first used).
extern TRichEditWinEh* RichEditWinEh;

// Registers the window's class by name (done on first use as well).
void RegisterRichEditWinEh();
