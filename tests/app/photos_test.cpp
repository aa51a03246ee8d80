// Photos: the names of copied photos under the injected clock, name clashes
// within one second, a copy that fails, the folder fixed at start-up, and
// the photos tab with its dialog and preview over the demo shop.

#include "app/DataModule.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/PhotoEdit.h"
#include "app/PhotoFiles.h"
#include "grid/DBGridEh.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/Field.h"
#include "platform/dbstd/DBEdit.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Picture.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/Image.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/ToolBar.h"
#include "tests/app/app_fixture.h"
#include "tests/app/walk_fixture.h"
#include "tests/support/db/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace {

TDateTime Moment() { return EncodeDateTime(2017, 3, 5, 14, 7, 9, 0); }

class Photos : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    if (IsSkipped()) return;
    SetClock(Moment);
    Folder = FDir->filePath(QStringLiteral("photo"));
    QDir().mkpath(Folder);
    Pictures = FDir->filePath(QStringLiteral("pictures"));
    QDir().mkpath(Pictures);
  }
  void TearDown() override {
    ResetClock();
    SetPhotoFolder(String());
    AppTest::TearDown();
  }
  // A picture Width pixels wide in the pictures folder.
  String Picture(const char* Name, int Width) {
    const String path = QDir(Pictures).filePath(QString::fromUtf8(Name));
    QImage image(Width, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QByteArray format = path.section(QLatin1Char('.'), -1).toLower() == QLatin1String("png") ? "PNG" : "JPG";
    EXPECT_TRUE(image.save(path, format.constData())) << path.toStdString();
    return path;
  }
  String Folder;
  String Pictures;
};

TEST_F(Photos, ACopyIsNamedByTheMomentAndKeepsTheExtensionAsWritten) {
  struct Case {
    const char* Source;
    const char* Name;
  } const cases[] = {{"/pics/IMG_1.JPG", "050317_140709.JPG"},
                     {"/pics/a.jpeg", "050317_140709.jpeg"},
                     {"/pics/b.PNG", "050317_140709.PNG"},
                     {"/pics/dir.v2/noext", "050317_140709"}};
  for (const Case& c : cases)
    EXPECT_EQ(c.Name, PhotoFileName(QString::fromUtf8(c.Source), Moment()).toStdString()) << c.Source;
}

TEST_F(Photos, TwoPhotosOfOneSecondAreBothKeptAndNothingIsOverwritten) {
  SetPhotoFolder(Folder);
  const String a = Picture("a.PNG", 30), b = Picture("b.PNG", 40), c = Picture("c.PNG", 50);
  EXPECT_EQ("050317_140709.PNG", CopyPhotoToFolder(a, Moment()).toStdString());
  EXPECT_EQ("050317_140709_1.PNG", CopyPhotoToFolder(b, Moment()).toStdString());
  EXPECT_EQ("050317_140709_2.PNG", CopyPhotoToFolder(c, Moment()).toStdString());
  EXPECT_EQ(30, QImage(PhotoPath(QStringLiteral("050317_140709.PNG"))).width()) << "the first is kept";
  EXPECT_EQ(40, QImage(PhotoPath(QStringLiteral("050317_140709_1.PNG"))).width());
  EXPECT_EQ(50, QImage(PhotoPath(QStringLiteral("050317_140709_2.PNG"))).width());
}

TEST_F(Photos, TheFolderIsFixedAtStartUp) {
  const String was = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(FDir->path()));
  FixPhotoFolder();
  ASSERT_TRUE(QDir::setCurrent(Pictures));  // as a file dialog may do
  EXPECT_EQ(QDir(FDir->path()).filePath(QStringLiteral("photo")), PhotoFolder());
  EXPECT_EQ(Folder + QStringLiteral("/x.jpg"), PhotoPath(QStringLiteral("x.jpg")));
  QDir::setCurrent(was);
}

// "Выбрать фото" when the photo folder is missing or not writable: the
// copy's error is shown, the new name stays in the row and is stored.
TEST_F(Photos, AFailedCopyIsShownAndTheNameStays) {
  SignIn();
  const String source = Picture("IMG_1.JPG", 30);
  // A folder that is missing, and (where permissions hold) one not writable.
  std::vector<String> folders = {FDir->filePath(QStringLiteral("missing"))};
  const String locked = FDir->filePath(QStringLiteral("locked"));
  QDir().mkpath(locked);
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  if (geteuid() != 0) folders.push_back(locked);
  for (const String& folder : folders) {
    SCOPED_TRACE(folder.toStdString());
    SetPhotoFolder(folder);
    const size_t shown = Dialogs->History().size();
    String name;
    Run(
        fMainEdit,
        [&] {
          Walk::ClickTab(fMainEdit->pcLines, 2);
          Run(
              fPhotoEdit,
              [&] {
                Dialogs->AnswerFile(true, source).Answer(IDOK);
                Walk::Click(fPhotoEdit->bOpen);
                name = fPhotoEdit->DBEdit1->Text();
                return Walk::Ok(fPhotoEdit);
              },
              [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMainEdit->gPhoto, "id", 2)); });
          return Walk::Cancel(fMainEdit);
        },
        [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 1)); });
    EXPECT_EQ("021126_101840.jpg", name.toStdString());
    ASSERT_EQ(shown + 2, Dialogs->History().size());
    const auto& box = Dialogs->History().back();
    EXPECT_EQ("Ошибка", box.Caption.toStdString());
    EXPECT_TRUE(box.Text.contains(QStringLiteral("IMG_1.JPG"))) << box.Text.toStdString();
    EXPECT_EQ("021126_101840.jpg",
              TestDatabase::Sql(QStringLiteral("SELECT name FROM photo WHERE id=2")).trimmed().toStdString());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  }
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The photos tab of order 1: the preview follows the row clicked, a photo
// added through "Выбрать фото" is copied, listed and previewed, a row whose
// name is emptied or whose file is gone previews nothing, and "Удалить"
// removes the row and keeps the file.
TEST_F(Photos, APhotoAddedToAnOrderIsCopiedListedAndPreviewed) {
  SignIn();
  SetPhotoFolder(Folder);
  // The demo order 1 has two photos; their files are put in the folder.
  QFile::copy(Picture("first.png", 60), QDir(Folder).filePath(QStringLiteral("021126_101812.jpg")));
  QFile::copy(Picture("second.png", 70), QDir(Folder).filePath(QStringLiteral("021126_101840.jpg")));
  const String chosen = Picture("IMG_1.JPG", 80);
  int added = 0;
  Run(
      fMainEdit,
      [&] {
        TDataSet* photos = fMainEdit->qPhoto;
        Walk::ClickTab(fMainEdit->pcLines, 2);
        EXPECT_EQ(2, photos->RecordCount());
        // The preview follows the row clicked.
        EXPECT_TRUE(Walk::ClickRecord(fMainEdit->gPhoto, "id", 1));
        EXPECT_EQ(60, fMainEdit->Image1->Picture()->Width());
        EXPECT_TRUE(Walk::ClickRecord(fMainEdit->gPhoto, "id", 2));
        EXPECT_EQ(70, fMainEdit->Image1->Picture()->Width());

        Run(
            fPhotoEdit,
            [&] {
              EXPECT_EQ(0, fPhotoEdit->Image1->Picture()->Width()) << "a new row shows no picture";
              EXPECT_EQ(
                  "All (*.gif;*.png;*.jpg;*.jpeg;)|*.gif;*.png;*.jpg;*.jpeg;|GIF Image (*.gif)|*.gif|Portable Network "
                  "Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg",
                  fPhotoEdit->opd->Filter().toStdString());
              Dialogs->AnswerFile(false, String());
              Walk::Click(fPhotoEdit->bOpen);
              EXPECT_EQ("", fPhotoEdit->DBEdit1->Text().toStdString()) << "a cancelled choice changes nothing";
              Dialogs->AnswerFile(true, chosen);
              Walk::Click(fPhotoEdit->bOpen);
              EXPECT_EQ("050317_140709.JPG", fPhotoEdit->DBEdit1->Text().toStdString());
              EXPECT_EQ(80, fPhotoEdit->Image1->Picture()->Width());
              return Walk::Ok(fPhotoEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddPhoto); });
        added = photos->FieldByName(QStringLiteral("id"))->AsInteger();
        EXPECT_EQ(3, photos->RecordCount());
        EXPECT_EQ("050317_140709.JPG", photos->FieldByName(QStringLiteral("name"))->AsString().toStdString());
        EXPECT_EQ(80, fMainEdit->Image1->Picture()->Width());
        EXPECT_EQ(
            "050317_140709.JPG",
            TestDatabase::Sql(QStringLiteral("SELECT name FROM photo WHERE id=%1").arg(added)).trimmed().toStdString());

        // A row's name is not emptied: "Ok" says so and the dialog stays.
        Run(
            fPhotoEdit,
            [this] {
              EXPECT_TRUE(Walk::TypeOver(fPhotoEdit->DBEdit1, String()));
              UiTest::Key(fPhotoEdit->DBEdit1, Qt::Key_Delete);
              Dialogs->Answer(IDOK);
              Walk::Click(fPhotoEdit->btnOk);
              EXPECT_EQ(mrNone, fPhotoEdit->ModalResult());
              EXPECT_EQ("Фото не выбрано: выберите его кнопкой «Выбрать фото».",
                        Dialogs->History().back().Text.toStdString());
              return Walk::Cancel(fPhotoEdit);
            },
            [] { Walk::Click(fMainEdit->tbEditPhoto); });
        EXPECT_EQ(added, photos->FieldByName(QStringLiteral("id"))->AsInteger());
        // A row whose file is missing shows nothing.
        QFile::remove(QDir(Folder).filePath(QStringLiteral("021126_101812.jpg")));
        EXPECT_TRUE(Walk::ClickRecord(fMainEdit->gPhoto, "id", 1));
        EXPECT_EQ(0, fMainEdit->Image1->Picture()->Width());
        EXPECT_FALSE(fMainEdit->Image1->Hint().isEmpty());

        // Deleted on Yes; the file stays.
        EXPECT_TRUE(Walk::ClickRecord(fMainEdit->gPhoto, "id", 2));
        Dialogs->Answer(IDYES);
        Walk::Click(fMainEdit->tbDelPhoto);
        EXPECT_EQ(2, photos->RecordCount());
        return Walk::Ok(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 1)); });
  EXPECT_TRUE(QFile::exists(QDir(Folder).filePath(QStringLiteral("050317_140709.JPG"))));
  EXPECT_TRUE(QFile::exists(QDir(Folder).filePath(QStringLiteral("021126_101840.jpg"))));
  EXPECT_EQ("1|050317_140709.JPG",
            TestDatabase::Sql(
                QStringLiteral("SELECT CONCAT(main_id, '|', IFNULL(name, '')) FROM photo WHERE id=%1").arg(added))
                .trimmed()
                .toStdString())
      << "the name kept";
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo WHERE id=2")));
}

// "Ok" stores no photo without its file: none chosen, a copy that failed
// (cut short by a limit on a file's size, as a full disk cuts it: the
// message names the cause, the part written is removed) or a name typed
// that names no file in the folder; the dialog says so and stays open, and
// "Отмена" leaves the order's photos as they were.
TEST_F(Photos, NoPhotoIsStoredWithoutItsFile) {
  SignIn();
  SetPhotoFolder(Folder);
  const String big = QDir(Pictures).filePath(QStringLiteral("IMG_2.JPG"));
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(256 * 1024, 'x'));
  }
  const int photos = ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo"));
  const auto refusedOk = [this](const char* Text) {
    Dialogs->Answer(IDOK);
    Walk::Click(fPhotoEdit->btnOk);
    EXPECT_EQ(mrNone, fPhotoEdit->ModalResult());
    EXPECT_EQ(Text, Dialogs->History().back().Text.toStdString());
  };
  Run(
      fMainEdit,
      [&] {
        Walk::ClickTab(fMainEdit->pcLines, 2);
        Run(
            fPhotoEdit,
            [&] {
              refusedOk("Фото не выбрано: выберите его кнопкой «Выбрать фото».");
              // The copy meets a limit of 64 KiB on a file's size.
              rlimit old{};
              getrlimit(RLIMIT_FSIZE, &old);
              rlimit small = old;
              small.rlim_cur = 64 * 1024;
              const auto previous = signal(SIGXFSZ, SIG_IGN);
              setrlimit(RLIMIT_FSIZE, &small);
              Dialogs->AnswerFile(true, big).Answer(IDOK);
              Walk::Click(fPhotoEdit->bOpen);
              setrlimit(RLIMIT_FSIZE, &old);
              signal(SIGXFSZ, previous);
              const std::string copyFailed = Dialogs->History().back().Text.toStdString();
              EXPECT_NE(std::string::npos, copyFailed.find("File too large")) << copyFailed;
              EXPECT_EQ(std::string::npos, copyFailed.find("Unknown error")) << copyFailed;
              EXPECT_EQ("", fPhotoEdit->DBEdit1->Text().toStdString());
              refusedOk("Фото не выбрано: выберите его кнопкой «Выбрать фото».");
              EXPECT_TRUE(Walk::TypeOver(fPhotoEdit->DBEdit1, QStringLiteral("IMG_2.JPG")));
              refusedOk(RtlMsg("Файла «IMG_2.JPG» нет в папке «%1»: выберите фото кнопкой «Выбрать фото».", Folder)
                            .toStdString()
                            .c_str());
              return Walk::Cancel(fPhotoEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddPhoto); });
        return Walk::Cancel(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 1)); });
  EXPECT_EQ(photos, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo")));
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo WHERE name IS NULL OR name = ''")));
  EXPECT_TRUE(QDir(Folder).entryList(QDir::Files).isEmpty());
}

// Another workstation deletes the order, with its photos, while a photo
// for it is chosen: "Ok" is refused in Russian naming the order, the dialog
// stays open on the chosen picture, no row is stored; "Отмена" closes it.
TEST_F(Photos, APhotoForAnOrderDeletedOnTheOtherDeskKeepsItsDialogOpen) {
  SignIn();
  SetPhotoFolder(Folder);
  const String source = Picture("IMG_3.JPG", 40);
  Run(
      fMainEdit,
      [&] {
        Walk::ClickTab(fMainEdit->pcLines, 2);
        Run(
            fPhotoEdit,
            [&] {
              Dialogs->AnswerFile(true, source);
              Walk::Click(fPhotoEdit->bOpen);
              EXPECT_EQ("050317_140709.JPG", fPhotoEdit->DBEdit1->Text().toStdString());
              TestDatabase::Sql(QStringLiteral(  // the other workstation
                  "DELETE sm FROM stockmove sm JOIN stock s ON s.id = sm.stock_id WHERE s.main_id = 8;"
                  "DELETE FROM stock WHERE main_id = 8; DELETE FROM works WHERE main_id = 8;"
                  "DELETE FROM photo WHERE main_id = 8; DELETE FROM main WHERE id = 8"));
              Dialogs->Answer(IDOK);
              Walk::Click(fPhotoEdit->btnOk);
              EXPECT_EQ(mrNone, fPhotoEdit->ModalResult());
              EXPECT_TRUE(fPhotoEdit->Visible());
              EXPECT_TRUE(Dialogs->History().back().Text.startsWith(QStringLiteral("Заказ № 8 удалил")))
                  << Dialogs->History().back().Text.toStdString();
              EXPECT_EQ("050317_140709.JPG", fPhotoEdit->DBEdit1->Text().toStdString());
              EXPECT_EQ(40, fPhotoEdit->Image1->Picture()->Width());
              EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo WHERE name = '050317_140709.JPG'")));
              return Walk::Cancel(fPhotoEdit);
            },
            [] { Walk::Click(fMainEdit->tbAddPhoto); });
        return Walk::Cancel(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 8)); });
  EXPECT_EQ(0, ServerInt(QStringLiteral("SELECT COUNT(*) FROM photo WHERE main_id NOT IN (SELECT id FROM main)")));
}

}  // namespace

// A photo whose file is a JPEG the decoder refuses (its header claims 65,000
// pixels a side) is no silent blank: the preview of the tab and the photo
// dialog write why in the picture's place.
TEST_F(Photos, APhotoThatCannotBeDecodedSaysWhyInItsPlace) {
  SignIn();
  SetPhotoFolder(Folder);
  {
    QFile f(QDir(Folder).filePath(QStringLiteral("021126_101812.jpg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(UiTest::JpegClaiming(65000, 65000));
  }
  QFile::copy(Picture("second.png", 70), QDir(Folder).filePath(QStringLiteral("021126_101840.jpg")));
  // The text's pixels in the picture's place, in a font colour that neither
  // the photo nor the background has.
  const auto ink = [](TImage* Image) {
    Image->Font()->SetColor(clMaroon);
    return UiTest::CountReddish(UiTest::Grab(Image), Image->ClientRect());
  };
  Run(
      fMainEdit,
      [&] {
        Walk::ClickTab(fMainEdit->pcLines, 2);
        EXPECT_TRUE(Walk::ClickRecord(fMainEdit->gPhoto, "id", 2));
        EXPECT_EQ(70, fMainEdit->Image1->Picture()->Width());
        EXPECT_EQ(0, ink(fMainEdit->Image1)) << "a photo that shows";
        EXPECT_TRUE(Walk::ClickRecord(fMainEdit->gPhoto, "id", 1));
        EXPECT_EQ(65000, fMainEdit->Image1->Picture()->Width());
        EXPECT_TRUE(UiTest::WaitFor([&] { return ink(fMainEdit->Image1) > 200; }, 20000)) << "no text in the preview";
        Run(
            fPhotoEdit,
            [&] {
              EXPECT_TRUE(UiTest::WaitFor([&] { return ink(fPhotoEdit->Image1) > 200; }, 20000))
                  << "no text in the dialog";
              return Walk::Cancel(fPhotoEdit);
            },
            [] { Walk::Click(fMainEdit->tbEditPhoto); });
        return Walk::Ok(fMainEdit);
      },
      [] { EXPECT_TRUE(Walk::DoubleClickRecord(fMain->gFix, "id", 1)); });
  EXPECT_EQ("021126_101812.jpg", TestDatabase::Sql(QStringLiteral("SELECT name FROM photo WHERE id=1")).trimmed().toStdString())
      << "looking changes nothing";
}
