// Clipboard, theme services, image lists and pictures through streams.
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Themes.h"
#include "tests/support/ui/UiTestSupport.h"
#include "tests/support/xtest/XTestInput.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace UiTest;

TEST(ClipboardTest, TextBytesNamedFormatsAndPictures) {
  EnsureApplication();
  TClipboard* c = Clipboard();
  c->SetAsText(QString::fromUtf8("Ремонт №5"));
  EXPECT_EQ(c->AsText(), QString::fromUtf8("Ремонт №5"));
  EXPECT_TRUE(c->HasFormat(CF_TEXT));
  EXPECT_TRUE(c->HasFormat(CF_UNICODETEXT));
  // 8-bit text in the ANSI code page (Windows-1251), zero-terminated.
  EXPECT_EQ(c->GetAsBytes(CF_TEXT), QByteArray("\xD0\xE5\xEC\xEE\xED\xF2 \xB9"
                                               "5",
                                               9) +
                                        QByteArray(1, '\0'));
  const QByteArray wide = c->GetAsBytes(CF_UNICODETEXT);
  EXPECT_EQ(wide.size(), (9 + 1) * 2);

  // Several formats set together stay together.
  const unsigned grid = RegisterClipboardFormat("Quorvel Grid Data");
  EXPECT_EQ(RegisterClipboardFormat("quorvel grid data"), grid);
  EXPECT_GE(grid, 0xC000u);
  c->Open();
  c->Clear();
  c->SetAsText("a\tb");
  c->SetAsBytes(grid, QByteArray("\x01\x02\x00\x03", 4));
  c->Close();
  EXPECT_EQ(c->AsText(), QStringLiteral("a\tb"));
  EXPECT_EQ(c->GetAsBytes(grid), QByteArray("\x01\x02\x00\x03", 4));
  EXPECT_FALSE(c->HasFormat(CF_BITMAP));

  TBitmap b(8, 6);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(Rect(0, 0, 8, 6));
  c->Assign(&b);
  EXPECT_TRUE(c->HasFormat(CF_BITMAP));
  TPicture p;
  p.Assign(c);
  ASSERT_NE(p.Graphic(), nullptr);
  EXPECT_EQ(p.Width(), 8);
  EXPECT_EQ(PixelAt(p.Graphic()->ToImage(), 3, 3), clRed);
  EXPECT_THROW(c->SetAsBytes(12345, QByteArray("x")), EInvalidOperation);
}

// The text other programs read: the Unicode text when one is put with the
// ANSI text (in either order), else the ANSI text converted, also when it
// is read back before the clipboard is closed.
TEST(ClipboardTest, TheTextOthersReadComesFromTheRichestTextPut) {
  EnsureApplication();
  const QByteArray ansi("\xD0\xE5\xEC\xEE\xED\xF2\0", 7);  // "Ремонт" in Windows-1251
  const QString wide = QString::fromUtf8("Заказ");
  QByteArray utf16(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
  utf16.append(2, '\0');
  struct Case {
    const char* Name;
    std::vector<std::pair<unsigned, QByteArray>> Puts;
    QString Text;
  };
  const std::vector<Case> cases = {
      {"ANSI alone", {{CF_TEXT, ansi}}, QString::fromUtf8("Ремонт")},
      {"ANSI, then Unicode", {{CF_TEXT, ansi}, {CF_UNICODETEXT, utf16}}, wide},
      {"Unicode, then ANSI", {{CF_UNICODETEXT, utf16}, {CF_TEXT, ansi}}, wide},
  };
  TClipboard* c = Clipboard();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    c->Open();
    c->Clear();
    for (const auto& [format, bytes] : k.Puts) c->SetAsBytes(format, bytes);
    EXPECT_TRUE(c->HasFormat(CF_UNICODETEXT)) << "read back while the clipboard is held";
    EXPECT_EQ(c->AsText(), k.Text);
    c->Close();
    EXPECT_EQ(c->AsText(), k.Text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), k.Text);
    EXPECT_EQ(c->GetAsBytes(CF_TEXT), ansi);
  }
}

// A large payload whose block the caller keeps (to write into again once
// the clipboard lets it go) is offered to other programs without its zero
// and without a copy; the caller's bytes stay as they were.
TEST(ClipboardTest, AKeptPayloadIsOfferedWithoutACopy) {
  EnsureApplication();
  const unsigned format =
      RegisterClipboardFormat(QStringLiteral("Quorvel Kept Payload"), {QStringLiteral("application/x-quorvel-kept")});
  QByteArray payload(1 << 20, 'r');
  payload.append('\0');
  const QByteArray kept = payload;
  TClipboard* c = Clipboard();
  c->Open();
  c->Clear();
  c->SetAsBytes(format, std::move(payload));
  c->Close();
  EXPECT_EQ(c->GetAsBytes(format), kept);
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  ASSERT_TRUE(offered);
  const QByteArray bytes = offered->data(QStringLiteral("application/x-quorvel-kept"));
  EXPECT_EQ(bytes.size(), kept.size() - 1);
  EXPECT_EQ(bytes.constData(), kept.constData()) << "the caller's block, not a copy of it";
  EXPECT_EQ(kept.size(), (1 << 20) + 1);
  EXPECT_EQ(kept.back(), '\0');
}

TEST(ThemeTest, ThemedElementsDrawWithTheStyleAndCanBeSwitchedOff) {
  EnsureApplication();
  TThemeServices& t = ThemeServices();
  EXPECT_TRUE(t.ThemesEnabled());
  EXPECT_FALSE(t.CustomStyleActive());
  const TSize box = t.GetElementSize(t.GetElementDetails(tbCheckBoxCheckedNormal));
  EXPECT_GT(box.cx, 8);
  // Checked and unchecked boxes differ; every element keeps to its rectangle.
  struct Case {
    TThemedElementDetails D;
  } cases[] = {{t.GetElementDetails(tbCheckBoxUncheckedNormal)},
               {t.GetElementDetails(tbCheckBoxCheckedNormal)},
               {t.GetElementDetails(tbPushButtonHot)},
               {t.GetElementDetails(thHeaderItemNormal)},
               {t.GetElementDetails(ttGlyphClosed)},
               {t.GetElementDetails(ttGlyphOpened)},
               {t.GetElementDetails(tcDropDownButtonNormal)},
               {t.GetElementDetails(tgCellSelected)}};
  std::vector<QImage> shots;
  for (const Case& c : cases) {
    TBitmap bmp(40, 30);
    bmp.Canvas()->Brush()->SetColor(clFuchsia);
    bmp.Canvas()->FillRect(Rect(0, 0, 40, 30));
    t.DrawElement(bmp.Canvas(), c.D, Rect(10, 5, 26, 21));
    const QImage img = bmp.ToImage();
    const TRect ink = InkBounds(img, Rect(0, 0, 40, 30), clFuchsia);
    EXPECT_FALSE(ink.IsEmpty()) << c.D.Element << "/" << c.D.State;
    TRect inside;
    EXPECT_TRUE(IntersectRect(inside, ink, Rect(10, 5, 26, 21)) && inside == ink) << c.D.Element << "/" << c.D.State;
    shots.push_back(img);
  }
  EXPECT_FALSE(shots[0] == shots[1]);
  EXPECT_FALSE(shots[4] == shots[5]);
  t.SetThemesEnabled(false);
  EXPECT_FALSE(ThemeServices().ThemesEnabled());
  t.SetThemesEnabled(true);
}

TEST(ImageListTest, DrawsNormalDisabledSelectedClippedAndOverlaid) {
  EnsureApplication();
  TImageList list(nullptr, 8, 8);
  // One strip of two images, the fuchsia background transparent.
  TBitmap strip(16, 8);
  strip.Canvas()->Brush()->SetColor(clFuchsia);
  strip.Canvas()->FillRect(Rect(0, 0, 16, 8));
  strip.Canvas()->Brush()->SetColor(clBlue);
  strip.Canvas()->FillRect(Rect(2, 2, 6, 6));
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(8, 0, 10, 2));
  int changes = 0;
  TChangeLink link;
  link.OnChange = [&](TObject*) { ++changes; };
  list.RegisterChanges(&link);
  EXPECT_EQ(list.AddMasked(&strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(changes, 1);

  TBitmap canvas(60, 12);
  TCanvas* c = canvas.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(Rect(0, 0, 60, 12));
  list.Draw(c, 0, 0, 0);
  list.Draw(c, 10, 0, 0, false);
  list.Draw(c, 20, 0, 0, dsSelected, itImage);
  ImageList_DrawEx(&list, 0, c, 30, 0, 4, 4, CLR_NONE, CLR_DEFAULT, ILD_NORMAL);  // clipped to 4x4
  list.Overlay(1, 0);
  list.DrawOverlay(c, 40, 0, 0, 0);
  const QImage img = canvas.ToImage();
  EXPECT_EQ(PixelAt(img, 0, 0), clWhite);  // transparent corner
  EXPECT_EQ(PixelAt(img, 3, 3), clBlue);
  const QColor grey(img.pixel(13, 3));
  EXPECT_EQ(grey.red(), grey.blue());  // disabled: grey
  EXPECT_GT(grey.red(), 100);
  EXPECT_NE(PixelAt(img, 23, 3), clBlue);  // selected: blended with the highlight
  EXPECT_EQ(PixelAt(img, 33, 3), clBlue);
  EXPECT_EQ(PixelAt(img, 35, 5), clWhite);  // outside the 4x4 clip
  EXPECT_EQ(PixelAt(img, 40, 0), clRed);    // the overlay on top
  EXPECT_EQ(PixelAt(img, 43, 3), clBlue);
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 1);
  list.SetSize(16, 16);
  EXPECT_EQ(list.Count(), 0);  // a new size clears the list
}

TEST(PictureStreamTest, PicturesGoThroughStreams) {
  EnsureApplication();
  TBitmap b(5, 4);
  b.Canvas()->Brush()->SetColor(clGreen);
  b.Canvas()->FillRect(Rect(0, 0, 5, 4));
  TPngImage png;
  png.Assign(&b);
  TMemoryStream ms;
  png.SaveToStream(&ms);
  EXPECT_GT(ms.Size(), 8);
  ms.SetPosition(0);
  TPicture p;
  p.LoadFromStream(&ms);
  ASSERT_NE(p.Graphic(), nullptr);
  EXPECT_EQ(p.Graphic()->ClassType(), TPngImage::StaticClass());
  EXPECT_EQ(PixelAt(p.Graphic()->ToImage(), 2, 2), clGreen);
  TMemoryStream junk;
  junk.WriteBuffer(QByteArray("junk data"));
  junk.SetPosition(0);
  EXPECT_THROW(p.LoadFromStream(&junk), EInvalidGraphic);
  EXPECT_EQ(junk.Position(), 0);
  EXPECT_EQ(p.Width(), 5);
}

namespace {

// The columns of a window's title bar that carry the caption's letters (the
// only white there: the bar, its icon and its buttons are shaded), as the
// screen shows them; the frame and the bar where the X server has them.
std::pair<int, int> CaptionInk(QWidget* Window) {
  const QRect frame = UiTest::FrameOnScreen(Window), client = UiTest::ClientOnScreen(Window);
  const int bar = client.top() - frame.top();
  if (bar < 8) return {0, 0};
  const QImage img =
      QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), bar).toImage();
  int first = -1, last = -1;
  for (int x = 3; x < frame.width() - 3; ++x)
    for (int y = 2; y < bar - 2; ++y)
      if (const QColor c = img.pixelColor(x, y); std::min({c.red(), c.green(), c.blue()}) >= 250) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

}  // namespace

// A box with a short text and a longer caption ("Удалить запись?" under
// "Подтверждение") is wide enough for the window manager to write the whole
// caption in its title bar: the caption's letters take the room they take
// over a box wide for another reason.
TEST(MessageBoxTest, AShortTextLeavesTheCaptionWhole) {
  UiTest::EnsureApplication();
  if (qEnvironmentVariable("QUORVEL_DESKTOP") == QLatin1String("bare"))
    GTEST_SKIP() << "no title bars without a window manager";
  auto saved = SetDialogService(CreateQtDialogService());
  auto inkOf = [](const String& Text, const String& Caption) {
    std::pair<int, int> ink;
    QTimer::singleShot(0, [&] {
      QWidget* box = nullptr;
      // A loaded machine may take seconds to map, frame and activate it.
      const int patience = 15000;
      // The window manager has framed the box at its size: a title bar
      // above its area, as the X server has them (the toolkit may learn of
      // the frame late or not at all).
      UiTest::WaitFor(
          [&] {
            box = QApplication::activeModalWidget();
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return false;
            const QRect frame = UiTest::FrameOnScreen(box), client = UiTest::ClientOnScreen(box);
            return client.top() - frame.top() >= 8 && client.size() == box->size();
          },
          patience);
      if (!box) return;
      // The window manager's active window, whose caption it writes in white
      // as it gives it the focus. It may keep a box that asks for the focus
      // from getting it; a click, as the user's, is always let through.
      if (!UiTest::WindowManagerActive(box)) box->activateWindow();
      if (!UiTest::WaitFor([&] { return UiTest::WindowManagerActive(box); }))
        XTestInput().Click(UiTest::ClientOnScreen(box).topLeft() + QPoint(4, 4));
      UiTest::WaitFor([&] { return UiTest::WindowManagerActive(box); }, patience);
      // The caption as the screen shows it: the same letters in three reads
      // running (the drawing of the active frame may still be on its way).
      std::pair<int, int> last{-1, -1};
      int same = 0;
      UiTest::WaitFor(
          [&] {
            const auto now = CaptionInk(box);
            if (now != last || now.second <= 0) {
              last = now;
              same = 0;
              return false;
            }
            return ++same >= 2;
          },
          patience);
      ink = last;
      UiTest::KeyTo(box, Qt::Key_Escape);
    });
    MessageBox(nullptr, Text, Caption, MB_YESNO | MB_ICONQUESTION);
    return ink;
  };
  const String caption = QStringLiteral("Подтверждение");
  const auto wide =
      inkOf(QStringLiteral("Запись изменена другим пользователем. Сохранить ваши изменения поверх?"), caption);
  const auto narrow = inkOf(QStringLiteral("Удалить запись?"), caption);
  SetDialogService(saved);
  ASSERT_GT(wide.second - wide.first, 20) << "no caption found in the title bar";
  EXPECT_GE(narrow.second - narrow.first, wide.second - wide.first - 2)
      << "the caption is cut: " << narrow.second - narrow.first << " of " << wide.second - wide.first << " pixels";
}

// The file dialog's filters as the toolkit's dialog lists them: the masks of
// each, a list closed by ";" (as the program's picture filter is) included.
TEST(FileDialogTest, FiltersListTheirMasksWhole) {
  UiTest::EnsureApplication();
  auto saved = SetDialogService(CreateQtDialogService());
  QStringList shown;
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    UiTest::WaitFor([&] { return (dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) != nullptr; },
                    15000);
    if (!dialog) return;
    shown = dialog->nameFilters();
    dialog->reject();
  });
  TFileDialogRequest r;
  r.Filter = QStringLiteral("All (*.gif;*.png;*.jpg;)|*.gif;*.png;*.jpg;|JPEG Image File (*.jpg)|*.jpg|Text|*.txt");
  EXPECT_FALSE(DialogService().FileDialog(r));
  SetDialogService(saved);
  EXPECT_EQ(shown, (QStringList{QStringLiteral("All (*.gif *.png *.jpg)"), QStringLiteral("JPEG Image File (*.jpg)"),
                                QStringLiteral("Text (*.txt)")}));
}
