// Bitmaps, pictures and the registered graphic formats.
#include "platform/ui/Graphics.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

// ---- TGraphic -------------------------------------------------------------

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
  LoadFromBytes(f.readAll());
}

void TGraphic::SaveToFile(const String& FileName) const {
  const QByteArray data = SaveToBytes();
  QFile f(FileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
  if (f.write(data) != data.size()) throw EWriteError(QStringLiteral("Stream write error"));
}

void TGraphic::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || !Canvas) return;
  Canvas->DrawImage(R, ToImage());
}

// ---- TRasterGraphic -------------------------------------------------------

TRasterGraphic::~TRasterGraphic() = default;

void TRasterGraphic::Assign(TPersistent* Source) {
  if (Source == this) return;
  if (!Source) {
    FlushCanvas();
    FImage = QImage();
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    FlushCanvas();
    if (auto* r = dynamic_cast<TRasterGraphic*>(Source)) {
      FTransparentColor = r->FTransparentColor;
      FTransparentMode = r->FTransparentMode;
    }
    QImage img = g->ToImage();
    FImage = img.isNull() ? QImage() : img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : DefaultFormat());
    TGraphic::SetTransparent(g->Transparent());
    Changed();
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    Assign(p->Graphic());
    return;
  }
  TGraphic::Assign(Source);
}

void TRasterGraphic::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == Width() && AHeight == Height()) return;
  FlushCanvas();
  if (AWidth == 0 || AHeight == 0) {
    FImage = QImage();
  } else {
    QImage n(AWidth, AHeight, FImage.isNull() ? DefaultFormat() : FImage.format());
    n.fill(n.hasAlphaChannel() ? QColor(Qt::transparent) : QColor(Qt::white));
    if (!FImage.isNull()) {
      QPainter p(&n);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, FImage);
    }
    FImage = n;
  }
  Changed();
}

void TRasterGraphic::LoadFromBytes(const QByteArray& Data) {
  QImage img;
  // Its own format first, then whatever the data's header says.
  if (!img.loadFromData(Data, FormatName()) && !img.loadFromData(Data))
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
  FlushCanvas();
  if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
    img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  FImage = img;
  Changed();
}

QByteArray TRasterGraphic::SaveToBytes() const {
  FlushCanvas();
  QByteArray out;
  if (FImage.isNull()) return out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, FormatName());
  if (!w.write(FImage)) throw EInvalidGraphicOperation(QStringLiteral("Cannot save image: %1").arg(w.errorString()));
  return out;
}

QImage TRasterGraphic::ToImage() const {
  FlushCanvas();
  if (!Transparent() || FImage.isNull() || FImage.hasAlphaChannel()) return FImage;
  // A transparent colour becomes alpha 0.
  QImage out = FImage.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  return out;
}

void TRasterGraphic::Draw(TCanvas* Canvas, const TRect& R) {
  if (Empty() || !Canvas) return;
  Canvas->DrawImage(R, ToImage());
}

TColor TRasterGraphic::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  FlushCanvas();
  if (FImage.isNull()) return clDefault;
  return FromQColor(QColor(FImage.pixel(0, FImage.height() - 1)));
}

void TRasterGraphic::SetTransparentColor(TColor Value) {
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TRasterGraphic::SetTransparentMode(TTransparentMode Value) {
  FTransparentMode = Value;
  if (Value == tmAuto) FTransparentColor = clDefault;
  Changed();
}

QImage& TRasterGraphic::Image() {
  FlushCanvas();
  return FImage;
}

const QImage& TRasterGraphic::Image() const {
  FlushCanvas();
  return FImage;
}

void TRasterGraphic::SetImage(const QImage& Value) {
  FlushCanvas();
  FImage = Value;
  Changed();
}

// ---- TBitmap and its canvas -----------------------------------------------

class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* B) : FBitmap(B) {}
  ~TBitmapCanvas() override { Release(); }
  void Release() { ReleasePainter(); }

 protected:
  void CreateHandle() override {
    if (FBitmap->FImage.isNull()) return;
    auto* p = new QPainter(&FBitmap->FImage);
    SetPainter(p, true);
  }

 private:
  TBitmap* FBitmap;
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() { FCanvas.reset(); }

void TBitmap::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    FPixelFormat = b->FPixelFormat;
    FAlphaFormat = b->FAlphaFormat;
  }
  TRasterGraphic::Assign(Source);
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

void TBitmap::FlushCanvas() const {
  if (FCanvas) FCanvas->Release();
}

QImage::Format TBitmap::DefaultFormat() const {
  return FPixelFormat == pf32bit && FAlphaFormat != afIgnored ? QImage::Format_ARGB32_Premultiplied
                                                                : QImage::Format_RGB32;
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  if (!FImage.isNull()) {
    FlushCanvas();
    FImage = FImage.convertToFormat(DefaultFormat());
  }
  Changed();
}

void TBitmap::SetSize(int AWidth, int AHeight) { TRasterGraphic::SetSize(AWidth, AHeight); }

uint32_t* TBitmap::ScanLine(int Y) {
  FlushCanvas();
  if (Y < 0 || Y >= FImage.height())
    throw EInvalidGraphicOperation(QStringLiteral("Scan line index out of range"));
  return reinterpret_cast<uint32_t*>(FImage.scanLine(Y));
}

QByteArray TJPEGImage::SaveToBytes() const {
  FlushCanvas();
  QByteArray out;
  if (FImage.isNull()) return out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  QImageWriter w(&buf, "JPEG");
  w.setQuality(FQuality);
  const QImage src = FGrayscale ? FImage.convertToFormat(QImage::Format_Grayscale8) : FImage;
  if (!w.write(src)) throw EInvalidGraphicOperation(QStringLiteral("Cannot save image: %1").arg(w.errorString()));
  return out;
}

QByteArray TGIFImage::SaveToBytes() const {
  // Qt reads GIF but has no GIF writer: keep the picture as PNG data.
  FlushCanvas();
  QByteArray out;
  if (FImage.isNull()) return out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  FImage.save(&buf, "PNG");
  return out;
}

// ---- formats --------------------------------------------------------------

namespace {

struct FileFormat {
  String Extension;
  String Description;
  TGraphicClass Class;
};

std::vector<FileFormat>& Formats() {
  static std::vector<FileFormat> list = {
      {QStringLiteral("bmp"), QStringLiteral("Bitmaps"), TBitmap::StaticClass()},
      {QStringLiteral("png"), QStringLiteral("Portable Network Graphics"), TPngImage::StaticClass()},
      {QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
      {QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), TJPEGImage::StaticClass()},
      {QStringLiteral("gif"), QStringLiteral("GIF Image"), TGIFImage::StaticClass()},
      {QStringLiteral("ico"), QStringLiteral("Icons"), TIcon::StaticClass()},
  };
  return list;
}

}  // namespace

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicClass GraphicClass) {
  String ext = Extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  auto& f = Formats();
  for (auto& e : f)
    if (e.Extension == ext) {
      e.Description = Description;
      e.Class = GraphicClass;
      return;
    }
  f.push_back({ext, Description, GraphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass GraphicClass) {
  auto& f = Formats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& e) { return e.Class == GraphicClass; }), f.end());
}

TGraphicClass TPicture::GraphicClassForExtension(const String& Extension) {
  String ext = Extension.toLower();
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  for (const auto& e : Formats())
    if (e.Extension == ext) return e.Class;
  return nullptr;
}

TGraphicClass TPicture::GraphicClassForData(const QByteArray& Data) {
  auto starts = [&](const char* sig, int n) { return Data.size() >= n && memcmp(Data.constData(), sig, n) == 0; };
  if (starts("BM", 2)) return TBitmap::StaticClass();
  if (starts("\x89PNG\r\n\x1a\n", 8)) return TPngImage::StaticClass();
  if (starts("\xFF\xD8", 2)) return TJPEGImage::StaticClass();
  if (starts("GIF8", 4)) return TGIFImage::StaticClass();
  if (starts("\0\0\1\0", 4)) return TIcon::StaticClass();
  return nullptr;
}

static QString Filters(TGraphicClass GraphicClass, bool masksOnly) {
  QStringList masks, parts;
  for (const auto& e : Formats()) {
    if (GraphicClass && !e.Class->InheritsFrom(GraphicClass)) continue;
    const QString m = QStringLiteral("*.") + e.Extension;
    masks << m;
    parts << QStringLiteral("%1 (%2)|%2").arg(e.Description, m);
  }
  if (masksOnly) return masks.join(QLatin1Char(';'));
  const QString all = masks.join(QLatin1Char(';'));
  return QStringLiteral("All (%1)|%1").arg(all) + (parts.isEmpty() ? QString() : QLatin1Char('|') + parts.join(QLatin1Char('|')));
}

String GraphicFilter(TGraphicClass GraphicClass) { return Filters(GraphicClass, false); }
String GraphicFileMask(TGraphicClass GraphicClass) { return Filters(GraphicClass, true); }
String GraphicExtension(TGraphicClass GraphicClass) {
  for (const auto& e : Formats())
    if (e.Class == GraphicClass) return e.Extension;
  return String();
}

// ---- TPicture -------------------------------------------------------------

TPicture::TPicture() = default;

TPicture::~TPicture() { delete FGraphic; }

void TPicture::Changed(TObject*) {
  if (OnChange) OnChange(this);
}

void TPicture::ReplaceGraphic(TGraphic* NewGraphic) {
  delete FGraphic;
  FGraphic = NewGraphic;
  if (FGraphic) FGraphic->OnChange = [this](TObject* s) { Changed(s); };
  Changed(this);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    ReplaceGraphic(nullptr);
    return;
  }
  if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->Graphic());
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
    return;
  }
  TPersistent::Assign(Source);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  if (!Value) {
    ReplaceGraphic(nullptr);
    return;
  }
  auto* copy = Value->ClassType()->CreateAs<TGraphic>();
  copy->Assign(Value);
  ReplaceGraphic(copy);
}

TBitmap* TPicture::Bitmap() {
  if (auto* b = dynamic_cast<TBitmap*>(FGraphic)) return b;
  ReplaceGraphic(new TBitmap());
  return static_cast<TBitmap*>(FGraphic);
}

void TPicture::LoadFromBytes(const QByteArray& Data) {
  if (Data.isEmpty()) {
    ReplaceGraphic(nullptr);
    return;
  }
  TGraphicClass cls = GraphicClassForData(Data);
  if (!cls) {
    // Any other format Qt decodes is kept as a bitmap.
    QImage probe;
    if (!probe.loadFromData(Data)) throw EInvalidGraphic(QStringLiteral("Unknown picture file format"));
    cls = TBitmap::StaticClass();
  }
  std::unique_ptr<TGraphic> g(cls->CreateAs<TGraphic>());
  g->LoadFromBytes(Data);
  ReplaceGraphic(g.release());
}

QByteArray TPicture::SaveToBytes() const { return FGraphic ? FGraphic->SaveToBytes() : QByteArray(); }

void TPicture::LoadFromFile(const String& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
  const QByteArray data = f.readAll();
  TGraphicClass cls = GraphicClassForExtension(QFileInfo(FileName).suffix());
  if (!cls) {
    if (!GraphicClassForData(data))
      throw EInvalidGraphic(QStringLiteral("Unknown picture file extension (.%1)").arg(QFileInfo(FileName).suffix()));
    LoadFromBytes(data);
    return;
  }
  std::unique_ptr<TGraphic> g(cls->CreateAs<TGraphic>());
  try {
    g->LoadFromBytes(data);
  } catch (const EInvalidGraphic&) {
    // A file whose extension lies about its content: trust the header.
    if (!GraphicClassForData(data)) throw;
    LoadFromBytes(data);
    return;
  }
  ReplaceGraphic(g.release());
}

void TPicture::SaveToFile(const String& FileName) const {
  if (!FGraphic) return;
  TGraphicClass want = GraphicClassForExtension(QFileInfo(FileName).suffix());
  if (want && want != FGraphic->ClassType()) {
    // Save in the format the extension names.
    std::unique_ptr<TGraphic> g(want->CreateAs<TGraphic>());
    g->Assign(FGraphic);
    g->SaveToFile(FileName);
    return;
  }
  FGraphic->SaveToFile(FileName);
}
