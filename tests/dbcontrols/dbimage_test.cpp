// The data-aware image over a table of parts with photos: the built-in menu
// and what it offers, zoom and pan, the placeholder without AutoDisplay, the
// picture editor dialog from the ellipsis button, and a drop-down form whose
// values cannot be written back.
#include "controls/DropDownForm.h"
#include "controls/EditButtonControl.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBImageEh.h"
#include "dbcontrols/EditButtonsBox.h"
#include "dbcontrols/PictureEditorDialog.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/RasterImages.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Menu.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/dbcontrols/edit_form_fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QByteArray Png(int W, int H, QColor C) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(C);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

class DBImageTest : public EditFormFixture {
 protected:
  void SetUp() override {
    EditFormFixture::SetUp();
    Parts.SetName("Parts");
    Parts.AddFieldDef("id", ftInteger).AddFieldDef("photo", ftBlob);
    Parts.AddRecord({1, String::fromLatin1(Png(40, 30, Qt::red))});
    Parts.AddRecord({2, String::fromLatin1(Png(20, 20, Qt::blue))});
    PartsSource.SetDataSet(&Parts);
    Parts.Open();
    Parts.FieldByName("photo")->SetDisplayLabel("Фото");
    Image = Put<TDBImageEh>(20, 20, 200);
    Image->SetBounds(20, 20, 200, 150);
    Image->SetDataSource(&PartsSource);
    Image->SetDataField("photo");
    Other = Put<TDBEditEh>(240, 20);
    Bind(Other, "model");
  }
  void TearDown() override {
    Parts.Close();
    EditFormFixture::TearDown();
    UiTest::ProcessEvents();
  }
  // Captions of the menu's visible items.
  static QStringList Shown(TPopupMenu* M) {
    QStringList r;
    for (int i = 0; i < M->Items()->Count(); ++i)
      if (M->Items()->Items(i)->Visible()) r << M->Items()->Items(i)->Caption();
    return r;
  }
  static TMenuItem* Item(TPopupMenu* M, const char* Caption) {
    for (int i = 0; i < M->Items()->Count(); ++i)
      if (M->Items()->Items(i)->Caption() == QLatin1String(Caption)) return M->Items()->Items(i);
    return nullptr;
  }
  static void WhenEditorShows(const std::function<void(TPictureEditorDialog*)>& Step) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Step] {
      auto* d = dynamic_cast<TPictureEditorDialog*>(PictureEditorDialog);
      if (!d || !d->HandleAllocated() || !d->Handle()->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      Step(d);
    });
    timer->start();
  }
  static void ClickButton(TButton* B) {
    B->NativeNeeded();
    UiTest::Click(B);
    UiTest::ProcessEvents();
  }

  TTestDataSet Parts;
  TDataSource PartsSource{nullptr};
  TDBImageEh* Image = nullptr;
  TDBEditEh* Other = nullptr;
};

}  // namespace

TEST(DBImageScaleRect, TheSizeScalesFromTheLeftAndTopEdges) {
  UiTest::EnsureApplication();
  TDBImageEh image(nullptr);
  struct Case {
    TRect In;
    int Zoom;
    TRect Out;
  } cases[] = {
      {TRect(0, 0, 100, 50), 50, TRect(0, 0, 50, 25)},
      {TRect(80, 60, 120, 90), 50, TRect(80, 60, 100, 75)},  // centred: stays where it was, smaller
      {TRect(80, 60, 120, 90), 200, TRect(80, 60, 160, 120)},
      {TRect(80, 60, 120, 90), 0, TRect(80, 60, 80, 60)},
      {TRect(-10, -10, 30, 10), 150, TRect(-10, -10, 50, 20)},
  };
  for (const Case& c : cases) {
    const TRect r = image.ScaleRect(c.In, c.Zoom);
    EXPECT_EQ(r.Left, c.Out.Left);
    EXPECT_EQ(r.Top, c.Out.Top);
    EXPECT_EQ(r.Right, c.Out.Right) << c.Zoom;
    EXPECT_EQ(r.Bottom, c.Out.Bottom) << c.Zoom;
  }
}

TEST_F(DBImageTest, TheMenuOffersWhatTheImageCanDo) {
  ShowForm();
  ASSERT_TRUE(Image->PictureLoaded());
  EXPECT_EQ(Image->Picture()->Width(), 40);
  Clipboard()->SetAsText("no picture");
  EXPECT_EQ(Shown(Image->GetPopupMenu()),
            QStringList({"Cut", "Copy", "Delete", "-", "Load...", "Save...", "-", "Default Pos (Enter)"}));
  // A bitmap on the clipboard: "Paste" too.
  Image->CopyToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(Shown(Image->GetPopupMenu()).contains("Paste"));

  Image->SetReadOnly(true);
  EXPECT_EQ(Shown(Image->GetPopupMenu()), QStringList({"Copy", "-", "Save...", "-", "Default Pos (Enter)"}));
  Image->SetReadOnly(false);
  Parts.SetReadOnly(true);
  EXPECT_EQ(Shown(Image->GetPopupMenu()), QStringList({"Copy", "-", "Save...", "-", "Default Pos (Enter)"}));
  Parts.SetReadOnly(false);

  // "Delete" empties the picture; the post writes an empty field. "Save..."
  // goes with the picture.
  Item(Image->GetPopupMenu(), "Delete")->Click();
  EXPECT_EQ(Parts.State(), dsEdit);
  EXPECT_FALSE(Shown(Image->GetPopupMenu()).contains("Save..."));
  Parts.Post();
  EXPECT_TRUE(Parts.FieldByName("photo")->IsNull());

  // Paste puts the clipboard's picture into the field.
  Item(Image->GetPopupMenu(), "Paste")->Click();
  Parts.Post();
  EXPECT_FALSE(Parts.FieldByName("photo")->IsNull());
  Parts.Next();
  Parts.Prior();
  EXPECT_EQ(Image->Picture()->Width(), 40);
}

TEST_F(DBImageTest, TheWheelZoomsDownToZeroADragPansAndDefaultPosResets) {
  Image->SetPicturePlacement(ipCenterCenterEh);
  ShowForm();
  Focus(Image);
  for (int i = 0; i < 12; ++i) UiTest::Wheel(Image, 50, 50, -120);
  EXPECT_EQ(Image->Zoom(), 0);
  EXPECT_TRUE(Image->ZoomIsTemporary());
  UiTest::Wheel(Image, 50, 50, 120);
  UiTest::Wheel(Image, 50, 50, 120);
  UiTest::Wheel(Image, 50, 50, 120);
  EXPECT_EQ(Image->Zoom(), 30);
  // Zoomed out, the centred picture keeps a visible, shrunk place.
  const TRect placed = Image->Picture()->GetDestRect(Image->ClientRect(), ipCenterCenterEh);
  TRect dest = Image->PictureDestRect();
  EXPECT_EQ(dest.Left, placed.Left);
  EXPECT_EQ(dest.Width(), placed.Width() * 30 / 100);
  EXPECT_GT(dest.Width(), 0);
  EXPECT_GT(dest.Height(), 0);

  UiTest::MouseDown(Image, 50, 50);
  UiTest::MouseMove(Image, 70, 45, Qt::LeftButton);
  UiTest::MouseUp(Image, 70, 45);
  EXPECT_EQ(Image->ImagePos().X, 20);
  EXPECT_EQ(Image->ImagePos().Y, -5);
  EXPECT_EQ(Image->PictureDestRect().Left, dest.Left + 20);

  Item(Image->GetPopupMenu(), "Default Pos (Enter)")->Click();
  EXPECT_EQ(Image->Zoom(), 100);
  EXPECT_EQ(Image->ImagePos().X, 0);
  EXPECT_EQ(Image->ImagePos().Y, 0);
  EXPECT_EQ(Parts.State(), dsBrowse) << "looking is no change";
}

TEST_F(DBImageTest, WithoutAutoDisplayThePlaceholderShowsUntilEnter) {
  Image->SetAutoDisplay(false);
  Parts.Next();
  ShowForm();
  EXPECT_FALSE(Image->PictureLoaded());
  const QImage placeholder = UiTest::Grab(Image);
  EXPECT_EQ(UiTest::CountColor(placeholder, TRect(0, 0, 200, 150), TColor(0xFF0000)), 0);  // no blue picture
  Focus(Image);
  UiTest::Key(Image, Qt::Key_Return, QStringLiteral("\r"));
  EXPECT_TRUE(Image->PictureLoaded());
  EXPECT_EQ(Image->Picture()->Width(), 20);
  const QImage shown = UiTest::Grab(Image);
  EXPECT_GT(UiTest::CountColor(shown, TRect(0, 0, 200, 150), TColor(0xFF0000)), 300);  // BGR: blue
  Parts.Prior();
  EXPECT_FALSE(Image->PictureLoaded());
}

// A JPEG the decoder refuses (its header claims 65,000 pixels a side) is no
// silent blank: the image writes why in its box, in its font, and the next
// record's picture shows again.
TEST_F(DBImageTest, APictureThatCannotBeDecodedSaysWhyInItsBox) {
  Parts.AddRecord({3, String::fromLatin1(UiTest::JpegClaiming(65000, 65000))});
  Image->Font()->SetColor(clMaroon);
  ShowForm();
  const TRect inside(2, 2, 198, 148);
  Parts.Last();
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::CountReddish(UiTest::Grab(Image), inside) > 200; }))
      << "no text in the box";
  ASSERT_EQ(Image->Picture()->Width(), 65000);
  const String why = GraphicDecodeError(Image->Picture()->Graphic());
  EXPECT_TRUE(why.startsWith(QStringLiteral("Рисунок JPEG 65000 x 65000 точек не удалось прочитать: ")))
      << why.toStdString();
  // Wrapped inside the box, on more than one line.
  const QImage shown = UiTest::Grab(Image);
  const TRect ink = UiTest::InkBounds(shown, inside, Image->Color());
  EXPECT_GE(ink.Left, inside.Left);
  EXPECT_LE(ink.Right, inside.Right);
  EXPECT_GT(ink.Bottom - ink.Top, 30) << "more than one line";
  Parts.First();
  ASSERT_TRUE(UiTest::WaitFor([&] { return UiTest::CountColor(UiTest::Grab(Image), inside, clRed) > 300; }))
      << "the red picture again";
  EXPECT_TRUE(GraphicDecodeError(Image->Picture()->Graphic()).isEmpty());
}

TEST_F(DBImageTest, TheEllipsisOpensThePictureEditorWhichEditsACopy) {
  QTemporaryDir dir;
  const String file = dir.filePath("board.png");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Png(64, 48, Qt::green));
  }
  Image->EditButton()->SetStyle(ebsEllipsisEh);
  Image->EditButton()->SetVisible(true);
  ShowForm();
  TEditButtonControlEh* button = Image->EditButtonControl();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->Visible());
  EXPECT_EQ(button->Left() + button->Parent()->Left() + button->Width(), Image->ClientWidth() - 2);

  // Load, then Clear: Save and Clear disabled; OK gives an empty picture.
  UiTest::ScriptedDialogs dialogs;
  dialogs.AnswerFile(true, file);
  bool clearEnabled = false, saveEnabled = false, saveAfterLoad = false;
  WhenEditorShows([&](TPictureEditorDialog* d) {
    EXPECT_EQ(d->Caption(), QStringLiteral("Picture Editor"));
    EXPECT_EQ(d->Image()->Picture()->Width(), 40) << "the image's picture, copied in";
    ClickButton(d->Load);
    saveAfterLoad = d->Save->Enabled();
    EXPECT_EQ(d->Image()->Picture()->Width(), 64);
    ClickButton(d->Clear);
    saveEnabled = d->Save->Enabled();
    clearEnabled = d->Clear->Enabled();
    ClickButton(d->OKButton);
  });
  UiTest::Click(button, 3, 3);
  EXPECT_TRUE(saveAfterLoad);
  EXPECT_FALSE(saveEnabled);
  EXPECT_FALSE(clearEnabled);
  EXPECT_EQ(Image->Picture()->Graphic() ? Image->Picture()->Graphic()->Empty() : true, true);
  EXPECT_TRUE(Parts.FieldByName("photo")->IsNull()) << "written at once";
  Parts.Cancel();

  // Cancel leaves the picture as it was.
  WhenEditorShows([&](TPictureEditorDialog* d) {
    ClickButton(d->Clear);
    ClickButton(d->CancelButton);
  });
  UiTest::Click(button, 3, 3);
  EXPECT_EQ(Image->Picture()->Width(), 40);
  EXPECT_EQ(Parts.State(), dsBrowse);
}

TEST_F(DBImageTest, WithNoOperationsAllowedTheEditorsSideButtonsAreDisabled) {
  TPictureEditorDialog dialog(nullptr);
  TPicture photo;
  photo.LoadFromBytes(Png(10, 10, Qt::red));
  std::vector<bool> enabled;
  QTimer::singleShot(50, [&] {
    for (TButton* b : {dialog.bCut, dialog.bCopy, dialog.bPaste, dialog.Load, dialog.Save, dialog.Clear, dialog.bZoomIn,
                       dialog.bZoomOut, dialog.bReset})
      enabled.push_back(b->Enabled());
    EXPECT_TRUE(dialog.OKButton->Enabled());
    ClickButton(dialog.OKButton);
  });
  EXPECT_TRUE(dialog.Edit(&photo, TDialogAllowedEditOperationsEh{}));
  EXPECT_EQ(enabled, std::vector<bool>(9, false));
  EXPECT_EQ(photo.Width(), 10) << "OK copies the unchanged picture back";

  // Shifting alone enables the reset, zooming both zoom buttons and the reset.
  QTimer::singleShot(50, [&] {
    enabled = {dialog.bZoomIn->Enabled(), dialog.bReset->Enabled()};
    ClickButton(dialog.CancelButton);
  });
  EXPECT_FALSE(dialog.Edit(&photo, TDialogAllowedEditOperationsEh{dealopShiftEh}));
  EXPECT_EQ(enabled, std::vector<bool>({false, true}));
}

namespace {

// A drop-down form that returns a new photo for the record.
class TPhotoForm : public TCustomDropDownFormEh {
 public:
  explicit TPhotoForm(TComponent* AOwner) : TCustomDropDownFormEh(AOwner) {
    SetBounds(0, 0, 160, 80);
    Ok = new TButton(this);
    Ok->SetParent(this);
    Ok->SetBounds(8, 8, 60, 24);
    Ok->SetCaption("OK");
    Ok->OnClick = [this](TObject*) {
      SetModalResult(mrOk);
      Close();
    };
  }
  void ReturnParams(TComponent* Host, TDynVarsEh* Vars) override {
    TCustomDropDownFormEh::ReturnParams(Host, Vars);
    Vars->DynVar("photo")->SetValue(String::fromLatin1(Png(8, 8, Qt::yellow)));
  }
  TButton* Ok;
};

}  // namespace

TEST_F(DBImageTest, AFormWhoseValuesAreRefusedStaysOpenWithItsParametersUntilItCloses) {
  auto* form = new TPhotoForm(Form);
  Image->EditButton()->SetVisible(true);
  TDropDownFormCallParamsEh* params = Image->EditButton()->DropDownFormParams();
  params->SetDropDownForm(form);
  params->SetPassParams(pspRecordValuesEh);
  params->SetAssignBackFieldNames("photo");
  int refusals = 1;
  Parts.OnApplyUpdate = [&](const TMemRow&, TMemRow&) {
    if (refusals-- > 0) throw Exception("Фото не принято");
  };
  ShowForm();
  TEditButtonControlEh* button = Image->EditButtonControl();
  UiTest::MouseDown(button, 3, 3);
  ASSERT_TRUE(UiTest::WaitFor([&] { return form->HandleAllocated() && form->Handle()->isVisible(); }));
  UiTest::MouseUp(button, 3, 3);

  ClickButton(form->Ok);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], QStringLiteral("Фото не принято"));
  EXPECT_TRUE(form->Handle()->isVisible()) << "the form stays for the user to try again";
  EXPECT_TRUE(button->AlwaysDown());

  // Its run goes on with the same parameters: accepted now, the photo arrives.
  Parts.Cancel();
  ClickButton(form->Ok);
  EXPECT_FALSE(form->Handle()->isVisible());
  EXPECT_FALSE(button->AlwaysDown());
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Parts.State(), dsBrowse);
  EXPECT_EQ(Image->Picture()->Width(), 8);
}

TEST_F(DBImageTest, ItsSettingsGoIntoTheFormStreamThePictureOnlyWhenUnbound) {
  auto stream = [](TComponent* C) {
    auto s = std::make_unique<TMemoryStream>();
    WriteComponentToStream(s.get(), C);
    s->SetPosition(0);
    return s;
  };
  auto has = [](TMemoryStream* S, const char* Name) {
    return QByteArray(static_cast<const char*>(S->Memory()), int(S->Size())).contains(Name);
  };
  // Bound: the settings, not the record's picture.
  Image->SetAutoDisplay(false);
  Image->SetBorderStyle(bsNone);
  Image->SetPicturePlacement(ipStretchEh);
  Image->SetSelectionDrawStyle(sdsThemedEh);
  Image->SetReadOnly(true);
  Image->ControlLabelLocation()->SetSpacing(7);
  auto bound = stream(Image);
  EXPECT_FALSE(has(bound.get(), "Picture.Data"));
  TDBImageEh back(nullptr);
  ReadComponentFromStream(bound.get(), &back);
  EXPECT_EQ(back.DataField(), "photo");
  EXPECT_FALSE(back.AutoDisplay());
  EXPECT_EQ(back.BorderStyle(), bsNone);
  EXPECT_EQ(back.PicturePlacement(), ipStretchEh);
  EXPECT_EQ(back.SelectionDrawStyle(), sdsThemedEh);
  EXPECT_TRUE(back.ReadOnly());
  EXPECT_EQ(back.ControlLabelLocation()->Spacing(), 7);
  // Defaults are not written.
  TDBImageEh plain(nullptr);
  auto defaults = stream(&plain);
  for (const char* name : {"AutoDisplay", "BorderStyle", "PicturePlacement", "SelectionDrawStyle", "ReadOnly", "Picture.Data"})
    EXPECT_FALSE(has(defaults.get(), name)) << name;

  // Unbound: the picture is the image's own and travels with the form.
  TDBImageEh own(nullptr);
  own.Picture()->LoadFromBytes(Png(40, 30, Qt::red));
  auto unbound = stream(&own);
  EXPECT_TRUE(has(unbound.get(), "Picture.Data"));
  TDBImageEh ownBack(nullptr);
  ReadComponentFromStream(unbound.get(), &ownBack);
  EXPECT_EQ(ownBack.Picture()->Width(), 40);
  EXPECT_EQ(ownBack.Picture()->Height(), 30);
}

TEST_F(DBImageTest, TheThemedStyleShowsTheFocusAsASelectedHeader) {
  Image->SetAutoDisplay(false);  // the placeholder, on the control's colour
  ShowForm();
  Focus(Image);
  ASSERT_TRUE(Image->Focused());
  auto background = [&] { return UiTest::PixelAt(UiTest::Grab(Image), 6, Image->ClientHeight() - 6); };
  Image->SetSelectionDrawStyle(sdsFramedEh);
  UiTest::ProcessEvents();
  const TColor plain = background();
  Image->SetSelectionDrawStyle(sdsThemedEh);
  UiTest::ProcessEvents();
  const TColor themed = background();
  EXPECT_NE(themed, plain);
  // Drawn as the theme's selected element, which the style fills with its
  // highlight.
  const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
  const QColor c = QColor::fromRgb(GetRValue(themed), GetGValue(themed), GetBValue(themed));
  EXPECT_LT(std::abs(c.hue() - highlight.hue()), 20) << c.name().toStdString() << " " << highlight.name().toStdString();
  // Without the focus the control's own colour comes back.
  Focus(Other);
  UiTest::ProcessEvents();
  EXPECT_EQ(background(), plain);
}

namespace {

QByteArray JpegGradient(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) img.setPixel(x, y, qRgb(x * 255 / W, y * 255 / H, 140));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPEG", 80);
  return bytes;
}

// The mean difference of the colour channels of two images of one size.
double MeanDifference(const QImage& A, const QImage& B) {
  double sum = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x) {
      const QRgb a = A.pixel(x, y), b = B.pixel(x, y);
      sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    }
  return sum / (3.0 * A.width() * A.height());
}

}  // namespace

TEST(JPEGPhoto, KeepsItsFileUntilChangedAndDrawsSmallFromAReducedDecode) {
  const QByteArray file = JpegGradient(400, 300);
  TJPEGImage photo;
  photo.LoadFromBytes(file);
  EXPECT_FALSE(photo.Empty());
  EXPECT_EQ(photo.Width(), 400);
  EXPECT_EQ(photo.Height(), 300);
  // Saved back as the same file, through a picture's copy too: compressing
  // it again would lose detail with every save.
  EXPECT_EQ(photo.SaveToBytes(), file);
  TPicture picture;
  picture.SetGraphic(&photo);
  EXPECT_EQ(picture.SaveToBytes(), file);

  // Drawn at a quarter of its size it shows what the whole photo scaled
  // down shows.
  TBitmap small(100, 75);
  photo.Draw(small.Canvas(), Rect(0, 0, 100, 75));
  const QImage whole = photo.ToImage();
  ASSERT_EQ(whole.size(), QSize(400, 300));
  const QImage expected = whole.scaled(100, 75, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_LT(MeanDifference(small.Image().convertToFormat(QImage::Format_RGB32), expected), 6);

  // A change of the pixels, or of how it is saved, writes a new file.
  TJPEGImage changed;
  changed.Assign(&photo);
  EXPECT_EQ(changed.SaveToBytes(), file);
  changed.Image().setPixel(0, 0, qRgb(255, 255, 255));
  EXPECT_NE(changed.SaveToBytes(), file);
  EXPECT_EQ(photo.SaveToBytes(), file);  // the copy's change stays its own
  TJPEGImage grey;
  grey.LoadFromBytes(file);
  grey.SetGrayscale(true);
  const QByteArray greyFile = grey.SaveToBytes();
  EXPECT_NE(greyFile, file);
  QImage back;
  ASSERT_TRUE(back.loadFromData(greyFile));
  EXPECT_TRUE(back.isGrayscale());

  // Bytes of another format are read as that format; bytes of no format
  // are refused as before.
  TJPEGImage png;
  png.LoadFromBytes(Png(30, 20, Qt::green));
  EXPECT_EQ(png.Width(), 30);
  EXPECT_EQ(QColor(png.ToImage().pixel(5, 5)), QColor(Qt::green));
  TJPEGImage junk;
  EXPECT_THROW(junk.LoadFromBytes(QByteArray("not a picture")), EInvalidGraphic);
  // A file cut short after its header still gives a picture of its size.
  TJPEGImage cut;
  cut.LoadFromBytes(file.left(file.size() / 3));
  EXPECT_EQ(cut.ToImage().size(), QSize(400, 300));
}
