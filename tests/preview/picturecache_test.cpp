// The picture cache: pictures back to back in segments, read back by
// ImageIndex, saved as hexadecimal and shared by the objects that show the
// same picture.

#include "preview/PictureCache.h"
#include "preview_fixture.h"
#include "report/Utils.h"
#include "tests/support/rtl/RussianFormatSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Empty Bytes give a view with no picture loaded, which the tests use both as a picture-less
// object to add and as a blank target for GetPicture. The view has no owner, so the unique_ptr
// alone frees it.
std::unique_ptr<TfrxPictureView> PictureOf(const QByteArray& Bytes) {
  auto view = std::make_unique<TfrxPictureView>(nullptr);
  if (!Bytes.isEmpty()) view->Picture()->LoadFromBytes(Bytes, TfrxPicture::pkPNG);
  return view;
}

}  // namespace

class PictureCache : public RussianFormatSettings {};

TEST_F(PictureCache, PicturesLieBackToBackAndComeBackByIndex) {
  // Both storage modes run through the same checks; only the temporary file list and the file on
  // disk may differ.
  for (const bool inFile : {false, true}) {
    SCOPED_TRACE(inFile ? "file segments" : "memory segments");
    QTemporaryDir dir;
    TfrxPictureCache cache;
    cache.SetUseFileCache(inFile);
    cache.SetTempDir(dir.path());
    const QByteArray red = PngBytes(qRgb(255, 0, 0)), blue = PngBytes(qRgb(0, 0, 255), 7);
    auto a = PictureOf(red), b = PictureOf(blue), none = PictureOf(QByteArray());
    cache.AddPicture(a.get());
    // Added between the two real pictures so that a slot wrongly given to it would show: blue
    // would then get index 3 instead of 2. An object without a picture keeps index 0.
    cache.AddPicture(none.get());
    cache.AddPicture(b.get());
    EXPECT_EQ(a->ImageIndex(), 1);
    EXPECT_EQ(none->ImageIndex(), 0);
    EXPECT_EQ(b->ImageIndex(), 2);
    ASSERT_EQ(cache.Count(), 2);
    EXPECT_EQ(cache.SegmentCount(), 1);
    EXPECT_EQ(cache.Item(1)->Offset, red.size());  // the first one's length is the second one's offset
    EXPECT_EQ(cache.TempFiles()->Count(), inFile ? 1 : 0);
    if (inFile) {
      EXPECT_TRUE(cache.TempFiles()->Strings(0).startsWith(dir.path() + QStringLiteral("/frPic")));
    }

    // Switching the mode once a segment exists changes nothing.
    cache.SetUseFileCache(!inFile);
    EXPECT_EQ(cache.UseFileCache(), inFile);

    // ImageIndex counts from 1 while Item() counts from 0, so blue is Item(1) but ImageIndex 2.
    // The target views start blank, so what they hold afterwards came from the cache.
    for (int index : {1, 2}) {
      auto copy = PictureOf(QByteArray());
      copy->SetImageIndex(index);
      cache.GetPicture(copy.get());
      EXPECT_EQ(copy->Picture()->Data(), index == 1 ? red : blue);
      EXPECT_EQ(copy->Picture()->Width(), index == 1 ? 4 : 7);
    }
    // Here the targets start with red loaded, which proves that GetPicture empties a view when the
    // index has no entry: 0 means no picture, 3 is one past the count of 2.
    for (int index : {0, 3, -1}) {
      auto copy = PictureOf(red);
      copy->SetImageIndex(index);
      cache.GetPicture(copy.get());
      EXPECT_TRUE(copy->Picture()->Empty()) << index;
    }
    // The name is taken before Clear so that the file can still be looked up once the cache has
    // dropped it.
    const String file = inFile ? cache.TempFiles()->Strings(0) : String();
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    if (inFile) {
      EXPECT_FALSE(QFile::exists(file));
    }
    cache.SetUseFileCache(!inFile);  // taken again once the cache is empty
    EXPECT_EQ(cache.UseFileCache(), !inFile);
  }
}

TEST_F(PictureCache, HexRoundTrip) {
  TfrxPictureCache cache;
  std::vector<QByteArray> bytes = {PngBytes(qRgb(1, 2, 3)), PngBytes(qRgb(250, 251, 252), 9), PngBytes(qRgb(0, 0, 0))};
  for (const QByteArray& b : bytes) {
    auto view = PictureOf(b);
    cache.AddPicture(view.get());
  }
  TfrxXMLItem saved;
  cache.SaveToXML(&saved);
  ASSERT_EQ(saved.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(saved.Items(i)->Name(), QStringLiteral("item"));
    EXPECT_EQ(saved.Items(i)->GetProp(QStringLiteral("stream")),
              String::fromLatin1(bytes[size_t(i)].toHex().toUpper()));
  }

  TfrxPictureCache loaded;
  loaded.LoadFromXML(&saved);
  ASSERT_EQ(loaded.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    auto view = PictureOf(QByteArray());
    // Saved order is index order: item 0 comes back as ImageIndex 1.
    view->SetImageIndex(i + 1);
    loaded.GetPicture(view.get());
    EXPECT_EQ(view->Picture()->Data(), bytes[size_t(i)]);
  }
  TfrxXMLItem again;
  loaded.SaveToXML(&again);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again.Items(i)->Text(), saved.Items(i)->Text());

  // A stream that is not hexadecimal is refused, not read as zeros.
  saved.Items(1)->SetProp(QStringLiteral("stream"), QStringLiteral("89504G"));
  // Six characters make whole byte pairs, so the G alone causes the refusal.
  EXPECT_THROW(loaded.LoadFromXML(&saved), EConvertError);
}

TEST_F(PictureCache, AnUnchangedPictureIsSharedByEveryPage) {
  TBuiltReport r;
  r.AddPage(3);
  r.AddPage(2);
  // Five rows on two pages show the picture, yet it is stored once.
  EXPECT_EQ(r.Pages.PictureCache()->Count(), 1);
  // The same view gets new bytes after its old picture was cached, so the next row must store a
  // second entry and the row after it reuse that one.
  r.Picture->Picture()->LoadFromBytes(PngBytes(qRgb(0, 200, 0)), TfrxPicture::pkPNG);
  r.ShowRow(200, QStringLiteral("new picture"));
  r.ShowRow(230, QStringLiteral("same again"));
  EXPECT_EQ(r.Pages.PictureCache()->Count(), 2);

  TfrxReportPage* page = r.Pages.GetPage(1);
  std::vector<int> indexes;
  std::vector<QRgb> colours;
  TList* all = page->AllObjects();
  for (int i = 0; i < all->Count(); ++i)
    if (auto* p = dynamic_cast<TfrxPictureView*>(static_cast<TfrxComponent*>(all->Items(i)))) {
      indexes.push_back(p->ImageIndex());
      colours.push_back(p->Picture()->Image().pixel(0, 0));
    }
  // The second page holds two rows from AddPage, then the two shown after the change, hence 1, 1,
  // 2, 2.
  EXPECT_EQ(indexes, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(colours, (std::vector<QRgb>{qRgb(200, 0, 0), qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 200, 0)}));
}
