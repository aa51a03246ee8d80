#pragma once
// The report object tree: TfrxComponent is every node (the report at the
// root, pages, bands, views), TfrxReportComponent everything that can be
// printed.
//
//   auto* memo = new TfrxSomeView(band);   // owner: band's report, parent: band
//   memo->CreateUniqueName();              // "Memo1", "Memo2", ... per report
//   memo->SetBounds(0, 0, 100, 20);        // pixels at 96 per inch
//
// A node keeps its children in Objects (insertion order is z-order and
// stream order), its bounds relative to the parent, and a font that follows
// the parent's while ParentFont is set. The platform owner of every node is
// its report, which frees them all. Which properties a class publishes (and
// so stores) is decided by each derived class; the tree's own accessors are
// ready to be published with RTL_PUBLISH.
//
// Copying goes through the report XML format (Assign, AssignAll), and the
// prepared-page store records how a printed object differs from its source
// with short attribute texts (Diff, AllDiff).

#include "platform/rtl/Classes.h"
#include "platform/rtl/Lists.h"
#include "platform/rtl/OwnedPtr.h"
#include "report/Font.h"
#include "report/ObjectPool.h"
#include "report/Utils.h"

#include <cmath>
#include <optional>

class TfrxDataSet;
class TfrxReport;
class TfrxXMLSerializer;

RTL_DECLARE_EXCEPTION(EDuplicateName, EComponentError)

// Pixels per millimetre, centimetre, tenth of an inch and inch at 96 per
// inch; the character cell of dot-matrix reports.
constexpr double fr01cm = 3.77953;
constexpr double fr1cm = 37.7953;
constexpr double fr01in = 9.6;
constexpr double fr1in = 96;
constexpr double fr1CharX = 9.6;
constexpr double fr1CharY = 17;
// No colour.
constexpr TColor clTransparent = 0x1FFFFFFF;
// Cursors of the preview.
constexpr int crHand = 150;
constexpr int crZoom = 151;
constexpr int crFormat = 152;

enum TfrxRestriction { rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit };
RTL_ENUM_INFO(TfrxRestriction, "rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete", "rfDontEdit")
using TfrxRestrictions = TSet<TfrxRestriction>;
RTL_SET_INFO(TfrxRestrictions, TfrxRestriction)

enum TfrxComponentStyleItem { csContainer, csPreviewVisible, csDefaultDiff };
using TfrxComponentStyle = TSet<TfrxComponentStyleItem>;

// How a view places itself in its container (AlignChildren).
enum TfrxAlign { baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient };
RTL_ENUM_INFO(TfrxAlign, "baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom", "baClient")

class TfrxComponent : public TComponent {
  RTL_CLASS(TfrxComponent, TComponent)
  FRX_POOLED_OBJECT
 public:
  // AOwner is the parent when it is a report object (the owner is then its
  // report), else the owner.
  explicit TfrxComponent(TComponent* AOwner);
  // The designer's form: IsDesigning is set first.
  TfrxComponent(TComponent* AOwner, Word Flags);
  // Leaves the parent and frees the children.
  ~TfrxComponent() override;

  // ---- tree
  TList* Objects() const { return FObjects.get(); }
  // Every descendant, depth first (a child, its descendants, the next child).
  TList* AllObjects();
  TfrxComponent* Parent() const { return FParent; }
  virtual void SetParent(TfrxComponent* Value);
  // The nearest page above (or this object), none when there is none.
  TfrxComponent* Page() const;
  // The nearest report above (or this object), none when there is none.
  TfrxReport* Report() const;
  // Frees the children, keeping (and clearing) those that come from a
  // template.
  virtual void Clear();
  // The first object of AllObjects named AName (any case).
  TfrxComponent* FindObject(const String& AName);
  // The data source known as DSName: through the list of the process (when
  // the report uses it, or there is no report; DataSet when none matches) or
  // through the report's own data source list (none when none matches).
  TfrxDataSet* FindDataSet(TfrxDataSet* DataSet, const String& DSName);
  virtual TList* GetContainerObjects() { return FObjects.get(); }
  virtual bool ContainerAdd(TfrxComponent* Obj) { return false; }
  virtual bool ContainerMouseDown(TObject* Sender, int X, int Y) { return false; }
  virtual bool ContainerMouseMove(TObject* Sender, int X, int Y) { return false; }
  virtual bool ContainerMouseUp(TObject* Sender, int X, int Y) { return false; }
  virtual String GetDescription() const { return ClassName(); }
  virtual void AddSourceObjects() {}
  virtual void BeforeStartReport() {}
  virtual void OnNotify(TObject* Sender) {}
  virtual void OnPaste() {}
  // Places the child views by their Align.
  virtual void AlignChildren();
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // ---- bounds (pixels, relative to the parent)
  double Left() const { return FLeft; }
  virtual void SetLeft(double Value);
  double Top() const { return FTop; }
  virtual void SetTop(double Value);
  double Width() const { return FWidth; }
  virtual void SetWidth(double Value);
  double Height() const { return FHeight; }
  virtual void SetHeight(double Value);
  void SetBounds(double ALeft, double ATop, double AWidth, double AHeight);
  // Left / top summed up to the first dialog page or the root.
  double AbsLeft() const;
  double AbsTop() const;

  // ---- font and visibility
  TfrxFont* Font() const { return FFont.get(); }
  virtual void SetFont(TfrxFont* Value);
  bool ParentFont() const { return FParentFont; }
  virtual void SetParentFont(bool Value);
  // The font is stored only when it is the object's own.
  bool IsFontStored() const { return !FParentFont; }
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value) { FVisible = Value; }

  // ---- naming
  void SetName(const String& NewName) override;
  // Sets Name to BaseName followed by the smallest free number.
  void CreateUniqueName();
  // The stem of unique names: the class name without "Tfrx" and "View".
  String BaseName() const;
  void SetBaseName(const String& Value) { FBaseName = Value; }
  const String& AliasName() const { return FAliasName; }
  void SetAliasName(const String& Value) { FAliasName = Value; }

  // ---- copying and streaming
  // Copies the published properties of a report object (not its children).
  void Assign(TPersistent* Source) override;
  // Copies the object with its whole subtree.
  void AssignAll(TfrxComponent* Source, bool Streaming = false);
  // Clears the object and reads it (and its subtree) from report XML; the
  // problems met are added to the report's errors.
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream, bool SaveChildren = true, bool SaveDefaultValues = false,
                            bool Streaming = false);

  // ---- differences recorded by the prepared pages
  // " l="..." t="..." ..." of what differs from AComponent.
  virtual String Diff(TfrxComponent* AComponent);
  // The object's whole attribute text, then (with AComponent) its diff.
  String AllDiff(TfrxComponent* AComponent);

  // ---- state
  RTL_PUBLIC_PROPERTY(int, GroupIndex, 0, )
  RTL_PUBLIC_PROPERTY(TfrxRestrictions, Restrictions, TfrxRestrictions(), )
  RTL_PUBLIC_PROPERTY(String, Description, String(), )
  TfrxComponentStyle frComponentStyle() const { return FComponentStyle; }
  void SetfrComponentStyle(TfrxComponentStyle Value) { FComponentStyle = Value; }
  void IncludeComponentStyle(TfrxComponentStyleItem Item) { FComponentStyle.Include(Item); }
  void ExcludeComponentStyle(TfrxComponentStyleItem Item) { FComponentStyle.Exclude(Item); }
  bool IsDesigning() const { return FIsDesigning; }
  void SetIsDesigning(bool Value) { FIsDesigning = Value; }
  bool IsLoading() const { return FIsLoading || ComponentState().Contains(csLoading); }
  void SetIsLoading(bool Value) { FIsLoading = Value; }
  bool IsPrinting() const { return FIsPrinting; }
  void SetIsPrinting(bool Value) { FIsPrinting = Value; }
  bool IsWriting() const { return FIsWriting; }
  void SetIsWriting(bool Value) { FIsWriting = Value; }
  bool IsAncestor() const { return FAncestor || ComponentState().Contains(csAncestor); }
  void SetIsAncestor(bool Value) { FAncestor = Value; }
  TfrxComponent* OriginalComponent() const { return FOriginalComponent; }
  void SetOriginalComponent(TfrxComponent* Value) { FOriginalComponent = Value; }
  // Left, top, width and height before printing.
  const TfrxRect& OriginalRect() const { return FOriginalRect; }
  void SetOriginalRect(const TfrxRect& Value) { FOriginalRect = Value; }
  TfrxComponent* OriginalBand() const { return FOriginalBand; }
  void SetOriginalBand(TfrxComponent* Value) { FOriginalBand = Value; }

 protected:
  // Called when the font changes: the font becomes the object's own, and the
  // children that follow it take it.
  virtual void FontChanged();
  // The differences of InternalDiff, whatever Diff adds in a descendant.
  String InternalDiff(TfrxComponent* AComponent);

  // What the tree needs to know of the classes built on it.
  virtual bool IsPage() const { return false; }
  virtual bool IsDialogPage() const { return false; }
  // Bands always record their top in a diff.
  virtual bool IsBand() const { return false; }
  // A null band records its position in every AllDiff.
  virtual bool IsNullBand() const { return false; }
  // Text objects with automatic width leave their width out of a diff.
  virtual bool DiffsWidth() const { return true; }
  // A view's alignment; nullopt for objects that are not views.
  virtual std::optional<TfrxAlign> ViewAlign() const { return std::nullopt; }

 public:
  // The lines of a text object, which the serializer writes as "Text" after
  // the published properties; nullptr for other objects.
  virtual TStrings* TextLines() { return nullptr; }

 protected:
  // Called by the report's constructor: Report() then knows a report by
  // this mark instead of asking each parent's class.
  void MarkAsReport() { FIsReport = true; }

 private:
  void AlignView(TfrxComponent* V, int Index, int Step, const std::vector<TfrxComponent*>& Sorted);

  TOwnedPtr<TfrxFont> FFont;
  TOwnedPtr<TList> FObjects;
  TOwnedPtr<TList> FAllObjects;
  TfrxComponent* FParent = nullptr;
  double FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FParentFont = true;
  bool FIsDesigning = false;
  bool FIsLoading = false;
  bool FIsPrinting = false;
  bool FIsWriting = false;
  bool FVisible = true;
  bool FAncestor = false;
  bool FIsReport = false;
  TfrxComponentStyle FComponentStyle{csPreviewVisible};
  String FAliasName;
  String FBaseName;
  TfrxComponent* FOriginalComponent = nullptr;
  TfrxRect FOriginalRect;
  TfrxComponent* FOriginalBand = nullptr;
};

// Base of everything that can be printed: bands, views and dialog objects.
class TfrxReportComponent : public TfrxComponent {
  RTL_CLASS(TfrxReportComponent, TfrxComponent)
 public:
  using TfrxComponent::TfrxComponent;

  RTL_PUBLISH(Description)

  // Keeps the bounds in OriginalRect; AfterPrint puts them back.
  virtual void BeforePrint();
  virtual void GetData() {}
  virtual void AfterPrint();
  virtual String GetComponentText() { return String(); }
  // From (AbsLeft, AbsTop) to (AbsLeft + Width, AbsTop + Height).
  virtual TfrxRect GetRealBounds() const;

  // Script procedures run around printing and on clicks in the preview.
  RTL_PUBLIC_PROPERTY(String, OnAfterData, String(), )
  RTL_PUBLIC_PROPERTY(String, OnAfterPrint, String(), )
  RTL_PUBLIC_PROPERTY(String, OnBeforePrint, String(), )
  RTL_PUBLIC_PROPERTY(String, OnPreviewClick, String(), )
  RTL_PUBLIC_PROPERTY(String, OnPreviewDblClick, String(), )
  // How far the engine moved the object down while printing, and the objects
  // that move with it.
  RTL_PUBLIC_PROPERTY(double, ShiftAmount, 0, )
  TList* ShiftChildren() const { return FShiftChildren.get(); }

 private:
  TOwnedPtr<TList> FShiftChildren = std::make_unique<TList>();
};

// One attribute of a difference text: a blank, Name, "=" and the value in
// double quotes (the value as given: escape texts first).
String frxDiffAttr(QAnyStringView Name, const String& Value);
// A Boolean of a difference text: "1" or "0".
String frxDiffFlag(bool Value);

// True when A and B differ by more than 0.0001.
inline bool FloatDiff(double A, double B) { return std::fabs(A - B) > 0.0001; }
// X rounded to 8 decimal places (ties to even).
double Round8(double X);
