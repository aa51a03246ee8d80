#include "report/Component.h"

#include "report/DataSources.h"
#include "report/Options.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/XmlScanner.h"
#include "report/DiffAttr.h"
#include "report/Report.h"
#include "report/Resources.h"
#include "report/Serializer.h"
#include "report/WideStrings.h"
#include "report/XMLDocument.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The owner as a report object, told by its class information (a failed
// dynamic_cast compares type names along the whole hierarchy, twice for
// every object a prepared page is made of).
TfrxComponent* AsReportObject(TComponent* AOwner) {
  return AOwner && AOwner->InheritsFrom(TfrxComponent::StaticClass()) ? static_cast<TfrxComponent*>(AOwner) : nullptr;
}

TComponent* PlatformOwner(TComponent* AOwner) {
  if (auto* parent = AsReportObject(AOwner)) return parent->Report();
  return AOwner;
}

}  // namespace

TfrxComponent::TfrxComponent(TComponent* AOwner)
    : TComponent(PlatformOwner(AOwner)),
      FFont(std::make_unique<TfrxFont>()),
      FObjects(std::make_unique<TList>()),
      FAllObjects(std::make_unique<TList>()) {
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  if (auto* parent = AsReportObject(AOwner)) SetParent(parent);
}

TfrxComponent::TfrxComponent(TComponent* AOwner, Word) : TfrxComponent(AOwner) { FIsDesigning = true; }

TfrxComponent::~TfrxComponent() {
  SetParent(nullptr);
  Clear();
  FFont->OnChange = nullptr;
}

// ---- tree -------------------------------------------------------------------

void TfrxComponent::SetParent(TfrxComponent* Value) {
  if (FParent != Value) {
    if (FParent) {
      // From the back: children leave in the reverse order of their coming
      // (Clear), and a band of many objects is not walked for each.
      TList* siblings = FParent->FObjects.get();
      int at = siblings->Count() - 1;
      while (at >= 0 && siblings->Items(at) != this) --at;
      if (at >= 0) siblings->Delete(at);
    }
    if (Value) Value->FObjects->Add(this);
  }
  FParent = Value;
  if (FParent) SetParentFont(FParentFont);
}

TfrxComponent* TfrxComponent::Page() const {
  for (auto* p = const_cast<TfrxComponent*>(this); p; p = p->FParent)
    if (p->IsPage()) return p;
  return nullptr;
}

TfrxReport* TfrxComponent::Report() const {
  // Every text of every row asks: the report is known by its mark, not by
  // its class.
  for (auto* p = const_cast<TfrxComponent*>(this); p; p = p->FParent)
    if (p->FIsReport) return static_cast<TfrxReport*>(p);
  return nullptr;
}

void TfrxComponent::Clear() {
  // From the last child to the first: each leaves the end of its lists
  // (its parent's and its owner's), so a band of thousands of objects is
  // cleared in time that grows with them, not with their pairs.
  for (int i = FObjects->Count() - 1; i >= 0; --i) {
    if (i >= FObjects->Count()) continue;
    auto* c = static_cast<TfrxComponent*>(FObjects->Items(i));
    if (c->IsAncestor())
      c->Clear();
    else
      delete c;  // leaves the list
  }
}

TList* TfrxComponent::AllObjects() {
  FAllObjects->Clear();
  std::function<void(TfrxComponent*)> add = [&](TfrxComponent* C) {
    for (int i = 0; i < C->FObjects->Count(); ++i) {
      auto* child = static_cast<TfrxComponent*>(C->FObjects->Items(i));
      FAllObjects->Add(child);
      add(child);
    }
  };
  add(this);
  return FAllObjects.get();
}

TfrxComponent* TfrxComponent::FindObject(const String& AName) {
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* child = static_cast<TfrxComponent*>(FObjects->Items(i));
    if (child->Name().compare(AName, Qt::CaseInsensitive) == 0) return child;
    if (TfrxComponent* found = child->FindObject(AName)) return found;
  }
  return nullptr;
}

void TfrxComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (int i = 0; i < FObjects->Count(); ++i) Proc(static_cast<TfrxComponent*>(FObjects->Items(i)));
}

// ---- bounds -------------------------------------------------------------------

void TfrxComponent::SetLeft(double Value) {
  if (!FIsDesigning || !Restrictions().Contains(rfDontMove)) FLeft = Value;
}

void TfrxComponent::SetTop(double Value) {
  if (!FIsDesigning || !Restrictions().Contains(rfDontMove)) FTop = Value;
}

void TfrxComponent::SetWidth(double Value) {
  if (!FIsDesigning || !Restrictions().Contains(rfDontSize)) FWidth = Value;
}

void TfrxComponent::SetHeight(double Value) {
  if (!FIsDesigning || !Restrictions().Contains(rfDontSize)) FHeight = Value;
}

void TfrxComponent::SetBounds(double ALeft, double ATop, double AWidth, double AHeight) {
  SetLeft(ALeft);
  SetTop(ATop);
  SetWidth(AWidth);
  SetHeight(AHeight);
}

double TfrxComponent::AbsLeft() const {
  double result = FLeft;
  for (TfrxComponent* p = FParent; p && p->FParent && !p->IsDialogPage(); p = p->FParent) result += p->FLeft;
  return result;
}

double TfrxComponent::AbsTop() const {
  double result = FTop;
  for (TfrxComponent* p = FParent; p && p->FParent && !p->IsDialogPage(); p = p->FParent) result += p->FTop;
  return result;
}

// ---- font ---------------------------------------------------------------------

void TfrxComponent::SetFont(TfrxFont* Value) {
  FFont->Assign(Value);
  FParentFont = false;
}

void TfrxComponent::SetParentFont(bool Value) {
  if (Value && FParent) FFont->Assign(FParent->Font());
  FParentFont = Value;
}

void TfrxComponent::FontChanged() {
  FParentFont = false;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* child = static_cast<TfrxComponent*>(FObjects->Items(i));
    if (child->FParentFont) child->SetParentFont(true);
  }
}

// ---- naming -------------------------------------------------------------------

String TfrxComponent::BaseName() const {
  if (!FBaseName.isEmpty()) return FBaseName;
  String name = ClassName();
  const int tfrx = int(name.indexOf(QLatin1StringView("Tfrx")));
  if (tfrx >= 0) name.remove(tfrx, 4);
  const int view = int(name.indexOf(QLatin1StringView("View")));
  if (view >= 0) name.remove(view, 4);
  return name;
}

TfrxDataSet* TfrxComponent::FindDataSet(TfrxDataSet* DataSet, const String& DSName) {
  TfrxReport* report = Report();
  if (!report || report->EngineOptions()->UseGlobalDataSetList())
    return frxFindDataSet(DataSet, DSName, report ? static_cast<TComponent*>(report) : Owner());
  TfrxDataSetItem* item = report->DataSets()->Find(DSName);
  return item ? item->DataSet() : nullptr;
}

void TfrxComponent::SetName(const String& NewName) {
  if (NewName.compare(Name(), Qt::CaseInsensitive) == 0) return;
  if (!NewName.isEmpty()) {
    if (TfrxReport* report = Report()) {
      auto* other = dynamic_cast<TfrxComponent*>(report->FindNamed(NewName));
      if (!other && Owner() != report) other = report->FindObject(NewName);
      if (other && other != this) throw EDuplicateName(frxResources()->Get(QStringLiteral("prDupl")));
      if (IsAncestor()) throw Exception(Format(frxResources()->Get(QStringLiteral("clCantRen")), {Name()}));
    }
  }
  TComponent::SetName(NewName);
}

void TfrxComponent::CreateUniqueName() {
  QSet<String> names;
  TfrxComponent* scope = Report();
  if (!scope) scope = FParent;
  if (scope) {
    TList* all = scope->AllObjects();
    for (int i = 0; i < all->Count(); ++i) names.insert(static_cast<TfrxComponent*>(all->Items(i))->Name().toUpper());
  }
  const String base = BaseName();
  for (int n = 1;; ++n) {
    const String candidate = base + QString::number(n);
    if (!names.contains(candidate.toUpper())) {
      SetName(candidate);
      return;
    }
  }
}

// ---- copying ----------------------------------------------------------------------

namespace {

// Reads Component's tree from Stream, its tags at most MaxTagLength bytes.
void ReadComponentTree(TfrxComponent* Component, TStream* Stream, Int64 MaxTagLength) {
  Component->Clear();
  TfrxXMLSerializer serializer(Stream);
  serializer.SetMaxTagLength(MaxTagLength);
  TfrxReport* report = Component->Report();
  serializer.SetOwner(report);
  TfrxXMLSerializer* previous = report ? report->XMLSerializer() : nullptr;
  if (report) report->SetXMLSerializer(&serializer);
  auto giveBack = ScopeExit([&] {
    if (report) report->SetXMLSerializer(previous);
  });
  serializer.ReadRootComponent(Component);
  if (report) report->Errors()->AddStrings(serializer.Errors());
}

}  // namespace

void TfrxComponent::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TfrxComponent*>(Source);
  if (!source) {
    TComponent::Assign(Source);
    return;
  }
  // A copy, not a file: the report's own file rules (password, kept
  // options, data page) stay out of it, and so does a file's bound on a
  // tag (the copy is of what was read).
  TMemoryStream stream;
  source->TfrxComponent::SaveToStream(&stream, false, true);
  stream.SetPosition(0);
  ReadComponentTree(this, &stream, kMaxCopiedTagLength);
}

void TfrxComponent::AssignAll(TfrxComponent* Source, bool Streaming) {
  TMemoryStream stream;
  Source->TfrxComponent::SaveToStream(&stream, true, true, Streaming);
  stream.SetPosition(0);
  ReadComponentTree(this, &stream, kMaxCopiedTagLength);
}

void TfrxComponent::LoadFromStream(TStream* Stream) {
  // A build's snapshot is the engine's own copy of what it read.
  TfrxReport* report = Report();
  ReadComponentTree(this, Stream, report && report->Reloading() ? kMaxCopiedTagLength : kMaxComponentTagLength);
}

void TfrxComponent::SaveToStream(TStream* Stream, bool SaveChildren, bool SaveDefaultValues, bool Streaming) {
  TfrxXMLSerializer serializer(Stream);
  serializer.SetSerializeDefaultValues(SaveDefaultValues);
  serializer.SetOwner(Report());
  serializer.WriteRootComponent(this, SaveChildren, nullptr, Streaming);
}

// ---- differences --------------------------------------------------------------------

namespace {

// The characters a difference text is given room for at its first attribute.
constexpr int kDiffRoom = 240;

// The room of a difference whose characters the page store has kept, taken
// by the next difference: a page store writes a million of them, one after
// the other. A room far above the usual is not kept.
constexpr qsizetype kDiffRoomKept = 16 * 1024;
thread_local String DiffRoom;

}  // namespace

String frxDiffAttr(QAnyStringView Name, const String& Value) {
  String s;
  frxAddDiffAttr(s, Name, Value);
  return s;
}

namespace {

// Name="Value" appended to Result after a blank, the name's characters from
// Latin (when Wide is null) or Wide.
void AddDiffAttr(String& Result, QLatin1StringView Latin, QStringView Wide, QStringView Value) {
  // Written in place after one growth: a memo's difference takes a dozen of
  // these. The first attribute takes room for most whole differences, so
  // that a text is not moved on its way; the page store keeps only the
  // characters (TfrxPreviewPages::WriteObject), and the room of every
  // object is the same block taken again.
  const qsizetype nameSize = Wide.isNull() ? Latin.size() : Wide.size();
  const qsizetype at = Result.size();
  const qsizetype needed = at + nameSize + Value.size() + 4;
  if (Result.capacity() < needed) {
    if (at == 0 && DiffRoom.capacity() >= needed)
      Result.swap(DiffRoom);
    else
      Result.reserve(std::max({needed, 2 * at, qsizetype(kDiffRoom)}));
  }
  // With room after the characters in a text of its own, the size is set
  // in place, the null after it too (as resize does, in a call into the
  // library per attribute).
  QString::DataPointer& d = Result.data_ptr();
  if (!d.needsDetach() && needed <= d.constAllocatedCapacity() - d.freeSpaceAtBegin()) {
    d.size = needed;
    d.data()[needed] = u'\0';
  } else {
    Result.resize(needed);
  }
  QChar* to = Result.data() + at;
  *to++ = QLatin1Char(' ');
  if (Wide.isNull())
    for (char c : Latin) *to++ = QLatin1Char(c);
  else
    to = std::copy(Wide.begin(), Wide.end(), to);
  *to++ = QLatin1Char('=');
  *to++ = QLatin1Char('"');
  to = std::copy(Value.cbegin(), Value.cend(), to);
  *to = QLatin1Char('"');
}

}  // namespace

void frxAddDiffAttr(String& Result, QAnyStringView Name, const String& Value) {
  QLatin1StringView latin;  // the name's characters, when they are ASCII
  QStringView wide;
  String converted;
  Name.visit([&](auto View) {
    using TView = decltype(View);
    if constexpr (std::is_same_v<TView, QStringView>) {
      wide = View;
    } else if constexpr (std::is_same_v<TView, QLatin1StringView>) {
      latin = View;
    } else if (std::all_of(View.begin(), View.end(), [](auto C) { return uchar(C) < 0x80; })) {
      latin = QLatin1StringView(View.data(), View.size());
    } else {
      converted = QString::fromUtf8(View);
      wide = converted;
    }
  });
  AddDiffAttr(Result, latin, wide, Value);
}

void frxAddDiffAttrAscii(String& Result, QLatin1StringView Name, const String& Value) {
  AddDiffAttr(Result, Name, QStringView(), Value);
}

namespace {

// The text of a number in a difference as FloatToStr makes it. A prepared
// report repeats a few values (a band's top on every page, a stretched row's
// height), and each text is a decimal conversion: the last ones are kept by
// their value and the decimal separator they were made with.
const String& DiffFloatText(double Value) {
  struct TKept {
    quint64 Bits = 0;
    char16_t Separator = 0;
    bool Used = false;
    String Text;
  };
  thread_local std::array<TKept, 1024> kept;
  quint64 bits = 0;
  std::memcpy(&bits, &Value, sizeof bits);
  const char16_t separator = FormatSettings.DecimalSeparator.unicode();
  TKept& k = kept[size_t((bits * 0x9E3779B97F4A7C15ull) >> 54)];
  if (!k.Used || k.Bits != bits || k.Separator != separator) {
    k.Text = FloatToStr(Value);
    k.Bits = bits;
    k.Separator = separator;
    k.Used = true;
  }
  return k.Text;
}

}  // namespace

void frxAddDiffFloat(String& Result, QAnyStringView Name, double Value) {
  frxAddDiffAttr(Result, Name, DiffFloatText(Value));
}

void frxAddDiffFloatAscii(String& Result, QLatin1StringView Name, double Value) {
  AddDiffAttr(Result, Name, QStringView(), DiffFloatText(Value));
}

namespace {

// Whether no character of Line may need escaping in XML: none is a control
// character, a quote, an ampersand, an angle bracket or a half of a
// surrogate pair.
bool PlainLine(QStringView Line) {
  const char16_t* chars = reinterpret_cast<const char16_t*>(Line.constData());
  const qsizetype n = Line.size();
  qsizetype i = 0;
#ifdef __SSE2__
  // Eight characters at a time: a row's values mix digits and letters, and
  // a test by ranges one character at a time keeps guessing wrong.
  const __m128i belowBlank = _mm_set1_epi16(0x1F);
  const __m128i quote = _mm_set1_epi16(u'"'), amp = _mm_set1_epi16(u'&');
  const __m128i lt = _mm_set1_epi16(u'<'), gt = _mm_set1_epi16(u'>');
  const __m128i surrogateBits = _mm_set1_epi16(short(0xF800)), surrogate = _mm_set1_epi16(short(0xD800));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
    // c - 0x1F saturates to zero exactly for the control characters.
    __m128i hit = _mm_cmpeq_epi16(_mm_subs_epu16(c, belowBlank), zero);
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(c, quote));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(c, amp));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(c, lt));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(c, gt));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_and_si128(c, surrogateBits), surrogate));
    if (_mm_movemask_epi8(hit)) return false;
  }
#endif
  // The tests joined without branches, for the same reason.
  bool escape = false;
  for (; i < n; ++i) {
    const char16_t c = chars[i];
    escape |= (c < 0x20) | (c == u'"') | (c == u'&') | (c == u'<') | (c == u'>') | ((c & 0xF800) == 0xD800);
  }
  return !escape;
}

void AddDiffLines(String& Result, QLatin1StringView Latin, QStringView Wide, const TStrings* Lines) {
  if (!Lines->InheritsFrom(TfrxWideStrings::StaticClass())) {
    AddDiffAttr(Result, Latin, Wide, frxStrToXML(frxLinesToText(Lines)));
    return;
  }
  // The lines read where they are kept, not copied one by one.
  const auto* lines = static_cast<const TfrxWideStrings*>(Lines);
  const int n = lines->Count();
  if (n == 1) {
    // One line that is not empty, nothing in it to escape (a row's value):
    // the line is the attribute's value as it is, read where it is kept.
    const QStringView line = lines->Line(0);
    if (!line.isEmpty() && PlainLine(line)) {
      AddDiffAttr(Result, Latin, Wide, line);
      return;
    }
  }
  // The lines escaped one after the other, with the line breaks between
  // them (and after a last empty line): the characters of the text joined
  // and then escaped, without either text made.
  AddDiffAttr(Result, Latin, Wide, String());
  Result.chop(1);
  for (int i = 0; i < n; ++i) {
    const QStringView line = lines->Line(i);
    if (!PlainLine(line)) {
      XmlEscapeTo(Result, line.toString());
    } else {
      // Most lines go out as they are: copied in one step.
      const qsizetype at = Result.size();
      const qsizetype needed = at + line.size() + 12;
      if (Result.capacity() < needed) Result.reserve(std::max(needed, 2 * at));
      Result.resize(at + line.size());
      std::copy(line.cbegin(), line.cend(), Result.data() + at);
    }
    if (i < n - 1 || line.isEmpty()) Result += QLatin1StringView("&#13;&#10;");
  }
  Result += QLatin1Char('"');
}

}  // namespace

void frxAddDiffLines(String& Result, QAnyStringView Name, const TStrings* Lines) {
  const String name = Name.toString();
  AddDiffLines(Result, QLatin1StringView(), name, Lines);
}

void frxAddDiffLinesAscii(String& Result, QLatin1StringView Name, const TStrings* Lines) {
  AddDiffLines(Result, Name, QStringView(), Lines);
}

void frxKeepDiffRoom(String&& Text) {
  if (!Text.isDetached() || Text.capacity() > kDiffRoomKept || Text.capacity() <= DiffRoom.capacity()) return;
  DiffRoom = std::move(Text);
  // A text of its own (told above): emptied in place, its room kept.
  QString::DataPointer& d = DiffRoom.data_ptr();
  d.size = 0;
  d.data()[0] = u'\0';
}

String frxDiffFlag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

String TfrxComponent::InternalDiff(TfrxComponent* AComponent) {
  String result;
  if (FloatDiff(FLeft, AComponent->FLeft)) frxAddDiffFloat(result, "l", FLeft);
  if (IsBand() || FloatDiff(FTop, AComponent->FTop)) frxAddDiffFloat(result, "t", FTop);
  if (DiffsWidth() && FloatDiff(FWidth, AComponent->FWidth)) frxAddDiffFloat(result, "w", FWidth);
  if (FloatDiff(FHeight, AComponent->FHeight)) frxAddDiffFloat(result, "h", FHeight);
  if (FVisible != AComponent->FVisible) frxAddDiffAttr(result, QStringLiteral("Visible"), frxDiffFlag(FVisible));
  if (!FParentFont) {
    const TfrxFont* f = FFont.get();
    const TfrxFont* g = AComponent->FFont.get();
    if (f->Name() != g->Name()) frxAddDiffAttr(result, QStringLiteral("Font.Name"), frxStrToXML(f->Name()));
    // The same height at the same resolution is the same size.
    if ((f->Height() != g->Height() || f->PixelsPerInch() != g->PixelsPerInch()) && f->Size() != g->Size())
      frxAddDiffAttr(result, QStringLiteral("Font.Size"), QString::number(f->Size()));
    if (f->Color() != g->Color()) frxAddDiffAttr(result, QStringLiteral("Font.Color"), QString::number(f->Color()));
    if (f->Style() != g->Style()) frxAddDiffAttr(result, QStringLiteral("Font.Style"), QString::number(f->Style()));
    if (f->Charset() != g->Charset())
      frxAddDiffAttr(result, QStringLiteral("Font.Charset"), QString::number(f->Charset()));
  }
  if (FParentFont != AComponent->FParentFont)
    frxAddDiffAttr(result, QStringLiteral("ParentFont"), frxDiffFlag(FParentFont));
  if (Tag() != AComponent->Tag()) frxAddDiffAttr(result, QStringLiteral("Tag"), QString::number(Tag()));
  return result;
}

String TfrxComponent::Diff(TfrxComponent* AComponent) { return InternalDiff(AComponent); }

String TfrxComponent::AllDiff(TfrxComponent* AComponent) {
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOwner(Report());
  const String all = serializer.WriteComponentStr(this);
  const int blank = int(all.indexOf(QLatin1Char(' ')));
  String result = blank < 0 ? String() : all.mid(blank + 1);
  if (AComponent) result += QLatin1Char(' ') + InternalDiff(AComponent);
  if (IsNullBand())
  {
    frxAddDiffFloat(result, "l", FLeft);
    frxAddDiffFloat(result, "t", FTop);
  }
  return result;
}

// ---- alignment ----------------------------------------------------------------------

void TfrxComponent::AlignChildren() {
  // The views in the order of their left edges (ties keep their order).
  std::vector<TfrxComponent*> sorted;
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(FObjects->Items(i));
    if (c->ViewAlign()) sorted.push_back(c);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TfrxComponent* A, const TfrxComponent* B) { return A->FLeft < B->FLeft; });
  for (int i = 0; i < int(sorted.size()); ++i) {
    const TfrxAlign a = *sorted[size_t(i)]->ViewAlign();
    if (a == baLeft || a == baWidth) AlignView(sorted[size_t(i)], i, +1, sorted);
  }
  for (int i = int(sorted.size()) - 1; i >= 0; --i) {
    const TfrxAlign a = *sorted[size_t(i)]->ViewAlign();
    if (a == baRight || a == baWidth) AlignView(sorted[size_t(i)], i, -1, sorted);
  }
  for (int i = 0; i < FObjects->Count(); ++i) {
    auto* c = static_cast<TfrxComponent*>(FObjects->Items(i));
    const auto a = c->ViewAlign();
    if (!a) continue;
    if (*a == baCenter)
      c->SetLeft((FWidth - c->FWidth) / 2);
    else if (*a == baBottom)
      c->SetTop(FHeight - c->FHeight);
    else if (*a == baClient)
      c->SetBounds(0, 0, FWidth, FHeight);
  }
}

void TfrxComponent::AlignView(TfrxComponent* V, int Index, int Step, const std::vector<TfrxComponent*>& Sorted) {
  const TfrxAlign align = *V->ViewAlign();
  TfrxComponent* neighbour = nullptr;
  for (int i = Index; i >= 0 && i < int(Sorted.size()); i -= Step) {
    TfrxComponent* c = Sorted[size_t(i)];
    if (c == V) continue;
    if (c->AbsTop() >= V->AbsTop() + V->FHeight - 0.0001 || V->AbsTop() >= c->AbsTop() + c->FHeight - 0.0001) continue;
    if (align == baWidth &&
        ((Step == 1 && c->FLeft > V->FLeft) || (Step == -1 && V->FLeft + V->FWidth > c->FLeft + c->FWidth)))
      continue;
    neighbour = c;
    break;
  }
  if (Step == 1 && (align == baLeft || align == baWidth))
    V->SetLeft(neighbour ? neighbour->FLeft + neighbour->FWidth : 0);
  else if (align == baRight)
    V->SetLeft((neighbour ? neighbour->FLeft : FWidth) - V->FWidth);
  else if (Step == -1 && align == baWidth)
    V->SetWidth((neighbour ? neighbour->FLeft : FWidth) - V->FLeft);
}

// ---- printable objects ------------------------------------------------------------------

void TfrxReportComponent::BeforePrint() { SetOriginalRect(TfrxRect{Left(), Top(), Width(), Height()}); }

void TfrxReportComponent::AfterPrint() {
  const TfrxRect& r = OriginalRect();
  SetBounds(r.Left, r.Top, r.Right, r.Bottom);
}

TfrxRect TfrxReportComponent::GetRealBounds() const {
  return TfrxRect{AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height()};
}

// ---- numbers ------------------------------------------------------------------------------

double Round8(double X) { return std::nearbyint(X * 1e8) / 1e8; }

RTL_CLASS_IMPL(TfrxComponent)
RTL_CLASS_IMPL(TfrxReportComponent)
