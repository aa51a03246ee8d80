/*
 * Carries text, images and registered formats between the program and the system clipboard as Qt
 * MIME data. Writes gather in FPending, and the Close that brings the open count back to zero
 * hands them over in one piece; reads look at FPending first and go to the system clipboard only
 * when nothing is pending. Format numbers lead through two tables, names and MIME types, which
 * registration fills. Beside the MIME data, the bytes put for text and registered formats are kept
 * as given, so that they read back unchanged where Qt returns the same object.
 */
#include "platform/ui/Clipboard.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UIConsts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// A static inside the function exists from the first call on, so a format can be registered while
// other globals are still being constructed.
std::map<unsigned, String>& Names() {
  static std::map<unsigned, String> m;
  return m;
}

std::map<unsigned, QStringList>& MimeTypes() {
  static std::map<unsigned, QStringList> m;
  return m;
}

// What this program put: the exact bytes of every format and the order in
// which they were put, beside the representations other programs read. A
// payload is kept without its trailing zero bytes (and their count), so
// that the representation offered to others shares its block.
class TExactMimeData : public QMimeData {
 public:
  struct TEntry {
    unsigned Format;
    QByteArray Body;
    int Zeros;
  };
  // Kept in the order of first putting, which is also the order Formats reports.
  std::vector<TEntry> Exact;
  const TEntry* Find(unsigned Format) const {
    for (const TEntry& e : Exact)
      if (e.Format == Format) return &e;
    return nullptr;
  }
  // ANSI text was put and no Unicode text since: the text other programs
  // read is made from it when it is first read or the clipboard closes, so
  // that a Unicode text put with it (as the grid's copy does, right after
  // the ANSI one) is not preceded by a conversion of the ANSI text.
  bool AnsiTextPending = false;
  // Clearing the flag first makes repeated calls cheap. The conversion stops at the first zero
  // byte: a body of "ab", zero, "cd" gives the text "ab", while the kept entry stays whole.
  void MakeAnsiText() {
    if (!AnsiTextPending) return;
    AnsiTextPending = false;
    const TEntry* ansi = Find(CF_TEXT);
    if (!ansi) return;
    const qsizetype end = ansi->Body.indexOf('\0');
    setText(AnsiToUnicode(QByteArray::fromRawData(ansi->Body.constData(), end < 0 ? ansi->Body.size() : end)));
  }
  // Putting a format again replaces its bytes but leaves it at its old place in the order.
  void Keep(unsigned Format, const QByteArray& Body, int Zeros) {
    for (TEntry& e : Exact)
      if (e.Format == Format) {
        e.Body = Body;
        e.Zeros = Zeros;
        return;
      }
    Exact.push_back({Format, Body, Zeros});
  }
};

// Null for no data and for data that is not our own object; callers then go by the MIME types.
const TExactMimeData* Exact(const QMimeData* D) { return dynamic_cast<const TExactMimeData*>(D); }

int TrailingZeros(const QByteArray& B) {
  int n = 0;
  while (n < B.size() && B[B.size() - 1 - n] == '\0') ++n;
  return n;
}

// Data without its last N bytes. A block the caller still shares (to write
// the next payload into once the clipboard lets it go) is not copied: the
// result is a shorter view of the same block, whose byte after the end is
// the first of the bytes left out.
QByteArray WithoutLast(QByteArray Data, int N) {
  if (N <= 0) return Data;
  // As sole owner we can shorten in place. On a shared block chop would detach and copy
  // everything, so below only the size in a second reference to the block is reduced: 10 bytes
  // with N = 3 become a view of 7.
  if (Data.isDetached()) {
    Data.chop(N);
    return Data;
  }
  QByteArray::DataPointer shorter = Data.data_ptr();
  shorter.size -= std::min<qsizetype>(N, shorter.size);
  return QByteArray(std::move(shorter));
}

// An empty result means the format is neither built in nor registered, and SetAsBytes refuses it
// on that ground. Of several registered types only the first is returned.
QString MimeOf(unsigned Format) {
  switch (Format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return QStringLiteral("text/plain");
    case CF_BITMAP:
    case CF_DIB: return QStringLiteral("application/x-qt-image");
    case CF_HDROP: return QStringLiteral("text/uri-list");
    default: {
      auto it = Names().find(Format);
      if (it == Names().end()) return QString();
      auto mime = MimeTypes().find(Format);
      return mime != MimeTypes().end() ? mime->second.first() : QStringLiteral("application/x-quorvel-") + it->second;
    }
  }
}

QClipboard* Board() {
  // The check comes before the clipboard is touched, since QGuiApplication::clipboard needs a
  // running GUI application. Work on pending data does not get here until Commit.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) RaiseMsg<EInvalidOperation>(SCannotOpenClipboard);
  return QGuiApplication::clipboard();
}

}  // namespace

unsigned RegisterClipboardFormat(const String& Name) {
  if (Name.trimmed().isEmpty()) RaiseMsg<EInvalidOperation>(SClipboardFormatName);
  for (const auto& [id, n] : Names())
    if (n.compare(Name, Qt::CaseInsensitive) == 0) return id;
  // Names are never removed, so the table's size gives a fresh number: the first format gets
  // 0xC000, the second 0xC001. The number depends on the order of registration in this run; the
  // MIME type is what identifies the format outside it.
  const unsigned id = 0xC000 + unsigned(Names().size());
  Names()[id] = Name;
  return id;
}

unsigned RegisterClipboardFormat(const String& Name, const QStringList& Types) {
  const unsigned id = RegisterClipboardFormat(Name);
  // The first list of types registered for a name stays; a later, different one is ignored.
  if (!Types.isEmpty() && MimeTypes().find(id) == MimeTypes().end()) MimeTypes()[id] = Types;
  return id;
}

QStringList ClipboardFormatMimeTypes(unsigned Format) {
  auto it = MimeTypes().find(Format);
  if (it != MimeTypes().end()) return it->second;
  const QString mime = MimeOf(Format);
  return mime.isEmpty() ? QStringList() : QStringList{mime};
}

String ClipboardFormatName(unsigned Format) {
  auto it = Names().find(Format);
  return it == Names().end() ? String() : it->second;
}

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

void TClipboard::Open() { ++FOpenCount; }

// Calls nest, and only the outermost Close commits. A surplus Close does nothing, and an
// Open/Close pair that only read leaves the system clipboard untouched because nothing is pending.
void TClipboard::Close() {
  if (FOpenCount == 0) return;
  if (--FOpenCount == 0 && FPending) Commit();
}

// Pending data starts empty and does not take over what the clipboard holds, so committing it
// replaces all earlier formats. To put several formats together, keep the clipboard open around
// all the calls.
QMimeData* TClipboard::Writable() {
  if (!FPending) FPending = std::make_unique<TExactMimeData>();
  return FPending.get();
}

// Between Open and Close the caller sees its own uncommitted writes. The result can be null when
// the system clipboard offers nothing.
const QMimeData* TClipboard::Readable() const {
  if (!FPending) return Board()->mimeData();
  if (auto* exact = dynamic_cast<TExactMimeData*>(FPending.get())) exact->MakeAnsiText();
  return FPending.get();
}

void TClipboard::Commit() {
  if (auto* exact = dynamic_cast<TExactMimeData*>(FPending.get())) exact->MakeAnsiText();
  // FPending is emptied before the hand-over, so a reader notified by the change already goes to
  // the system clipboard. setMimeData takes ownership, hence the release.
  std::unique_ptr<QMimeData> d = std::move(FPending);
  Board()->setMimeData(d.release());
}

void TClipboard::Clear() {
  FPending.reset();
  if (FOpenCount > 0) {
    // An empty pending object, not a null one, makes reads see an empty clipboard at once and
    // makes the last Close commit even if nothing is put afterwards.
    Writable();
    return;
  }
  Board()->clear();
}

bool TClipboard::HasFormat(unsigned Format) const {
  const QMimeData* d = Readable();
  if (!d) return false;
  // Either text format is served from the same text, and either image format below from the same
  // image, so asking for one answers for both.
  if (Format == CF_TEXT || Format == CF_UNICODETEXT) return d->hasText();
  if (Format == CF_BITMAP || Format == CF_DIB) return d->hasImage();
  if (const TExactMimeData* e = Exact(d); e && e->Find(Format)) return true;
  for (const QString& mime : ClipboardFormatMimeTypes(Format))
    if (d->hasFormat(mime)) return true;
  return false;
}

int TClipboard::FormatCount() const {
  // FormatCount and Formats must choose and walk the formats alike, or an index below the count
  // would fail. Without exact entries, as after SetAsText, the known formats are probed: plain
  // text counts for both CF_TEXT and CF_UNICODETEXT.
  if (const TExactMimeData* e = Exact(Readable()); e && !e->Exact.empty()) return int(e->Exact.size());
  int n = 0;
  for (unsigned f : {unsigned(CF_TEXT), unsigned(CF_BITMAP), unsigned(CF_UNICODETEXT)})
    if (HasFormat(f)) ++n;
  for (const auto& [id, name] : Names())
    if (HasFormat(id)) ++n;
  return n;
}

unsigned TClipboard::Formats(int Index) const {
  std::vector<unsigned> list;
  if (const TExactMimeData* e = Exact(Readable()); e && !e->Exact.empty()) {
    for (const auto& entry : e->Exact) list.push_back(entry.Format);
    if (Index < 0 || Index >= int(list.size())) ListIndexError(Index);
    return list[size_t(Index)];
  }
  for (unsigned f : {unsigned(CF_TEXT), unsigned(CF_BITMAP), unsigned(CF_UNICODETEXT)})
    if (HasFormat(f)) list.push_back(f);
  for (const auto& [id, name] : Names())
    if (HasFormat(id)) list.push_back(id);
  if (Index < 0 || Index >= int(list.size())) ListIndexError(Index);
  return list[Index];
}

String TClipboard::AsText() const {
  const QMimeData* d = Readable();
  return d && d->hasText() ? d->text() : String();
}

void TClipboard::SetAsText(const String& Value) {
  Open();
  // The guard closes on an exception too, so the open count stays balanced. If the caller had
  // already opened the clipboard, this Close only counts down and the text stays pending.
  auto close = ScopeExit([this] { Close(); });
  Clear();
  Writable()->setText(Value);
}

QByteArray TClipboard::GetAsBytes(unsigned Format) const {
  const QMimeData* d = Readable();
  if (!d) return QByteArray();
  // Our own bytes come back as they were put, with the cut zeros added again: a body of 7 and 3
  // zeros give 10 bytes. No terminator is added here, unlike in the conversions below.
  if (const TExactMimeData* e = Exact(d))
    if (const auto* entry = e->Find(Format))
      return entry->Zeros ? entry->Body + QByteArray(entry->Zeros, '\0') : entry->Body;
  switch (Format) {
    case CF_TEXT: return d->hasText() ? UnicodeToAnsi(d->text()) + QByteArray(1, '\0') : QByteArray();
    case CF_UNICODETEXT: {
      if (!d->hasText()) return QByteArray();
      const QString t = d->text();
      // utf16() ends in a zero unit, which is included: "ab" gives (2 + 1) * 2 = 6 bytes.
      QByteArray b(reinterpret_cast<const char*>(t.utf16()), (t.size() + 1) * 2);
      return b;
    }
    case CF_BITMAP:
    case CF_DIB: {
      if (!d->hasImage()) return QByteArray();
      TPngImage png;
      png.SetImage(qvariant_cast<QImage>(d->imageData()));
      return png.SaveToBytes();
    }
    default: {
      for (const QString& mime : ClipboardFormatMimeTypes(Format))
        if (d->hasFormat(mime)) return d->data(mime);
      return QByteArray();
    }
  }
}

// The copy shares its block with the caller's array, so cutting zeros from it takes the
// shared-view path and leaves the caller's data alone.
void TClipboard::SetAsBytes(unsigned Format, const QByteArray& Data) { SetAsBytes(Format, QByteArray(Data)); }

void TClipboard::SetAsBytes(unsigned Format, QByteArray&& Data) {
  const QString mime = MimeOf(Format);
  if (mime.isEmpty()) RaiseMsg<EInvalidOperation>(SUnknownClipboardFormat, Format);
  Open();
  auto close = ScopeExit([this] { Close(); });
  QMimeData* w = Writable();
  auto* exact = dynamic_cast<TExactMimeData*>(w);
  switch (Format) {
    case CF_TEXT: {
      // Other programs read the Unicode text when both are put.
      if (exact) {
        // With a Unicode text already put, its text stays in force and the ANSI bytes are only
        // kept for exact reading.
        exact->AnsiTextPending = !exact->Find(CF_UNICODETEXT);
      } else {
        const qsizetype end = Data.indexOf('\0');
        w->setText(AnsiToUnicode(end < 0 ? Data : Data.left(end)));
      }
      break;
    }
    case CF_UNICODETEXT: {
      QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(Data.constData()), Data.size() / 2);
      const qsizetype end = t.indexOf(QChar(0));
      if (end >= 0) t.truncate(end);
      // Cancels the conversion of an earlier ANSI text, which would otherwise overwrite this text
      // at the next read or commit.
      if (exact) exact->AnsiTextPending = false;
      w->setText(t);
      break;
    }
    case CF_BITMAP:
    case CF_DIB: {
      QImage img;
      // Qt decodes the bytes, so they must be in an image file format it can read, such as the PNG
      // that GetAsBytes returns.
      if (!img.loadFromData(Data)) RaiseMsg<EInvalidGraphic>(SClipboardNotAnImage);
      Writable()->setImageData(img);
      break;
    }
    default: {
      // Without the trailing zeros for the types of other programs: the
      // block is cut in place when the caller handed it over.
      const int zeros = MimeTypes().count(Format) ? TrailingZeros(Data) : 0;
      // Moving keeps the reference count at one when the caller gave up its array; a copy here
      // would make the block look shared.
      Data = WithoutLast(std::move(Data), zeros);
      for (const QString& type : ClipboardFormatMimeTypes(Format)) w->setData(type, Data);
      if (exact) exact->Keep(Format, Data, zeros);
      return;
    }
  }
  // Images are left out, so reading one back encodes the stored image as PNG anew.
  if (exact && Format != CF_BITMAP && Format != CF_DIB) exact->Keep(Format, Data, 0);
}

// A picture without a graphic, or an empty graphic, still clears the clipboard; other kinds of
// source go to the inherited Assign.
void TClipboard::Assign(TPersistent* Source) {
  const TGraphic* g = dynamic_cast<TGraphic*>(Source);
  if (auto* p = dynamic_cast<TPicture*>(Source)) g = p->Graphic();
  if (g || dynamic_cast<TPicture*>(Source)) {
    Open();
    auto close = ScopeExit([this] { Close(); });
    Clear();
    if (g && !g->Empty()) Writable()->setImageData(g->ToImage());
    return;
  }
  TPersistent::Assign(Source);
}

// Without an image on the clipboard a picture loses its graphic and a raster graphic gets a null
// image. Otherwise the image is brought to 32 bits per pixel, with alpha only if it has an alpha
// channel.
void TClipboard::AssignTo(TPersistent* Dest) {
  const QMimeData* d = Readable();
  QImage img = d && d->hasImage() ? qvariant_cast<QImage>(d->imageData()) : QImage();
  if (auto* p = dynamic_cast<TPicture*>(Dest)) {
    if (img.isNull()) {
      p->SetGraphic(nullptr);
      return;
    }
    TBitmap b;
    b.SetImage(img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    p->SetGraphic(&b);
    return;
  }
  if (auto* r = dynamic_cast<TRasterGraphic*>(Dest)) {
    r->SetImage(img.isNull()
                    ? QImage()
                    : img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    return;
  }
  TPersistent::AssignTo(Dest);
}

// One instance serves all callers, so they share the open count and the pending data.
TClipboard* Clipboard() {
  static TClipboard c;
  return &c;
}

RTL_CLASS_IMPL(TClipboard)
