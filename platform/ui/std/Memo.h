#pragma once
// TCustomMemo and TMemo: the multi-line edit. Its text lives in a
// QTextDocument of its own, which a Qt text editor shows once the widget
// exists; Lines reads and writes the document's paragraphs live.
//
// The memo is also the base of the rich edit (RichEdit.h), which shows the
// same kind of document in a rich-text editor. The two share the document and
// its lines, the selection (a cursor on the document, kept while there is no
// widget), the keys the editor wants (WantReturns, WantTabs), ReadOnly,
// ScrollBars, WordWrap, the clipboard and undo calls and the change
// notification.

#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/NativeControl.h"

#include <memory>

class QTextCursor;
class QTextDocument;

// ssHorizontal is also a shift state: write TScrollStyle::ssHorizontal.
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
constexpr TScrollStyle ssNone = TScrollStyle::ssNone;
constexpr TScrollStyle ssVertical = TScrollStyle::ssVertical;
constexpr TScrollStyle ssBoth = TScrollStyle::ssBoth;
RTL_ENUM_INFO(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

class TCustomMemo : public TNativeControl {
  RTL_CLASS(TCustomMemo, TNativeControl)
 public:
  explicit TCustomMemo(TComponent* AOwner) : TCustomMemo(AOwner, false) {}
  ~TCustomMemo() override;

  String GetText() const override;
  // The lines, live: changes show in the control and typing shows in them.
  RTL_OWNED_PROPERTY(TStrings, Lines, )
  RTL_PUBLIC_PROPERTY(TBorderStyle, BorderStyle, bsSingle, ApplySettings())
  RTL_PROPERTY(bool, HideSelection, true, )
  // Typing stops at MaxLength characters (0: no limit).
  RTL_PROPERTY(int, MaxLength, 0, )
  RTL_PROPERTY(bool, ReadOnly, false, ApplySettings())
  RTL_PROPERTY(TScrollStyle, ScrollBars, ssNone, ApplySettings())
  RTL_PROPERTY(bool, WantReturns, true, )
  RTL_PROPERTY(bool, WantTabs, false, )
  RTL_PROPERTY(bool, WordWrap, true, ApplySettings())
  // Whether the user changed the text since it was last set.
  virtual bool Modified() const { return FModified; }
  virtual void SetModified(bool Value) { FModified = Value; }

  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  // The selected text, lines separated by CR LF.
  String SelText() const;
  void SelectAll();
  void Clear();
  void Undo();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  // The caret's line and column (0-based).
  TPoint CaretPos() const;
  // The line of a character position, and the first character of a line
  // (-1 past the last line).
  int LineFromChar(int CharIndex) const;
  int LineIndex(int Line) const;

  // The document behind the lines.
  QTextDocument* Document() const { return FDocument.get(); }
  // The selection as a cursor on the document (the rich edit's formatting
  // calls work on it).
  QTextCursor* TextCursor() const { return FTextCursor.get(); }

  RTL_EVENT(TNotifyEvent, OnChange)

 protected:
  // RichText: the document lays out rich text for the rich edit's editor.
  TCustomMemo(TComponent* AOwner, bool RichText);
  // Puts other lines (of the same document) in place of the memo's own.
  void ReplaceLines(std::unique_ptr<TStrings> Value);
  // The Qt editor: a QPlainTextEdit here, a QTextEdit for the rich edit.
  virtual QWidget* CreateEditor(QWidget* Parent);
  // Whether the scroll bars ScrollBars asks for show even while the text fits
  // (a memo's do, a rich edit's come as needed).
  virtual bool ScrollBarsAlwaysShown() const { return true; }
  // The selection changed (by the user or by code).
  virtual void SelectionChange() {}
  QWidget* CreateNative(QWidget* Parent) override;
  void NativeCreated() override;
  void NativeDestroying() override;
  void SetTextValue(const String& Value) override;
  UINT DialogCode() const override;
  // The edit-control messages: undo, the clipboard, EM_LINEFROMCHAR and
  // EM_LINEINDEX (WParam -1: the caret's line).
  void WndProc(TMessage& Message) override;
  void KeyPress(QChar& Key) override;
  virtual void Change();
  // May the user change the text now? (The data-aware memo asks its link.)
  virtual bool EditCanModify() { return !FReadOnly; }
  // Shows the cursor's selection in the editor.
  void ShowTextCursor();

 private:
  void ApplySettings();

  TOwnedPtr<QTextDocument> FDocument;
  TOwnedPtr<QTextCursor> FTextCursor;
  bool FModified = false;
  bool FInChange = false;
};

class TMemo : public TCustomMemo {
  RTL_CLASS(TMemo, TCustomMemo)
 public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};
