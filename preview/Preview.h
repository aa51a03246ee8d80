#pragma once
// TfrxPreview: the control that shows a report's prepared pages. It holds
// the zoom and the current page, the main page surface and a thumbnail
// strip (TfrxPreviewWorkspace), the outline tree beside them and a message
// panel for long file operations; it follows a build as it goes (the report
// tells it through the progress hooks) and runs a viewer's commands:
// navigation, zoom, search, print, export, save and load, page settings,
// adding and deleting pages.
//
//   auto* preview = new TfrxPreview(form);
//   preview->SetParent(form);
//   preview->SetAlign(alClient);
//   report->SetPreview(preview);    // gets the report and its pages, Init
//   preview->SetZoomMode(zmWholePage);
//   preview->Next();

#include "platform/ui/Controls.h"
#include "report/Interfaces.h"
#include "report/Options.h"

#include <functional>

class TButton;
class TCustomImageList;
class TLabel;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TSplitter;
class TTreeNode;
class TTreeView;
class TfrxCustomExportFilter;
class TfrxPreview;
class TfrxPreviewForm;
class TfrxPreviewWorkspace;

using TfrxPageChangedEvent = std::function<void(TfrxPreview* Sender, int PageNo)>;

// A tool for the mouse over the pages, as a viewer offers a hand and a
// magnifier. The preview holds one (Tool, ptHand at first); no behaviour is
// attached to it: whichever it is, a drag scrolls the pages and a click
// follows the object's link.
enum TfrxPreviewTool { ptHand, ptZoom };
RTL_ENUM_INFO(TfrxPreviewTool, "ptHand", "ptZoom")

// A new image list of the preview's tool-bar pictures, owned by Owner.
TCustomImageList* frxCreatePreviewImages(TComponent* Owner);

class TfrxPreview : public TCustomControl, public TfrxCustomPreview {
  RTL_CLASS(TfrxPreview, TCustomControl)
 public:
  explicit TfrxPreview(TComponent* AOwner);
  // Leaves its report.
  ~TfrxPreview() override;

  // ---- what the report calls
  void Init() override;
  void Lock() override;
  void Unlock() override;
  // Builds the report again in place, keeping the page and the scroll
  // position (drill-down groups use it).
  void RefreshReport() override;
  void InternalOnProgressStart(TObject* Sender, TfrxProgressType ProgressType, int Progress) override;
  void InternalOnProgress(TObject* Sender, TfrxProgressType ProgressType, int Progress) override;
  void InternalOnProgressStop(TObject* Sender, TfrxProgressType ProgressType, int Progress) override;
  int GetPageNo() const override { return FPageNo; }
  void SetPageNo(int Value) override;
  void SetPosition(int PageN, int Top) override;
  void SetObjectHint(const String& Hint, bool Show) override;
  void InvalidatePages() override;

  // ---- navigation and zoom
  int PageNo() const { return FPageNo; }
  // The store's pages (0 without a store).
  int PageCount() const;
  void First();
  void Prior();
  void Next();
  void Last();
  int GetTopPosition();
  double Zoom() const { return FZoom; }
  // At least 0.25; the mode becomes zmDefault.
  void SetZoom(double Value);
  TfrxZoomMode ZoomMode() const { return FZoomMode; }
  void SetZoomMode(TfrxZoomMode Value);
  // A wheel turn: scrolls by 20 pixels, or with Zoom changes the zoom by
  // 0.1 (never below 0.3).
  void MouseWheelScroll(int Delta, bool Horz = false, bool Zoom = false);
  // Lays every page out again at the zoom (whole-page and page-width modes
  // compute it first).
  void UpdatePages();
  void UpdateOutline();
  // Raises OnPageChanged.
  void UpdatePageNumbers();

  // ---- commands (none while a build runs)
  void Print();
  void Export(TfrxCustomExportFilter* Filter);
  // With no name, a save (open) dialog asks for one.
  void SaveToFile();
  void SaveToFile(const String& FileName);
  void LoadFromFile();
  void LoadFromFile(const String& FileName);
  void Find();
  void FindNext();
  bool FindText(const String& SearchString, bool FromTop, bool IsCaseSensitive);
  bool FindTextFound() const;
  void FindTextClear();
  void PageSetupDlg();
  // An empty page before the current one.
  void AddPage();
  void DeletePage();
  void Edit();
  void EditTemplate();
  // Stops the running build.
  void Cancel();
  // Empties the store and the layout.
  void Clear();
  void ShowMessage(const String& S);
  void HideMessage();

  // ---- looks
  bool Locked() const { return FLocked; }
  bool Running() const { return FRunning; }
  bool OutlineVisible() const;
  void SetOutlineVisible(bool Value);
  int OutlineWidth() const;
  void SetOutlineWidth(int Value);
  TColor OutlineColor() const { return FOutlineColor; }
  void SetOutlineColor(TColor Value);
  bool ThumbnailVisible() const;
  void SetThumbnailVisible(bool Value);
  TColor ActiveFrameColor() const;
  void SetActiveFrameColor(TColor Value);
  TColor BackColor() const;
  void SetBackColor(TColor Value);
  TColor FrameColor() const;
  void SetFrameColor(TColor Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);

  TTreeView* OutlineTree() const { return FOutline; }
  TPopupMenu* OutlinePopup() const { return FOutlinePopup; }
  TSplitter* Splitter() const { return FSplitter; }
  TfrxPreviewWorkspace* Thumbnail() const { return FThumbnail; }
  TfrxPreviewWorkspace* Workspace() const { return FWorkspace; }
  TPanel* MessagePanel() const { return FMessagePanel; }
  TLabel* MessageLabel() const { return FMessageLabel; }
  TButton* CancelButton() const { return FCancelButton; }
  // Whether F3 may go on with a search.
  bool AllowF3() const { return FAllowF3; }
  // The mouse's tool (declared, no behaviour).
  RTL_PUBLIC_PROPERTY(TfrxPreviewTool, Tool, ptHand, )

  RTL_EVENT(TfrxPageChangedEvent, OnPageChanged)

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;
  void CreateParams(TCreateParams& Params) override;
  void WMEraseBkgnd(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TfrxPreviewForm* PreviewForm() const;
  // Unlock, drawing both workspaces again at once only when Repaint.
  void Release(bool Repaint);
  // The width the page rows may take in a workspace.
  int LayoutWidth(TfrxPreviewWorkspace* W) const;
  void OnOutlineClick(TObject* Sender);
  void OnMoved(TObject* Sender);
  void OutlineNodeChosen(TTreeNode* Node);
  bool CommandAllowed(TfrxPreviewButton Button) const;

  bool FAllowF3 = false;
  TBorderStyle FBorderStyle = bsSingle;
  TButton* FCancelButton = nullptr;
  bool FLocked = false;
  TLabel* FMessageLabel = nullptr;
  TPanel* FMessagePanel = nullptr;
  TTreeView* FOutline = nullptr;
  TColor FOutlineColor;
  TPopupMenu* FOutlinePopup = nullptr;
  int FPageNo = 1;
  bool FRefreshing = false;
  bool FRunning = false;
  // From a build's start to its end: the layout follows the pages built.
  bool FFollowingBuild = false;
  TSplitter* FSplitter = nullptr;
  TfrxPreviewWorkspace* FThumbnail = nullptr;
  LongWord FTick = 0;
  TfrxPreviewWorkspace* FWorkspace = nullptr;
  double FZoom = 1;
  TfrxZoomMode FZoomMode = zmDefault;
};
