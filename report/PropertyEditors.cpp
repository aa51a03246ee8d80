/*
 * Property editors turn the value of a published property into text and back, offer lists of
 * values, open dialogs and draw rows with colour swatches. The base editor holds the edited
 * objects and their property infos as two parallel lists filled by Add: reads come from the first
 * entry, writes go to every entry that is writable. A value list is built by calling the base
 * GetValues, which empties it and sets its sorting, and then passing each name to GetStrProc.
 * Dialogs come from the installed preview factories, so without them the colour and font editors
 * decline to edit. frxRegisterPropertyEditors ties property types to the editor classes.
 */
#include "report/PropertyEditors.h"

#include "platform/rtl/CharsetValues.h"
#include "platform/rtl/ColorValues.h"
#include "platform/rtl/CursorValues.h"
#include "platform/rtl/ShortCut.h"
#include "platform/rtl/SysUtils.h"
#include "report/Component.h"
#include "report/Font.h"
#include "report/Graphics.h"
#include "report/Interfaces.h"
#include "report/PreviewFactory.h"
#include "report/Registries.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

namespace {

// A name's position is its value, so the order must not change: mrCancel is third and stands for
// 2. GetValue indexes this table and SetValue stores the index it finds.
constexpr const char* kModalResultNames[] = {"mrNone",     "mrOk",       "mrCancel", "mrAbort",   "mrRetry",
                                             "mrIgnore",   "mrYes",      "mrNo",     "mrClose",   "mrHelp",
                                             "mrTryAgain", "mrContinue", "mrAll",    "mrNoToAll", "mrYesToAll"};

// The shortcuts a shortcut editor offers, as the class library lists them.
std::vector<TShortCut> CommonShortCuts() {
  // Gives 108 entries in list order: 26 letters with Ctrl, 26 with Ctrl+Alt, 12 function keys
  // under 4 modifier choices (48), Insert and Delete under 3 each (6), and 2 with Backspace.
  std::vector<TShortCut> list;
  for (Word key = 'A'; key <= 'Z'; ++key) list.push_back(TShortCut(scCtrl | key));
  for (Word key = 'A'; key <= 'Z'; ++key) list.push_back(TShortCut(scCtrl | scAlt | key));
  for (const Word shift : {Word(0), scCtrl, scShift, Word(scShift | scCtrl)})
    for (Word key = VK_F1; key < VK_F1 + 12; ++key) list.push_back(TShortCut(shift | key));
  for (const Word key : {VK_INSERT, VK_DELETE})
    for (const Word shift : {Word(0), scShift, scCtrl}) list.push_back(TShortCut(shift | key));
  list.push_back(TShortCut(scAlt | VK_BACK));
  list.push_back(TShortCut(scShift | scAlt | VK_BACK));
  return list;
}

// A nonzero value that has no key text is shown as srNone too, so the row is not left blank.
String ShortCutText(TShortCut Value) {
  const String text = Value == 0 ? String() : ShortCutToText(Value);
  return text.isEmpty() ? QString::fromLatin1(srNone) : text;
}

// Where an editor writes its text: past the swatch room of an owner-drawn
// row, centred in the height.
void DrawEditorText(QPainter* Canvas, const QRect& ARect, int Left, int Down, const String& Text) {
  // Left is taken off the width as well, so the right edge stays within the row; a row narrower
  // than Left gets width 0 rather than a negative one.
  Canvas->drawText(QRect(ARect.left() + Left, ARect.top() + Down, std::max(0, ARect.width() - Left), ARect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, Text);
}

// A date or time as its editor shows it: empty for 0.
String EditorDateText(double Value, String (*Text)(double)) { return Value == 0 ? String() : Text(Value); }

// The square leaves 2 pixels above and below: a row 20 high gets a side of 16. The rectangle is
// made one pixel smaller because a one-pixel outline from drawRect reaches one pixel past its
// size. The brush is reset so that later shapes are not filled, but the pen stays black until the
// caller sets it.
void DrawColorSwatch(QPainter* Canvas, const QRect& ARect, TColor Color) {
  const int side = std::max(0, ARect.height() - 4);
  const QRect swatch(ARect.left() + 2, ARect.top() + 2, side, side);
  Canvas->setPen(Qt::black);
  Canvas->setBrush(frxColor(Color));
  Canvas->drawRect(swatch.adjusted(0, 0, -1, -1));
  Canvas->setBrush(Qt::NoBrush);
}

}  // namespace

// ---- the base editor -----------------------------------------------------------------

TfrxPropertyEditor::TfrxPropertyEditor(TComponent* Designer)
    : FDesigner(dynamic_cast<TfrxCustomDesigner*>(Designer)), FValues(std::make_unique<TStringList>()) {}

TfrxPropertyEditor::~TfrxPropertyEditor() = default;

// Steps to the next value in the list and wraps round: with A, B, C, a current C goes to A. A
// value not in the list (IndexOf below 0) also goes to the first. False means there was nothing to
// choose from. Since the step goes through SetValue, all edited objects take the new value, not
// just the one that was read.
bool TfrxPropertyEditor::Edit() {
  GetValues();
  if (FValues->Count() == 0) return false;
  const int at = FValues->IndexOf(GetValue());
  SetValue(FValues->Get(at < 0 || at == FValues->Count() - 1 ? 0 : at + 1));
  return true;
}

TfrxPropertyAttributes TfrxPropertyEditor::GetAttributes() { return {paMultiSelect}; }

String TfrxPropertyEditor::GetName() {
  PPropInfo p = GetPropInfo();
  return p ? p->Name : String();
}

int TfrxPropertyEditor::GetExtraLBSize() { return FItemHeight + 2; }

// Shown for an editor that does not supply its own text.
String TfrxPropertyEditor::GetValue() { return QStringLiteral("(Unknown)"); }

// Editors that fill the list call this first, otherwise the names of the previous call would stay
// and be doubled. Sorting is switched off for the clearing and then set from the editor's own
// attributes, before the first name is added.
void TfrxPropertyEditor::GetValues() {
  FValues->SetSorted(false);
  FValues->Clear();
  FValues->SetSorted(GetAttributes().Contains(paSortList));
}

// Ignores the text, so an editor that accepts typed values has to override this.
void TfrxPropertyEditor::SetValue(const String&) {}

// Fills the row with whatever brush the canvas already has, so the caller chooses the background
// beforehand. An index outside the list draws an empty text. The text starts FItemHeight + 4
// pixels in, which leaves room for a swatch as high as the row.
void TfrxPropertyEditor::OnDrawLBItem(QPainter* Canvas, int Index, const QRect& ARect) {
  Canvas->fillRect(ARect, Canvas->brush());
  DrawEditorText(Canvas, ARect, FItemHeight + 4, 1,
                 Index >= 0 && Index < FValues->Count() ? FValues->Get(Index) : String());
  Canvas->setPen(Qt::gray);
}

void TfrxPropertyEditor::OnDrawItem(QPainter* Canvas, const QRect& ARect) {
  DrawEditorText(Canvas, ARect, FItemHeight - 2, 0, GetValue());
  Canvas->setPen(Qt::gray);
}

// The two lists are matched by index and must grow together. Each object brings its own property
// info, as the selected objects may be of different classes. The object added first is the one
// whose value the editor shows.
void TfrxPropertyEditor::Add(TPersistent* Component, PPropInfo PropInfo) {
  FCompList.push_back(Component);
  FPropList.push_back(PropInfo);
}

TPersistent* TfrxPropertyEditor::GetComponent() const { return FCompList.empty() ? nullptr : FCompList.front(); }

TfrxComponent* TfrxPropertyEditor::GetfrComponent() const { return dynamic_cast<TfrxComponent*>(GetComponent()); }

PPropInfo TfrxPropertyEditor::GetPropInfo() const { return FPropList.empty() ? nullptr : FPropList.front(); }

// Like the float and string readers below, answers with an empty value when no object was added,
// so an editor can be asked for its text before Add.
Int64 TfrxPropertyEditor::GetOrdValue() const { return GetComponent() ? GetOrdProp(GetComponent(), GetPropInfo()) : 0; }

double TfrxPropertyEditor::GetFloatValue() const {
  return GetComponent() ? GetFloatProp(GetComponent(), GetPropInfo()) : 0;
}

String TfrxPropertyEditor::GetStrValue() const {
  return GetComponent() ? GetStrProp(GetComponent(), GetPropInfo()) : String();
}

// Writes through each object's own property info and passes over those that cannot be written, so
// one read-only property does not stop the others. The float and string writers below work the
// same way.
void TfrxPropertyEditor::SetOrdValue(Int64 Value) {
  for (size_t i = 0; i < FCompList.size(); ++i)
    if (FPropList[i]->IsWritable()) SetOrdProp(FCompList[i], FPropList[i], Value);
}

void TfrxPropertyEditor::SetFloatValue(double Value) {
  for (size_t i = 0; i < FCompList.size(); ++i)
    if (FPropList[i]->IsWritable()) SetFloatProp(FCompList[i], FPropList[i], Value);
}

void TfrxPropertyEditor::SetStrValue(const String& Value) {
  for (size_t i = 0; i < FCompList.size(); ++i)
    if (FPropList[i]->IsWritable()) SetStrProp(FCompList[i], FPropList[i], Value);
}

// Receives the names one at a time from the enumerating functions, which take it wrapped in a
// lambda.
void TfrxPropertyEditor::GetStrProc(const String& S) { FValues->Add(S); }

// ---- numbers, texts and objects -------------------------------------------------------

String TfrxIntegerProperty::GetValue() { return IntToStr(GetOrdValue()); }

// The text is converted once, before the first object is written.
void TfrxIntegerProperty::SetValue(const String& Value) { SetOrdValue(StrToInt(Value)); }

String TfrxStringProperty::GetValue() { return GetStrValue(); }

void TfrxStringProperty::SetValue(const String& Value) { SetStrValue(Value); }

TfrxPropertyAttributes TfrxClassProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly}; }

// Shows the type's name in parentheses, as in (TfrxFont), instead of a value; sub-properties carry
// the real values.
String TfrxClassProperty::GetValue() {
  PPropInfo p = GetPropInfo();
  return QLatin1Char('(') + (p ? p->PropType->Name : String()) + QLatin1Char(')');
}

// Leaves out the base's paMultiSelect, since a write reaches every edited object and would give
// them all the same name.
TfrxPropertyAttributes TfrxNameProperty::GetAttributes() { return {}; }

// ---- colours ----------------------------------------------------------------------------

bool TfrxColorProperty::Edit() {
  // Replaces the base's stepping through the list with the colour dialog. The colour is passed by
  // reference, as both the starting choice and the answer, and is written only once the user
  // confirms.
  const auto& dialog = frxPreviewFactories().ColorDialog;
  if (!dialog) return false;
  TColor color = TColor(GetOrdValue());
  if (!dialog(color)) return false;
  SetOrdValue(color);
  return true;
}

TfrxPropertyAttributes TfrxColorProperty::GetAttributes() { return {paValueList, paMultiSelect, paOwnerDraw}; }

String TfrxColorProperty::GetValue() { return ColorToString(TColor(GetOrdValue())); }

void TfrxColorProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  GetColorValues([this](const String& S) { GetStrProc(S); });
}

void TfrxColorProperty::SetValue(const String& Value) {
  TColor color = 0;
  // A colour name is tried first and anything else is read as a number, so the text 255 stores
  // 255. This accepts both forms of text a colour may be written in.
  SetOrdValue(IdentToColor(Value, color) ? color : StrToInt(Value));
}

void TfrxColorProperty::OnDrawLBItem(QPainter* Canvas, int Index, const QRect& ARect) {
  TfrxPropertyEditor::OnDrawLBItem(Canvas, Index, ARect);
  TColor color = 0;
  // The swatch is drawn after the base has filled the row, or the fill would cover it. An entry
  // that is not a known colour name keeps its text without a swatch.
  if (Index >= 0 && Index < Values()->Count() && IdentToColor(Values()->Get(Index), color))
    DrawColorSwatch(Canvas, ARect, color);
  Canvas->setPen(Qt::gray);
}

void TfrxColorProperty::OnDrawItem(QPainter* Canvas, const QRect& ARect) {
  TfrxPropertyEditor::OnDrawItem(Canvas, ARect);
  // Takes the colour from the property itself and not from its text, so a colour without a name
  // has a swatch too.
  DrawColorSwatch(Canvas, ARect, TColor(GetOrdValue()));
  // The swatch left the pen black; this restores the grey that the base drawing ends with.
  Canvas->setPen(Qt::gray);
}

// ---- fonts ------------------------------------------------------------------------------

bool TfrxFontProperty::Edit() {
  const auto& dialog = frxPreviewFactories().FontDialog;
  // Gives null when there is no object or the property holds something other than a TfrxFont, and
  // the edit is then declined.
  auto* font = dynamic_cast<TfrxFont*>(GetComponent() ? GetObjectProp(GetComponent(), GetPropInfo()) : nullptr);
  if (!dialog || !font) return false;
  // The dialog works on a copy, so cancelling leaves the object's font untouched.
  TfrxFont chosen;
  chosen.Assign(font);
  if (!dialog(&chosen)) return false;
  // Every edited object takes a copy of the chosen font.
  for (int i = 0; i < Count(); ++i)
    if (PropInfos(i)->IsWritable()) SetObjectProp(Components(i), PropInfos(i), &chosen);
  return true;
}

TfrxPropertyAttributes TfrxFontProperty::GetAttributes() {
  return {paMultiSelect, paDialog, paSubProperties, paReadOnly};
}

TfrxPropertyAttributes TfrxFontNameProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

void TfrxFontNameProperty::GetValues() {
  // Clears the list even when no families follow: in a program without a QGuiApplication it simply
  // stays empty.
  TfrxPropertyEditor::GetValues();
  // The font families are the window system's: none without a display.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    for (const QString& family : QFontDatabase::families()) GetStrProc(family);
}

TfrxPropertyAttributes TfrxFontCharsetProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

String TfrxFontCharsetProperty::GetValue() {
  String ident;
  // A charset without a name is shown as its number, which SetValue reads back through StrToInt.
  return CharsetToIdent(int(GetOrdValue()), ident) ? ident : QString::number(GetOrdValue());
}

void TfrxFontCharsetProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  GetCharsetValues([this](const String& S) { GetStrProc(S); });
}

// Accepts what GetValue shows, a charset name or a plain number, trying the name first.
void TfrxFontCharsetProperty::SetValue(const String& Value) {
  int charset = 0;
  SetOrdValue(IdentToCharset(Value, charset) ? charset : StrToInt(Value));
}

// ---- modal results, shortcuts and cursors ---------------------------------------------------

TfrxPropertyAttributes TfrxModalResultProperty::GetAttributes() { return {paValueList, paMultiSelect}; }

String TfrxModalResultProperty::GetValue() {
  const Int64 value = GetOrdValue();
  // The 15 names cover 0 to 14; 15 or a negative value is shown as a number. The range check comes
  // before the table is indexed.
  return value >= 0 && value < Int64(std::size(kModalResultNames)) ? QString::fromLatin1(kModalResultNames[value])
                                                                   : QString::number(value);
}

void TfrxModalResultProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  for (const char* name : kModalResultNames) GetStrProc(QString::fromLatin1(name));
}

void TfrxModalResultProperty::SetValue(const String& Value) {
  // An empty text counts as 0: it matches no name below, reaches StrToInt and stores the value of
  // mrNone.
  const String text = Value.isEmpty() ? QStringLiteral("0") : Value;
  // Letter case does not matter, so MROK finds mrOk and stores 1. A text that matches no name is
  // taken as a number after the loop.
  for (size_t i = 0; i < std::size(kModalResultNames); ++i)
    if (text.compare(QLatin1StringView(kModalResultNames[i]), Qt::CaseInsensitive) == 0) {
      SetOrdValue(Int64(i));
      return;
    }
  SetOrdValue(StrToInt(text));
}

TfrxPropertyAttributes TfrxShortCutProperty::GetAttributes() { return {paValueList, paMultiSelect}; }

String TfrxShortCutProperty::GetValue() { return ShortCutText(TShortCut(GetOrdValue())); }

// Puts the text for no shortcut first, so the user can clear one from the list. The list is not
// sorted, which keeps the grouping made by CommonShortCuts.
void TfrxShortCutProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  GetStrProc(QString::fromLatin1(srNone));
  for (const TShortCut s : CommonShortCuts()) GetStrProc(ShortCutToText(s));
}

void TfrxShortCutProperty::SetValue(const String& Value) {
  // The counterpart of ShortCutText: the text shown for no shortcut, or an empty one, becomes 0
  // and is not parsed as a key.
  SetOrdValue(Value.isEmpty() || Value == QLatin1StringView(srNone) ? 0 : TextToShortCut(Value));
}

TfrxPropertyAttributes TfrxCursorProperty::GetAttributes() { return {paValueList, paSortList, paMultiSelect}; }

String TfrxCursorProperty::GetValue() { return CursorToString(TCursor(GetOrdValue())); }

// The names come in the order the enumeration gives them; paSortList makes the base turn on
// sorting before they are added.
void TfrxCursorProperty::GetValues() {
  TfrxPropertyEditor::GetValues();
  GetCursorValues([this](const String& S) { GetStrProc(S); });
}

void TfrxCursorProperty::SetValue(const String& Value) { SetOrdValue(StringToCursor(Value)); }

// ---- dates and times --------------------------------------------------------------------

String TfrxDateTimeProperty::GetValue() {
  // A value of 0 means no date and shows as an empty text, not as the day that number would stand
  // for. The date and time editors below follow the same rule.
  return EditorDateText(GetFloatValue(), [](double V) { return DateTimeToStr(V); });
}

// An empty text is stored as 0 without being parsed, which matches how GetValue shows 0, so
// clearing the field removes the date.
void TfrxDateTimeProperty::SetValue(const String& Value) { SetFloatValue(Value.isEmpty() ? 0 : StrToDateTime(Value)); }

String TfrxDateProperty::GetValue() {
  return EditorDateText(GetFloatValue(), [](double V) { return DateToStr(V); });
}

void TfrxDateProperty::SetValue(const String& Value) { SetFloatValue(Value.isEmpty() ? 0 : StrToDate(Value)); }

String TfrxTimeProperty::GetValue() {
  return EditorDateText(GetFloatValue(), [](double V) { return TimeToStr(V); });
}

void TfrxTimeProperty::SetValue(const String& Value) { SetFloatValue(Value.isEmpty() ? 0 : StrToTime(Value)); }

// ---- registration ---------------------------------------------------------------------------

PTypeInfo frxColorTypeInfo() { return NamedTypeInfo(TypeInfoInteger(), QStringLiteral("TColor")); }
// These infos give a plain integer, string or double a type name of its own. The name tells a
// cursor from a shortcut, though both are stored as integers, so each can be registered with its
// own editor.
PTypeInfo frxCursorTypeInfo() { return NamedTypeInfo(TypeInfoInteger(), QStringLiteral("TCursor")); }
PTypeInfo frxModalResultTypeInfo() { return NamedTypeInfo(TypeInfoInteger(), QStringLiteral("TModalResult")); }
PTypeInfo frxShortCutTypeInfo() { return NamedTypeInfo(TypeInfoInteger(), QStringLiteral("TShortCut")); }
PTypeInfo frxComponentNameTypeInfo() { return NamedTypeInfo(TypeInfoString(), QStringLiteral("TComponentName")); }
PTypeInfo frxDateTypeInfo() { return NamedTypeInfo(TypeInfoDouble(), QStringLiteral("TDate")); }
PTypeInfo frxTimeTypeInfo() { return NamedTypeInfo(TypeInfoDouble(), QStringLiteral("TTime")); }

// Safe to call repeatedly: the static's initializer runs the lambda once, and later calls find it
// done. The returned true exists only to initialize that static.
void frxRegisterPropertyEditors() {
  static const bool done = [] {
    TfrxPropertyEditorCollection* editors = frxPropertyEditors();
    const TClass font = TfrxFont::StaticClass();
    editors->Register(frxComponentNameTypeInfo(), nullptr, QStringLiteral("Name"), TfrxNameProperty::StaticClass());
    editors->Register(frxColorTypeInfo(), nullptr, String(), TfrxColorProperty::StaticClass());
    editors->Register(RtlClassTypeInfo(font), nullptr, String(), TfrxFontProperty::StaticClass());
    // A font's Name and Charset have the plain string and integer types, so the class and the
    // property name are given as well; otherwise the registration would not be confined to these
    // two properties.
    editors->Register(TypeInfoString(), font, QStringLiteral("Name"), TfrxFontNameProperty::StaticClass());
    editors->Register(TypeInfoInteger(), font, QStringLiteral("Charset"), TfrxFontCharsetProperty::StaticClass());
    editors->Register(frxModalResultTypeInfo(), nullptr, String(), TfrxModalResultProperty::StaticClass());
    editors->Register(frxShortCutTypeInfo(), nullptr, String(), TfrxShortCutProperty::StaticClass());
    editors->Register(frxCursorTypeInfo(), nullptr, String(), TfrxCursorProperty::StaticClass());
    editors->Register(TypeInfoDateTime(), nullptr, String(), TfrxDateTimeProperty::StaticClass());
    editors->Register(frxDateTypeInfo(), nullptr, String(), TfrxDateProperty::StaticClass());
    editors->Register(frxTimeTypeInfo(), nullptr, String(), TfrxTimeProperty::StaticClass());
    return true;
  }();
  (void)done;
}

RTL_CLASS_IMPL(TfrxPropertyEditor)
RTL_CLASS_IMPL(TfrxIntegerProperty)
RTL_CLASS_IMPL(TfrxStringProperty)
RTL_CLASS_IMPL(TfrxClassProperty)
RTL_CLASS_IMPL(TfrxNameProperty)
RTL_CLASS_IMPL(TfrxColorProperty)
RTL_CLASS_IMPL(TfrxFontProperty)
RTL_CLASS_IMPL(TfrxFontNameProperty)
RTL_CLASS_IMPL(TfrxFontCharsetProperty)
RTL_CLASS_IMPL(TfrxModalResultProperty)
RTL_CLASS_IMPL(TfrxShortCutProperty)
RTL_CLASS_IMPL(TfrxCursorProperty)
RTL_CLASS_IMPL(TfrxDateTimeProperty)
RTL_CLASS_IMPL(TfrxDateProperty)
RTL_CLASS_IMPL(TfrxTimeProperty)
