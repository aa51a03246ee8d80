// The data-aware number edit, check box, image and rich edit on a card of
// spare parts (an in-memory table with photos and RTF notes): the price is
// grouped while typing and has a drop-down calculator (Alt+Down), the check
// box maps "Y"/"N", the photo zooms with the wheel, pans by dragging and
// opens the picture editor from its button, the notes open the rich-text
// window from theirs. The arrows move between parts; "Сохранить" posts.
// --screenshot FILE saves the screen under the window (popups included) and
// exits, after --delay MS (600 by default: time for events sent from outside).
#include "dbcontrols/DBCheckBoxEh.h"
#include "dbcontrols/DBEditEh.h"
#include "dbcontrols/DBImageEh.h"
#include "dbcontrols/DBNumberEditEh.h"
#include "dbcontrols/DBRichEditEh.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/data/TestDataSet.h"

#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// A photo of a part: a board in its colour with chips and contacts.
QByteArray PartPhoto(QColor Board, int Chips, const char* Format) {
  QImage img(480, 360, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, 360);
  bg.setColorAt(0, QColor(236, 238, 240));
  bg.setColorAt(1, QColor(196, 200, 206));
  p.fillRect(img.rect(), bg);
  p.setPen(QPen(Board.darker(150), 3));
  p.setBrush(Board);
  p.drawRoundedRect(QRectF(50, 60, 380, 240), 14, 14);
  p.setPen(QPen(QColor(212, 175, 55), 2));
  // Contacts stand every 14 pixels from x = 70; the last falls at 406, inside the board's right
  // edge at 430.
  for (int x = 70; x < 410; x += 14) p.drawLine(x, 290, x, 300);
  // Chips step 110 pixels to the right and alternate between two rows, at y = 110 and 170. Three
  // chips end at x = 390; a fourth would start at 420 and run over the board's edge at 430, so
  // Chips should stay at 3 or below.
  for (int i = 0; i < Chips; ++i) {
    const QRectF chip(90 + i * 110, 110 + (i % 2) * 60, 80, 80);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(35, 35, 40));
    p.drawRect(chip);
    p.setBrush(QColor(180, 180, 186));
    for (int k = 0; k < 6; ++k) {
      p.drawRect(QRectF(chip.left() - 6, chip.top() + 8 + k * 12, 6, 5));
      p.drawRect(QRectF(chip.right(), chip.top() + 8 + k * 12, 6, 5));
    }
  }
  p.setPen(QPen(QColor(200, 210, 180), 2));
  p.drawLine(70, 250, 400, 250);
  p.drawLine(400, 250, 400, 90);
  // The painter lets go of the image before it is encoded below.
  p.end();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  // Format also decides what 90 means: for JPG it sets the lossy quality, for PNG only the
  // compression, as PNG keeps the pixels exact.
  img.save(&buf, Format, 90);
  return bytes;
}

// RTF notes of a part: a bold heading, a coloured warning and a list.
String Notes(const char* Heading, const char* Body) {
  const QByteArray h = QByteArray(Heading), b = QByteArray(Body);
  auto esc = [](const QByteArray& Utf8) {
    QByteArray out;
    for (QChar c : QString::fromUtf8(Utf8)) {
      if (c.unicode() < 128)
        out += char(c.unicode());
      else
        out += "\\u" + QByteArray::number(int(c.unicode())) + "?";
    }
    return out;
  };
  // The colour table begins with an empty entry, the default colour 0, so \cf1 is the blue of the
  // heading and \cf2 the red of the warning. \fs22 counts half-points, which makes 11 pt.
  const QByteArray rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
      "{\\colortbl ;\\red31\\green78\\blue121;\\red192\\green0\\blue0;}"
      "\\f0\\fs22\\b\\cf1 " +
      esc(h) + "\\b0\\cf0\\par " + esc(b) + "\\par\\cf2\\i " + esc("Проверить перед установкой") + "\\i0\\cf0}";
  return String::fromLatin1(rtf);
}

TDataSet* PartsTable(TComponent* Owner) {
  auto* t = new TTestDataSet(Owner);
  t->AddFieldDef("id", ftAutoInc)
      .AddFieldDef("name", ftWideString, 80)
      .AddFieldDef("price", ftFloat)
      .AddFieldDef("stocked", ftWideString, 3)
      .AddFieldDef("photo", ftBlob)
      .AddFieldDef("notes", ftBlob);
  // Values follow the order of the AddFieldDef calls above. The photo's bytes travel in a String
  // as Latin-1, where byte 0xFF becomes U+00FF; decoding them as UTF-8 would replace the sequences
  // that aren't valid text.
  t->AddRecord({1, String("Материнская плата Lenovo IdeaPad 5"), 18450.0, String("Y"),
                String::fromLatin1(PartPhoto(QColor(24, 110, 60), 3, "JPG")),
                Notes("Плата 5B20S44", "Ревизия 1.2, с процессором.")});
  t->AddRecord({2, String("Контроллер питания iPhone 11"), 2350.5, String("N"),
                String::fromLatin1(PartPhoto(QColor(30, 60, 130), 1, "PNG")),
                Notes("Микросхема 343S00355", "Заказ у поставщика, 5 дней.")});
  // This note is plain text with no RTF header, so the notes editor also gets a value that isn't
  // RTF.
  t->AddRecord({3, String("Шлейф дисплея Galaxy A5"), 640.0, String("Y"),
                String::fromLatin1(PartPhoto(QColor(150, 90, 20), 2, "JPG")), String("Гибкий шлейф, без отметок.")});
  t->Open();
  t->FieldByName("name")->SetDisplayLabel("Наименование");
  t->FieldByName("price")->SetDisplayLabel("Цена");
  t->FieldByName("photo")->SetDisplayLabel("Фото");
  t->FieldByName("notes")->SetDisplayLabel("Примечание");
  return t;
}

template <typename T>
T* PutEditor(TForm* Form, TDataSource* Src, const char* Field, int X, int Y, int W, int H = 0) {
  auto* c = new T(Form);
  c->SetParent(Form);
  // H = 0 keeps the height the control was created with, as for the name and the price; the notes
  // and the photo pass their own.
  c->SetBounds(X, Y, W, H > 0 ? H : c->Height());
  c->SetDataSource(Src);
  c->SetDataField(QString::fromUtf8(Field));
  return c;
}

template <typename T>
void AttachCaption(T* C, const char* Caption) {
  // The label sits above the editor, so the caller must leave room over Y. The check box has its
  // own caption and doesn't go through here.
  C->ControlLabel()->SetCaption(QString::fromUtf8(Caption));
  C->ControlLabel()->SetVisible(true);
  C->ControlLabelLocation()->SetPosition(lpAboveLeftEh);
  C->ControlLabelLocation()->SetSpacing(3);
}

}  // namespace

int RunDBExtrasPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot;
  int delay = 600;
  // An option counts only when a value follows it, so a trailing "--screenshot" is ignored. A
  // --delay that isn't a number gives 0.
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--delay")) delay = args[i + 1].toInt();
  }

  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetCaption(QStringLiteral("Запчасти: карточка"));
  form->SetBounds(60, 60, 760, 520);
  TDataSet* parts = PartsTable(form);
  auto* src = new TDataSource(form);
  src->SetDataSet(parts);

  auto* name = PutEditor<TDBEditEh>(form, src, "name", 16, 32, 330);
  AttachCaption(name, "Наименование");
  auto* price = PutEditor<TDBNumberEditEh>(form, src, "price", 16, 84, 160);
  price->SetDisplayFormat(QStringLiteral("#,##0.00"));
  price->SetMinValue(0);
  price->EditButton()->SetVisible(true);
  AttachCaption(price, "Цена, руб.");
  auto* stocked = PutEditor<TDBCheckBoxEh>(form, src, "stocked", 200, 86, 150);
  stocked->SetCaption(QStringLiteral("&Есть на складе"));
  // Both lists are separated by semicolons; the rows of PartsTable hold "Y" or "N", the first
  // entry of each.
  stocked->SetValueChecked(QStringLiteral("Y;YES;Д"));
  stocked->SetValueUnchecked(QStringLiteral("N;NO;Н"));
  auto* notes = PutEditor<TDBRichEditEh>(form, src, "notes", 16, 136, 330, 260);
  AttachCaption(notes, "Примечание");
  notes->EditButtons()->Add()->SetStyle(ebsEllipsisEh);
  auto* photo = PutEditor<TDBImageEh>(form, src, "photo", 368, 32, 376, 364);
  photo->SetPicturePlacement(ipReduceFitEh);
  photo->EditButton()->SetVisible(true);
  photo->EditButton()->SetStyle(ebsEllipsisEh);
  AttachCaption(photo, "Фото");

  auto* state = new TLabel(form);
  state->SetParent(form);
  state->SetBounds(16, 470, 720, 20);
  auto showState = [state, parts, photo] {
    const TDataSetState s = parts->State();
    const String mode = s == dsEdit ? QStringLiteral("правка") : QStringLiteral("просмотр");
    // Each arg() fills the lowest marker left, so the calls must keep the order of the numbers.
    // The second "%" in "%4%" is the percent sign itself.
    state->SetCaption(QStringLiteral("Запчасть %1 из %2, %3; фото: масштаб %4%, сдвиг %5, %6")
                          .arg(parts->RecNo())
                          .arg(parts->RecordCount())
                          .arg(mode)
                          .arg(photo->Zoom())
                          .arg(photo->ImagePos().X)
                          .arg(photo->ImagePos().Y));
  };
  src->OnStateChange = [showState](TObject*) { showState(); };
  src->OnDataChange = [showState](TObject*, TField*) { showState(); };
  // Zooming and panning the photo change no data, so the two handlers above can't be relied on to
  // report them; the caption is also refreshed four times a second. The form's widget is the
  // timer's parent and deletes it.
  auto* timer = new QTimer(form->Handle());
  QObject::connect(timer, &QTimer::timeout, [showState] { showState(); });
  timer->start(250);

  struct Command {
    const char* Caption;
    std::function<void()> Run;
  } commands[] = {
      {"<", [parts] { parts->Prior(); }},
      {">", [parts] { parts->Next(); }},
      {"Сохранить",
       [parts] {
         // Outside an edit there is nothing to post, so the button then does nothing.
         if (IsEditModeState(parts->State())) parts->Post();
       }},
      {"Отменить", [parts] { parts->Cancel(); }},
  };
  // One-character captions get 32 pixels, the others 100, with gaps of 8: the buttons start at x =
  // 16, 56, 96 and 204.
  int bx = 16;
  for (const Command& c : commands) {
    auto* b = new TButton(form);
    b->SetParent(form);
    const bool wide = QString::fromUtf8(c.Caption).size() > 1;
    b->SetBounds(bx, 420, wide ? 100 : 32, 28);
    b->SetCaption(QString::fromUtf8(c.Caption));
    // The handler keeps its own copy of the command, independent of the local array.
    auto run = c.Run;
    b->OnClick = [run](TObject*) { run(); };
    bx += (wide ? 100 : 32) + 8;
  }
  showState();
  form->Show();
  if (!shot.isEmpty()) {
    // Capturing by reference works because app.exec() below runs inside this function, so the
    // locals are still alive when the timer fires.
    QTimer::singleShot(delay, [&] {
      // The extra 80 pixels on the right and 120 below take in popups that hang over the window's
      // edge.
      const QRect r = form->Handle()->frameGeometry().adjusted(0, 0, 80, 120);
      const QImage img = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
      const bool ok = img.save(shot);
      std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(shot), img.width(), img.height());
      // The exit code becomes the result of app.exec() and so of this function: 0 when the picture
      // was written, 1 when not.
      app.exit(ok ? 0 : 1);
    });
    return app.exec();
  }
  Application->Run();
  return 0;
}
