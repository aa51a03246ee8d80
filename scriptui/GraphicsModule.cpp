/*
 * Gives scripts the colours, the drawing enumerations and the classes for fonts, pens, brushes,
 * canvases and pictures. The constructor registers them and connects their members to CallMethod,
 * GetProp and SetProp, which sort out the instance by dynamic_cast and the member by its
 * upper-case name. Constructors take a path of their own in CallMethod, since they have a class
 * but no instance yet. The callbacks hold a pointer to the module, so it must live as long as the
 * script uses them.
 */
#include "scriptui/GraphicsModule.h"

#include "script/ClassBindings.h"
#include "script/ClassesModule.h"

#include "platform/ui/Graphics.h"
#include "platform/ui/Metafile.h"

namespace {

// Reports a null instance as a cast error. Otherwise a null would match none of the classes tested
// later, and the script would get 0 or a silent no-op.
template <typename T>
T* GraphicsSelf(TObject* Instance) {
  if (!Instance) VariantErrors::CastError(varNull, varInteger);
  return As<T>(Instance);
}

}  // namespace

// Registers one colour as an Integer constant. It uses the script held by the base class, so it
// can be called from the constructor body, where the base is already set up.
void GraphicsModule::TFunctions::GetColorProc(const String& Name, int Value) {
  Script()->AddConst(Name, QStringLiteral("Integer"), Variant(Integer(Value)));
}

GraphicsModule::TFunctions::TFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* s = AScript;
  const TfsCallMethodNewEvent onCall = [this](TObject* i, TClass c, const String& m, TfsMethodHelper* h) {
    return CallMethod(i, c, m, h);
  };
  const TfsGetValueEvent onGet = [this](TObject* i, TClass c, const String& p) { return GetProp(i, c, p); };
  const TfsSetValueEvent onSet = [this](TObject* i, TClass c, const String& p, const Variant& v) {
    SetProp(i, c, p, v);
  };

// Writes the name and the value from one word, so the two cannot drift apart: FS_COLOR(clRed)
// becomes the row {"clRed", clRed}, with the number taken from the platform's own constant.
#define FS_COLOR(c) \
  { #c, c }
  static const struct {
    const char* Name;
    TColor Value;
  } colors[] = {FS_COLOR(clBlack),
                FS_COLOR(clMaroon),
                FS_COLOR(clGreen),
                FS_COLOR(clOlive),
                FS_COLOR(clNavy),
                FS_COLOR(clPurple),
                FS_COLOR(clTeal),
                FS_COLOR(clGray),
                FS_COLOR(clSilver),
                FS_COLOR(clRed),
                FS_COLOR(clLime),
                FS_COLOR(clYellow),
                FS_COLOR(clBlue),
                FS_COLOR(clFuchsia),
                FS_COLOR(clAqua),
                FS_COLOR(clWhite),
                FS_COLOR(clMoneyGreen),
                FS_COLOR(clSkyBlue),
                FS_COLOR(clCream),
                FS_COLOR(clMedGray),
                FS_COLOR(clActiveBorder),
                FS_COLOR(clActiveCaption),
                FS_COLOR(clAppWorkSpace),
                FS_COLOR(clBackground),
                FS_COLOR(clBtnFace),
                FS_COLOR(clBtnHighlight),
                FS_COLOR(clBtnShadow),
                FS_COLOR(clBtnText),
                FS_COLOR(clCaptionText),
                FS_COLOR(clGradientActiveCaption),
                FS_COLOR(clGradientInactiveCaption),
                FS_COLOR(clGrayText),
                FS_COLOR(clHighlight),
                FS_COLOR(clHighlightText),
                FS_COLOR(clHotLight),
                FS_COLOR(clInactiveBorder),
                FS_COLOR(clInactiveCaption),
                FS_COLOR(clInactiveCaptionText),
                FS_COLOR(clInfoBk),
                FS_COLOR(clInfoText),
                FS_COLOR(clMenu),
                FS_COLOR(clMenuBar),
                FS_COLOR(clMenuHighlight),
                FS_COLOR(clMenuText),
                FS_COLOR(clScrollBar),
                FS_COLOR(cl3DDkShadow),
                FS_COLOR(cl3DLight),
                FS_COLOR(clWindow),
                FS_COLOR(clWindowFrame),
                FS_COLOR(clWindowText),
                FS_COLOR(clDefault),
                FS_COLOR(clNone)};
#undef FS_COLOR
  // The table is static and filled once, but the constants are added again for each script that
  // gets a module.
  for (const auto& c : colors) GetColorProc(QString::fromLatin1(c.Name), int(c.Value));

  s->AddEnumSet(QStringLiteral("TFontStyles"), QStringLiteral("fsBold, fsItalic, fsUnderline, fsStrikeout"));
  s->AddEnum(QStringLiteral("TFontPitch"), QStringLiteral("fpDefault, fpVariable, fpFixed"));
  s->AddEnum(QStringLiteral("TPenStyle"),
             QStringLiteral("psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame"));
  s->AddEnum(QStringLiteral("TPenMode"),
             QStringLiteral("pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, "
                            "pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor"));
  s->AddEnum(QStringLiteral("TBrushStyle"), QStringLiteral("bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, "
                                                           "bsBDiagonal, bsCross, bsDiagCross"));

  const String integer = QStringLiteral("Integer");
  // These three need only a constructor here; CallMethod creates the right one from the class it
  // is given, so they can share the loop.
  for (TClass cls : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass()})
    if (TfsClassVariable* c = s->AddClass(cls, QStringLiteral("TPersistent")))
      c->AddConstructor(QStringLiteral("constructor Create"), onCall);
  if (TfsClassVariable* c = s->AddClass(TCanvas::StaticClass(), QStringLiteral("TPersistent"))) {
    // The declarations are plain script syntax, and their parameter order fixes the argument
    // positions that CallMethod reads. A changed parameter list therefore needs a matching change
    // there.
    for (const char* m :
         {"constructor Create", "procedure Draw(X, Y: Integer; Graphic: TGraphic)",
          "procedure Ellipse(X1, Y1, X2, Y2: Integer)", "procedure LineTo(X, Y: Integer)",
          "procedure MoveTo(X, Y: Integer)", "procedure Rectangle(X1, Y1, X2, Y2: Integer)",
          "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)",
          "procedure StretchDraw(X1, Y1, X2, Y2: Integer; Graphic: TGraphic)",
          "function TextHeight(const Text: string): Integer", "procedure TextOut(X, Y: Integer; const Text: string)",
          "function TextWidth(const Text: string): Integer"}) {
      const String syntax = QString::fromLatin1(m);
      // Constructors are registered through a different call from methods, so the first word of
      // the declaration decides.
      if (syntax.startsWith(QLatin1String("constructor")))
        c->AddConstructor(syntax, onCall);
      else
        c->AddMethod(syntax, onCall);
    }
    // Two indexes, X and Y, come ahead of the value. A read arrives as PIXELS.GET with arguments 0
    // and 1; an assignment arrives as PIXELS.SET with the colour in argument 2.
    c->AddIndexProperty(QStringLiteral("Pixels"), QStringLiteral("Integer, Integer"), QStringLiteral("TColor"), onCall);
  }
  if (TfsClassVariable* c = s->AddClass(TGraphic::StaticClass(), QStringLiteral("TPersistent"))) {
    c->AddConstructor(QStringLiteral("constructor Create"), onCall);
    c->AddMethod(QStringLiteral("procedure LoadFromFile(const Filename: string)"), onCall);
    c->AddMethod(QStringLiteral("procedure SaveToFile(const Filename: string)"), onCall);
    // Height and Width of a graphic can be assigned, and SetProp has a branch for them.
    c->AddProperty(QStringLiteral("Height"), integer, onGet, onSet);
    c->AddProperty(QStringLiteral("Width"), integer, onGet, onSet);
  }
  if (TfsClassVariable* c = s->AddClass(TPicture::StaticClass(), QStringLiteral("TPersistent"))) {
    c->AddMethod(QStringLiteral("procedure LoadFromFile(const Filename: string)"), onCall);
    c->AddMethod(QStringLiteral("procedure SaveToFile(const Filename: string)"), onCall);
    // For a picture the same two properties are registered without a setter, so a script can only
    // read them.
    c->AddProperty(QStringLiteral("Height"), integer, onGet);
    c->AddProperty(QStringLiteral("Width"), integer, onGet);
  }
  s->AddClass(TMetafile::StaticClass(), QStringLiteral("TGraphic"));
  // A constructor of its own with two parameters, because this canvas has to be tied to a
  // metafile; CallMethod treats the class separately for the same reason.
  if (TfsClassVariable* c = s->AddClass(TMetafileCanvas::StaticClass(), QStringLiteral("TCanvas")))
    c->AddConstructor(QStringLiteral("constructor Create(AMetafile: TMetafile; ReferenceDevice: Integer)"), onCall);
  s->AddClass(TRasterGraphic::StaticClass(), QStringLiteral("TGraphic"));
  // Among the graphics only a bitmap offers a Canvas to the script; drawing into a metafile goes
  // through a TMetafileCanvas instead.
  if (TfsClassVariable* c = s->AddClass(TBitmap::StaticClass(), QStringLiteral("TRasterGraphic")))
    c->AddProperty(QStringLiteral("Canvas"), QStringLiteral("TCanvas"), onGet);
}

// Runs constructors and methods for the script. CREATE is settled first, and then the instance is
// tried as a canvas, a graphic and a picture in turn. Names are compared in capitals, and a name
// unknown to the matching class does nothing and gives 0.
Variant GraphicsModule::TFunctions::CallMethod(TObject* Instance, TClass ClassType, const String& MethodName,
                                               TfsMethodHelper* Caller) {
  Variant result(0);
  auto arg = [Caller](int i) { return Caller->GetVParam(i); };
  // Shorthand for the many integer coordinates; positions count from 0, in the order of the
  // declared parameters.
  auto num = [&arg](int i) { return arg(i).AsInteger(); };
  const String& m = MethodName;
  auto is = [&m](const char* name) { return m == QLatin1String(name); };

  // This has to come before the instance is checked: a constructor call has no object yet, and
  // GraphicsSelf would reject the null.
  if (is("CREATE")) {
    // Each class is built by its own constructor (a graphic by the class in
    // front of the member).
    if (!ClassType) return VarFromObject(nullptr);
    // a metafile's canvas records into the metafile it is given
    if (ClassType->InheritsFrom(TMetafileCanvas::StaticClass()))
      return VarFromObject(new TMetafileCanvas(fsObjectArg<TMetafile>(arg(0)), num(1)));
    // Creation goes through the class reference, so one line serves TFont, TPen, TBitmap and the
    // rest: the script's TBitmap.Create arrives with ClassType set to TBitmap. The module keeps no
    // pointer to the new object.
    return VarFromObject(ClassType->Create(nullptr));
  }
  // The null check inside this condition also covers the graphic and picture branches, which then
  // use Instance directly.
  if (auto* canvas = dynamic_cast<TCanvas*>(GraphicsSelf<TObject>(Instance))) {
    // The object argument follows the coordinates: it is argument 2 for Draw, after X and Y, and
    // argument 4 for StretchDraw, after the four that make up the rectangle.
    if (is("DRAW"))
      canvas->Draw(num(0), num(1), fsNeedObjectArg<TGraphic>(arg(2)));
    else if (is("ELLIPSE"))
      canvas->Ellipse(num(0), num(1), num(2), num(3));
    else if (is("LINETO"))
      canvas->LineTo(num(0), num(1));
    else if (is("MOVETO"))
      canvas->MoveTo(num(0), num(1));
    else if (is("RECTANGLE"))
      canvas->Rectangle(num(0), num(1), num(2), num(3));
    else if (is("ROUNDRECT"))
      canvas->RoundRect(num(0), num(1), num(2), num(3), num(4), num(5));
    else if (is("STRETCHDRAW"))
      canvas->StretchDraw(TRect(num(0), num(1), num(2), num(3)), fsNeedObjectArg<TGraphic>(arg(4)));
    else if (is("TEXTHEIGHT"))
      result = Variant(canvas->TextHeight(arg(0).AsString()));
    else if (is("TEXTOUT"))
      canvas->TextOut(num(0), num(1), arg(2).AsString());
    else if (is("TEXTWIDTH"))
      result = Variant(canvas->TextWidth(arg(0).AsString()));
    else if (is("PIXELS.GET"))
      result = Variant(Integer(canvas->Pixels(num(0), num(1))));
    else if (is("PIXELS.SET"))
      canvas->SetPixels(num(0), num(1), TColor(num(2)));
  } else if (auto* g = dynamic_cast<TGraphic*>(Instance)) {
    // Bitmaps and metafiles both arrive here, and the virtual type of the graphic is not looked at
    // any further.
    if (is("LOADFROMFILE"))
      g->LoadFromFile(arg(0).AsString());
    else if (is("SAVETOFILE"))
      g->SaveToFile(arg(0).AsString());
  } else if (auto* p = dynamic_cast<TPicture*>(Instance)) {
    // The picture repeats the two file calls because it is registered beside TGraphic, not under
    // it, and so fails the cast above.
    if (is("LOADFROMFILE"))
      p->LoadFromFile(arg(0).AsString());
    else if (is("SAVETOFILE"))
      p->SaveToFile(arg(0).AsString());
  }
  // Still 0 unless one of the canvas functions or a pixel read has replaced it.
  return result;
}

// Reads a property for the script; the instance is checked for null once, before the casts.
Variant GraphicsModule::TFunctions::GetProp(TObject* Instance, TClass ClassType, const String& PropName) {
  TObject* o = GraphicsSelf<TObject>(Instance);
  // The bitmap test needs both the class and the name, so Height and Width of a bitmap go on to
  // the TGraphic branch below.
  if (auto* b = dynamic_cast<TBitmap*>(o); b && PropName == QLatin1String("CANVAS")) return VarFromObject(b->Canvas());
  if (auto* g = dynamic_cast<TGraphic*>(o)) {
    if (PropName == QLatin1String("HEIGHT")) return Variant(g->Height());
    if (PropName == QLatin1String("WIDTH")) return Variant(g->Width());
  }
  if (auto* p = dynamic_cast<TPicture*>(o)) {
    if (PropName == QLatin1String("HEIGHT")) return Variant(p->Height());
    if (PropName == QLatin1String("WIDTH")) return Variant(p->Width());
  }
  // Anything not recognised reads as 0.
  return Variant(0);
}

// Writes Height or Width of a graphic. Other classes and other names are passed over without an
// error, and since a name can equal only one of the two, at most one setter runs.
void GraphicsModule::TFunctions::SetProp(TObject* Instance, TClass ClassType, const String& PropName,
                                         const Variant& Value) {
  if (auto* g = dynamic_cast<TGraphic*>(GraphicsSelf<TObject>(Instance))) {
    if (PropName == QLatin1String("HEIGHT")) g->SetHeight(Value.AsInteger());
    if (PropName == QLatin1String("WIDTH")) g->SetWidth(Value.AsInteger());
  }
}

// The constructor does the registration, so the script knows the graphics members as soon as this
// returns. The caller owns the module and has to keep it while the script may use them.
std::unique_ptr<TfsRTTIModule> fsCreateGraphicsFunctions(TfsScript* AScript) {
  return std::make_unique<GraphicsModule::TFunctions>(AScript);
}
