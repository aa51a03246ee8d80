#pragma once
// TCustomDBMemoEh: the edit box made multi-line for memo and long text
// fields: it wraps words, takes Enter (WantReturns), may show scroll bars,
// and offers its text line by line through Lines, which works on the edit
// window itself. Reading and writing the field, buttons, label and recent
// entries are the edit box's.
//
//   auto* defect = new TDBMemoEh(Form);
//   defect->SetDataSource(OrdersSource);
//   defect->SetDataField("defect");
//   defect->Lines()->Add("Не включается");     // written to the field at once
//
// A change through Lines puts the dataset into edit state and writes the
// text right after; typing is written when the edit box writes (on leaving,
// before a post).

#include "dbcontrols/DBEditEh.h"
#include "platform/rtl/OwnedPtr.h"
#include "platform/ui/std/Memo.h"

class TCustomDBMemoEh;

// The lines of a memo, working on its edit window: a text ending with a line
// break has no empty last line here.
class TDBMemoStringsEh : public TStrings {
  RTL_CLASS(TDBMemoStringsEh, TStrings)
 public:
  explicit TDBMemoStringsEh(TCustomDBMemoEh* AMemo) : FMemo(AMemo) {}

  int Count() const override;
  // The line's text (at most its first 4096 characters).
  String Get(int Index) const override;
  // Nothing for a line past the end.
  void Put(int Index, const String& S) override;
  // At the start of line Index; past the last line, after a non-empty last
  // line (nothing otherwise).
  void Insert(int Index, const String& S) override;
  // The line and its break (the last line leaves the break before it).
  void Delete(int Index) override;
  void Clear() override;
  String Text() const override;
  // Line breaks become CR LF; an equal text changes nothing.
  void SetText(const String& Value) override;
  TCustomDBMemoEh* Memo() const { return FMemo; }

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  // The edit window's lines: a final line break gives an empty last line.
  QStringList WindowLines() const;
  // Position in the text of the start of window line Index.
  int LineStart(int Index) const;
  // Replaces the characters [Start, Start + Length) of the text.
  void Replace(int Start, int Length, const String& S);

  TCustomDBMemoEh* FMemo;
};

class TCustomDBMemoEh : public TCustomDBEditEh {
  RTL_CLASS(TCustomDBMemoEh, TCustomDBEditEh)
 public:
  explicit TCustomDBMemoEh(TComponent* AOwner);

  TStrings* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  void SetWordWrap(bool Value) override;
  // X: the character in the line, Y: the line.
  virtual TPoint GetCaretPos() const;
  virtual void SetCaretPos(TPoint Value);
  // Stored only for a memo without data.
  bool IsLinesStored() const { return DataIndepended(); }

  // Before a change through Lines: a bound memo puts its dataset into edit
  // state. After it: the text is written (the field's text shows again when
  // that fails).
  void SetEditMode();
  void PutToFieldAfterChange();
  // A whole text put through Lines (line breaks already CR LF): in edit
  // mode, into the edit window and then to the field. Raises
  // EInvalidOperation when the text is longer than the memo takes.
  void SetLinesText(const String& AText);

 protected:
  void NativeCreated() override;
  UINT DialogCode() const override;
  void KeyPress(QChar& Key) override;

 private:
  void ApplyEditorSettings();

  TOwnedPtr<TDBMemoStringsEh> FLines;
  TScrollStyle FScrollBars = ssNone;
};

class TDBMemoEh : public TCustomDBMemoEh {
  RTL_CLASS(TDBMemoEh, TCustomDBMemoEh)
 public:
  explicit TDBMemoEh(TComponent* AOwner) : TCustomDBMemoEh(AOwner) {}

  RTL_PUBLISH(Alignment, .Stored(&TDBMemoEh::IsAlignmentStored))
  RTL_PUBLISH(AlwaysShowBorder, .Default(false))
  RTL_PUBLISH(DataField)
  RTL_PUBLISH(DataSource)
  RTL_PUBLISH(DynProps)
  RTL_PUBLISH(EditButtons)
  RTL_PUBLISH(EmptyDataInfo)
  RTL_PUBLISH(Flat, .Default(false))
  RTL_PUBLISH(HighlightRequired, .Default(false))
  RTL_PUBLISH(Lines, .Stored(&TDBMemoEh::IsLinesStored))
  RTL_PUBLISH(MRUList)
  RTL_PUBLISH(ReadOnly, .Default(false))
  RTL_PUBLISH(ScrollBars, .Default(ssNone))
  RTL_PUBLISH(WantReturns, .Default(true))
  RTL_PUBLISH(WantTabs, .Default(false))
  RTL_PUBLISH(WordWrap, .Default(true))
  RTL_PUBLISH(ControlLabelLocation)

  bool IsAlignmentStored() const { return AssignedValues().Contains(evAlignmentEh); }
};
