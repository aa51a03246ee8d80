#include "report/DrawText.h"

#include "platform/print/paper/DrawnGlyphRun.h"
#include "platform/rtl/RtlMath.h"
#include "report/FontMetrics.h"
#include "report/Graphics.h"
#include "report/SpinLock.h"
#include "report/TextCapture.h"
#include "report/WideStrings.h"

#include <QGlyphRun>
#include <QHashFunctions>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <thread>

namespace {

constexpr double K = 600.0 / 96.0;  // layout pixels per report pixel

// The one lock of every text object, taken again by the thread that holds
// it (a text measured while it is drawn). A report takes it for each text
// it measures, tens of thousands of times a build: its holder's own turn is
// a read, a free lock the spin lock's one exchange.
class TTextLock {
 public:
  void lock() noexcept {
    const std::thread::id me = std::this_thread::get_id();
    if (FOwner.load(std::memory_order_relaxed) == me) {
      ++FDepth;
      return;
    }
    FHeld.lock();
    FOwner.store(me, std::memory_order_relaxed);
    FDepth = 1;
  }
  void unlock() noexcept {
    if (--FDepth > 0) return;
    FOwner.store(std::thread::id(), std::memory_order_relaxed);
    FHeld.unlock();
  }

 private:
  TfrxSpinLock FHeld;
  std::atomic<std::thread::id> FOwner{};
  int FDepth = 0;
};

TTextLock& TextLock() {
  static TTextLock lock;
  return lock;
}

bool StartsWithAt(const String& S, int At, QLatin1StringView Tag) {
  return QStringView(S).mid(At, Tag.size()).compare(Tag, Qt::CaseInsensitive) == 0;
}

// n units of One spread over Arr[From..To] by halving.
void IncArray(std::vector<int>& Arr, int From, int To, int One, int N) {
  if (N <= 0 || To < From) return;
  if (N == 1) {
    const int m = std::max(1, (To - From + 1) / 2);
    Arr[size_t(From + m - 1)] += One;
    return;
  }
  const int mid = From + (To - From + 1) / 2 - 1;
  IncArray(Arr, From, mid, One, N / 2);
  IncArray(Arr, mid + 1, To, One, N - N / 2);
}

// Delta spread over Count advances starting at Arr[0].
void Distribute(std::vector<int>& Arr, int Count, int Delta) {
  if (Count <= 0 || Delta == 0) return;
  const int one = Delta < 0 ? -1 : 1;
  int n = std::abs(Delta);
  if (n >= Count) {
    const int each = n / Count;
    for (int i = 0; i < Count; ++i) Arr[size_t(i)] += one * each;
    n -= each * Count;
  }
  IncArray(Arr, 0, Count - 1, one, n);
}

bool IsBlank(QChar C) { return C.unicode() == 32 || C.unicode() == 160; }

// The first C in S at or after From, -1 when there is none; Cache keeps the
// answer of an earlier search (-2 before the first), which stays right while
// From does not pass it, so that a scan with growing From reads S once.
int NextAt(const String& S, QChar C, int From, int& Cache) {
  if (Cache != -1 && Cache < From) Cache = int(S.indexOf(C, From));
  return Cache;
}

const QString Vowels = QStringLiteral("АЕЁИОУЫЭЮЯ");
const QString Consonants = QStringLiteral("БВГДЖЗЙКЛМНПРСТФХЦЧШЩЬЪ");
const QString Signs = QStringLiteral("ЬЪ");

}  // namespace

// ---- tags ---------------------------------------------------------------------

void TfrxHTMLTag::Assign(const TfrxHTMLTag& Source) {
  const bool wrap = DontWRAP;
  *this = Source;
  DontWRAP = wrap;
}

namespace {

// Whether two tags format their characters alike.
bool SameTagFormat(const TfrxHTMLTag& A, const TfrxHTMLTag& B) {
  return A.Size == B.Size && A.AddY == B.AddY && A.Style == B.Style && A.Color == B.Color && A.Small == B.Small &&
         A.DontWRAP == B.DontWRAP;
}

}  // namespace

size_t TfrxHTMLTags::RunOf(size_t Index) const {
  auto holds = [&](size_t Run) {
    const size_t end = Run + 1 < FRuns.size() ? FRuns[Run + 1].Start : FSize;
    return FRuns[Run].Start <= Index && Index < end;
  };
  if (FLastRun < FRuns.size()) {
    if (holds(FLastRun)) return FLastRun;
    if (FLastRun + 1 < FRuns.size() && holds(FLastRun + 1)) return ++FLastRun;
  }
  const auto after = std::upper_bound(FRuns.begin(), FRuns.end(), Index,
                                      [](size_t I, const TRun& Run) { return I < Run.Start; });
  FLastRun = size_t(after - FRuns.begin()) - 1;
  return FLastRun;
}

TfrxHTMLTag TfrxHTMLTags::operator[](size_t Index) const {
  const TRun& run = FRuns[RunOf(Index)];
  TfrxHTMLTag tag = run.Tag;
  if (Index > run.Start) {
    tag.Position += int(Index - run.Start);
    tag.Default = true;
  }
  return tag;
}

void TfrxHTMLTags::push_back(const TfrxHTMLTag& Tag) {
  if (!FRuns.empty()) {
    const TRun& last = FRuns.back();
    if (Tag.Default && SameTagFormat(Tag, last.Tag) &&
        Int64(Tag.Position) == Int64(last.Tag.Position) + Int64(FSize - last.Start)) {
      ++FSize;
      return;
    }
  }
  FRuns.push_back({FSize, Tag});
  ++FSize;
}

void TfrxHTMLTags::Extend(size_t Count) {
  if (!FRuns.empty()) FSize += Count;
}

void TfrxHTMLTags::Append(const TfrxHTMLTags& Source, size_t From, size_t Count) {
  const size_t end = std::min(From + Count, Source.FSize);
  size_t i = From;
  while (i < end) {
    const size_t run = Source.RunOf(i);
    const size_t runEnd = run + 1 < Source.FRuns.size() ? Source.FRuns[run + 1].Start : Source.FSize;
    const size_t n = std::min(runEnd, end) - i;
    // The rest of the run follows its first character here as there.
    push_back(Source[i]);
    FSize += n - 1;
    i += n;
  }
}

void TfrxHTMLTagsList::SetDefaults(TColor DefColor, int DefSize, int DefStyle) {
  FDefColor = FColor = DefColor;
  FDefSize = FSize = DefSize;
  FDefStyle = FStyle = DefStyle;
  FAddY = 0;
  FDontWRAP = false;
  FPosition = 1;
  FItems.clear();
}

void TfrxHTMLTagsList::NewLine() {
  if (!FItems.empty()) FItems.emplace_back();
}

void TfrxHTMLTagsList::AddTag() {
  if (FItems.empty()) FItems.emplace_back();
  TfrxHTMLTags& line = FItems.back();
  std::optional<TfrxHTMLTag> prev;
  if (!line.empty())
    prev = line.back();
  else
    for (auto it = FItems.rbegin() + 1; it != FItems.rend() && !prev; ++it)
      if (!it->empty()) prev = it->back();
  TfrxHTMLTag tag;
  tag.Position = FPosition;
  tag.Size = FSize;
  tag.AddY = FAddY;
  tag.Style = FStyle;
  tag.Color = FColor;
  tag.DontWRAP = FDontWRAP;
  if (!FAllowTags)
    tag.Default = true;
  else if (prev)
    tag.Default = prev->Style == FStyle && prev->Color == FColor && prev->Size == FSize && prev->AddY == FAddY &&
                  prev->DontWRAP == FDontWRAP;
  else
    tag.Default = FStyle == FDefStyle && FColor == FDefColor && FSize == FDefSize;
  tag.Small = FSize != FDefSize;
  line.push_back(tag);
}

void TfrxHTMLTagsList::SplitLastLine(const std::vector<TfrxTagsBreak>& Breaks, bool Rest) {
  if (FItems.empty()) return;
  const TfrxHTMLTags source = std::move(FItems.back());
  FItems.pop_back();
  size_t start = 0;
  // The tag of the character at start when a break gave it the formatting of
  // the last character before it.
  std::optional<TfrxHTMLTag> carried;
  auto take = [&](TfrxHTMLTags& Line, size_t Count) {
    if (Count == 0) return;
    if (carried) {
      Line.push_back(*carried);
      Line.Append(source, start + 1, Count - 1);
      carried.reset();
    } else {
      Line.Append(source, start, Count);
    }
  };
  for (const TfrxTagsBreak& b : Breaks) {
    const size_t count = std::min(size_t(std::max(b.Count, 0)), source.size() - start);
    TfrxHTMLTags line;
    take(line, count);
    start += count;
    if (b.Hyphen) {
      if (!line.empty()) line.push_back(line.back());
    } else if (start < source.size() && !line.empty()) {
      TfrxHTMLTag next = carried ? *carried : source[start];
      if (next.Default) {
        next.Assign(line.back());
        carried = next;
      }
    }
    FItems.push_back(std::move(line));
  }
  if (Rest) {
    TfrxHTMLTags rest;
    take(rest, source.size() - start);
    FItems.push_back(std::move(rest));
  }
}

void TfrxHTMLTagsList::ExpandHTMLTags(String& S) {
  const int n = int(S.size());
  // A text without tags keeps its characters, and each character after the
  // first is formatted as the one before it: its tags are made at once.
  if (n > 0 && (!FAllowTags || !S.contains(QLatin1Char('<')))) {
    AddTag();
    FItems.back().Extend(size_t(n - 1));
    FPosition += n;
    return;
  }
  String out;
  out.reserve(S.size());
  // Where the next ">" and "=" stand, looked for once for many font tags.
  int nextClose = -2, nextEq = -2;
  int i = 0;
  while (i < n) {
    if (FAllowTags && S.at(i) == QLatin1Char('<')) {
      struct TSimple {
        QLatin1StringView Tag;
        void (*Apply)(TfrxHTMLTagsList&);
      };
      static const TSimple simple[] = {
          {QLatin1StringView("<b>"), [](TfrxHTMLTagsList& L) { L.FStyle |= frxFontBold; }},
          {QLatin1StringView("<i>"), [](TfrxHTMLTagsList& L) { L.FStyle |= frxFontItalic; }},
          {QLatin1StringView("<u>"), [](TfrxHTMLTagsList& L) { L.FStyle |= frxFontUnderline; }},
          {QLatin1StringView("<sub>"),
           [](TfrxHTMLTagsList& L) {
             L.FSize = int(Round(L.FDefSize / 1.5));
             L.FAddY = 1;
           }},
          {QLatin1StringView("<sup>"),
           [](TfrxHTMLTagsList& L) {
             L.FSize = int(Round(L.FDefSize / 1.5));
             L.FAddY = 0;
           }},
          {QLatin1StringView("<nowrap>"), [](TfrxHTMLTagsList& L) { L.FDontWRAP = true; }},
          {QLatin1StringView("<strike>"), [](TfrxHTMLTagsList& L) { L.FStyle |= frxFontStrikeOut; }},
          {QLatin1StringView("</b>"), [](TfrxHTMLTagsList& L) { L.FStyle &= ~frxFontBold; }},
          {QLatin1StringView("</i>"), [](TfrxHTMLTagsList& L) { L.FStyle &= ~frxFontItalic; }},
          {QLatin1StringView("</u>"), [](TfrxHTMLTagsList& L) { L.FStyle &= ~frxFontUnderline; }},
          {QLatin1StringView("</strike>"), [](TfrxHTMLTagsList& L) { L.FStyle &= ~frxFontStrikeOut; }},
          {QLatin1StringView("</nowrap>"), [](TfrxHTMLTagsList& L) { L.FDontWRAP = false; }},
          {QLatin1StringView("</font>"), [](TfrxHTMLTagsList& L) { L.FColor = L.FDefColor; }},
          {QLatin1StringView("</sub>"),
           [](TfrxHTMLTagsList& L) {
             L.FSize = L.FDefSize;
             L.FAddY = 0;
           }},
          {QLatin1StringView("</sup>"),
           [](TfrxHTMLTagsList& L) {
             L.FSize = L.FDefSize;
             L.FAddY = 0;
           }},
      };
      bool done = false;
      for (const TSimple& t : simple) {
        if (StartsWithAt(S, i, t.Tag)) {
          t.Apply(*this);
          FPosition += int(t.Tag.size());
          i += int(t.Tag.size());
          done = true;
          break;
        }
      }
      if (done) continue;
      if (StartsWithAt(S, i + 1, QLatin1StringView("font color"))) {
        const int close = NextAt(S, QLatin1Char('>'), i, nextClose);
        const int eq = NextAt(S, QLatin1Char('='), i, nextEq);
        if (close > 0 && eq > 0 && eq < close) {
          String value = S.mid(eq + 1, close - eq - 1).trimmed();
          const bool quoted =
              value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
          if (quoted) value = value.mid(1, value.size() - 2);
          TColor color = 0;
          bool ok = false;
          if (quoted && value.startsWith(QLatin1Char('#')) && value.size() >= 4) {
            const uint rgb = value.mid(1).toUInt(&ok, 16);
            if (ok) color = TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
          } else {
            ok = frxIdentToColor(QStringLiteral("cl") + value, color);
          }
          if (ok) {
            FColor = color;
            FPosition += close - i + 1;
            i = close + 1;
            continue;
          }
        }
      }
    }
    out.append(S.at(i));
    AddTag();
    ++FPosition;
    ++i;
  }
  if (out.isEmpty()) {
    AddTag();
    out = QStringLiteral(" ");
  }
  S = out;
}

// ---- the layout object ----------------------------------------------------------

struct TfrxDrawText::TRun {
  QGlyphRun Glyphs;
  TColor Color = 0;
};

struct TfrxDrawText::TGlyphSegment {
  QRawFont Raw;  // invalid: a character no font has, drawn by Qt (Text)
  bool Own = false;  // the face's own glyphs (not a fallback font's)
  QList<quint32> Glyphs;
  QList<QPointF> Positions;
  String Text;
};

struct TfrxDrawText::TMeasured {
  std::vector<String> Lines;
  size_t Key = 0;  // the lines' hash, compared before anything else
  String FontName;
  int FontHeight = 0, FontSize = 0, FontStyle = 0, Rotation = 0;
  bool WordWrap = false, Tags = false, WordBreak = false;
  double Width = 0, CharSpacing = 0, ParagraphGap = 0;
  int LineCount = -1;  // -1: not known yet
  double TextWidth = -1;
};

TfrxDrawText::TfrxDrawText() = default;
TfrxDrawText::~TfrxDrawText() = default;

void TfrxDrawText::Lock() { TextLock().lock(); }
void TfrxDrawText::Unlock() noexcept { TextLock().unlock(); }

bool TfrxDrawText::IsPrinter(const QPainter* Canvas) { return frxIsPrinter(Canvas); }

const TfrxFontFace& TfrxDrawText::FindFace(int Style) const {
  // The faces of the family drawn, kept: a page asks for them per line. The
  // name kept is mostly the very text of the name set (no characters read).
  if (FFaceFamily.constData() != FFontName.constData() || FFaceFamily.size() != FFontName.size()) {
    if (FFaceFamily != FFontName) FFaces.fill(nullptr);
    FFaceFamily = FFontName;
  }
  const TfrxFontFace*& face = FFaces[size_t(Style & (frxFontBold | frxFontItalic))];
  if (!face) face = &TfrxFontFace::Get(FFontName, Style);
  return *face;
}

namespace {

// A size from a file may be anything: text is laid out and drawn at
// frxMaxFontSize points at most.
int LayoutFontSize(const TfrxFont* Font) { return std::clamp(Font->Size(), -frxMaxFontSize, frxMaxFontSize); }

// The layout height of a font size, negative (em height).
int LayoutFontHeight(int Size, int PPI) { return -int(Round(Size * double(PPI) / 72)); }

// The height of Count lines of a font's layout height with LineSpacing.
double LinesHeight(int FontHeight, double LineSpacing, int Count) {
  double h = (double(-FontHeight) / K + LineSpacing) * double(Count);
  if (LineSpacing < 0) h += -LineSpacing;
  return h;
}

}  // namespace

void TfrxDrawText::SetFont(const TfrxFont* Font) {
  // The texts of a row are mostly in one size: it is worked out again only
  // when the font's height or resolution differs from the last one's.
  if (Font->Height() != FSizedHeight || Font->PixelsPerInch() != FSizedPPI) {
    FFontSize = LayoutFontSize(Font);
    FFontHeight = LayoutFontHeight(FFontSize, FDefPPI);
    FSizedHeight = Font->Height();
    FSizedPPI = Font->PixelsPerInch();
  }
  // Mostly the name already held (every text of a row in one face): kept,
  // not assigned again.
  if (FFontName != Font->Name()) FFontName = Font->Name();
  FFontStyle = Font->Style();
  FFontCharset = Font->Charset();
  FFontColor = Font->Color();
}

void TfrxDrawText::SetOptions(bool WordWrap, bool HTMLTags, int Rotation, bool Wysiwyg, bool Clipped, bool WordBreak,
                              bool RTLReading) {
  FWordWrap = WordWrap;
  FHTMLTags.SetAllowTags(HTMLTags);
  // Mostly 0 (two divisions spared per measure).
  FRotation = Rotation >= 0 && Rotation < 360 ? Rotation : ((Rotation % 360) + 360) % 360;
  FWysiwyg = Wysiwyg;
  FClipped = Clipped;
  FWordBreak = WordBreak;
  FRTLReading = RTLReading;
}

void TfrxDrawText::SetDimensions(double ScaleX, double ScaleY, double PrintScale, const TfrxRect& OriginalRect,
                                 const TfrxRect& ScaledRect) {
  FScaleX = ScaleX;
  FScaleY = ScaleY;
  FPrintScale = PrintScale;
  FOriginalRect = OriginalRect;
  FScaledRect = ScaledRect;
}

void TfrxDrawText::SetGaps(double ParagraphGap, double CharSpacing, double LineSpacing) {
  FParagraphGap = ParagraphGap;
  FCharSpacing = CharSpacing;
  FLineSpacing = LineSpacing;
}

namespace {

// Layout widths are held well inside int: a sum of advances saturates, so
// that differences of two of them never overflow whatever the text and size.
constexpr Int64 kMaxLayoutWidth = Int64(1) << 30;

int Saturated(Int64 V) { return int(std::clamp(V, -kMaxLayoutWidth, kMaxLayoutWidth)); }

}  // namespace

int TfrxDrawText::FillCharSpacingArray(std::vector<int>& Arr, QStringView Text, bool Accumulate, int CharSpacing,
                                       int LineIndex) {
  const int n = int(Text.size());
  Arr.resize(size_t(n));
  const TfrxHTMLTags* tags = LineIndex >= 0 && LineIndex < FHTMLTags.Count() ? &FHTMLTags.Items(LineIndex) : nullptr;
  const double px = LayoutHeight();
  const char16_t* chars = reinterpret_cast<const char16_t*>(Text.constData());
  // A line in one formatting (the usual case) reads its tag once.
  const bool uniform = tags && tags->Runs() == 1 && int(tags->size()) >= n;
  const TfrxHTMLTag first = uniform ? tags->front() : TfrxHTMLTag{};
  if (uniform || !tags) {
    // One face throughout: its running sum, the steps of its rounding and
    // their total, in local variables (the same arithmetic as below).
    const TfrxFontFace& face = Face(uniform ? first.Style : FFontStyle);
    const bool small = uniform && first.Small;
    double sum = 0;
    Int64 prevExtent = 0, total = 0;
    for (int i = 0; i < n; ++i) {
      sum += face.Advance(chars[i]) * px;
      const Int64 extent = Round(sum);
      Int64 advance = extent - prevExtent + CharSpacing;
      prevExtent = extent;
      if (small) advance = Round(double(advance) / 1.5);
      total = std::clamp(total + advance, -kMaxLayoutWidth, kMaxLayoutWidth);
      Arr[size_t(i)] = Accumulate ? Saturated(total) : Saturated(advance);
    }
    return Saturated(total);
  }
  auto styleAt = [&](int I) { return I < int(tags->size()) ? (*tags)[size_t(I)].Style : FFontStyle; };
  // A character's position is measured in its own face from the start of
  // the text. The running sum of every face met is kept, so that a change of
  // style measures only the characters since that face was last used (the
  // same sums, in the same order, as measuring from the start again).
  struct TFaceSum {
    const TfrxFontFace* Face;
    int Upto;
    double Sum;
  };
  // A face is one of the family's four (bold, italic): the sums are kept in
  // place, not on the heap.
  std::array<TFaceSum, 4> sums;
  size_t faces = 0;
  auto sumOf = [&](const TfrxFontFace* Face, int Upto) -> TFaceSum& {
    auto it = std::find_if(sums.begin(), sums.begin() + faces, [&](const TFaceSum& s) { return s.Face == Face; });
    if (it == sums.begin() + faces) {
      *it = TFaceSum{Face, 0, 0};
      ++faces;
    }
    for (; it->Upto < Upto; ++it->Upto) it->Sum += Face->Advance(chars[it->Upto]) * px;
    return *it;
  };
  int style = styleAt(0);
  TFaceSum* face = &sumOf(&Face(style), 0);
  Int64 prevExtent = 0;
  Int64 total = 0;
  for (int i = 0; i < n; ++i) {
    const int s = styleAt(i);
    if (s != style && ((s ^ style) & (frxFontBold | frxFontItalic)) != 0) {
      // Measured in the new style from the start of the text.
      face = &sumOf(&Face(s), i);
      prevExtent = Round(face->Sum);
    }
    style = s;
    face->Sum += face->Face->Advance(chars[i]) * px;
    face->Upto = i + 1;
    const Int64 extent = Round(face->Sum);
    Int64 advance = extent - prevExtent + CharSpacing;
    prevExtent = extent;
    if (i < int(tags->size()) && (*tags)[size_t(i)].Small) advance = Round(double(advance) / 1.5);
    total = std::clamp(total + advance, -kMaxLayoutWidth, kMaxLayoutWidth);
    Arr[size_t(i)] = Accumulate ? Saturated(total) : Saturated(advance);
  }
  return Saturated(total);
}

int TfrxDrawText::PlainTextWidth(QStringView Text) {
  // In one style and without character spacing the widths of the characters
  // are the steps of the rounded running sum of their advances, so they add
  // up to the rounded whole sum (the same additions in the same order),
  // unless a running sum met the layout's limit on the way. No running sum
  // goes beyond the sum of the advances' sizes: while that stays well below
  // the limit, no running sum is looked at.
  const TfrxFontFace& face = Face(FFontStyle);
  const double px = LayoutHeight();
  const char16_t* chars = reinterpret_cast<const char16_t*>(Text.constData());
  double sum = 0, reach = 0;
  for (qsizetype i = 0, n = Text.size(); i < n; ++i) {
    const double advance = face.Advance(chars[i]) * px;
    sum += advance;
    reach += std::fabs(advance);
  }
  if (reach >= double(kMaxLayoutWidth / 2)) return FillCharSpacingArray(FTempArray, Text, false, 0, -1);
  return int(Round(sum));
}

double TfrxDrawText::DeviceAdvances(std::vector<double>& Arr, const String& Text, int LineIndex, double PixelSize,
                                    int CharSpacing) {
  const int n = int(Text.size());
  Arr.resize(size_t(n));
  const TfrxHTMLTags* tags = LineIndex >= 0 && LineIndex < FHTMLTags.Count() ? &FHTMLTags.Items(LineIndex) : nullptr;
  const char16_t* chars = reinterpret_cast<const char16_t*>(Text.constData());
  double total = 0;
  for (int i = 0; i < n; ++i) {
    const bool tagged = tags && i < int(tags->size());
    const TfrxHTMLTag tag = tagged ? (*tags)[size_t(i)] : TfrxHTMLTag{};
    const int style = tagged ? tag.Style : FFontStyle;
    double advance = Face(style).Advance(chars[i]) * PixelSize + CharSpacing;
    if (tagged && tag.Small) advance /= 1.5;
    Arr[size_t(i)] = advance;
    total = std::clamp(total + advance, -double(kMaxLayoutWidth), double(kMaxLayoutWidth));
  }
  return total;
}

double TfrxDrawText::BoxWidth() const {
  if ((FRotation >= 90 && FRotation <= 179) || (FRotation >= 270 && FRotation <= 359))
    return FOriginalRect.Bottom - FOriginalRect.Top;
  return FOriginalRect.Right - FOriginalRect.Left;
}

TfrxDrawText::TMeasured& TfrxDrawText::Measure(const TStrings* Lines) {
  // A few texts are kept: the text objects of a row take turns here.
  constexpr size_t kKept = 16;
  const int count = Lines ? Lines->Count() : 0;
  const double width = BoxWidth();
  const bool tags = FHTMLTags.AllowTags();
  // The lines are read and hashed once: most texts measured differ from
  // every one kept (a row's sums), and a different hash tells so at once.
  FMeasuring.clear();
  size_t key = size_t(count);
  for (int i = 0; i < count; ++i) {
    FMeasuring.push_back(Lines->Get(i));
    key = key * 31 + qHash(FMeasuring.back());
  }
  for (TMeasured& m : FMeasured) {
    if (m.Key != key || int(m.Lines.size()) != count || m.FontHeight != FFontHeight || m.FontSize != FFontSize ||
        m.FontStyle != FFontStyle || m.Rotation != FRotation || m.WordWrap != FWordWrap || m.Tags != tags ||
        m.WordBreak != FWordBreak || m.Width != width || m.CharSpacing != FCharSpacing ||
        m.ParagraphGap != FParagraphGap || m.FontName != FFontName)
      continue;
    bool same = true;
    for (int i = 0; i < count && same; ++i) same = FMeasuring[size_t(i)] == m.Lines[size_t(i)];
    if (same) return m;
  }
  if (FMeasured.size() < kKept) FMeasured.emplace_back();
  TMeasured& m = FMeasured[FNextMeasured];
  FNextMeasured = (FNextMeasured + 1) % kKept;
  // The lines read become the kept ones, and the room of those they replace
  // is read into next time: no list is copied.
  std::vector<String> replaced = std::move(m.Lines);
  m = TMeasured{};
  m.Lines = std::move(FMeasuring);
  FMeasuring = std::move(replaced);
  m.Key = key;
  m.FontName = FFontName;
  m.FontHeight = FFontHeight;
  m.FontSize = FFontSize;
  m.FontStyle = FFontStyle;
  m.Rotation = FRotation;
  m.WordWrap = FWordWrap;
  m.Tags = tags;
  m.WordBreak = FWordBreak;
  m.Width = width;
  m.CharSpacing = FCharSpacing;
  m.ParagraphGap = FParagraphGap;
  return m;
}

namespace {

// A text object's lines are read in place; other lists through Get.
const TfrxWideStrings* WideLines(const TStrings* Lines) {
  return Lines && Lines->InheritsFrom(TfrxWideStrings::StaticClass()) ? static_cast<const TfrxWideStrings*>(Lines)
                                                                      : nullptr;
}

QStringView LineOf(const TStrings* Lines, const TfrxWideStrings* Wide, int Index, String& Copy) {
  if (Wide) return Wide->Line(Index);
  Copy = Lines->Get(Index);
  return Copy;
}

}  // namespace

namespace {

// The breaks of a wrapped line whose running widths (from its start) are
// Arr: a line is cut before the character that does not fit its room (the
// first line's FirstLineWidth, the others' Width). IsSpace(i) tells a blank
// the line may break after; Cut(lineBegin, i, lastSpace) makes the line and
// returns how many characters it keeps. Returns where the rest begins (N:
// no rest).
template <class IsSpace, class Cut>
int WalkWrapBreaks(int N, const std::vector<int>& Arr, int Width, int FirstLineWidth, IsSpace&& isSpace, Cut&& cut) {
  int lineBegin = 0, lastSpace = 0, offset = 0, limit = FirstLineWidth;
  int i = 0;
  while (i < N) {
    if (isSpace(i)) lastSpace = i;
    if (Arr[size_t(i)] - offset <= limit) {
      ++i;
      continue;
    }
    const int next = lineBegin + cut(lineBegin, i, lastSpace);  // where the next line begins
    offset = Arr[size_t(next - 1)];
    limit = Width;
    lineBegin = lastSpace = i = next;
  }
  return lineBegin;
}

}  // namespace

int TfrxDrawText::PlainLineCount(const TStrings* Lines) {
  // As SetText lays plain text out: a line that is one character, or whose
  // running width stays below the first line's room, is one output line
  // (WrapTextLine takes it whole); a longer one is broken as WrapTextLine
  // breaks it, counting the lines instead of making them.
  if (FHTMLTags.AllowTags() || (FWordWrap && FWordBreak)) return -1;
  const int count = Lines ? Lines->Count() : 0;
  if (!FWordWrap || count == 0) return count;
  const double w = BoxWidth();
  const int width = int(Round(K * w));
  const int spacing = int(Round(K * FCharSpacing));
  const int firstWidth = int(Round(K * (w - FParagraphGap)));
  const TfrxWideStrings* wide = WideLines(Lines);
  String copy;
  int lines = 0;
  for (int i = 0; i < count; ++i) {
    const QStringView line = LineOf(Lines, wide, i, copy);
    // Without letter spacing the running width of a line is its sum of
    // advances, found without keeping the characters' own.
    if (line.size() <= 1 || (spacing == 0 && PlainTextWidth(line) < firstWidth))
      ++lines;
    else
      lines += WrappedLineCount(line, width, spacing, firstWidth);
  }
  return lines;
}

int TfrxDrawText::WrappedLineCount(QStringView S, int Width, int CharSpacing, int FirstLineWidth) {
  // WrapTextLine's breaks of a plain line (no tags, no hyphenation): at the
  // last blank before the character that does not fit, else before that
  // character, else after a character wider than the whole room.
  const int n = int(S.size());
  if (n <= 1) return 1;
  std::vector<int>& arr = FTempArray;
  if (FillCharSpacingArray(arr, S, true, CharSpacing, -1) < FirstLineWidth) return 1;
  int lines = 0;
  const int rest = WalkWrapBreaks(
      n, arr, Width, FirstLineWidth, [&](int I) { return S[I] == QLatin1Char(' '); },
      [&](int LineBegin, int I, int LastSpace) {
        ++lines;
        if (LastSpace > LineBegin) return LastSpace - LineBegin + 1;
        return I == LineBegin ? 1 : I - LineBegin;
      });
  return rest < n ? lines + 1 : lines;
}

int TfrxDrawText::MeasuredLineCount(const TStrings* Lines) {
  // Plain text (a row's value) is counted without a layout and without
  // looking among the kept measures.
  const int plain = PlainLineCount(Lines);
  if (plain >= 0) return plain;
  TMeasured& m = Measure(Lines);
  if (m.LineCount < 0) {
    SetText(Lines);
    m.LineCount = LineCount();
  }
  return m.LineCount;
}

double TfrxDrawText::MeasuredWidth(const TStrings* Lines) {
  if (FWordWrap || FHTMLTags.AllowTags()) {
    TMeasured& m = Measure(Lines);
    if (m.TextWidth < 0) {
      SetText(Lines);
      m.TextWidth = CalcWidth();
    }
    return m.TextWidth;
  }
  // Unwrapped plain text: each line is an output line in the font's own
  // style (an empty one a blank), measured as CalcWidth measures it,
  // without the layout.
  static const String blank = QStringLiteral(" ");
  const int count = Lines ? Lines->Count() : 0;
  double widest = 0;
  const TfrxWideStrings* wide = WideLines(Lines);
  String copy;
  for (int i = 0; i < count; ++i) {
    const QStringView line = LineOf(Lines, wide, i, copy);
    const QStringView s = line.isEmpty() ? QStringView(blank) : line;
    double w = PlainTextWidth(s);
    w += Round(K * double(s.size()) * FCharSpacing);
    w += Round(K * FParagraphGap);
    widest = std::max(widest, w);
  }
  return widest / K;
}

void TfrxDrawText::SetText(const TStrings* Lines) {
  FPlainText.clear();
  FText.clear();
  const int count = Lines ? Lines->Count() : 0;
  if (count == 0) return;
  FHTMLTags.SetDefaults(FFontColor, FFontSize, FFontStyle);
  const double w = BoxWidth();
  const int width = int(Round(K * w));
  const int spacing = int(Round(K * FCharSpacing));
  const int firstWidth = int(Round(K * (w - FParagraphGap)));
  for (int l = 0; l < count; ++l) {
    String s = Lines->Get(l);
    if (s.isEmpty()) s = QStringLiteral(" ");
    FPlainText += s;
    FPlainText += QLatin1StringView("\r\n");
    const size_t first = FText.size();
    WrapTextLine(s, width, spacing, firstWidth);
    if (FText.size() > first) {
      FText[first].Flags |= 1;
      FText.back().Flags |= 2;
    }
  }
}

namespace {

bool IsRussianVowel(QChar C) { return Vowels.contains(C); }
bool IsRussianConsonant(QChar C) { return Consonants.contains(C); }
bool IsRussianSign(QChar C) { return Signs.contains(C); }

// Whether a word (letters W[0..N), upper case) may break after letter I by
// its letters around I: a consonant before a consonant, a vowel before
// anything but Й (and not before a doubled consonant and a vowel).
bool BreaksAfter(const QChar* W, int N, int I) {
  if (I == N - 1) return true;
  if (IsRussianConsonant(W[I])) {
    const bool next = I + 1 < N && (IsRussianVowel(W[I + 1]) || IsRussianSign(W[I + 1]));
    if (!next) return true;
  }
  if (IsRussianVowel(W[I])) {
    if (W[I + 1] == QChar(u'Й')) return false;
    return !(I + 3 < N && IsRussianConsonant(W[I + 1]) && W[I + 1] == W[I + 2] && IsRussianVowel(W[I + 3]));
  }
  return false;
}

// The breaks of the long words of one source line: the letters in upper
// case, the vowels counted up to each position and where each word ends,
// made once for the line. A break looks only at the part of its word that
// fits, so a long word broken over many lines is read once.
class TWordBreaker {
 public:
  explicit TWordBreaker(const String& S) : FS(S) {
    const int n = int(S.size());
    FUpper.resize(n);
    FVowels.assign(size_t(n) + 1, 0);
    FWordEnd.assign(size_t(n) + 1, n);
    for (int i = 0; i < n; ++i) {
      FUpper[i] = S.at(i).toUpper();
      FVowels[size_t(i) + 1] = FVowels[size_t(i)] + (IsRussianVowel(FUpper[i]) ? 1 : 0);
    }
    for (int i = n - 1; i >= 0; --i) {
      const QChar c = S.at(i);
      const bool ends = c == QLatin1Char(' ') || c == QLatin1Char('.') || c == QLatin1Char(',') ||
                        c == QLatin1Char('-') || c == QLatin1Char(';');
      FWordEnd[size_t(i)] = ends ? i : FWordEnd[size_t(i) + 1];
    }
  }

  // The longest start of the word at LineBegin that ends at a break place
  // and fits before CurPos; empty when there is none.
  String Part(int LineBegin, int CurPos, int LineEnd) const {
    const int end = std::min(FWordEnd[size_t(LineBegin)], LineEnd);
    const int n = end - LineBegin;
    if (n <= 3) return String();
    const QChar* w = FUpper.constData() + LineBegin;
    // Break places p = i + 1 below the fitting length, the longest first;
    // both parts longer than one letter and with a vowel each.
    for (int i = std::min(CurPos - LineBegin - 2, n - 3); i >= 1; --i) {
      const int before = i + 1;
      if (!BreaksAfter(w, n, i)) continue;
      if (FVowels[size_t(LineBegin + before)] == FVowels[size_t(LineBegin)]) continue;
      if (FVowels[size_t(end)] == FVowels[size_t(LineBegin + before)]) continue;
      return FS.mid(LineBegin, before);
    }
    return String();
  }

 private:
  const String& FS;
  String FUpper;
  std::vector<int> FVowels;   // vowels before each position
  std::vector<int> FWordEnd;  // where the word at each position ends
};

}  // namespace

void TfrxDrawText::WrapTextLine(String S, int Width, int CharSpacing, int FirstLineWidth) {
  FHTMLTags.NewLine();
  FHTMLTags.ExpandHTMLTags(S);
  FHTMLTags.SetPosition(FHTMLTags.Position() + 2);
  const int n = int(S.size());
  if (!FWordWrap || n <= 1) {
    AddLine(S);
    return;
  }
  const int lineIndex = FHTMLTags.Count() - 1;
  std::vector<int>& arr = FTempArray;
  const int total = FillCharSpacingArray(arr, S, true, CharSpacing, lineIndex);
  if (total < FirstLineWidth) {
    AddLine(S);
    return;
  }
  // The breaks are found first; the line's tags are split once at the end,
  // so that the work stays linear in the text however narrow the object.
  const bool tagsAllowed = FHTMLTags.AllowTags();
  const TfrxHTMLTags& sourceTags = FHTMLTags.Items(lineIndex);
  std::unique_ptr<TWordBreaker> breaker;
  if (FWordBreak) breaker = std::make_unique<TWordBreaker>(S);
  std::vector<TfrxTagsBreak> breaks;
  auto isSpace = [&](int I) {
    return S.at(I) == QLatin1Char(' ') &&
           !(tagsAllowed && I < int(sourceTags.size()) && sourceTags[size_t(I)].DontWRAP);
  };
  auto cut = [&](int LineBegin, int I, int LastSpace) {
    String line;
    int keep = 0;  // tags that stay with the line
    bool hyphen = false;
    if (LastSpace > LineBegin) {
      String part;
      if (breaker) part = breaker->Part(LastSpace + 1, I, n);
      if (!part.isEmpty()) {
        line = S.mid(LineBegin, LastSpace - LineBegin + 1) + part + QLatin1Char('-');
        keep = LastSpace - LineBegin + 1 + int(part.size());
        hyphen = true;
      } else {
        line = S.mid(LineBegin, LastSpace - LineBegin);
        keep = LastSpace - LineBegin + 1;
      }
    } else if (I == LineBegin) {
      line = S.mid(I, 1);
      keep = 1;
    } else {
      String part;
      if (breaker) part = breaker->Part(LineBegin, I, n);
      if (!part.isEmpty()) {
        line = part + QLatin1Char('-');
        keep = int(part.size());
        hyphen = true;
      } else {
        line = S.mid(LineBegin, I - LineBegin);
        keep = I - LineBegin;
      }
    }
    AddLine(line);
    breaks.push_back({keep, hyphen});
    return keep;
  };
  const int lineBegin = WalkWrapBreaks(n, arr, Width, FirstLineWidth, isSpace, cut);
  if (lineBegin < n) AddLine(S.mid(lineBegin));
  // Without a rest the break took everything.
  FHTMLTags.SplitLastLine(breaks, lineBegin < n);
}

std::vector<int> BreakRussianWord(const String& S) {
  std::vector<int> result;
  const int n = int(S.size());
  if (n <= 3) return result;
  std::vector<int> vowels(size_t(n) + 1, 0);  // vowels before each position
  for (int i = 0; i < n; ++i) vowels[size_t(i) + 1] = vowels[size_t(i)] + (IsRussianVowel(S.at(i)) ? 1 : 0);
  for (int i = 0; i < n; ++i) {  // i: 0-based; the position is i + 1
    if (!BreaksAfter(S.constData(), n, i)) continue;
    const int before = i + 1, after = n - before;
    if (before > 1 && after > 1 && vowels[size_t(before)] > 0 && vowels[size_t(n)] > vowels[size_t(before)])
      result.push_back(before);
  }
  return result;
}

void TfrxDrawText::SetParaBreaks(bool FirstParaBreak, bool LastParaBreak) {
  if (FText.empty()) return;
  if (FirstParaBreak) FText.front().Flags &= ~1;
  if (LastParaBreak) FText.back().Flags &= ~2;
}

String TfrxDrawText::GetWrappedText() const {
  String s;
  for (size_t i = 0; i < FText.size(); ++i) {
    if (i) s += QLatin1StringView("\r\n");
    s += FText[i].S;
  }
  return s;
}

String TfrxDrawText::DeleteTags(const String& Txt) const {
  String s = Txt;
  TfrxHTMLTagsList scratch;
  scratch.SetDefaults(FFontColor, FFontSize, FFontStyle);
  scratch.ExpandHTMLTags(s);
  // A text of tags alone comes out as one blank: it has no characters.
  if (s == QLatin1StringView(" ") && !Txt.contains(QLatin1Char(' '))) return String();
  return s;
}

// ---- measurements -----------------------------------------------------------------

double TfrxDrawText::TextHeight() const { return LayoutHeight() / K; }

double TfrxDrawText::LineHeight() const { return TextHeight() + FLineSpacing; }

double TfrxDrawText::CalcHeight() const { return HeightOfLines(int(FText.size())); }

double TfrxDrawText::HeightOfLines(int Count) const { return LinesHeight(FFontHeight, FLineSpacing, Count); }

double TfrxDrawText::HeightOfLines(const TfrxFont* Font, double LineSpacing, int Count) {
  // The unwrapped texts of a row are mostly in one size: the layout height
  // of the last font height and resolution asked about is kept (per thread:
  // this is asked without the layout lock).
  struct TSized {
    int Height = 0, PPI = 0, LayoutHeight = 0;
  };
  thread_local TSized last;
  if (Font->Height() != last.Height || Font->PixelsPerInch() != last.PPI)
    last = {Font->Height(), Font->PixelsPerInch(), LayoutFontHeight(LayoutFontSize(Font), FDefPPI)};
  return LinesHeight(last.LayoutHeight, LineSpacing, Count);
}

double TfrxDrawText::CalcWidth() {
  double widest = 0;
  std::vector<int> arr;
  for (size_t i = 0; i < FText.size(); ++i) {
    const String& s = FText[i].S;
    const int l = FillCharSpacingArray(arr, s, false, 0, int(i) < FHTMLTags.Count() ? int(i) : -1);
    // Sub- and superscripts count at full size.
    double w = l;
    if (int(i) < FHTMLTags.Count()) {
      const TfrxHTMLTags& tags = FHTMLTags.Items(int(i));
      for (size_t c = 0; c < arr.size() && c < tags.size(); ++c)
        if (tags[c].Small) w += Round(arr[c] * 1.5) - arr[c];
    }
    w += Round(K * double(s.size()) * FCharSpacing);
    if (FText[i].Flags & 1) w += Round(K * FParagraphGap);
    widest = std::max(widest, w);
  }
  return widest / K;
}

double TfrxDrawText::UnusedSpace() const {
  const double line = LineHeight();
  const double room = FOriginalRect.Bottom - FOriginalRect.Top + 1;
  const Int64 n = line > 0 ? Trunc(room / line) : 0;
  if (n <= 0) return 0;
  const double rest = room - double(n) * line;
  return rest == 0 ? 0.0001 : rest;
}

String TfrxDrawText::GetOutBoundsText(bool& ParaBreak) {
  ParaBreak = false;
  const double line = LineHeight();
  const double room = FOriginalRect.Bottom - FOriginalRect.Top + 1;
  int n = line > 0 ? int(std::min<Int64>(Trunc(room / line), Int64(FText.size()))) : int(FText.size());
  if (n < 0) n = 0;
  if (n >= int(FText.size())) return String();
  const TfrxHTMLTags& tags = FHTMLTags.Items(n);
  const TfrxHTMLTag first = tags.empty() ? TfrxHTMLTag{} : tags.front();
  const bool hyphenated = n > 0 && FWordBreak && FText[size_t(n - 1)].S.endsWith(QLatin1Char('-'));
  ParaBreak = n > 0 && (FText[size_t(n - 1)].Flags & 2) == 0;
  FText.resize(size_t(n));
  const int pos = std::max(1, first.Position);
  String out = FPlainText.mid(pos - 1);
  if (ParaBreak && out.startsWith(QLatin1Char(' '))) out.remove(0, 1);
  FPlainText = FPlainText.left(pos - 1);
  if (hyphenated) FPlainText += QLatin1Char('-');
  if (FHTMLTags.AllowTags()) {
    if (first.Style & frxFontBold) out.prepend(QStringLiteral("<b>"));
    if (first.Style & frxFontItalic) out.prepend(QStringLiteral("<i>"));
    if (first.Style & frxFontUnderline) out.prepend(QStringLiteral("<u>"));
    out.prepend(QStringLiteral("<font color=\"#%1\">").arg(frxColorToHtml(first.Color)));
  }
  while (FHTMLTags.Count() > n) FHTMLTags.Delete(FHTMLTags.Count() - 1);
  return out;
}

// ---- drawing ----------------------------------------------------------------------

int TfrxDrawText::DevicePixelSize(const QPainter* Canvas, int Size) const {
  if (IsPrinter(Canvas)) return int(Round(frxDeviceDpiY(Canvas) * Size * FPrintScale / 72));
  return int(Round(Size * FScaleY * 96 / 72));
}

void TfrxDrawText::DrawText(QPainter* Canvas, TfrxHAlign HAlign, TfrxVAlign VAlign) {
  if (FText.empty() || !Canvas) return;
  QPainter& p = *Canvas;
  // The painter's state is saved only for a clip: on a PDF every save and
  // restore around a text writes the whole drawing state again.
  bool saved = false;
  auto clip = [&](const QRect& R) {
    if (!saved) p.save();
    saved = true;
    p.setClipRect(R, Qt::IntersectClip);
  };
  auto restore = ScopeExit([&] {
    if (saved) p.restore();
  });
  const bool printer = IsPrinter(Canvas);
  const int n = int(FText.size());
  const int hd = DevicePixelSize(Canvas, FFontSize);
  const double h600 = LayoutHeight();
  int needed = 0;
  if (printer) {
    const double d = 600.0 / frxDeviceDpiY(Canvas) / FPrintScale;
    needed = int(Round((FLineSpacing * FScaleY * d * n + h600 * n) / d));
  } else {
    const double d = 600.0 / 96;
    needed = int(Round((FLineSpacing * d * n + h600 * n) / d * FScaleY));
  }
  const int step = hd + int(Round(FLineSpacing * FScaleY));
  std::vector<int> steps(size_t(std::max(0, n - 1)), step);
  if (FWysiwyg) Distribute(steps, n - 1, needed - n * step);

  const int left = int(Round(FScaledRect.Left)), top = int(Round(FScaledRect.Top));
  const int right = int(Round(FScaledRect.Right)), bottom = int(Round(FScaledRect.Bottom));
  const QRect clipRect(left, top, right - left, bottom - top);
  // Unrotated text is placed first and clipped only when its ink leaves the
  // box; the rest is clipped as it is drawn.
  const bool collect = FRotation == 0 && !FRTLReading && !frxTextCaptureOf(&p);
  if (FClipped && !collect) clip(clipRect);

  const int a = FRotation;
  const double rad = a * std::numbers::pi / 180;
  const double sn = std::sin(rad), cs = std::cos(rad);
  const double as = std::abs(sn), ac = std::abs(cs);
  int x = left, y = top, dx = right - left, h = bottom - top;
  switch (a) {
    case 0: break;
    case 90:
      y = bottom;
      dx = bottom - top;
      h = right - left;
      break;
    case 180:
      x = right;
      y = bottom;
      break;
    case 270:
      x = right;
      dx = bottom - top;
      h = right - left;
      break;
    default:
      dx = int(Round((right - left - as * needed) / ac));
      if (a < 90) {
        y = top + int(Round(as * dx));
        h = needed + bottom - y - int(Round(ac * needed));
      } else if (a < 180) {
        x = left + int(Round(ac * dx));
        y = bottom;
        h = needed + bottom - top - int(Round(ac * needed + as * dx));
      } else if (a < 270) {
        x = right;
        y = bottom - int(Round(as * dx));
        h = needed + y - top - int(Round(ac * needed));
      } else {
        x = left + int(Round(as * needed));
        h = needed + bottom - top - int(Round(as * dx + ac * needed));
      }
  }
  if (VAlign != vaTop) {
    double free = h - needed;
    if (VAlign == vaCenter) free /= 2;
    if (a % 90 == 0) {
      y += int(Round(free * cs));
      x += int(Round(free * sn));
    } else if (a < 90 || a > 270) {
      y += int(Round(free));
    } else {
      y -= int(Round(free));
    }
  }
  // Lines wholly outside a clipped, unrotated box are not drawn: a long text
  // in a small box costs the lines it shows (a line a step beyond the box
  // is taken for ink outside it, so the box still clips).
  const bool skipHidden = FClipped && a == 0 && step > 0;
  auto lines = [&](bool Collect) {
    int lx = x, ly = y;
    for (int i = 0; i < n; ++i) {
      if (skipHidden && Collect) {
        if (ly > bottom + step) break;
        if (ly + 2 * step < top && i < n - 1) {
          ly += steps[size_t(i)];
          continue;
        }
      }
      const int flags = FText[size_t(i)].Flags;
      TfrxHAlign align = HAlign;
      int indent = 0;
      if ((flags & 1) && (HAlign == haLeft || HAlign == haBlock)) indent = int(Round(FParagraphGap * FScaleX));
      if (HAlign == haBlock && (flags & 2)) align = FRTLReading ? haRight : haLeft;
      if (!DrawTextLine(p, FText[size_t(i)].S, lx + indent, ly, dx - indent, i, align, sn, cs, Collect)) return false;
      if (i < n - 1) {
        ly += int(Round(steps[size_t(i)] * cs));
        lx += int(Round(steps[size_t(i)] * sn));
      }
    }
    return true;
  };
  if (collect) {
    FRuns.clear();
    FInkKnown = true;
    FInkLeft = FInkTop = std::numeric_limits<double>::max();
    FInkRight = FInkBottom = std::numeric_limits<double>::lowest();
    if (lines(true)) {
      const bool inside =
          FInkKnown &&
          (FRuns.empty() || (FInkLeft >= left && FInkTop >= top && FInkRight <= right && FInkBottom <= bottom));
      if (FClipped && !inside) clip(clipRect);
      for (const TRun& run : FRuns) {
        // Only the colour of the pen reaches the glyphs: the pen of the frame
        // drawn before stays when it has that colour.
        QPen pen = p.pen();
        if (pen.style() == Qt::NoPen) pen = QPen(Qt::SolidLine);
        pen.setColor(frxColor(run.Color));
        p.setPen(pen);
        TfrxDrawnGlyphRun drawn(run.Glyphs);
        p.drawGlyphRun(QPointF(0, 0), run.Glyphs);
      }
      FRuns.clear();
      return;
    }
    // A character of a fallback font: the lines are drawn one by one, clipped.
    FRuns.clear();
    if (FClipped) clip(clipRect);
  }
  lines(false);
}

bool TfrxDrawText::DrawTextLine(QPainter& Painter, const String& S, int X, int Y, int DX, int LineIndex,
                                TfrxHAlign Align, double Sin, double Cos, bool Collect) {
  const int n = int(S.size());
  if (n == 0) return true;
  const bool printer = IsPrinter(&Painter);
  // Device pixels to a layout pixel (600 per inch), along the line and
  // across it.
  const double kx = printer ? frxDeviceDpiX(&Painter) * FPrintScale / FDefPPI : FScaleX * FScrPPI / FDefPPI;
  const double ky = printer ? frxDeviceDpiY(&Painter) * FPrintScale / FDefPPI : FScaleY * FScrPPI / FDefPPI;
  const int spacing600 = int(Round(FCharSpacing * K));
  const int spacingDev = int(Round(FCharSpacing * FScaleX));
  std::vector<int>& layout = FTempArray;
  const int l600 = FillCharSpacingArray(layout, S, false, spacing600, LineIndex);
  // The glyphs go where the layout put them, scaled to the device and not
  // rounded to its pixels, drawn at the size the layout measured them at:
  // the line keeps its width on every device and its letters their
  // spacing (rounding each position, or drawing at a size rounded to the
  // device's pixels, makes gaps of a pixel more or less between letters).
  std::vector<double>& adv = FAdvances;
  adv.resize(size_t(n));
  double ld = 0;
  int wt = 0;
  if (FWysiwyg) {
    for (int i = 0; i < n; ++i) adv[size_t(i)] = layout[size_t(i)] * kx;
    ld = l600 * kx;
    wt = int(Round((l600 - spacing600) * kx));
  } else {
    ld = DeviceAdvances(adv, S, LineIndex, LayoutHeight() * ky, spacingDev);
    wt = int(Round(ld)) - spacingDev;
  }
  const int free = DX - wt;
  const TfrxHTMLTags* tags = LineIndex < FHTMLTags.Count() ? &FHTMLTags.Items(LineIndex) : nullptr;
  auto tagAt = [&](int I) -> TfrxHTMLTag {
    if (tags && I < int(tags->size())) return (*tags)[size_t(I)];
    TfrxHTMLTag t;
    t.Size = FFontSize;
    t.Style = FFontStyle;
    t.Color = FFontColor;
    return t;
  };
  // Every character in the same formatting: the line is one run.
  const bool oneRun = !tags || (tags->Runs() == 1 && int(tags->size()) >= n);
  bool justified = false;
  switch (Align) {
    case haRight: {
      X += int(Round((free + 1) * Cos));
      Y -= int(Round((free + 1) * Sin));
      const int style = tagAt(0).Style;
      X -= (FRotation == 0 && (style & (frxFontBold | frxFontItalic))) ? 2 : 1;
      break;
    }
    case haCenter:
      X += int(Round(free / 2.0 * Cos));
      Y -= int(Round(free / 2.0 * Sin));
      break;
    case haBlock: {
      int blanks = 0;
      for (QChar c : S)
        if (IsBlank(c)) ++blanks;
      if (blanks > 0) {
        // The room left shared evenly by the blanks.
        justified = true;
        const double each = (std::abs(DX) + spacingDev - ld) / blanks;
        for (int i = 0; i < n; ++i)
          if (IsBlank(S.at(i))) adv[size_t(i)] += each;
      }
      break;
    }
    case haLeft: break;
  }
  // The size of a run's glyphs: its size in points at the layout's
  // resolution, on the device.
  auto runPixels = [&](int Size) { return std::max(1.0, double(Round(Size * double(FDefPPI) / 72)) * ky); };
  // The runs of characters of one formatting, in order: Body(tag, first,
  // past the last, pixel size, rise, face) answers false to stop.
  auto eachRun = [&](auto&& Body) {
    int i = 0;
    while (i < n) {
      const TfrxHTMLTag t = tagAt(i);
      int j = oneRun ? n : i + 1;
      while (j < n) {
        const TfrxHTMLTag u = tagAt(j);
        if (u.Style != t.Style || u.Size != t.Size || u.Color != t.Color || u.AddY != t.AddY) break;
        ++j;
      }
      const double runPx = runPixels(t.Size > 0 ? t.Size : FFontSize);
      const int dy = int(Round(t.AddY * t.Size * FScaleY));
      if (!Body(t, i, j, runPx, dy, Face(t.Style))) return false;
      i = j;
    }
    return true;
  };

  if (Collect) {
    // The same runs as drawn below, placed on the device at (X, Y).
    double pos = 0;
    return eachRun([&](const TfrxHTMLTag& t, int i, int j, double runPx, int dy, const TfrxFontFace& face) {
      const double baseline = Y + dy + face.RawFont(runPx).ascent();
      std::vector<TGlyphSegment>& segments = GlyphSegments();
      const double x = PlaceGlyphs(segments, S, i, j, face, runPx, X + pos, baseline, adv);
      for (TGlyphSegment& segment : segments) {
        // A character no font has: the lines are drawn one by one.
        if (!segment.Raw.isValid()) return false;
        for (qsizetype k = 0; k < segment.Glyphs.size(); ++k) {
          const QRectF ink = segment.Own ? face.InkBounds(segment.Glyphs[k], runPx)
                                         : segment.Raw.boundingRect(segment.Glyphs[k]);
          if (ink.isEmpty()) continue;
          const QPointF at = segment.Positions[k];
          FInkLeft = std::min(FInkLeft, at.x() + ink.left());
          FInkRight = std::max(FInkRight, at.x() + ink.right());
          FInkTop = std::min(FInkTop, at.y() + ink.top());
          FInkBottom = std::max(FInkBottom, at.y() + ink.bottom());
        }
        TRun& run = FRuns.emplace_back();
        run.Color = t.Color;
        run.Glyphs.setRawFont(segment.Raw);
        run.Glyphs.setGlyphIndexes(segment.Glyphs);
        run.Glyphs.setPositions(segment.Positions);
        const bool underline = t.Style & frxFontUnderline, strike = t.Style & frxFontStrikeOut;
        run.Glyphs.setUnderline(underline);
        run.Glyphs.setStrikeOut(strike);
        // Lines through or under the text: their extent is Qt's to choose.
        if (underline || strike) FInkKnown = false;
      }
      pos = x - X;
      return true;
    });
  }

  Painter.save();
  auto restore = ScopeExit([&] { Painter.restore(); });
  Painter.translate(X, Y);
  if (FRotation != 0) Painter.rotate(-FRotation);
  if (TfrxTextCapture* capture = frxTextCaptureOf(&Painter)) {
    // A search reads the line as one text output; nothing is drawn.
    const QRawFont raw = Face(tagAt(0).Style).RawFont(DevicePixelSize(&Painter, FFontSize));
    const int width = justified ? DX : std::max(wt, 1);
    capture->AddText(S, Painter.worldTransform().mapRect(QRectF(0, 0, width, raw.ascent() + raw.descent())));
    return true;
  }

  if (FRTLReading) {
    // Right-to-left text is shaped by Qt as a whole line, aligned in the box.
    const TfrxHTMLTag t = tagAt(0);
    const TfrxFontFace& face = Face(t.Style);
    QFont f = face.Font(DevicePixelSize(&Painter, FFontSize));
    f.setUnderline(t.Style & frxFontUnderline);
    f.setStrikeOut(t.Style & frxFontStrikeOut);
    Painter.setFont(f);
    Painter.setPen(frxColor(t.Color));
    QTextOption option(Qt::AlignRight);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    Painter.drawText(QRectF(-free, 0, DX, DevicePixelSize(&Painter, FFontSize) * 2), S, option);
    return true;
  }

  // Runs of characters of one formatting, each glyph at its own position.
  double pos = 0;
  eachRun([&](const TfrxHTMLTag& t, int i, int j, double runPx, int dy, const TfrxFontFace& face) {
    const double baseline = dy + face.RawFont(runPx).ascent();
    Painter.setPen(frxColor(t.Color));
    std::vector<TGlyphSegment>& segments = GlyphSegments();
    pos = PlaceGlyphs(segments, S, i, j, face, runPx, pos, baseline, adv);
    for (const TGlyphSegment& segment : segments) {
      if (!segment.Raw.isValid()) {
        // No font has the character: Qt draws what it can.
        QFont f = face.Font(int(Round(runPx)));
        f.setUnderline(t.Style & frxFontUnderline);
        f.setStrikeOut(t.Style & frxFontStrikeOut);
        Painter.setFont(f);
        Painter.drawText(segment.Positions.first(), segment.Text);
        continue;
      }
      QGlyphRun run;
      run.setRawFont(segment.Raw);
      run.setGlyphIndexes(segment.Glyphs);
      run.setPositions(segment.Positions);
      run.setUnderline(t.Style & frxFontUnderline);
      run.setStrikeOut(t.Style & frxFontStrikeOut);
      TfrxDrawnGlyphRun drawn(run);
      Painter.drawGlyphRun(QPointF(0, 0), run);
    }
    return true;
  });
  return true;
}

std::vector<TfrxDrawText::TGlyphSegment>& TfrxDrawText::GlyphSegments() {
  // Reused from line to line: the text is drawn under the layout lock.
  static std::vector<TGlyphSegment> segments;
  return segments;
}

double TfrxDrawText::PlaceGlyphs(std::vector<TGlyphSegment>& Segments, const String& S, int From, int To,
                                 const TfrxFontFace& Face, double PixelSize, double X, double Baseline,
                                 const std::vector<double>& Advances) {
  Segments.clear();
  const char16_t* chars = reinterpret_cast<const char16_t*>(S.constData());
  const QRawFont own = Face.RawFont(PixelSize);
  int font = -2;  // the face's own is -1, a fallback font its number
  double x = X;
  for (int k = From; k < To; ++k) {
    const char16_t c = chars[k];
    int glyphFont = -1;
    quint32 glyph = Face.Glyph(c);
    if (glyph == 0) {
      if (c < 0x20 || QChar::isLowSurrogate(c)) {
        x += Advances[size_t(k)];
        continue;
      }
      char32_t code = c;
      const bool pair = QChar::isHighSurrogate(c) && k + 1 < To && QChar::isLowSurrogate(chars[k + 1]);
      if (pair) code = QChar::surrogateToUcs4(c, chars[k + 1]);
      const TfrxFontFace::TFallback fallback = Face.Fallback(code);
      if (fallback.Font < 0) {
        TGlyphSegment& missing = Segments.emplace_back();
        missing.Text = pair ? S.mid(k, 2) : S.mid(k, 1);
        missing.Positions.push_back(QPointF(x, Baseline));
        font = -2;
        x += Advances[size_t(k)];
        continue;
      }
      glyphFont = fallback.Font;
      glyph = fallback.Glyph;
    }
    if (glyphFont != font || Segments.empty()) {
      TGlyphSegment& segment = Segments.emplace_back();
      segment.Raw = glyphFont < 0 ? own : Face.FallbackFont(glyphFont, PixelSize);
      segment.Own = glyphFont < 0;
      segment.Glyphs.reserve(glyphFont < 0 ? To - k : 1);
      segment.Positions.reserve(glyphFont < 0 ? To - k : 1);
      font = glyphFont;
    }
    Segments.back().Glyphs.push_back(glyph);
    Segments.back().Positions.push_back(QPointF(x, Baseline));
    x += Advances[size_t(k)];
  }
  return x;
}

TfrxDrawText* frxDrawText() {
  static TfrxDrawText text;
  return &text;
}
