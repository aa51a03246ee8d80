#pragma once
// TCustomEdit and TEdit: the one-line edit, over QLineEdit.
//
// Until the widget exists the edit keeps its text and selection itself.
// MaxLength limits typing only: a longer text from code is kept whole.
// CharCase changes typed letters, and the text when it is set. With a
// PasswordChar the text shows masked and is not copied to the clipboard.
// Selection: SelStart is the lower end; a negative SelLength selects to the
// left of SelStart (the caret ends there). The edit answers the edit-control
// messages (EM_GETSEL, EM_SETSEL, EM_SETMARGINS, WM_CUT, WM_PASTE, ...).
//
// A descendant may make the edit multi-line (SetMultiLine, for the memo-like
// edits of the control library): the widget is then a plain-text editor,
// lines in Text are separated by CR LF and positions count a line break as
// those two characters, as a multi-line edit window does.

#include "platform/ui/std/NativeControl.h"

class QLineEdit;
class QPlainTextEdit;

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
RTL_ENUM_INFO(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")

class TCustomEdit : public TNativeControl {
  RTL_CLASS(TCustomEdit, TNativeControl)
 public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  String GetText() const override;

  RTL_PROPERTY(TAlignment, Alignment, taLeftJustify, ApplySettings())
  RTL_PROPERTY(bool, AutoSelect, true, )
  void SetAutoSize(bool Value) override;
  RTL_PUBLIC_PROPERTY(TBorderStyle, BorderStyle, bsSingle, BorderStyleChanged())
  // Setting another case converts the text.
  RTL_PROPERTY(TEditCharCase, CharCase, ecNormal, CharCaseChanged())
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  RTL_PUBLISH(MaxLength, .Default(0))
  RTL_PROPERTY(QChar, PasswordChar, QChar(), ApplySettings())
  RTL_PROPERTY(bool, ReadOnly, false, ApplySettings())
  RTL_PUBLIC_PROPERTY(bool, Modified, false, )

  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  String SelText() const;
  void SetSelText(const String& Value);
  // Where the caret stands (an end of the selection, when there is one).
  int CaretPos() const;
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

  RTL_EVENT(TNotifyEvent, OnChange)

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
  // The most characters the widget lets the user type.
  virtual int EditorMaxLength() const { return FMaxLength > 0 ? FMaxLength : 32767; }
  // Gives the widget EditorMaxLength() again.
  void ApplyMaxLength();
  void AdjustHeight();
  // Puts text into the widget without a user edit (into the control while
  // there is no widget).
  void SetNativeText(const String& Text);
  // The selection kept while there is no widget.
  void KeepSelection(int Start, int Length);
  // The line editor (nullptr in multi-line mode or without a widget).
  QLineEdit* Editor() const;
  // Multi-line: a plain-text editor in place of the line editor (the window
  // is made again).
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  // The plain-text editor of multi-line mode (nullptr otherwise).
  QPlainTextEdit* MultiLineEditor() const;

 private:
  void ApplySettings();
  void BorderStyleChanged();
  void CharCaseChanged();

  String FText;  // while there is no widget
  int FSelStart = 0, FSelLength = 0;
  int FMaxLength = 0;
  int FMarginLeft = 0, FMarginRight = 0;
  bool FInChange = false;
  bool FMultiLine = false;
};

class TEdit : public TCustomEdit {
  RTL_CLASS(TEdit, TCustomEdit)
 public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
  RTL_PUBLISH(Text)
};
