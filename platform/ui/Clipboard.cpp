#include "platform/ui/Clipboard.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UIConsts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <map>

namespace {

std::map<unsigned, String>& Names() {
  static std::map<unsigned, String> m;
  return m;
}

QString MimeOf(unsigned Format) {
  switch (Format) {
    case CF_TEXT:
    case CF_UNICODETEXT: return QStringLiteral("text/plain");
    case CF_BITMAP:
    case CF_DIB: return QStringLiteral("application/x-qt-image");
    case CF_HDROP: return QStringLiteral("text/uri-list");
    default: {
      auto it = Names().find(Format);
      return it == Names().end() ? QString() : QStringLiteral("application/x-quorvel-") + it->second;
    }
  }
}

QClipboard* Board() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) RaiseMsg<EInvalidOperation>(SCannotOpenClipboard);
  return QGuiApplication::clipboard();
}

}  // namespace

unsigned RegisterClipboardFormat(const String& Name) {
  if (Name.trimmed().isEmpty()) RaiseMsg<EInvalidOperation>(SClipboardFormatName);
  for (const auto& [id, n] : Names())
    if (n.compare(Name, Qt::CaseInsensitive) == 0) return id;
  const unsigned id = 0xC000 + unsigned(Names().size());
  Names()[id] = Name;
  return id;
}

String ClipboardFormatName(unsigned Format) {
  auto it = Names().find(Format);
  return it == Names().end() ? String() : it->second;
}

TClipboard::TClipboard() = default;
TClipboard::~TClipboard() = default;

void TClipboard::Open() { ++FOpenCount; }

void TClipboard::Close() {
  if (FOpenCount == 0) return;
  if (--FOpenCount == 0 && FPending) Commit();
}

QMimeData* TClipboard::Writable() {
  if (!FPending) FPending = std::make_unique<QMimeData>();
  return FPending.get();
}

const QMimeData* TClipboard::Readable() const { return FPending ? FPending.get() : Board()->mimeData(); }

void TClipboard::Commit() {
  std::unique_ptr<QMimeData> d = std::move(FPending);
  Board()->setMimeData(d.release());
}

void TClipboard::Clear() {
  FPending.reset();
  if (FOpenCount > 0) {
    Writable();
    return;
  }
  Board()->clear();
}

bool TClipboard::HasFormat(unsigned Format) const {
  const QMimeData* d = Readable();
  if (!d) return false;
  if (Format == CF_TEXT || Format == CF_UNICODETEXT) return d->hasText();
  if (Format == CF_BITMAP || Format == CF_DIB) return d->hasImage();
  const QString mime = MimeOf(Format);
  return !mime.isEmpty() && d->hasFormat(mime);
}

int TClipboard::FormatCount() const {
  int n = 0;
  for (unsigned f : {unsigned(CF_TEXT), unsigned(CF_BITMAP), unsigned(CF_UNICODETEXT)})
    if (HasFormat(f)) ++n;
  for (const auto& [id, name] : Names())
    if (HasFormat(id)) ++n;
  return n;
}

unsigned TClipboard::Formats(int Index) const {
  std::vector<unsigned> list;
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
  auto close = ScopeExit([this] { Close(); });
  Clear();
  Writable()->setText(Value);
}

QByteArray TClipboard::GetAsBytes(unsigned Format) const {
  const QMimeData* d = Readable();
  if (!d) return QByteArray();
  switch (Format) {
    case CF_TEXT: return d->hasText() ? UnicodeToAnsi(d->text()) + QByteArray(1, '\0') : QByteArray();
    case CF_UNICODETEXT: {
      if (!d->hasText()) return QByteArray();
      const QString t = d->text();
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
      const QString mime = MimeOf(Format);
      return mime.isEmpty() ? QByteArray() : d->data(mime);
    }
  }
}

void TClipboard::SetAsBytes(unsigned Format, const QByteArray& Data) {
  const QString mime = MimeOf(Format);
  if (mime.isEmpty()) RaiseMsg<EInvalidOperation>(SUnknownClipboardFormat, Format);
  Open();
  auto close = ScopeExit([this] { Close(); });
  switch (Format) {
    case CF_TEXT: {
      QByteArray b = Data;
      if (b.endsWith('\0')) b.chop(1);
      Writable()->setText(AnsiToUnicode(b));
      break;
    }
    case CF_UNICODETEXT: {
      QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(Data.constData()), Data.size() / 2);
      if (t.endsWith(QChar(0))) t.chop(1);
      Writable()->setText(t);
      break;
    }
    case CF_BITMAP:
    case CF_DIB: {
      QImage img;
      if (!img.loadFromData(Data)) RaiseMsg<EInvalidGraphic>(SClipboardNotAnImage);
      Writable()->setImageData(img);
      break;
    }
    default: Writable()->setData(mime, Data); break;
  }
}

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

TClipboard* Clipboard() {
  static TClipboard c;
  return &c;
}

RTL_CLASS_IMPL(TClipboard)
