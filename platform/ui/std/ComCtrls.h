#pragma once
// The common controls: tree view, page control, tool bar, status bar, date
// picker, month calendar, up-down, rich edit.

#include "platform/ui/std/ImageIcons.h"
#include "platform/ui/std/NativeControl.h"
#include "platform/ui/std/StdCtrls.h"

#include <QDateTime>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QTabBar;
class QToolBar;
class QToolButton;
class QAction;
class QStatusBar;
class QLabel;
class QDateTimeEdit;
class QCalendarWidget;
class QSpinBox;
class QTextEdit;
class QTextCursor;
class TPopupMenu;

// ---- tree view ----------------------------------------------------------------

class TTreeNodes;
class TCustomTreeView;

class TTreeNode : public TPersistent {
  RTL_CLASS(TTreeNode, TPersistent)
 public:
  ~TTreeNode() override;

  const String& Text() const { return FText; }
  void SetText(const String& Value);
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int SelectedIndex() const { return FSelectedIndex; }
  void SetSelectedIndex(int Value);
  // Shows an expand button even before there are children.
  bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
  void SetHasChildren(bool Value);

  TTreeNode* Parent() const { return FParent; }
  int Count() const { return int(FChildren.size()); }
  TTreeNode* Item(int Index) const;
  int Index() const;
  int Level() const;
  TTreeNode* getFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front(); }
  TTreeNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back(); }
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next node in display order (children first), or nullptr.
  TTreeNode* GetNext() const;
  TTreeNodes* Owner() const { return FOwner; }
  TCustomTreeView* TreeView() const;

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  // OnExpanding first: it may fill the children or refuse.
  void Expand(bool Recurse);
  void Collapse(bool Recurse);
  bool Selected() const;
  void SetSelected(bool Value);
  // Frees the children; the node then has no expand button.
  void DeleteChildren();
  // Frees the node and its children.
  void Delete();
  void MakeVisible();

 private:
  friend class TTreeNodes;
  friend class TCustomTreeView;
  explicit TTreeNode(TTreeNodes* Owner) : FOwner(Owner) {}
  void SyncItem();

  TTreeNodes* FOwner;
  TTreeNode* FParent = nullptr;
  std::vector<TTreeNode*> FChildren;
  String FText;
  void* FData = nullptr;
  int FImageIndex = -1, FSelectedIndex = -1;
  bool FHasChildren = false;
  bool FExpanded = false;
  QTreeWidgetItem* FItem = nullptr;  // while the view has a widget
};

class TTreeNodes : public TPersistent {
  RTL_CLASS(TTreeNodes, TPersistent)
 public:
  explicit TTreeNodes(TCustomTreeView* Owner) : FOwner(Owner) {}
  ~TTreeNodes() override;

  // Every node, in display order.
  int Count() const;
  TTreeNode* Item(int Index) const;
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front(); }
  int RootCount() const { return int(FRoots.size()); }
  TTreeNode* Root(int Index) const { return FRoots.at(size_t(Index)); }

  // A node after the last sibling of Sibling (at the top level when null).
  TTreeNode* Add(TTreeNode* Sibling, const String& S);
  TTreeNode* AddObject(TTreeNode* Sibling, const String& S, void* Ptr);
  // A last child of Parent (a top-level node when null).
  TTreeNode* AddChild(TTreeNode* Parent, const String& S);
  TTreeNode* AddChildObject(TTreeNode* Parent, const String& S, void* Ptr);
  TTreeNode* AddChildFirst(TTreeNode* Parent, const String& S);
  TTreeNode* Insert(TTreeNode* Sibling, const String& S);
  void Delete(TTreeNode* Node);
  void Clear();
  // The widget is not refreshed between them.
  void BeginUpdate();
  void EndUpdate();
  TCustomTreeView* Owner() const { return FOwner; }

 private:
  friend class TTreeNode;
  friend class TCustomTreeView;
  TTreeNode* InternalAdd(TTreeNode* Parent, int Index, const String& S, void* Ptr);
  std::vector<TTreeNode*>& Siblings(TTreeNode* Parent) { return Parent ? Parent->FChildren : FRoots; }

  TCustomTreeView* FOwner;
  std::vector<TTreeNode*> FRoots;
  int FUpdateCount = 0;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVExpandingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TCustomTreeView : public TNativeControl {
  RTL_CLASS(TCustomTreeView, TNativeControl)
 public:
  explicit TCustomTreeView(TComponent* AOwner);
  ~TCustomTreeView() override;

  TTreeNodes* Items() const { return FNodes.get(); }
  TTreeNode* Selected() const { return FSelected; }
  void SetSelected(TTreeNode* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool Value);
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool Value);
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value) { FShowButtons = Value; }
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool Value) { FAutoExpand = Value; }
  void FullExpand();
  void FullCollapse();
  // The node at a client point, or nullptr.
  TTreeNode* GetNodeAt(int X, int Y) const;

  TTVExpandingEvent OnExpanding;
  TTVExpandedEvent OnExpanded;
  TTVCollapsingEvent OnCollapsing;
  TTVExpandedEvent OnCollapsed;
  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  TTVChangedEvent OnDeletion;

 protected:
  friend class TTreeNode;
  friend class TTreeNodes;
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual bool CanExpand(TTreeNode* Node);
  virtual bool CanCollapse(TTreeNode* Node);
  QTreeWidget* Tree() const;
  // Mirrors a node (and its subtree) into the widget.
  void BuildItem(TTreeNode* Node, int Index);
  void NodeRemoved(TTreeNode* Node);
  void ApplyIcon(TTreeNode* Node);
  TTreeNode* NodeOfItem(QTreeWidgetItem* Item) const;

  std::unique_ptr<TTreeNodes> FNodes;
  TTreeNode* FSelected = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FReadOnly = false, FShowLines = true, FShowRoot = true, FShowButtons = true;
  bool FHideSelection = true, FAutoExpand = false;
  int FIndent = 19;
  bool FSyncing = false;
};

class TTreeView : public TCustomTreeView {
  RTL_CLASS(TTreeView, TCustomTreeView)
 public:
  explicit TTreeView(TComponent* AOwner) : TCustomTreeView(AOwner) {}
};

// ---- page control -----------------------------------------------------------------

class TPageControl;

class TTabSheet : public TCustomControl {
  RTL_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  int PageIndex() const;
  int TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);

 protected:
  friend class TPageControl;
  void Paint() override;
  void CMTextChanged(TMessage& Message) override;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  int FImageIndex = -1;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TNativeControl {
  RTL_CLASS(TPageControl, TNativeControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int Index) const { return FPages.at(size_t(Index)); }
  TTabSheet* ActivePage() const { return FActivePage; }
  // Shows the page without OnChanging/OnChange (as code does).
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }
  void SetActivePageIndex(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // The next (or previous) visible page after CurrentPage.
  TTabSheet* FindNextPage(TTabSheet* CurrentPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

 protected:
  friend class TTabSheet;
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  int NativeColorRole() const override;
  void AdjustClientRect(TRect& Rect) override;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void UpdateTabs();
  // The user picked a tab: OnChanging may refuse.
  void TabClicked(int TabIndex);
  QTabBar* Tabs() const;
  int TabBarHeight() const;

  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
  TCustomImageList* FImages = nullptr;
  bool FSyncing = false;
};

// ---- tool bar -------------------------------------------------------------------

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolBar;

class TToolButton : public TGraphicControl {
  RTL_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // Check buttons with Grouped stay down one at a time among their
  // neighbours (up to the next separator).
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);
  TToolBar* ToolBar() const;
  int Index() const;
  // Shows the drop-down menu below the button; false when it has none.
  bool CheckMenuDropdown();
  void Click() override;
  void SetParent(TWinControl* AParent) override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMTextChanged(TMessage& Message) override;

  TToolButtonStyle FStyle = tbsButton;
  int FImageIndex = -1;
  bool FDown = false, FGrouped = false, FAllowAllUp = false;
  bool FPressed = false, FHot = false;
  TPopupMenu* FDropdownMenu = nullptr;
};

class TToolBar : public TCustomControl {
  RTL_CLASS(TToolBar, TCustomControl)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  int ButtonCount() const;
  TToolButton* Buttons(int Index) const;
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  // Places the buttons left to right.
  void ArrangeButtons();

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;

  TCustomImageList* FImages = nullptr;
  int FButtonWidth = 23, FButtonHeight = 22, FIndent = 0;
  bool FShowCaptions = false, FFlat = true;
  bool FArranging = false;
};

// ---- status bar ----------------------------------------------------------------

class TStatusPanel {
 public:
  String Text;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
};

class TStatusBar : public TCustomControl {
  RTL_CLASS(TStatusBar, TCustomControl)
 public:
  explicit TStatusBar(TComponent* AOwner);
  // Panels: add, then set text and width; Invalidate shows changes made
  // through the references (SetPanelText does it for you).
  int PanelCount() const { return int(FPanels.size()); }
  TStatusPanel& Panels(int Index);
  TStatusPanel& AddPanel();
  void ClearPanels();
  void SetPanelText(int Index, const String& Text);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);

 protected:
  void Paint() override;
  std::vector<TStatusPanel> FPanels;
  bool FSimplePanel = false, FSizeGrip = true;
  String FSimpleText;
};

// ---- dates ------------------------------------------------------------------------

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

class TDateTimePicker : public TNativeControl {
  RTL_CLASS(TDateTimePicker, TNativeControl)
 public:
  explicit TDateTimePicker(TComponent* AOwner);
  TDateTime DateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDTDateFormat DateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  // With ShowCheckbox the value may be switched off (Checked false).
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);

  TNotifyEvent OnChange;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void Apply();
  TDateTime FDateTime;
  TDateTimeKind FKind = dtkDate;
  TDTDateFormat FDateFormat = dfShort;
  bool FShowCheckbox = false, FChecked = true;
  TDateTime FMinDate = 0, FMaxDate = 0;
  bool FSyncing = false;
};

class TMonthCalendar : public TNativeControl {
  RTL_CLASS(TMonthCalendar, TNativeControl)
 public:
  explicit TMonthCalendar(TComponent* AOwner);
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime Value);

  TNotifyEvent OnClick;
  TNotifyEvent OnChange;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override { return DLGC_WANTARROWS; }
  TDateTime FDate;
  bool FSyncing = false;
};

// TDateTime and Qt's dates.
QDateTime DateTimeToQDateTime(TDateTime Value);
TDateTime QDateTimeToDateTime(const QDateTime& Value);

// ---- up-down --------------------------------------------------------------------

enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Two arrows that step Position between Min and Max; the associated control
// shows the position as its text.
class TUpDown : public TCustomControl {
  RTL_CLASS(TUpDown, TCustomControl)
 public:
  explicit TUpDown(TComponent* AOwner);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Min() const { return FMin; }
  void SetMin(int Value);
  int Max() const { return FMax; }
  void SetMax(int Value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  TWinControl* Associate() const { return FAssociate; }
  void SetAssociate(TWinControl* Value);
  // One step up (btNext) or down, as a click on an arrow.
  void Step(TUDBtnType Button);

  TUDClickEvent OnClick;
  TUDChangingEvent OnChanging;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void UpdateAssociate();
  int FPosition = 0, FMin = 0, FMax = 100, FIncrement = 1;
  bool FWrap = false;
  int FPressed = -1;
  TWinControl* FAssociate = nullptr;
};

// ---- rich edit -------------------------------------------------------------------

RTL_DECLARE_EXCEPTION(EPrinterError, Exception)

enum TNumberingStyle { nsNone, nsBullet };

class TCustomRichEdit;

// The character format of the selection (or of what is typed next).
class TTextAttributes : public TPersistent {
  RTL_CLASS(TTextAttributes, TPersistent)
 public:
  explicit TTextAttributes(TCustomRichEdit* Owner) : FOwner(Owner) {}
  String Name() const;
  void SetName(const String& Value);
  int Size() const;
  void SetSize(int Value);
  // Pixels at 96 dpi, negative as the font's Height.
  int Height() const;
  void SetHeight(int Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);
  TColor Color() const;
  void SetColor(TColor Value);
  void Assign(TPersistent* Source) override;

 private:
  TCustomRichEdit* FOwner;
};

// The paragraph format of the selection. Indents in points.
class TParaAttributes : public TPersistent {
  RTL_CLASS(TParaAttributes, TPersistent)
 public:
  explicit TParaAttributes(TCustomRichEdit* Owner) : FOwner(Owner) {}
  TAlignment Alignment() const;
  void SetAlignment(TAlignment Value);
  int FirstIndent() const;
  void SetFirstIndent(int Value);
  int LeftIndent() const;
  void SetLeftIndent(int Value);
  int RightIndent() const;
  void SetRightIndent(int Value);
  TNumberingStyle Numbering() const;
  void SetNumbering(TNumberingStyle Value);

 private:
  TCustomRichEdit* FOwner;
};

class TCustomRichEdit : public TNativeControl {
  RTL_CLASS(TCustomRichEdit, TNativeControl)
 public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  String GetText() const override;
  // Lines load and save RTF unless PlainText.
  TStrings* Lines() const { return FLines.get(); }
  bool PlainText() const { return FPlainText; }
  void SetPlainText(bool Value) { FPlainText = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Modified() const;
  void SetModified(bool Value);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value) { FHideSelection = Value; }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  String SelText() const;
  void SelectAll();
  void Clear();
  void Undo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  TTextAttributes* SelAttributes() const { return FSelAttributes.get(); }
  TTextAttributes* DefAttributes() const { return FSelAttributes.get(); }
  TParaAttributes* Paragraph() const { return FParagraph.get(); }
  // The whole content as RTF, and back (plain text when Data is no RTF).
  QByteArray RtfText() const;
  void SetRtfText(const QByteArray& Data);
  // The line of a character position, and the first character of a line.
  int LineFromChar(int CharIndex) const;
  int LineIndex(int Line) const;
  // Prints the content on the default printer with Caption as the job's
  // title; raises EPrinterError when the system has no printer.
  void Print(const String& Caption);

  QTextDocument* Document() const { return FDocument; }
  // The cursor the formatting calls work on (the selection).
  QTextCursor* Cursor() const { return FCursor.get(); }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelectionChange;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void SetTextValue(const String& Value) override;
  UINT DialogCode() const override;
  void KeyPress(QChar& Key) override;
  void WndProc(TMessage& Message) override;
  QTextEdit* Editor() const;

  QTextDocument* FDocument;
  std::unique_ptr<QTextCursor> FCursor;
  std::unique_ptr<TStrings> FLines;
  std::unique_ptr<TTextAttributes> FSelAttributes;
  std::unique_ptr<TParaAttributes> FParagraph;
  bool FPlainText = false, FReadOnly = false, FWantTabs = false, FWantReturns = true, FHideSelection = true;
  TScrollStyle FScrollBars = TScrollStyle::ssBoth;
};

class TRichEdit : public TCustomRichEdit {
  RTL_CLASS(TRichEdit, TCustomRichEdit)
 public:
  explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
};

// The rich edit's content as RTF text, and back: text starting "{\rtf" or
// "{urtf" is read as RTF, anything else becomes the plain text.
String GetRichEditTextAsRtfText(TCustomRichEdit* RichEdit);
void SetRichEditTextAsRtfText(TCustomRichEdit* RichEdit, const String& Data);
