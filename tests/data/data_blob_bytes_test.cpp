// Blob values are bytes: a blob field keeps and gives back the bytes
// themselves (shared, never widened to a text of two bytes a character),
// while its value still reads as the 8-bit text the original's was.

#include "data_fixture.h"
#include "platform/data/BlobFields.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

namespace {

TTestDataSet* MakeBlobDataSet(const QByteArray& Picture) {
  auto* ds = new TTestDataSet(nullptr);
  ds->AddFieldDef(QStringLiteral("id"), ftInteger).AddFieldDef(QStringLiteral("photo"), ftBlob);
  ds->AddRecord({1, Variant::FromBytes(Picture)});
  ds->AddRecord({2, Variant::Null()});
  ds->Open();
  return ds;
}

}  // namespace

// Every byte value survives, and a large value is read without a copy: the
// bytes two readers get are the very bytes the dataset keeps.
TEST(DataBlobBytes, ABlobIsReadAsTheBytesItHolds) {
  QByteArray picture(8 << 20, Qt::Uninitialized);
  for (qsizetype i = 0; i < picture.size(); ++i) picture[i] = char(i * 7);
  std::unique_ptr<TTestDataSet> ds(MakeBlobDataSet(picture));
  auto* photo = dynamic_cast<TBlobField*>(ds->FieldByName(QStringLiteral("photo")));
  ASSERT_NE(photo, nullptr);
  const QByteArray a = photo->AsBytes(), b = photo->AsByteArray();
  EXPECT_EQ(a, picture);
  EXPECT_EQ(a.constData(), b.constData());
  // The value is the 8-bit text of the bytes.
  const Variant v = photo->Value();
  EXPECT_EQ(v.VType(), varString);
  EXPECT_EQ(v.AsBytes().constData(), a.constData());
  const Variant text = Variant::FromText(QString::fromLatin1(picture.left(5)), varString);
  EXPECT_TRUE(VarEqual(Variant::FromBytes(picture.left(5)), text));
  EXPECT_EQ(Variant::FromBytes(QByteArray("\xe9t\xe9")).AsString(), QString::fromLatin1("\xe9t\xe9"));
  EXPECT_EQ(photo->DisplayText(), QStringLiteral("(BLOB)"));

  TMemoryStream stream;
  photo->SaveToStream(&stream);
  EXPECT_EQ(stream.Size(), picture.size());

  ds->Next();
  EXPECT_TRUE(photo->IsNull());
  EXPECT_TRUE(photo->AsBytes().isEmpty());
  EXPECT_EQ(photo->DisplayText(), QStringLiteral("(blob)"));
}

// Bytes written through the field (an edited picture) are posted and read
// back as they were given; an empty value is Null.
TEST(DataBlobBytes, WrittenBytesArePostedAsThey) {
  std::unique_ptr<TTestDataSet> ds(MakeBlobDataSet(QByteArray("old")));
  TField* photo = ds->FieldByName(QStringLiteral("photo"));
  const QByteArray edited("\x00\xff\x80 new picture\x00", 18);
  ds->Edit();
  photo->SetAsBytes(edited);
  EXPECT_EQ(photo->AsBytes(), edited);
  ds->Post();
  ds->First();
  EXPECT_EQ(photo->AsBytes(), edited);
  ds->Edit();
  photo->SetAsBytes(QByteArray());
  ds->Post();
  EXPECT_TRUE(photo->IsNull());
}
