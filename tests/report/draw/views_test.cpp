// Visual objects, lines and pictures drawn into images and checked pixel by
// pixel: frames, shadows, shapes, arrowheads, fitted pictures, and the
// picture format told by the first bytes.

#include "draw_fixture.h"
#include "platform/rtl/Streams.h"
#include "report/LineView.h"
#include "report/Report.h"
#include "report/Picture.h"
#include "tests/support/growth/Growth.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <functional>

#include <memory>
#include <vector>

namespace {

QColor At(const QImage& I, int X, int Y) { return QColor(I.pixel(X, Y)); }
bool IsColor(const QImage& I, int X, int Y, QColor C) { return At(I, X, Y) == C; }

template <typename TView>
QImage Draw(TView* View, int W = 240, int H = 160, double Scale = 1) {
  QImage image = DrawTest::WhiteImage(W, H);
  QPainter p(&image);
  View->Draw(&p, Scale, Scale, 0, 0);
  p.end();
  return image;
}

QByteArray Encoded(const QImage& Image, const char* Format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  Image.save(&buffer, Format);
  return bytes;
}

}  // namespace

class ReportViews : public ::testing::Test {
 protected:
  TfrxReport Report{nullptr};
};

TEST_F(ReportViews, FrameLinesAndShadow) {
  // Only the top line, 3 pixels wide: pulled in by 1 at both ends, its square
  // caps reach the corners.
  auto* v = new TfrxShapeView(&Report);
  TfrxView* view = v;
  view->SetBounds(10, 10, 100, 50);
  view->Frame()->SetTyp(TfrxFrameTypes{ftTop});
  view->Frame()->SetWidth(3);
  QImage image = DrawTest::WhiteImage(140, 80);
  {
    QPainter p(&image);
    view->TfrxView::Draw(&p, 1, 1, 0, 0);
  }
  DrawTest::Keep(image, QStringLiteral("view_top_line"));
  for (int y : {9, 10, 11}) {
    EXPECT_TRUE(DrawTest::Ink(image, 10, y)) << y;
    EXPECT_TRUE(DrawTest::Ink(image, 110, y)) << y;
    EXPECT_FALSE(DrawTest::Ink(image, 9, y)) << y;
    EXPECT_FALSE(DrawTest::Ink(image, 111, y)) << y;
  }
  EXPECT_FALSE(DrawTest::Ink(image, 60, 8));
  EXPECT_FALSE(DrawTest::Ink(image, 60, 12));
  EXPECT_FALSE(DrawTest::Ink(image, 10, 30));  // no left line

  // A drop shadow of 4 on a 100-pixel object: the box is 96 wide, the shadow
  // fills the last 4 columns below the top 4 rows, and the bottom 4 rows.
  auto* s = new TfrxShapeView(&Report);
  view = s;
  view->SetBounds(10, 10, 100, 60);
  view->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  view->Frame()->SetDropShadow(true);
  view->Frame()->SetShadowColor(clRed);
  image = DrawTest::WhiteImage(140, 90);
  {
    QPainter p(&image);
    view->TfrxView::Draw(&p, 1, 1, 0, 0);
  }
  DrawTest::Keep(image, QStringLiteral("view_shadow"));
  const QColor red(Qt::red);
  EXPECT_TRUE(DrawTest::Ink(image, 106, 40));  // the right line at 10 + 96
  for (int x : {107, 108, 109}) EXPECT_TRUE(IsColor(image, x, 40, red)) << x;
  EXPECT_FALSE(IsColor(image, 110, 40, red));
  EXPECT_FALSE(IsColor(image, 108, 13, red));  // above the shadow's start
  EXPECT_TRUE(IsColor(image, 108, 15, red));
  for (int y : {67, 68, 69}) EXPECT_TRUE(IsColor(image, 60, y, red)) << y;
  EXPECT_FALSE(IsColor(image, 60, 70, red));
  EXPECT_FALSE(IsColor(image, 12, 68, red));  // the bottom band starts 4 in

  // The delta of a frame names its lines as a set of bits.
  TfrxShapeView plain(nullptr);
  view->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
  EXPECT_TRUE(view->Diff(&plain).contains(QStringLiteral(" Frame.Typ=\"9\""))) << view->Diff(&plain).toStdString();
}

// A frame that keeps its twin's values writes nothing; any one value changed,
// of the frame or of one of its sides, is written, and only that one.
TEST_F(ReportViews, AFrameWritesEachValueThatDiffersFromItsTwin) {
  struct TCase {
    const char* What;
    std::function<void(TfrxFrame*)> Change;
    const char* Attribute;
  };
  const std::vector<TCase> cases = {
      {"nothing", [](TfrxFrame*) {}, nullptr},
      {"colour", [](TfrxFrame* F) { F->SetColor(clRed); }, " Frame.Color="},
      {"drop shadow", [](TfrxFrame* F) { F->SetDropShadow(true); }, " Frame.DropShadow="},
      {"shadow colour", [](TfrxFrame* F) { F->SetShadowColor(clBlue); }, " Frame.ShadowColor="},
      {"shadow width", [](TfrxFrame* F) { F->SetShadowWidth(6); }, " Frame.ShadowWidth="},
      {"style", [](TfrxFrame* F) { F->SetStyle(fsDot); }, " Frame.Style="},
      {"sides", [](TfrxFrame* F) { F->SetTyp(TfrxFrameTypes{ftTop}); }, " Frame.Typ="},
      {"width", [](TfrxFrame* F) { F->SetWidth(2); }, " Frame.Width="},
      {"left side's colour", [](TfrxFrame* F) { F->LeftLine()->SetColor(clGreen); }, " Frame.LeftLine.Color="},
      {"top side's style", [](TfrxFrame* F) { F->TopLine()->SetStyle(fsDash); }, " Frame.TopLine.Style="},
      {"right side's width", [](TfrxFrame* F) { F->RightLine()->SetWidth(3); }, " Frame.RightLine.Width="},
      {"bottom side's width, a hair", [](TfrxFrame* F) { F->BottomLine()->SetWidth(1.5); }, " Frame.BottomLine.Width="},
  };
  for (const TCase& c : cases) {
    TfrxShapeView twin(nullptr), view(nullptr);
    twin.Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
    view.Frame()->Assign(twin.Frame());
    c.Change(view.Frame());
    const String diff = view.Frame()->Diff(twin.Frame());
    String inView = view.Diff(&twin);
    if (!c.Attribute) {
      EXPECT_TRUE(diff.isEmpty()) << c.What << ": " << diff.toStdString();
      EXPECT_FALSE(inView.contains(QStringLiteral("Frame."))) << c.What;
      continue;
    }
    EXPECT_TRUE(diff.startsWith(QLatin1StringView(c.Attribute))) << c.What << ": " << diff.toStdString();
    EXPECT_EQ(diff.count(QStringLiteral("=\"")), 1) << c.What << ": " << diff.toStdString();
    // The view writes the same into its own difference.
    EXPECT_TRUE(inView.contains(diff)) << c.What << ": " << inView.toStdString();
  }
}

TEST_F(ReportViews, BackgroundsAndShapes) {
  // A transparent view with a cross hatch: no fill, the hatch in the frame colour.
  auto* shape = new TfrxShapeView(&Report);
  shape->SetBounds(10, 10, 200, 80);
  shape->SetBrushStyle(TfrxBrushStyle::bsCross);
  shape->Frame()->SetColor(clBlue);
  QImage image = DrawTest::WhiteImage(240, 110);
  {
    QPainter p(&image);
    static_cast<TfrxView*>(shape)->BeginDraw(&p, 1, 1, 0, 0);
    shape->DrawBackground();
  }
  int blue = 0, white = 0;
  for (int y = 20; y < 80; ++y)
    for (int x = 20; x < 200; ++x) (IsColor(image, x, y, Qt::blue) ? blue : white) += 1;
  EXPECT_GT(blue, 500);
  EXPECT_GT(white, blue);

  // A rounded rectangle 200 x 80 with Curve 0 has corners of 20 pixels.
  shape->SetBrushStyle(TfrxBrushStyle::bsSolid);
  shape->SetShape(skRoundRectangle);
  shape->Frame()->SetColor(clBlack);
  image = Draw(shape, 240, 110);
  DrawTest::Keep(image, QStringLiteral("shape_round_rect"));
  int firstTop = -1;
  for (int x = 10; x < 60 && firstTop < 0; ++x)
    if (DrawTest::Ink(image, x, 10)) firstTop = x;
  EXPECT_GE(firstTop, 10 + 7);
  EXPECT_LE(firstTop, 10 + 11);
  EXPECT_FALSE(DrawTest::Ink(image, 11, 11));  // the corner itself is cut off
  EXPECT_TRUE(DrawTest::Ink(image, 10, 50));   // the straight left side
  EXPECT_TRUE(DrawTest::Ink(image, 110, 90));  // and the bottom

  // Filled shapes: an ellipse is filled inside its box only.
  shape->SetShape(skEllipse);
  shape->SetColor(clGreen);
  image = Draw(shape, 240, 110);
  DrawTest::Keep(image, QStringLiteral("shape_ellipse"));
  EXPECT_TRUE(IsColor(image, 110, 50, QColor(0, 128, 0)));
  EXPECT_TRUE(IsColor(image, 12, 12, Qt::white));
}

TEST_F(ReportViews, LinesAndArrows) {
  auto* line = new TfrxLineView(&Report);
  struct TCase {
    double W, H;
    TfrxFrameType Side;
  };
  for (const TCase& c : {TCase{0, 100, ftLeft}, TCase{100, 0, ftTop}, TCase{50, 50, ftLeft}}) {
    line->SetBounds(10, 10, c.W, c.H);
    Draw(line);
    EXPECT_EQ(line->Frame()->Typ(), TfrxFrameTypes{c.Side}) << c.W << "x" << c.H;
  }

  // Arrowheads: on a horizontal line the base lies ArrowLength before the
  // tip, the corners ArrowWidth to each side.
  line->SetBounds(0, 50, 100, 0);
  Draw(line);
  auto pts = line->ArrowPoints(0, 50, 100, 50);
  EXPECT_EQ(pts[0], QPoint(100, 50));
  EXPECT_EQ(pts[1], QPoint(80, 45));
  EXPECT_EQ(pts[2], QPoint(80, 55));
  // A vertical line: the base straight above the tip, on the line's side.
  pts = line->ArrowPoints(50, 0, 50, 100);
  EXPECT_EQ(pts[1], QPoint(45, 80));
  EXPECT_EQ(pts[2], QPoint(55, 80));
  pts = line->ArrowPoints(50, 100, 50, 0);
  EXPECT_EQ(pts[1], QPoint(45, 20));
  // A slanted line: the base at ArrowLength from the tip along the line.
  pts = line->ArrowPoints(0, 0, 60, 80);
  const QPointF base = (QPointF(pts[1]) + QPointF(pts[2])) / 2;
  EXPECT_NEAR(std::hypot(base.x() - 60, base.y() - 80), 20, 1);
  EXPECT_NEAR(std::hypot(pts[1].x() - pts[2].x(), pts[1].y() - pts[2].y()), 10, 1.5);

  // A solid arrow at the end of a diagonal is filled in the frame colour.
  line->SetDiagonal(true);
  line->SetArrowEnd(true);
  line->SetArrowSolid(true);
  line->SetBounds(20, 20, 160, 100);
  QImage image = Draw(line, 200, 140);
  DrawTest::Keep(image, QStringLiteral("line_arrow"));
  EXPECT_TRUE(DrawTest::Ink(image, 60, 45));    // on the diagonal
  EXPECT_TRUE(DrawTest::Ink(image, 172, 114));  // inside the head near the tip
  // With no frame colour a diagonal draws nothing, not even arrowheads.
  line->Frame()->SetColor(clTransparent);
  image = Draw(line, 200, 140);
  EXPECT_EQ(DrawTest::InkBands(image, 0, 199).size(), 0u);
}

TEST_F(ReportViews, PicturesFitTheirBox) {
  auto* pic = new TfrxPictureView(&Report);
  QImage red(200, 100, QImage::Format_RGB32);
  red.fill(Qt::red);
  TMemoryStream s(Encoded(red, "PNG"));
  ASSERT_EQ(pic->LoadPictureFromStream(&s), 0u);
  EXPECT_EQ(pic->Picture()->Kind(), TfrxPicture::pkPNG);
  pic->SetBounds(10, 10, 100, 100);
  pic->SetCenter(true);
  QImage image = Draw(pic, 130, 130);
  DrawTest::Keep(image, QStringLiteral("picture_fitted"));
  EXPECT_EQ(pic->ImageRect(), QRect(QPoint(10, 35), QPoint(110, 85)));
  // Drawn 100 x 50, 25 pixels below the top.
  EXPECT_TRUE(IsColor(image, 10, 35, Qt::red));
  EXPECT_TRUE(IsColor(image, 109, 84, Qt::red));
  EXPECT_FALSE(IsColor(image, 60, 34, Qt::red));
  EXPECT_FALSE(IsColor(image, 60, 85, Qt::red));
  EXPECT_FALSE(IsColor(image, 110, 60, Qt::red));

  // Auto size takes the image's size.
  pic->SetAutoSize(true);
  EXPECT_EQ(pic->Width(), 200);
  EXPECT_EQ(pic->Height(), 100);
  // Not stretched: natural size at the drawing scale, clipped to the box.
  pic->SetAutoSize(false);
  pic->SetBounds(0, 0, 50, 50);
  pic->SetStretched(false);
  pic->SetCenter(false);
  image = Draw(pic, 130, 130, 2);
  EXPECT_TRUE(IsColor(image, 99, 99, Qt::red));
  EXPECT_FALSE(IsColor(image, 101, 50, Qt::red));
}

TEST_F(ReportViews, PictureFormatsByTheirFirstBytes) {
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::blue);
  const QByteArray jpeg = Encoded(img, "JPG"), png = Encoded(img, "PNG"), bmp = Encoded(img, "BMP");
  auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
  auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  QByteArray emf(120, '\0');
  emf.replace(0, 4, le32(1));
  emf.replace(40, 4, QByteArray(" EMF"));
  QByteArray wmf = le32(0x9AC6CDD7u) + QByteArray(20, '\0');
  const QByteArray header = le16(1) + le16(256) + le32(quint32(jpeg.size()));
  struct TCase {
    const char* What;
    QByteArray Data;
    unsigned Result;
    TfrxPicture::TKind Kind;
  };
  const TCase cases[] = {
      {"bitmap", bmp, 0, TfrxPicture::pkBitmap},
      {"JPEG", jpeg, 0, TfrxPicture::pkJPEG},
      {"PNG", png, 0, TfrxPicture::pkPNG},
      {"JPEG behind the 8-byte header", header + jpeg, 0, TfrxPicture::pkJPEG},
      {"placeable metafile", wmf, 0, TfrxPicture::pkMetafile},
      {"enhanced metafile", emf, 0, TfrxPicture::pkMetafile},
      {"icon", le16(0) + le16(1) + le16(1) + QByteArray(16, '\0'), 0, TfrxPicture::pkIcon},
      {"10 bytes of BM are no bitmap, but pass as an icon", QByteArray("BM") + le16(0) + QByteArray(6, 'x'), 0,
       TfrxPicture::pkIcon},
      {"nothing known", QByteArray("hello world, no image"), 0x80070057u, TfrxPicture::pkNone},
  };
  TfrxPictureView pic(nullptr);
  for (const TCase& c : cases) {
    TMemoryStream s(c.Data);
    EXPECT_EQ(pic.LoadPictureFromStream(&s), c.Result) << c.What;
    EXPECT_EQ(pic.Picture()->Kind(), c.Kind) << c.What;
  }
  TMemoryStream s(jpeg);
  pic.LoadPictureFromStream(&s);
  EXPECT_EQ(pic.Picture()->Width(), 4);
  EXPECT_TRUE(pic.PictureChangedFlag());
  // A stream read from its current position.
  TMemoryStream later(QByteArray("xyz") + png);
  later.SetPosition(3);
  EXPECT_EQ(pic.LoadPictureFromStream(&later, false), 0u);
  EXPECT_EQ(pic.Picture()->Kind(), TfrxPicture::pkPNG);
  // A file link to a file that is not there clears the picture.
  pic.SetFileLink(QStringLiteral("/nonexistent/picture.png"));
  pic.GetData();
  EXPECT_TRUE(pic.Picture()->Empty());
}

// A report file of a few megabytes may hold gigabytes of pixels: pictures
// are decoded when first drawn, the decoded ones alive together are bounded,
// and a picture refused (too large alone, over the bound, or damaged) keeps
// its bytes and says why in its box.
TEST_F(ReportViews, PicturesAreDecodedWhenDrawnAndBoundedTogether) {
  QImage solid(3000, 3000, QImage::Format_RGB32);  // 36 MB decoded
  solid.fill(Qt::darkGreen);
  const QByteArray png = Encoded(solid, "PNG");
  solid = QImage();
  // A JPEG of 12 x 9 pixels whose frame header claims 20000 x 20000.
  QImage small(12, 9, QImage::Format_RGB32);
  small.fill(Qt::blue);
  QByteArray claiming = Encoded(small, "JPG");
  for (qsizetype at = 2; at + 9 < claiming.size(); ++at)
    if (uchar(claiming[at]) == 0xFF && uchar(claiming[at + 1]) == 0xC0) {
      for (int k : {5, 7}) {
        claiming[at + k] = char(20000 >> 8);
        claiming[at + k + 1] = char(20000 & 0xFF);
      }
      break;
    }
  const qint64 before = TfrxPicture::DecodedBytes();
  constexpr int kPictures = 12;  // 432 MB decoded, were they all
  QByteArray file;
  {
    TfrxReport source(nullptr);
    for (int i = 0; i < kPictures + 1; ++i) {
      auto* pic = new TfrxPictureView(&source);
      pic->SetName(QStringLiteral("Picture%1").arg(i + 1));
      pic->SetBounds(0, 0, 120, 80);
      TMemoryStream s(i < kPictures ? png : claiming);
      ASSERT_EQ(pic->LoadPictureFromStream(&s), 0u);
    }
    EXPECT_EQ(TfrxPicture::DecodedBytes(), before);  // nothing decoded to be stored
    TMemoryStream out;
    source.SaveToStream(&out);
    file = out.Bytes();
  }

  auto report = std::make_unique<TfrxReport>(nullptr);
  const long long loadPeak = growth::PeakBytesOf([&] {
    TMemoryStream in(file);
    report->LoadFromStream(&in);
  });
  EXPECT_EQ(TfrxPicture::DecodedBytes(), before);
  EXPECT_LT(loadPeak, 64ll << 20);

  std::vector<TfrxPictureView*> pictures;
  for (int i = 0; i < kPictures + 1; ++i)
    pictures.push_back(static_cast<TfrxPictureView*>(report->FindObject(QStringLiteral("Picture%1").arg(i + 1))));
  ASSERT_TRUE(pictures.back());
  int shown = 0, overTheBound = 0;
  QImage last;
  const long long drawPeak = growth::PeakBytesOf([&] {
    for (TfrxPictureView* pic : pictures) {
      last = Draw(pic, 130, 90);
      shown += !pic->Picture()->Image().isNull();
      overTheBound += pic->Picture()->Refusal().contains(QStringLiteral("the most they may together"));
    }
  });
  EXPECT_EQ(shown, int(kMaxPicturesBytes / (3000 * 3000 * 4)));
  EXPECT_EQ(overTheBound, kPictures - shown);
  EXPECT_LE(TfrxPicture::DecodedBytes() - before, kMaxPicturesBytes);
  EXPECT_LT(drawPeak, kMaxPicturesBytes + (64ll << 20));
  // Alone too large: refused for good, in words, in its box.
  const TfrxPicture* huge = pictures.back()->Picture();
  EXPECT_FALSE(huge->Empty());
  EXPECT_EQ(huge->Refusal(),
            QStringLiteral("The picture of 20000 x 20000 pixels is not shown: decoded, it would take more than 128 MB"));
  DrawTest::Keep(last, QStringLiteral("picture_refused"));
  int grey = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) grey += qGray(last.pixel(x, y)) < 200;
  EXPECT_GT(grey, 20);
  // A refused picture saves as it was loaded.
  {
    TMemoryStream again;
    report->SaveToStream(&again);
    again.SetPosition(0);
    TfrxReport reread(nullptr);
    reread.LoadFromStream(&again);
    auto* pic = static_cast<TfrxPictureView*>(reread.FindObject(QStringLiteral("Picture%1").arg(kPictures + 1)));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->Picture()->Data(), claiming);
  }

  // The pictures that go give their share back, and one refused for the
  // bound is shown once there is room.
  for (int i = 0; i < shown; ++i) pictures[size_t(i)]->Picture()->Clear();
  EXPECT_EQ(TfrxPicture::DecodedBytes(), before);
  EXPECT_FALSE(pictures[size_t(shown)]->Picture()->Image().isNull());
  EXPECT_TRUE(pictures[size_t(shown)]->Picture()->Refusal().isEmpty());
  report.reset();
  EXPECT_EQ(TfrxPicture::DecodedBytes(), before);
}
