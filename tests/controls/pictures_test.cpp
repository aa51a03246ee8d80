// Pictures in blob fields (the providers that name their class, the 8-byte
// header some databases put before them) and the placement of a picture in
// a rectangle.
#include "controls/GraphicProviders.h"
#include "controls/PictureEh.h"
#include "platform/data/BlobFields.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/RasterImages.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>

using namespace UiTest;

namespace {

QByteArray Encode(const QImage& Image, const char* Format) {
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  Image.save(&b, Format);
  return out;
}

// A 6 x 4 picture, red on the left half, blue on the right.
QImage Sample() {
  QImage img(6, 4, QImage::Format_RGB32);
  img.fill(Qt::red);
  for (int y = 0; y < 4; ++y)
    for (int x = 3; x < 6; ++x) img.setPixel(x, y, qRgb(0, 0, 255));
  return img;
}

// A red 1 x 1 GIF (Qt reads GIF but writes none).
const QByteArray kRedGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                         "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                         35);

QByteArray WithHeader(const QByteArray& Data, quint32 Length) {
  QByteArray h(8, '\0');
  qToLittleEndian<quint16>(1, h.data());
  qToLittleEndian<quint16>(0x0100, h.data() + 2);
  qToLittleEndian<quint32>(Length, h.data() + 4);
  return h + Data;
}

// A provider that claims bytes starting "BMQ" as icons: registered after the
// library's, it is asked before the bitmap's.
class TTestIconProvider : public TGraphicProviderEh {
  RTL_CLASS(TTestIconProvider, TGraphicProviderEh)
 public:
  TTestIconProvider() = default;
  TGraphicClass GetImageClassForStream(QByteArrayView Data) const override {
    return Data.startsWith("BMQ") ? TIcon::StaticClass() : nullptr;
  }
};

class PicturesTest : public UiTestBase {
 protected:
  void SetUp() override {
    UiTestBase::SetUp();
    Data.AddFieldDef("photo", ftGraphic).AddFieldDef("name", ftWideString, 20);
    Data.AddRecord({});
    Data.Open();
    Photo = static_cast<TBlobField*>(Data.FieldByName("photo"));
  }
  std::unique_ptr<TGraphic> Load(const QByteArray& Bytes) {
    Data.Edit();
    Photo->SetAsBytes(Bytes);
    Data.Post();
    return GetGraphicForField(Photo);
  }
  TTestDataSet Data;
  TBlobField* Photo = nullptr;
};

}  // namespace

RTL_CLASS_IMPL(TTestIconProvider)

TEST_F(PicturesTest, BlobsLoadByTheirSignatures) {
  const QImage img = Sample();
  const QByteArray bmp = Encode(img, "BMP");
  struct Case {
    const char* Name;
    QByteArray Bytes;
    TGraphicClass Class;
    bool Empty;
    int Width = 6;
  };
  const Case cases[] = {
      {"BMP", bmp, TBitmap::StaticClass(), false},
      {"PNG", Encode(img, "PNG"), TPngImage::StaticClass(), false},
      {"JPEG", Encode(img, "JPEG"), TJPEGImage::StaticClass(), false},
      {"GIF", kRedGif, TGIFImage::StaticClass(), false, 1},
      {"ICO", Encode(img, "ICO"), TIcon::StaticClass(), false},
      {"header before BM", WithHeader(bmp, quint32(bmp.size())), TBitmap::StaticClass(), false},
      {"header before PNG", WithHeader(Encode(img, "PNG"), quint32(Encode(img, "PNG").size())),
       TPngImage::StaticClass(), false},
      // A wrong length: the bytes are read from the start, which no provider knows.
      {"header with a wrong length", WithHeader(bmp, quint32(bmp.size() + 1)), TBitmap::StaticClass(), true},
      {"unknown bytes", QByteArray("not a picture at all"), TBitmap::StaticClass(), true},
      {"a damaged PNG", Encode(img, "PNG").left(30), TPngImage::StaticClass(), true},
      {"empty", QByteArray(), TBitmap::StaticClass(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TGraphic> g = Load(c.Bytes);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ClassType(), c.Class);
    EXPECT_EQ(g->Empty(), c.Empty);
    if (!c.Empty) {
      EXPECT_EQ(g->Width(), c.Width);
      const QImage got = g->ToImage();
      EXPECT_GT(qRed(got.pixel(0, 0)), 200);
      if (c.Width == 6) {
        EXPECT_EQ(g->Height(), 4);
        EXPECT_GT(qBlue(got.pixel(5, 3)), 200);
      }
    }
  }
  // A field that is no blob has no picture; the picture object takes a copy.
  EXPECT_EQ(GetGraphicForField(Data.FieldByName("name")), nullptr);
  EXPECT_EQ(GetGraphicForField(nullptr), nullptr);
  Load(Encode(img, "PNG"));
  TPicture pic;
  AssignPictureFromImageField(Photo, &pic);
  ASSERT_NE(pic.Graphic(), nullptr);
  EXPECT_EQ(pic.Width(), 6);
  AssignPictureFromImageField(Data.FieldByName("name"), &pic);
  EXPECT_EQ(pic.Graphic(), nullptr);
}

TEST_F(PicturesTest, HeaderIsSkippedOnlyWhenTheFieldHasOne) {
  const QByteArray bmp = Encode(Sample(), "BMP");
  Photo->SetGraphicHeader(false);
  std::unique_ptr<TGraphic> g = Load(WithHeader(bmp, quint32(bmp.size())));
  EXPECT_TRUE(g->Empty());
  Photo->SetGraphicHeader(true);
  g = GetGraphicForField(Photo);
  EXPECT_FALSE(g->Empty());
  // Too short for a header: read as it is.
  EXPECT_EQ(GraphicDataOfBlob(QByteArray("BM12345"), true).size(), 7);
}

TEST_F(PicturesTest, ProvidersRegisterOnceNewestFirst) {
  const int before = GetGraphicProvidersCount();
  EXPECT_EQ(before, 5);
  EXPECT_EQ(GetGraphicProvider(before - 1), TBMPGraphicProviderEh::StaticClass());
  RegisterGraphicProviderEh(TTestIconProvider::StaticClass());
  RegisterGraphicProviderEh(TTestIconProvider::StaticClass());
  RegisterGraphicProviderEh(TBMPGraphicProviderEh::StaticClass());
  EXPECT_EQ(GetGraphicProvidersCount(), before + 1);
  EXPECT_EQ(GetGraphicProvider(0), TTestIconProvider::StaticClass());
  EXPECT_EQ(GetImageClassForStreamEh("BMQ..."), TIcon::StaticClass());
  EXPECT_EQ(GetImageClassForStreamEh("BM..."), TBitmap::StaticClass());
  EXPECT_EQ(GetImageClassForStreamEh("B"), nullptr);
  EXPECT_EQ(GetImageClassForStreamEh(QByteArrayView()), nullptr);
}

TEST_F(PicturesTest, PlacementInARectangle) {
  const TRect box = Bounds(10, 20, 100, 100);
  struct Case {
    TImagePlacementEh Placement;
    int W, H;
    TRect Expected;
  };
  const Case cases[] = {
      {ipFitEh, 200, 100, Bounds(10, 45, 100, 50)},     // 25 pixels down
      {ipFitEh, 100, 200, Bounds(35, 20, 50, 100)},
      {ipFillEh, 200, 100, Bounds(-40, 20, 200, 100)},  // 50 pixels left
      {ipFillEh, 50, 100, Bounds(10, -30, 100, 200)},
      {ipReduceFitEh, 50, 50, Bounds(35, 45, 50, 50)},   // centred at its own size
      {ipReduceFitEh, 300, 150, Bounds(10, 45, 100, 50)},
      {ipStretchEh, 30, 70, box},
      {ipTileEh, 30, 70, Bounds(10, 20, 30, 70)},
      {ipTopLeftEh, 30, 40, Bounds(10, 20, 30, 40)},
      {ipTopCenterEh, 30, 40, Bounds(45, 20, 30, 40)},
      {ipTopRightEh, 30, 40, Bounds(80, 20, 30, 40)},
      {ipCenterLeftEh, 30, 40, Bounds(10, 50, 30, 40)},
      {ipCenterCenterEh, 30, 40, Bounds(45, 50, 30, 40)},
      {ipCenterRightEh, 30, 40, Bounds(80, 50, 30, 40)},
      {ipBottomLeftEh, 30, 40, Bounds(10, 80, 30, 40)},
      {ipBottomCenterEh, 30, 40, Bounds(45, 80, 30, 40)},
      {ipBottomRightEh, 30, 40, Bounds(80, 80, 30, 40)},
      {ipCenterCenterEh, 31, 41, Bounds(44, 49, 31, 41)},  // halves truncated
      {ipCenterCenterEh, 131, 141, Bounds(-5, 0, 131, 141)},
      {ipFitEh, 0, 0, box},  // an empty picture takes the rectangle
      {ipFillEh, 0, 10, box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Placement) << " " << c.W << "x" << c.H);
    TPictureEh pic;
    TBitmap b;
    b.SetSize(c.W, c.H);
    pic.SetGraphic(&b);
    EXPECT_EQ(pic.GetDestRect(box, c.Placement), c.Expected);
  }
}

TEST_F(PicturesTest, PaintToStretchesOrTiles) {
  TPictureEh pic;
  TBitmap tile;
  tile.SetImage(Sample());
  pic.SetGraphic(&tile);
  EXPECT_EQ(pic.GetDestRect(Bounds(0, 0, 12, 12), ipFitEh), Bounds(0, 2, 12, 8));
  TBitmap target;
  target.SetSize(20, 10);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Bounds(0, 0, 20, 10));
  // Tiles at the picture's size from the top-left, the last ones whole (cut
  // here by the bitmap's edge).
  pic.PaintTo(target.Canvas(), Bounds(1, 1, 14, 6), ipTileEh, TPoint(), TRect());
  const QImage t = target.ToImage();
  EXPECT_EQ(PixelAt(t, 0, 0), clWhite);
  EXPECT_EQ(PixelAt(t, 1, 1), clRed);
  EXPECT_EQ(PixelAt(t, 4, 1), clBlue);
  EXPECT_EQ(PixelAt(t, 7, 1), clRed);   // second column
  EXPECT_EQ(PixelAt(t, 13, 5), clRed);  // third column, second row
  EXPECT_EQ(PixelAt(t, 16, 8), clBlue); // drawn whole past the rectangle
  EXPECT_EQ(PixelAt(t, 19, 9), clWhite);
  // Stretched: the left half red, the right half blue over the whole rectangle.
  target.Canvas()->FillRect(Bounds(0, 0, 20, 10));
  pic.PaintTo(target.Canvas(), Bounds(0, 0, 20, 10), ipStretchEh, TPoint(), TRect());
  const QImage s = target.ToImage();
  EXPECT_EQ(PixelAt(s, 2, 8), clRed);
  EXPECT_EQ(PixelAt(s, 17, 1), clBlue);
}
