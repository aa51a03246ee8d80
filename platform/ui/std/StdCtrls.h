#pragma once
// The standard controls: edits (plain and masked), memos, buttons, check
// boxes, radio buttons, group boxes, labels, combo and list boxes, scroll bars.

#include "platform/rtl/Lists.h"
#include "platform/rtl/Mask.h"
#include "platform/ui/std/MaskEditLogic.h"
#include "platform/ui/std/NativeControl.h"

class QLineEdit;
class QPlainTextEdit;
class QTextDocument;
class QAbstractButton;
class QComboBox;
class QListWidget;
class QScrollBar;
class QGroupBox;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
// ssHorizontal is also a shift state: write TScrollStyle::ssHorizontal.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
constexpr TScrollStyle ssNone = TScrollStyle::ssNone;
constexpr TScrollStyle ssVertical = TScrollStyle::ssVertical;
constexpr TScrollStyle ssBoth = TScrollStyle::ssBoth;

// ---- edits ------------------------------------------------------------------

class TCustomEdit : public TNativeControl {
  RTL_CLASS(TCustomEdit, TNativeControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  String GetText() const override;

  int MaxLength() const { return FMaxLength; }
  virtual void SetMaxLength(int Value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  void SetAutoSize(bool Value) override;
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

  // Selection: SelStart is the lower end; a negative SelLength selects to
  // the left of SelStart (the caret ends there).
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  String SelText() const;
  void SetSelText(const String& Value);
  void SelectAll();
  void ClearSelection();
  void Clear();
  void Undo();
  bool CanUndo() const;
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Blank space kept free inside the edit at its left and right, in pixels
  // (for buttons placed inside the edit).
  void SetTextMargins(int Left, int Right);
  // The rectangle text is drawn in, client coordinates.
  TRect EditRect() const;

  TNotifyEvent OnChange;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void SetTextValue(const String& Value) override;
  UINT DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }
  void WndProc(TMessage& Message) override;
  void KeyPress(QChar& Key) override;
  void CMEnter(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  virtual void Change();
  // May the user change the text now? (The data-aware edit asks its link.)
  virtual bool EditCanModify() { return !FReadOnly; }
  void AdjustHeight();
  // Puts text and selection into the widget without a user edit.
  void SetNativeText(const String& Text);
  QLineEdit* Editor() const;

  String FText;  // while there is no widget
  int FSelStart = 0, FSelLength = 0;
  int FMaxLength = 0;
  TEditCharCase FCharCase = ecNormal;
  QChar FPasswordChar;
  bool FAutoSelect = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FReadOnly = false;
  bool FModified = false;
  TAlignment FAlignment = taLeftJustify;
  int FMarginLeft = 0, FMarginRight = 0;
  bool FInChange = false;
};

class TEdit : public TCustomEdit {
  RTL_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// An edit with an edit mask (see platform/rtl/Mask.h for the syntax). With a
// mask, Text is the value (literals kept when the mask saves them, blanks as
// spaces) and EditText what the control shows.
class TCustomMaskEdit : public TCustomEdit {
  RTL_CLASS(TCustomMaskEdit, TCustomEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  const String& EditMask() const { return FEditMask; }
  virtual void SetEditMask(const String& Value);
  bool IsMasked() const { return FMask.IsMasked(); }
  String EditText() const;
  void SetEditText(const String& Value);
  String GetText() const override;
  void SetMaxLength(int Value) override;
  // Raises EDBEditError (and puts the caret on the first bad position) when
  // the entry does not fill the mask; only a modified entry is checked.
  virtual void ValidateEdit();
  // Puts back the text the edit had when it was entered.
  void Reset();

 protected:
  void SetTextValue(const String& Value) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMEnter(TMessage& Message) override;
  void CMExit(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void NativeCreated() override;
  // The current selection as the mask logic sees it, and back.
  TMaskEditState State() const;
  void SetState(const TMaskEditState& S, bool UserEdit);
  void CheckCursor();
  void Beep();

  String FEditMask;
  TEditMask FMask;
  String FOldValue;  // edit text when entered
};

class TMaskEdit : public TCustomMaskEdit {
  RTL_CLASS(TMaskEdit, TCustomMaskEdit)
 public:
  explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};

// ---- memo -------------------------------------------------------------------

class TCustomMemo : public TNativeControl {
  RTL_CLASS(TCustomMemo, TNativeControl)
 public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;

  String GetText() const override;
  // The lines, live: changes show in the control and typing shows in them.
  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool Value) { FWantReturns = Value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  void SelectAll();
  void Clear();
  // The caret's line and column (0-based).
  TPoint CaretPos() const;

  TNotifyEvent OnChange;
  // The document behind the lines (for the rich edit and tests).
  QTextDocument* Document() const { return FDocument; }

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void SetTextValue(const String& Value) override;
  UINT DialogCode() const override;
  void KeyPress(QChar& Key) override;
  virtual void Change();
  virtual bool EditCanModify() { return !FReadOnly; }
  QPlainTextEdit* Editor() const;

  QTextDocument* FDocument;
  std::unique_ptr<TStrings> FLines;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
  bool FWantReturns = true, FWantTabs = false, FReadOnly = false, FModified = false;
  int FMaxLength = 0;
  TBorderStyle FBorderStyle = bsSingle;
  int FSelStart = 0, FSelLength = 0;
  bool FInChange = false;
};

class TMemo : public TCustomMemo {
  RTL_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// ---- buttons ----------------------------------------------------------------


class TButtonControl : public TNativeControl {
  RTL_CLASS(TButtonControl, TNativeControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  bool Checked() const { return GetChecked(); }
  void SetChecked(bool Value) { SetCheckedValue(Value); }
  // While set, changing Checked does not click.
  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { FWordWrap = Value; }

 protected:
  virtual bool GetChecked() const { return false; }
  virtual void SetCheckedValue(bool) {}
  int NativeColorRole() const override;
  void SetTextValue(const String& Value) override;
  QAbstractButton* Button() const;
  // Alt and the caption's accelerator: focus and click (AccelClick).
  void CMDialogChar(TMessage& Message) override;
  virtual void AccelClick() { Click(); }
  bool FClicksDisabled = false;
  bool FWordWrap = false;
};

class TButton : public TButtonControl {
  RTL_CLASS(TButton, TButtonControl)
 public:
  explicit TButton(TComponent* AOwner);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value) { FModalResult = Value; }
  // Sets the form's ModalResult (when not mrNone), then OnClick.
  void Click() override;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override;
  void CMDialogKey(TMessage& Message) override;
  void CMFocusChanged(TMessage& Message) override;
  bool FDefault = false, FCancel = false;
  bool FActive = false;  // the button Enter presses now
  int FModalResult = 0;
};

class TCustomCheckBox : public TButtonControl {
  RTL_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  bool GetChecked() const override { return FState == cbChecked; }
  void SetCheckedValue(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  // Advances the state as a click does.
  virtual void Toggle();
  void AccelClick() override { Toggle(); }
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  RTL_CLASS(TCheckBox, TCustomCheckBox)
 public:
  explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

// Checking a radio button unchecks the others of its parent.
class TRadioButton : public TButtonControl {
  RTL_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* AOwner);

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  bool GetChecked() const override { return FChecked; }
  void SetCheckedValue(bool Value) override;
  void AccelClick() override { SetCheckedValue(true); }
  bool FChecked = false;
};

// ---- group box, label ---------------------------------------------------------

class TCustomGroupBox : public TNativeControl {
  RTL_CLASS(TCustomGroupBox, TNativeControl)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void SetTextValue(const String& Value) override;
  int NativeColorRole() const override;
  void AdjustClientRect(TRect& Rect) override;
};

class TGroupBox : public TCustomGroupBox {
  RTL_CLASS(TGroupBox, TCustomGroupBox)
 public:
  explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};


class TCustomLabel : public TGraphicControl {
  RTL_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);

  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  void SetAutoSize(bool Value) override;
  // Sizes the label to its text (AutoSize), keeping the anchored side.
  virtual void AdjustBounds();

 protected:
  void Paint() override;
  void SetTextValue(const String& Value) override;
  void CMFontChanged(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefaultHandler(TMessage& Message) override;
  // DT_* flags of the label's text.
  unsigned TextFlags() const;

  TWinControl* FFocusControl = nullptr;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false, FShowAccelChar = true, FTransparent = false;
};

class TLabel : public TCustomLabel {
  RTL_CLASS(TLabel, TCustomLabel)
 public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// ---- combo box, list boxes, scroll bar ----------------------------------------

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TNativeControl {
  RTL_CLASS(TCustomComboBox, TNativeControl)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  String GetText() const override;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int ItemIndex() const;
  void SetItemIndex(int Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void SetTextValue(const String& Value) override;
  UINT DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }
  virtual void Change();
  void ItemsChanged();
  void ConnectLineEdit();
  QComboBox* Combo() const;
  QWidget* FLineEdit = nullptr;  // the editable box's line edit, once watched

  std::unique_ptr<TStringList> FItems;
  String FText;
  int FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  bool FSorted = false;
  bool FSyncing = false;
};

class TComboBox : public TCustomComboBox {
  RTL_CLASS(TComboBox, TCustomComboBox)
 public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

class TCustomListBox : public TNativeControl {
  RTL_CLASS(TCustomListBox, TNativeControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  int ItemIndex() const;
  void SetItemIndex(int Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  int Count() const { return FItems->Count(); }
  // Several items may be selected at once.
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool Selected(int Index) const;
  void SetSelected(int Index, bool Value);
  int SelCount() const;
  void ClearSelection();

  TNotifyEvent OnChange;  // the current item changed

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  UINT DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }
  virtual void ItemsChanged();
  QListWidget* List() const;

  std::unique_ptr<TStringList> FItems;
  std::vector<bool> FSelected;
  int FItemIndex = -1;
  bool FSorted = false;
  bool FMultiSelect = false;
  bool FSyncing = false;
};

class TListBox : public TCustomListBox {
  RTL_CLASS(TListBox, TCustomListBox)
 public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

class TCheckListBox : public TCustomListBox {
  RTL_CLASS(TCheckListBox, TCustomListBox)
 public:
  explicit TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
  bool Checked(int Index) const;
  void SetChecked(int Index, bool Value);

  TNotifyEvent OnClickCheck;

 protected:
  void ItemsChanged() override;
  void NativeCreated() override;
  std::vector<bool> FChecked;
};

enum TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TNativeControl {
  RTL_CLASS(TScrollBar, TNativeControl)
 public:
  explicit TScrollBar(TComponent* AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  // Raises EInvalidOperation when Min > Max.
  void SetParams(int APosition, int AMin, int AMax);

  TNotifyEvent OnChange;
  TScrollEvent OnScroll;

 protected:
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  int NativeColorRole() const override;
  void Scroll(TScrollCode Code, int& Pos);
  void Apply();
  QScrollBar* Bar() const;

  TScrollBarKind FKind = sbHorizontal;
  int FPosition = 0, FMin = 0, FMax = 100, FPageSize = 0, FSmallChange = 1, FLargeChange = 1;
  bool FSyncing = false;
};
