#pragma once
// TCustomRichEdit and TRichEdit: a memo (Memo.h) of formatted text over
// QTextEdit, reading and writing RTF (Rtf.h). TTextAttributes is the
// character format of the selection (or of what is typed next),
// TParaAttributes its paragraph format.
//
// Lines load and save RTF unless PlainText; loading forgets Modified, which
// here is the document's own modified state. Print goes to the default
// printer.

#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/Memo.h"

class QTextEdit;

RTL_DECLARE_EXCEPTION(EPrinterError, Exception)

enum TNumberingStyle { nsNone, nsBullet };

class TCustomRichEdit;

// The character format of the selection (or of what is typed next). Assign
// takes another one's format or a font's.
class TTextAttributes : public TPersistent {
  RTL_CLASS(TTextAttributes, TPersistent)
 public:
  explicit TTextAttributes(TCustomRichEdit* Owner) : FOwner(Owner) {}
  String Name() const;
  void SetName(const String& Value);
  RTL_PUBLISH(Name)
  int Size() const;
  void SetSize(int Value);
  RTL_PUBLISH(Size)
  // Pixels at 96 dpi, negative as the font's Height.
  int Height() const;
  void SetHeight(int Value);
  TFontStyles Style() const;
  void SetStyle(TFontStyles Value);
  TColor Color() const;
  void SetColor(TColor Value);
  RTL_PUBLISH(Color)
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

class TCustomRichEdit : public TCustomMemo {
  RTL_CLASS(TCustomRichEdit, TCustomMemo)
 public:
  explicit TCustomRichEdit(TComponent* AOwner);
  ~TCustomRichEdit() override;

  // Lines load and save RTF unless PlainText.
  RTL_PROPERTY(bool, PlainText, false, )
  RTL_REPUBLISH(ScrollBars, .Default(ssBoth))
  bool Modified() const override;
  void SetModified(bool Value) override;
  TTextAttributes* SelAttributes() const { return FSelAttributes.get(); }
  TTextAttributes* DefAttributes() const { return FSelAttributes.get(); }
  TParaAttributes* Paragraph() const { return FParagraph.get(); }
  // The whole content as RTF, and back (plain text when Data is no RTF).
  QByteArray RtfText() const;
  void SetRtfText(const QByteArray& Data);
  // Prints the content on the default printer with Caption as the job's
  // title; raises EPrinterError when the system has no printer.
  void Print(const String& Caption);
  // Called before the selection's character format (or, with Paragraph,
  // its paragraph format) changes through the attributes; a descendant may
  // prepare for the change.
  virtual void FormatChanging(bool Paragraph) {}

  RTL_EVENT(TNotifyEvent, OnSelectionChange)

 protected:
  QWidget* CreateEditor(QWidget* Parent) override;
  bool ScrollBarsAlwaysShown() const override { return false; }
  void SelectionChange() override;
  void NativeCreated() override;

 private:
  QTextEdit* Editor() const;

  TOwnedPtr<TTextAttributes> FSelAttributes;
  TOwnedPtr<TParaAttributes> FParagraph;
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
