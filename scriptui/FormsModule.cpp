/*
 * Makes controls, forms and the application object usable from a script, together with the
 * constants and enumerations they need. The constructor registers everything, ancestors before
 * descendants, and wires the members to three callbacks that lead to CallMethod, GetProp and
 * SetProp. Each of those finds out by dynamic_cast what the instance really is and then compares
 * the upper-case member name, trying special classes before general ones. A name that a special
 * class does not handle falls through to the more general tests. The callbacks point back at the
 * module, so it has to outlive their use by the script.
 */
#include "scriptui/FormsModule.h"

#include "script/ClassBindings.h"
#include "script/ClassesModule.h"
#include "scriptui/UIEventAdapters.h"

#include "platform/ui/Forms.h"
#include "platform/ui/std/ComboBox.h"
#include "platform/ui/std/ScrollBox.h"
#include "platform/ui/std/StdCtrls.h"

namespace {

// Guards the three dispatchers below against a null instance. Without it a null would fail every
// dynamic_cast, and the call would quietly end as 0 or as an ignored assignment instead of a cast
// error.
template <typename T>
T* Self(TObject* Instance) {
  if (!Instance) VariantErrors::CastError(varNull, varInteger);
  return As<T>(Instance);
}

}  // namespace

FormsModule::TFunctions::TFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  // The adapters first: the classes' published events become members when
  // the classes are added.
  fsRegisterUIEventTypes();
  // The three callbacks are shared by all the members registered below. They carry no member of
  // their own, so the class tests and name comparisons in the dispatchers must cover each member
  // that is added here.
  const TfsCallMethodNewEvent onCall = [this](TObject* i, TClass c, const String& m, TfsMethodHelper* h) {
    return CallMethod(i, c, m, h);
  };
  const TfsGetValueEvent onGet = [this](TObject* i, TClass c, const String& p) { return GetProp(i, c, p); };
  const TfsSetValueEvent onSet = [this](TObject* i, TClass c, const String& p, const Variant& v) {
    SetProp(i, c, p, v);
  };

  const String integer = QStringLiteral("Integer");
  // Names with fixed numbers, registered as Integer constants rather than as enumerations, because
  // the values have gaps and negative numbers: mrYesToAll is 14 although only ten names stand
  // before it, and the cursors run below zero.
  static const struct {
    const char* Name;
    int Value;
  } consts[] = {{"mrNone", 0},
                {"mrOk", 1},
                {"mrCancel", 2},
                {"mrAbort", 3},
                {"mrRetry", 4},
                {"mrIgnore", 5},
                {"mrYes", 6},
                {"mrNo", 7},
                {"mrAll", 12},
                {"mrNoToAll", 13},
                {"mrYesToAll", 14},
                // Cursors.
                {"crDefault", 0},
                {"crNone", -1},
                {"crArrow", -2},
                {"crCross", -3},
                {"crIBeam", -4},
                {"crSize", -22},
                {"crSizeNESW", -6},
                {"crSizeNS", -7},
                {"crSizeNWSE", -8},
                {"crSizeWE", -9},
                {"crUpArrow", -10},
                {"crHourGlass", -11},
                {"crDrag", -12},
                {"crNoDrop", -13},
                {"crHSplit", -14},
                {"crVSplit", -15},
                {"crMultiDrag", -16},
                {"crSQLWait", -17},
                {"crNo", -18},
                {"crAppStart", -19},
                {"crHelp", -20},
                {"crHandPoint", -21},
                {"crSizeAll", -22},
                // Border styles.
                {"bsNone", 0},
                {"bsSingle", 1},
                {"bsSizeable", 2},
                {"bsDialog", 3},
                {"bsToolWindow", 4},
                {"bsSizeToolWin", 5},
                // Virtual keys.
                {"VK_RBUTTON", 2},
                {"VK_CANCEL", 3},
                {"VK_MBUTTON", 4},
                {"VK_BACK", 8},
                {"VK_TAB", 9},
                {"VK_RETURN", 13},
                {"VK_SHIFT", 16},
                {"VK_CONTROL", 17},
                {"VK_MENU", 18},
                {"VK_PAUSE", 19},
                {"VK_CAPITAL", 20},
                {"VK_ESCAPE", 27},
                {"VK_SPACE", 32},
                {"VK_PRIOR", 33},
                {"VK_NEXT", 34},
                {"VK_END", 35},
                {"VK_HOME", 36},
                {"VK_LEFT", 37},
                {"VK_UP", 38},
                {"VK_RIGHT", 39},
                {"VK_DOWN", 40},
                {"VK_INSERT", 45},
                {"VK_DELETE", 46},
                {"VK_HELP", 47},
                {"VK_LWIN", 91},
                {"VK_RWIN", 92},
                {"VK_APPS", 93},
                {"VK_NUMPAD0", 96},
                {"VK_NUMPAD1", 97},
                {"VK_NUMPAD2", 98},
                {"VK_NUMPAD3", 99},
                {"VK_NUMPAD4", 100},
                {"VK_NUMPAD5", 101},
                {"VK_NUMPAD6", 102},
                {"VK_NUMPAD7", 103},
                {"VK_NUMPAD8", 104},
                {"VK_NUMPAD9", 105},
                {"VK_MULTIPLY", 106},
                {"VK_ADD", 107},
                {"VK_SEPARATOR", 108},
                {"VK_SUBTRACT", 109},
                {"VK_DECIMAL", 110},
                {"VK_DIVIDE", 111},
                {"VK_F1", 112},
                {"VK_F2", 113},
                {"VK_F3", 114},
                {"VK_F4", 115},
                {"VK_F5", 116},
                {"VK_F6", 117},
                {"VK_F7", 118},
                {"VK_F8", 119},
                {"VK_F9", 120},
                {"VK_F10", 121},
                {"VK_F11", 122},
                {"VK_F12", 123},
                {"VK_NUMLOCK", 144},
                {"VK_SCROLL", 145},
                // Alignment.
                {"taLeftJustify", 0},
                {"taRightJustify", 1},
                {"taCenter", 2}};
  for (const auto& c : consts) s->AddConst(QString::fromLatin1(c.Name), integer, Variant(c.Value));
  // These types are plain integers to the script, so the Integer constants above can be assigned
  // to them directly; a TAlignment variable set to taCenter holds 2.
  for (const char* t : {"TFormBorderStyle", "TBorderStyle", "TAlignment", "TLeftRight"})
    s->AddType(QString::fromLatin1(t), fvtInt);

  static const struct {
    const char* Type;
    const char* Names;
    bool IsSet;
  } enums[] = {{"TShiftState", "ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble", true},
               {"TAlign", "alNone, alTop, alBottom, alLeft, alRight, alClient", false},
               {"TMouseButton", "mbLeft, mbRight, mbMiddle", false},
               {"TAnchors", "akLeft, akTop, akRight, akBottom", true},
               {"TBevelCut", "bvNone, bvLowered, bvRaised, bvSpace", false},
               {"TTextLayout", "tlTop, tlCenter, tlBottom", false},
               {"TEditCharCase", "ecNormal, ecUpperCase, ecLowerCase", false},
               {"TScrollStyle", "ssNone, ssHorizontal, ssVertical, ssBoth", false},
               {"TComboBoxStyle", "csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable", false},
               {"TCheckBoxState", "cbUnchecked, cbChecked, cbGrayed", false},
               {"TListBoxStyle", "lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable", false},
               {"TWindowState", "wsNormal, wsMinimized, wsMaximized", false},
               {"TFormStyle", "fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop", false},
               {"TBorderIcons", "biSystemMenu, biMinimize, biMaximize, biHelp", true},
               {"TPosition",
                "poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter", false},
               {"TCloseAction", "caNone, caHide, caFree, caMinimize", false}};
  // Rows marked IsSet become set types, whose values combine several names, such as akLeft with
  // akTop; the others take one name at a time.
  for (const auto& e : enums) {
    if (e.IsSet)
      s->AddEnumSet(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
    else
      s->AddEnum(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
  }

  // AddClass gives back the class entry to which members are added; when it gives null, the
  // members are skipped.
  if (TfsClassVariable* c = s->AddClass(TControl::StaticClass(), QStringLiteral("TComponent"))) {
    // Reading Parent goes to GetProp and assigning it goes to SetProp; both look for the name in
    // capitals, PARENT.
    c->AddProperty(QStringLiteral("Parent"), QStringLiteral("TWinControl"), onGet, onSet);
    c->AddMethod(QStringLiteral("procedure Hide"), onCall);
    c->AddMethod(QStringLiteral("procedure Show"), onCall);
    c->AddMethod(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer)"), onCall);
  }
  // SetFocus is declared here and not on TControl, so labels and other graphic controls do not
  // offer it to the script.
  if (TfsClassVariable* c = s->AddClass(TWinControl::StaticClass(), QStringLiteral("TControl")))
    c->AddMethod(QStringLiteral("procedure SetFocus"), onCall);
  // Classes whose members are their published properties and events, with
  // the intermediate classes of the platform.
  static const struct {
    // Ancestors are given by name, so the rows are ordered with each ancestor ahead of its
    // descendants: TNativeControl before TCustomEdit, and that before TEdit. Keep this order when
    // adding a row.
    TClass Class;
    const char* Ancestor;
  } plain[] = {{TCustomControl::StaticClass(), "TWinControl"},     {TNativeControl::StaticClass(), "TWinControl"},
               {TCustomGroupBox::StaticClass(), "TNativeControl"}, {TGroupBox::StaticClass(), "TCustomGroupBox"},
               {TCustomEdit::StaticClass(), "TNativeControl"},     {TEdit::StaticClass(), "TCustomEdit"},
               {TCustomMemo::StaticClass(), "TNativeControl"},     {TMemo::StaticClass(), "TCustomMemo"},
               {TButtonControl::StaticClass(), "TNativeControl"},  {TButton::StaticClass(), "TButtonControl"},
               {TCustomCheckBox::StaticClass(), "TButtonControl"}, {TCheckBox::StaticClass(), "TCustomCheckBox"},
               {TRadioButton::StaticClass(), "TButtonControl"},    {TGraphicControl::StaticClass(), "TControl"},
               {TCustomLabel::StaticClass(), "TGraphicControl"},   {TLabel::StaticClass(), "TCustomLabel"}};
  for (const auto& p : plain) s->AddClass(p.Class, QString::fromLatin1(p.Ancestor));
  // DroppedDown and ItemIndex are added by hand on the custom class, so TComboBox below gets them
  // through its ancestor.
  if (TfsClassVariable* c = s->AddClass(TCustomComboBox::StaticClass(), QStringLiteral("TNativeControl"))) {
    c->AddProperty(QStringLiteral("DroppedDown"), QStringLiteral("Boolean"), onGet, onSet);
    c->AddProperty(QStringLiteral("ItemIndex"), integer, onGet, onSet);
  }
  s->AddClass(TComboBox::StaticClass(), QStringLiteral("TCustomComboBox"));
  if (TfsClassVariable* c = s->AddClass(TCustomListBox::StaticClass(), QStringLiteral("TNativeControl"))) {
    c->AddProperty(QStringLiteral("ItemIndex"), integer, onGet, onSet);
    // No setter is passed, so the script can only read SelCount; SetProp has no branch for it
    // either.
    c->AddProperty(QStringLiteral("SelCount"), integer, onGet);
    // An indexed property uses the method callback, not the property ones: a read arrives in
    // CallMethod as SELECTED.GET and an assignment as SELECTED.SET.
    c->AddIndexProperty(QStringLiteral("Selected"), integer, QStringLiteral("Boolean"), onCall);
  }
  s->AddClass(TListBox::StaticClass(), QStringLiteral("TCustomListBox"));
  s->AddClass(TControlScrollBar::StaticClass(), QStringLiteral("TPersistent"));
  s->AddClass(TScrollingWinControl::StaticClass(), QStringLiteral("TWinControl"));
  s->AddClass(TScrollBox::StaticClass(), QStringLiteral("TScrollingWinControl"));
  if (TfsClassVariable* c = s->AddClass(TCustomForm::StaticClass(), QStringLiteral("TScrollingWinControl"))) {
    c->AddMethod(QStringLiteral("procedure Close"), onCall);
    // Hide and Show are declared again for forms although TControl has them; CallMethod likewise
    // sends them to the form's own methods before it considers the control's.
    c->AddMethod(QStringLiteral("procedure Hide"), onCall);
    c->AddMethod(QStringLiteral("procedure Show"), onCall);
    c->AddMethod(QStringLiteral("function ShowModal: Integer"), onCall);
    // Read-only: the script draws on the form's canvas but cannot replace it.
    c->AddProperty(QStringLiteral("Canvas"), QStringLiteral("TCanvas"), onGet);
    c->AddProperty(QStringLiteral("ModalResult"), integer, onGet, onSet);
  }
  s->AddClass(TForm::StaticClass(), QStringLiteral("TCustomForm"));
  if (TfsClassVariable* c = s->AddClass(TApplication::StaticClass(), QStringLiteral("TComponent"))) {
    c->AddMethod(QStringLiteral("procedure Minimize"), onCall);
    c->AddMethod(QStringLiteral("procedure ProcessMessages"), onCall);
    c->AddMethod(QStringLiteral("procedure Restore"), onCall);
    c->AddProperty(QStringLiteral("ExeName"), QStringLiteral("String"), onGet);
  }
  // Binds the application object to a script name, after its class has been registered above. The
  // object is taken at this moment, so it has to exist before the module is built.
  s->AddObject(QStringLiteral("Application"), Application);
}

// Runs a method for the script. The tests go from special to general, and a class branch returns
// only for names it knows, so SETBOUNDS on a form passes the form branch and is handled as for any
// control. The comparisons are case sensitive, so the name has to arrive in capitals.
Variant FormsModule::TFunctions::CallMethod(TObject* Instance, TClass ClassType, const String& MethodName,
                                            TfsMethodHelper* Caller) {
  // The value handed back for procedures, and for a name that no branch recognises.
  Variant result(0);
  auto arg = [Caller](int i) { return Caller->GetVParam(i); };
  const String& m = MethodName;
  auto is = [&m](const char* name) { return m == QLatin1String(name); };
  TObject* o = Self<TObject>(Instance);

  // Forms come first because a form is a control too; further down, HIDE and SHOW would run
  // through the TControl branch instead.
  if (auto* form = dynamic_cast<TCustomForm*>(o)) {
    // The comma runs the procedure first and then returns the 0 in result, which keeps the call
    // and the exit in one statement.
    if (is("CLOSE")) return form->Close(), result;
    if (is("HIDE")) return form->Hide(), result;
    if (is("SHOW")) return form->Show(), result;
    // The result is passed on as an integer so that the script can compare it with the mr
    // constants, for example with mrOk, which is 1.
    if (is("SHOWMODAL")) return Variant(int(form->ShowModal()));
  }
  if (auto* lb = dynamic_cast<TCustomListBox*>(o)) {
    // Argument 0 is the item index in both directions. On an assignment the new state follows it,
    // so Selected[3] := True arrives with 3 in argument 0 and True in argument 1.
    if (is("SELECTED.GET")) return Variant(lb->Selected(arg(0).AsInteger()));
    if (is("SELECTED.SET")) return lb->SetSelected(arg(0).AsInteger(), arg(1).AsBoolean()), result;
  }
  // Both the class and the name must fit before this returns; a window control asked for anything
  // else goes on to the TControl branch.
  if (auto* wc = dynamic_cast<TWinControl*>(o); wc && is("SETFOCUS")) return wc->SetFocus(), result;
  if (auto* c = dynamic_cast<TControl*>(o)) {
    if (is("HIDE"))
      c->Hide();
    else if (is("SHOW"))
      c->Show();
    else if (is("SETBOUNDS"))
      c->SetBounds(arg(0).AsInteger(), arg(1).AsInteger(), arg(2).AsInteger(), arg(3).AsInteger());
  } else if (auto* app = dynamic_cast<TApplication*>(o)) {
    // The application is looked at only when the object is not a control, and this is the one call
    // that does something for it.
    if (is("PROCESSMESSAGES")) app->ProcessMessages();
    // Minimize and Restore: the application has no window of its own here;
    // its forms keep their state.
  }
  return result;
}

// Reads a property for the script, with the same order of tests as CallMethod: a combo box answers
// its own two names and still reaches PARENT below.
Variant FormsModule::TFunctions::GetProp(TObject* Instance, TClass ClassType, const String& PropName) {
  const String& p = PropName;
  auto is = [&p](const char* name) { return p == QLatin1String(name); };
  TObject* o = Self<TObject>(Instance);
  if (auto* form = dynamic_cast<TCustomForm*>(o)) {
    if (is("CANVAS")) return VarFromObject(form->Canvas());
    // Converted to an integer to match the type under which ModalResult is registered.
    if (is("MODALRESULT")) return Variant(int(form->ModalResult()));
  }
  if (auto* cb = dynamic_cast<TCustomComboBox*>(o)) {
    if (is("DROPPEDDOWN")) return Variant(cb->DroppedDown());
    if (is("ITEMINDEX")) return Variant(cb->ItemIndex());
  }
  // ITEMINDEX is tested for combo boxes and list boxes separately, since the two are registered as
  // separate branches under TNativeControl and share no ancestor that declares it.
  if (auto* lb = dynamic_cast<TCustomListBox*>(o)) {
    if (is("ITEMINDEX")) return Variant(lb->ItemIndex());
    if (is("SELCOUNT")) return Variant(lb->SelCount());
  }
  // Common to all controls, so it stands after the special classes, whose branches let PARENT
  // through.
  if (auto* c = dynamic_cast<TControl*>(o); c && is("PARENT")) return VarFromObject(c->Parent());
  if (auto* app = dynamic_cast<TApplication*>(o); app && is("EXENAME")) return Variant(app->ExeName());
  // A name that matches nothing reads as 0 rather than raising an error.
  return Variant(0);
}

// Writes a property for the script. Only the names registered with a setter have a branch; any
// other name leaves the object unchanged and reports nothing.
void FormsModule::TFunctions::SetProp(TObject* Instance, TClass ClassType, const String& PropName,
                                      const Variant& Value) {
  const String& p = PropName;
  auto is = [&p](const char* name) { return p == QLatin1String(name); };
  TObject* o = Self<TObject>(Instance);
  if (auto* form = dynamic_cast<TCustomForm*>(o); form && is("MODALRESULT"))
    return form->SetModalResult(Value.AsInteger());
  // Each setter returns nothing, so returning its call simply ends the search once the name is
  // found.
  if (auto* cb = dynamic_cast<TCustomComboBox*>(o)) {
    if (is("DROPPEDDOWN")) return cb->SetDroppedDown(Value.AsBoolean());
    if (is("ITEMINDEX")) return cb->SetItemIndex(Value.AsInteger());
  }
  if (auto* lb = dynamic_cast<TCustomListBox*>(o); lb && is("ITEMINDEX")) return lb->SetItemIndex(Value.AsInteger());
  // The variant carries an object reference, which is unpacked as a TWinControl because only such
  // a control can hold others.
  if (auto* c = dynamic_cast<TControl*>(o); c && is("PARENT")) c->SetParent(fsObjectArg<TWinControl>(Value));
}

// Building the module already registers everything with AScript. The caller owns the result and
// must keep it, since the registered callbacks refer to it.
std::unique_ptr<TfsRTTIModule> fsCreateFormsFunctions(TfsScript* AScript) {
  return std::make_unique<FormsModule::TFunctions>(AScript);
}
