// Fonts: the Qt font, metrics and the text caches.
#include "platform/ui/Font.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStaticText>

#include <cmath>

// Keeps a font's settings and derives the Qt font, its metrics and the text caches from them on
// first use. Measuring a text goes through the cache to the metrics, and from there to the Qt
// font, each built only when missing. A change to a setting the Qt font depends on drops all three
// together, so references handed out earlier must not be kept across such a change.
TFont::TFont() = default;

// Defined here, where QFont and QFontMetrics are complete; the header only forward-declares them.
TFont::~TFont() = default;

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    // Nothing changes: keep the handle and the text caches.
    if (f == this || (IsEqual(f) && f->FQuality == FQuality)) return;
    // Only the colour differs (a cell drawn selected and the next one not):
    // the Qt font and the laid-out texts stay good.
    if (f->FName == FName && f->FHeight == FHeight && f->FPixelsPerInch == FPixelsPerInch && f->FStyle == FStyle &&
        f->FCharset == FCharset && f->FPitch == FPitch && f->FQuality == FQuality && f->FOrientation == FOrientation) {
      FColor = f->FColor;
      // The base version is called on purpose: TFont::Changed() would throw away the handle and
      // caches.
      TGraphicsObject::Changed();
      return;
    }
    FName = f->FName;
    FHeight = f->FHeight;
    // The pixel density itself is not copied, so the height is recomputed from points: -11 at 96
    // is 8 points, which becomes -16 at 144.
    if (f->FPixelsPerInch != FPixelsPerInch) FHeight = -qRound(f->Size() * FPixelsPerInch / 72.0);
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FQuality = f->FQuality;
    FOrientation = f->FOrientation;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

void TFont::SetName(const String& Value) {
  // Mapped before the comparison, so setting "Default" twice reports one change at most.
  const String v = (Value.isEmpty() || Value == QLatin1String("Default")) ? QStringLiteral("MS Sans Serif") : Value;
  if (v == FName) return;
  FName = v;
  Changed();
}

int TFont::Size() const {
  if (FHeight < 0) return qRound(-FHeight * 72.0 / FPixelsPerInch);
  // A cell height includes internal leading, which is taken off before converting to points.
  const QFontMetrics& m = Metrics();
  const int internal = m.height() - Handle().pixelSize();
  return qRound((FHeight - std::max(0, internal)) * 72.0 / FPixelsPerInch);
}

// 8 points at 96 per inch gives 10.67, stored as -11; Size() turns that back into 8.
void TFont::SetSize(int Value) { SetHeight(-qRound(Value * FPixelsPerInch / 72.0)); }

namespace {
// Applies to each of the two maps separately.
constexpr int kTextCacheLimit = 4096;
}

struct TFont::TextCache {
  struct Entry {
    // Negative means not measured yet, since an empty text may validly measure 0.
    int Width = -1;
    bool HasStatic = false;
    QStaticText Static;
  };
  QHash<QString, Entry> Map;
  QHash<QPair<QString, int>, QString> Elided;

  // The entry of Text, made when missing (the cache starts over when full).
  Entry& Find(const QString& Text) {
    auto it = Map.find(Text);
    if (it == Map.end()) {
      // Clearing also ends the life of references that StaticText() returned earlier.
      if (Map.size() >= kTextCacheLimit) Map.clear();
      it = Map.insert(Text, Entry());
    }
    return *it;
  }
};

TFont::TextCache& TFont::Cache() const {
  if (!FTextCache) FTextCache = std::make_shared<TextCache>();
  return *FTextCache;
}

int TFont::TextWidth(const String& Text) const {
  TextCache::Entry& e = Cache().Find(Text);
  if (e.Width < 0) e.Width = Metrics().horizontalAdvance(Text);
  return e.Width;
}

const QStaticText& TFont::StaticText(const String& Text) const {
  TextCache::Entry& e = Cache().Find(Text);
  if (!e.HasStatic) {
    e.Static.setText(Text);
    e.Static.setTextFormat(Qt::PlainText);
    e.Static.setPerformanceHint(QStaticText::AggressiveCaching);
    e.Static.prepare(QTransform(), Handle());
    e.HasStatic = true;
  }
  return e.Static;
}

String TFont::EndEllipsis(const String& Text, int Width) const {
  if (TextWidth(Text) <= Width) return Text;
  auto& cache = Cache().Elided;
  const QPair<QString, int> key(Text, Width);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  if (cache.size() >= kTextCacheLimit) cache.clear();
  static const QString dots = QStringLiteral("...");
  const QFontMetrics& m = Metrics();
  const int ew = m.horizontalAdvance(dots);
  int lo = 0, hi = Text.size();
  // Binary search for the longest prefix that fits together with the dots. Rounding mid up
  // matters: with lo 0 and hi 1, rounding down would give mid 0 and never advance. If not even the
  // dots fit, lo ends at 0 and the result is "..." alone, wider than Width.
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (m.horizontalAdvance(Text.left(mid)) + ew <= Width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return *cache.insert(key, Text.left(lo) + dots);
}

void TFont::Changed() {
  FHandle.reset();
  FMetrics.reset();
  FTextCache.reset();
  TGraphicsObject::Changed();
}

const QFont& TFont::Handle() const {
  if (!FHandle) {
    auto f = std::make_unique<QFont>(FName);
    f->setBold(FStyle.Contains(fsBold));
    f->setItalic(FStyle.Contains(fsItalic));
    f->setUnderline(FStyle.Contains(fsUnderline));
    f->setStrikeOut(FStyle.Contains(fsStrikeOut));
    if (FPitch == fpFixed) {
      f->setFixedPitch(true);
      f->setStyleHint(QFont::TypeWriter);
    }
    if (FQuality == fqNonAntialiased) f->setStyleStrategy(QFont::NoAntialias);
    if (FQuality == fqAntialiased) f->setStyleStrategy(QFont::PreferAntialias);
    f->setKerning(false);
    int px = FHeight < 0 ? -FHeight : FHeight;
    if (FHeight > 0) {
      // A positive height is the cell height: scale the em so that ascent +
      // descent come to it.
      QFont probe(*f);
      // Measured at 100 pixels and scaled: if that gives a height of 120, a cell height of 24
      // yields 20. Rounding down keeps the text within the cell.
      probe.setPixelSize(100);
      const QFontMetricsF m(probe);
      if (m.height() > 0) px = std::max(1, int(std::floor(FHeight * 100.0 / m.height())));
    }
    // Qt needs a pixel size above zero, so a Height of 0 falls back to 11.
    if (px == 0) px = 11;
    f->setPixelSize(px);
    FHandle = std::move(f);
  }
  return *FHandle;
}

const QFontMetrics& TFont::Metrics() const {
  if (!FMetrics) FMetrics = std::make_unique<QFontMetrics>(Handle());
  return *FMetrics;
}

// Quality is not compared, which is why Assign() checks it separately.
bool TFont::IsEqual(const TFont* Other) const {
  return Other && FName == Other->FName && FHeight == Other->FHeight && FStyle == Other->FStyle &&
         FColor == Other->FColor && FCharset == Other->FCharset && FPitch == Other->FPitch &&
         FOrientation == Other->FOrientation;
}

RTL_CLASS_IMPL(TFont)
