#include "report/FontMetrics.h"

#include "report/Font.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>

#include <map>
#include <vector>
#include <mutex>

namespace {

// The size at which advances are taken: large, so that the design metrics'
// fixed-point steps are negligible.
constexpr int ReferenceSize = 2048;

}  // namespace

struct TfrxFontFace::SizeCache {
  QHash<qint64, QRawFont> Fonts;  // by the size in 64ths of a pixel
  // The fallback glyphs asked for, the distinct fonts they come from (at the
  // reference size) and those fonts at the sizes drawn.
  QHash<char32_t, TFallback> Fallbacks;
  std::vector<QRawFont> FallbackFonts;
  QHash<std::pair<int, qint64>, QRawFont> FallbackSizes;
  QHash<quint32, QRectF> Ink;  // at the reference size
};

TfrxFontFace::TfrxFontFace(const String& Family, int Style) : FSizes(std::make_unique<SizeCache>()) {
  FFont = QFont(Family);
  FFont.setBold((Style & frxFontBold) != 0);
  FFont.setItalic((Style & frxFontItalic) != 0);
  FFont.setKerning(false);
  FFont.setHintingPreference(QFont::PreferNoHinting);
  FFont.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferMatch));
  FFont.setPixelSize(ReferenceSize);
  FRaw = QRawFont::fromFont(FFont);
  if (FRaw.isValid()) FAscent = FRaw.ascent() / ReferenceSize;
}

TfrxFontFace::~TfrxFontFace() = default;

const TfrxFontFace& TfrxFontFace::Get(const String& Family, int Style) {
  // Faces live until the end of the program; the layout runs on the UI
  // thread, the lock only keeps a stray caller from breaking the map.
  static std::mutex lock;
  static std::map<std::pair<String, int>, std::unique_ptr<TfrxFontFace>> faces;
  const int key = Style & (frxFontBold | frxFontItalic);
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = faces[{Family, key}];
  if (!slot) slot = std::make_unique<TfrxFontFace>(Family, key);
  return *slot;
}

const TfrxFontFace::Page* TfrxFontFace::FillPage(int Index) const {
  auto page = std::make_unique<Page>();
  QString chars(256, QChar(u' '));
  for (int i = 0; i < 256; ++i) chars[i] = QChar(char16_t(Index * 256 + i));
  const bool surrogates = Index >= 0xD8 && Index <= 0xDF;
  if (FRaw.isValid() && !surrogates) {
    const QList<quint32> glyphs = FRaw.glyphIndexesForString(chars);
    if (glyphs.size() == 256) {
      const QList<QPointF> advances = FRaw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
      for (int i = 0; i < 256; ++i) {
        page->Glyph[size_t(i)] = glyphs[i];
        page->Advance[size_t(i)] = advances.value(i).x() / ReferenceSize;
      }
    }
  }
  // Characters the face lacks: the width Qt's fallback font gives them.
  QFontMetricsF metrics(FFont);
  for (int i = 0; i < 256; ++i) {
    if (page->Glyph[size_t(i)] != 0) continue;
    const char16_t c = char16_t(Index * 256 + i);
    double w = 0;
    if (QChar::isHighSurrogate(c))
      w = metrics.horizontalAdvance(QString(QChar(c)) + QChar(char16_t(0xDC00)));
    else if (!QChar::isLowSurrogate(c) && c >= 0x20)
      w = metrics.horizontalAdvance(QChar(c));
    page->Advance[size_t(i)] = w / ReferenceSize;
  }
  const Page* result = page.get();
  FPages[size_t(Index)] = std::move(page);
  return result;
}

QRawFont TfrxFontFace::RawFont(double PixelSize) const {
  const qint64 key = std::max<qint64>(64, std::llround(PixelSize * 64));
  auto it = FSizes->Fonts.find(key);
  if (it != FSizes->Fonts.end()) return *it;
  QRawFont raw;
  if (key % 64 == 0) {
    QFont f = FFont;
    f.setPixelSize(int(key / 64));
    raw = QRawFont::fromFont(f);
  } else {
    // A fraction of a pixel: the face's engine at that size (a QFont takes
    // whole pixels only).
    raw = FRaw;
    raw.setPixelSize(key / 64.0);
  }
  FSizes->Fonts.insert(key, raw);
  return raw;
}

TfrxFontFace::TFallback TfrxFontFace::Fallback(char32_t Code) const {
  if (auto it = FSizes->Fallbacks.constFind(Code); it != FSizes->Fallbacks.constEnd()) return *it;
  // The layout of the character alone runs Qt's fallback: its glyph run
  // carries the font that has the glyph.
  TFallback found;
  QTextLayout layout(QString::fromUcs4(&Code, 1), FFont);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> glyphs = run.glyphIndexes();
    if (glyphs.isEmpty() || glyphs.first() == 0 || !run.rawFont().isValid()) continue;
    const QRawFont raw = run.rawFont();
    int index = 0;
    while (index < int(FSizes->FallbackFonts.size()) && !(FSizes->FallbackFonts[size_t(index)] == raw)) ++index;
    if (index == int(FSizes->FallbackFonts.size())) FSizes->FallbackFonts.push_back(raw);
    found.Font = index;
    found.Glyph = glyphs.first();
    break;
  }
  FSizes->Fallbacks.insert(Code, found);
  return found;
}

QRawFont TfrxFontFace::FallbackFont(int Font, double PixelSize) const {
  if (Font < 0 || Font >= int(FSizes->FallbackFonts.size())) return QRawFont();
  const std::pair<int, qint64> key(Font, std::max<qint64>(64, std::llround(PixelSize * 64)));
  if (auto it = FSizes->FallbackSizes.constFind(key); it != FSizes->FallbackSizes.constEnd()) return *it;
  QRawFont raw = FSizes->FallbackFonts[size_t(Font)];
  raw.setPixelSize(key.second / 64.0);
  FSizes->FallbackSizes.insert(key, raw);
  return raw;
}

QRectF TfrxFontFace::InkBounds(quint32 Glyph, double PixelSize) const {
  auto it = FSizes->Ink.constFind(Glyph);
  if (it == FSizes->Ink.constEnd()) it = FSizes->Ink.insert(Glyph, FRaw.isValid() ? FRaw.boundingRect(Glyph) : QRectF());
  const double k = PixelSize / ReferenceSize;
  return QRectF(it->x() * k, it->y() * k, it->width() * k, it->height() * k);
}

QFont TfrxFontFace::Font(int PixelSize) const {
  QFont f = FFont;
  f.setPixelSize(std::max(1, PixelSize));
  return f;
}
