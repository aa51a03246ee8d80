// A font's settings kept as a record and put back: only what differs is set,
// so a font that already matches raises no change.
#include "grid/FontDataEh.h"

#include <gtest/gtest.h>

TEST(FontData, PutsBackOnlyWhatDiffers) {
  TFont source;
  source.SetName(QStringLiteral("Arial"));
  source.SetHeight(-15);
  source.SetStyle(TFontStyles{fsBold, fsItalic});
  source.SetColor(clRed);
  source.SetPitch(fpFixed);
  source.SetCharset(RUSSIAN_CHARSET);
  TFontDataEh data;
  GetFontData(&source, data);

  TFont target;
  int changes = 0;
  target.OnChange = [&](TObject*) { ++changes; };
  SetFontData(data, &target);
  EXPECT_TRUE(target.IsEqual(&source));
  EXPECT_EQ(target.Color(), clRed);
  EXPECT_EQ(target.Charset(), RUSSIAN_CHARSET);
  EXPECT_EQ(changes, 6);

  changes = 0;
  SetFontData(data, &target);
  EXPECT_EQ(changes, 0);
  data.Height = -20;
  SetFontData(data, &target);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(target.Height(), -20);
}
