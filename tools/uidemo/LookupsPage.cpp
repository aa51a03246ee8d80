// The lookup combo boxes (TDBLookupComboboxEh) as the shop's windows use
// them, over the demo shop (ADO from the private database, else in memory):
//   - the sign-in choice: "Пользователь" over users, no data source; typing
//     completes a name and moves the users table to that user;
//   - one repair order: its client (with a "+" button), device type and
//     brand, each bound to its key field of the same main record;
//   - an inventory item over value, dropped down with two titled columns
//     (article number and name).
// "Записать" posts the order; the status line tells what was chosen.
//
// --screenshot FILE drops the client list down under its box, saves the
// page and exits. --walk DIR drives the page through the desktop with
// xdotool (DesktopWalk.h): types "Ив" and Tab in the user box and prints the
// users table's current id; clicks the client box's button, moves to a row
// and clicks it, posts and prints main.client_id read back from the server
// (a throwaway copy of the demo shop); saves DIR/lookups.png with the client
// list dropped down; then closes the list by Esc and by a click elsewhere in
// the window, drags its size grip smaller, turns the wheel over it, types
// "Ма" (Мария Кузнецова) and takes the choice with Enter. Exits with 0 when every
// check held.
#include "controls/EditButtonControl.h"
#include "controls/GridSizeGripPanel.h"
#include "grid/AxisGridDataLink.h"
#include "grid/PopupDataGridEh.h"
#include "gridtools/DBLookupComboboxEh.h"
#include "platform/ado/ADOConnection.h"
#include "platform/ado/ADODataSet.h"
#include "platform/data/VariantValues.h"
#include "platform/ui/Forms.h"
#include "platform/ui/std/Button.h"
#include "platform/ui/std/GroupBox.h"
#include "platform/ui/std/StdCtrls.h"
#include "tests/support/data/TestDataSet.h"
#include "tests/support/db/TestServer.h"
#include "tools/uidemo/DesktopWalk.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TLookupsPage {
  TForm* Form = nullptr;
  TADOConnection* Conn = nullptr;
  TDataSet* Users = nullptr;
  TDataSet* Main = nullptr;
  TDBLookupComboboxEh* User = nullptr;
  TDBLookupComboboxEh* Client = nullptr;
  TDBLookupComboboxEh* DevType = nullptr;
  TDBLookupComboboxEh* Brand = nullptr;
  TDBLookupComboboxEh* Item = nullptr;
  TButton* Save = nullptr;
  TLabel* Status = nullptr;
};

TDataSet* OpenList(TLookupsPage& P, const String& Sql, const std::vector<std::vector<const char*>>& Offline,
                   const QStringList& Fields) {
  if (P.Conn) {
    auto* q = new TADOQuery(P.Form);
    q->SetConnection(P.Conn);
    q->SQL()->SetText(Sql);
    q->Open();
    return q;
  }
  auto* ds = new TTestDataSet(P.Form);
  ds->AddFieldDef(QStringLiteral("id"), ftInteger);
  for (const String& f : Fields) ds->AddFieldDef(f, ftWideString, 100);
  int id = 0;
  for (const auto& row : Offline) {
    std::vector<Variant> values{++id};
    for (const char* v : row) values.push_back(QString::fromUtf8(v));
    ds->AddRecord(values);
  }
  ds->Open();
  return ds;
}

TDataSource* SourceOf(TForm* Form, TDataSet* DataSet) {
  auto* s = new TDataSource(Form);
  s->SetDataSet(DataSet);
  return s;
}

TDBLookupComboboxEh* LabelledBox(TWinControl* Parent, TForm* Form, const char* Caption, int Top, TDataSet* List,
                                 const String& ListField = QStringLiteral("name")) {
  auto* label = new TLabel(Form);
  label->SetParent(Parent);
  label->SetBounds(12, Top + 4, 120, 20);
  label->SetCaption(QString::fromUtf8(Caption));
  auto* box = new TDBLookupComboboxEh(Form);
  box->SetParent(Parent);
  box->SetBounds(140, Top, 300, 24);
  box->SetListSource(SourceOf(Form, List));
  box->SetKeyField(QStringLiteral("id"));
  box->SetListField(ListField);
  label->SetFocusControl(box);
  return box;
}

void Build(TLookupsPage& P) {
  TForm* form = P.Form;
  P.Users = OpenList(P, QStringLiteral("SELECT id, name, login FROM users ORDER BY name"),
                     {{"Администратор", "admin"}, {"Иванов Иван", "ivanov"}, {"Петров Пётр", "petrov"}},
                     {QStringLiteral("name"), QStringLiteral("login")});
  TDataSet* clients = OpenList(P, QStringLiteral("SELECT id, name, phone FROM client ORDER BY name"),
                               {{"Алексей Смирнов", "+7(910)123-45-67"},
                                {"Мария Кузнецова", "+7(915)234-56-78"},
                                {"Дмитрий Попов", "+7(920)345-67-89"},
                                {"Елена Васильева", "+7(903)456-78-90"}},
                               {QStringLiteral("name"), QStringLiteral("phone")});
  TDataSet* devtypes = OpenList(P, QStringLiteral("SELECT id, name FROM devtype ORDER BY name"),
                                {{"Телефон"}, {"Планшет"}, {"Ноутбук"}}, {QStringLiteral("name")});
  TDataSet* brands = OpenList(P, QStringLiteral("SELECT id, name FROM brand ORDER BY name"),
                              {{"Apple"}, {"Samsung"}, {"Xiaomi"}}, {QStringLiteral("name")});
  TDataSet* items =
      OpenList(P, QStringLiteral("SELECT id, vendor, name FROM value WHERE isFolder IS NULL ORDER BY name"),
               {{"V000000001", "Дисплей iPhone 11 (оригинал)"}, {"V000000003", "Аккумулятор iPhone 11, 3110 мАч"}},
               {QStringLiteral("vendor"), QStringLiteral("name")});
  items->FieldByName(QStringLiteral("vendor"))->SetDisplayLabel(QStringLiteral("Артикул"));
  items->FieldByName(QStringLiteral("vendor"))->SetDisplayWidth(12);
  items->FieldByName(QStringLiteral("name"))->SetDisplayLabel(QStringLiteral("Наименование"));
  items->FieldByName(QStringLiteral("name"))->SetDisplayWidth(34);
  if (P.Conn) {
    auto* q = new TADOQuery(form);
    q->SetConnection(P.Conn);
    q->SQL()->SetText(QStringLiteral("SELECT id, client_id, devtype_id, brand_id, model FROM main WHERE id = 1"));
    q->Open();
    P.Main = q;
  } else {
    auto* m = new TTestDataSet(form);
    m->AddFieldDef(QStringLiteral("id"), ftInteger)
        .AddFieldDef(QStringLiteral("client_id"), ftInteger)
        .AddFieldDef(QStringLiteral("devtype_id"), ftInteger)
        .AddFieldDef(QStringLiteral("brand_id"), ftInteger)
        .AddFieldDef(QStringLiteral("model"), ftWideString, 60);
    m->AddRecord({1, 1, 1, 1, QStringLiteral("iPhone 11")});
    m->Open();
    P.Main = m;
  }
  TDataSource* mainSource = SourceOf(form, P.Main);

  auto* signIn = new TGroupBox(form);
  signIn->SetParent(form);
  signIn->SetBounds(12, 10, 476, 64);
  signIn->SetCaption(QStringLiteral("Вход"));
  P.User = LabelledBox(signIn, form, "Пользователь", 26, P.Users);

  auto* order = new TGroupBox(form);
  order->SetParent(form);
  order->SetBounds(12, 84, 476, 170);
  order->SetCaption(QStringLiteral("Ремонт № 1"));
  P.Client = LabelledBox(order, form, "Клиент", 26, clients);
  P.Client->SetWidth(280);
  P.Client->EditButtons()->Add()->SetStyle(ebsPlusEh);
  // The client list has a size grip.
  P.Client->DropDownBox()->SetSizable(true);
  P.DevType = LabelledBox(order, form, "Тип устройства", 60, devtypes);
  P.Brand = LabelledBox(order, form, "Производитель", 94, brands);
  for (auto [box, field] : {std::pair{P.Client, "client_id"}, {P.DevType, "devtype_id"}, {P.Brand, "brand_id"}}) {
    box->SetDataSource(mainSource);
    box->SetDataField(QString::fromUtf8(field));
  }
  P.Save = new TButton(form);
  P.Save->SetParent(order);
  P.Save->SetBounds(340, 132, 100, 26);
  P.Save->SetCaption(QStringLiteral("Записать"));
  P.Save->OnClick = [&P](TObject*) {
    if (P.Main->State() == dsEdit) P.Main->Post();
    P.Status->SetCaption(QStringLiteral("Записано: клиент ") + P.Client->GetText());
  };

  auto* stock = new TGroupBox(form);
  stock->SetParent(form);
  stock->SetBounds(12, 264, 476, 64);
  stock->SetCaption(QStringLiteral("Списание материала"));
  P.Item = LabelledBox(stock, form, "ТМЦ", 26, items, QStringLiteral("vendor;name"));
  P.Item->SetListFieldIndex(1);
  P.Item->DropDownBox()->SetShowTitles(true);
  P.Item->DropDownBox()->SetWidth(-1);

  P.Status = new TLabel(form);
  P.Status->SetParent(form);
  P.Status->SetBounds(16, 340, 470, 20);
  P.Status->SetCaption(P.Conn ? QStringLiteral("Данные демо-базы мастерской")
                              : QStringLiteral("Данные в памяти (сервер не отвечает)"));
  P.User->OnKeyValueChanged = [&P](TObject*) {
    P.Status->SetCaption(QStringLiteral("Пользователь: ") + P.User->GetText());
  };
}

// Cyrillic text typed by xdotool while the page goes on reading events:
// xdotool maps each letter to a spare key only while it types it, so the
// page must read the key before the mapping is undone.
void TypeWhileRunning(const QString& Text) {
  QProcess::startDetached(QStringLiteral("xdotool"),
                          {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("150"), Text});
}

QPoint ScreenPoint(TControl* C, int X, int Y) {
  const TPoint p = C->ClientToScreen(TPoint(X, Y));
  return QPoint(p.X, p.Y);
}

// A turn of the mouse wheel at a point of the screen (Up: away from the user).
void WalkWheelAt(const QPoint& P, bool Up) {
  QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(P.x()),
                                                 QString::number(P.y()), QStringLiteral("click"),
                                                 Up ? QStringLiteral("4") : QStringLiteral("5")});
}

// Reads events until Done holds (at most 3 s).
void WaitUntil(QApplication& App, const std::function<bool()>& Done) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < 3000) App.processEvents(QEventLoop::AllEvents, 50);
}

int Walk(QApplication& App, TLookupsPage& P, const TestServer& Server, const String& Db, const QString& Dir) {
  QDir().mkpath(Dir);
  int failures = 0;
  auto check = [&](bool Ok, const QString& What) { WalkCheck(Ok, What, failures); };
  TPopupDataGridEh* list = P.Client->DataList();
  auto rowPoint = [&](int N) {
    const TRect r = list->CellRect(list->IndicatorOffset(), N);
    return ScreenPoint(list, r.Left + 30, (r.Top + r.Bottom) / 2);
  };
  auto buttonPoint = [&] {
    const TRect b = P.Client->ButtonRect();
    return ScreenPoint(P.Client, b.Left + 8, (b.Top + b.Bottom) / 2);
  };
  Variant picked;
  String stored;
  int listHeight = 0;
  String topName;
  // The name in the list's first row.
  auto firstShown = [&] {
    TAxisGridDataLinkEh* link = list->ListLink();
    if (!link || !link->Active() || link->RecordCount() == 0) return String();
    const TActiveRecordScope first(*link, 0);
    return link->DataSet()->FieldByName(QStringLiteral("name"))->AsString();
  };
  std::vector<TWalkStep> steps = {
      {"click into the user box", [&] { WalkClickOn(P.User, 40, 12); }, [&] { return P.User->Focused(); }},
      {"type \"Ив\"", [&] { TypeWhileRunning(QStringLiteral("Ив")); },
       [&] { return P.User->GetText() == QStringLiteral("Иванов Иван"); }},
      {"Tab", [&] { WalkKeys("Tab"); }, [&] { return !P.User->Focused() && !VarIsNull(P.User->KeyValue()); }},
      {"the users table stands on the user typed",
       [&] {
         std::printf("users: current id %s, %s\n", qPrintable(P.Users->FieldByName("id")->AsString()),
                     qPrintable(P.Users->FieldByName("name")->AsString()));
       },
       [&] { return P.Users->FieldByName("name")->AsString() == QStringLiteral("Иванов Иван"); }},
      {"click the client box's button", [&] { WalkClickAt(buttonPoint()); }, [&] { return P.Client->ListVisible(); }},
      {"move to the third row and click it",
       [&] {
         WalkMouseMoveTo(rowPoint(1));
         WalkMouseMoveTo(rowPoint(2));
         // The row under the pointer is the choice the click takes.
         picked = list->KeyValue();
         WalkClickAt(rowPoint(2));
       },
       [&] { return !P.Client->ListVisible() && !VarIsNull(P.Client->KeyValue()); }},
      {"post the order with \"Записать\"", [&] { WalkClickOn(P.Save, 50, 13); },
       [&] { return P.Main->State() == dsBrowse; }},
      {"main.client_id read back from the server",
       [&] {
         const auto r =
             Server.Run({Db, QStringLiteral("-e"), QStringLiteral("SELECT client_id FROM main WHERE id = 1")});
         stored = r.Output.trimmed();
         std::printf("main.client_id: %s (chosen %s, %s)\n", qPrintable(stored),
                     qPrintable(VarToStrEh(P.Client->KeyValue())), qPrintable(P.Client->GetText()));
       },
       [&] { return !stored.isEmpty() && stored == VarToStrEh(P.Client->KeyValue()); }},
      {"drop the client list down again", [&] { WalkClickAt(buttonPoint()); }, [&] { return P.Client->ListVisible(); }},
      {"screenshot with the client list down", [&] { WalkScreenShot(Dir + QStringLiteral("/lookups.png")); },
       [] { return true; }},
      {"Esc closes it", [&] { WalkKeys("Escape"); }, [&] { return !P.Client->ListVisible(); }},
      {"a click on the window outside the box closes the list",
       [&] {
         WalkClickAt(buttonPoint());
         WaitUntil(App, [&] { return P.Client->ListVisible(); });
         WalkClickOn(P.Status, 300, 10);
       },
       [&] { return !P.Client->ListVisible(); }},
      {"drop it down once more and drag its size grip 40 pixels up",
       [&] {
         WalkClickAt(buttonPoint());
         WaitUntil(App, [&] { return P.Client->ListVisible(); });
         listHeight = list->Height();
         QWidget* grip = list->CornerScrollBarPanelControl() ? list->CornerScrollBarPanelControl()->Widget() : nullptr;
         if (!grip) return;
         // Near the corner: the grip is a triangle.
         const QPoint from = grip->mapToGlobal(QPoint(grip->width() - 3, grip->height() - 3));
         WalkMouseDownAt(from);
         WalkMouseMoveTo(from + QPoint(10, -20));
         WalkMouseMoveTo(from + QPoint(20, -40));
         WalkMouseUpAt(from + QPoint(20, -40));
       },
       [&] { return P.Client->ListVisible() && list->Height() <= listHeight - 30 && list->SizeGripResized(); }},
      {"turn the wheel over it: the list scrolls",
       [&] {
         topName = firstShown();
         WalkWheelAt(rowPoint(1), false);
         WalkWheelAt(rowPoint(1), false);
       },
       [&] { return P.Client->ListVisible() && firstShown() != topName; }},
      {"type \"Ма\": the list finds Мария Кузнецова",
       [&] { TypeWhileRunning(QStringLiteral("Ма")); },
       [&] {
         return P.Client->ListVisible() && P.Client->GetText() == QStringLiteral("Мария Кузнецова") &&
                list->SelectedItem() == QStringLiteral("Мария Кузнецова");
       }},
      {"Enter takes the choice",
       [&] { WalkKeys("Return"); },
       [&] { return !P.Client->ListVisible() && P.Client->GetText() == QStringLiteral("Мария Кузнецова"); }},
  };
  RunWalkSteps(App, steps, check, [&] {
    return QStringLiteral("user %1 \"%4\", client %2, list %3")
        .arg(VarToStrEh(P.User->KeyValue()), VarToStrEh(P.Client->KeyValue()),
             P.Client->ListVisible() ? QStringLiteral("down") : QStringLiteral("up"), P.User->GetText());
  });
  std::printf("%s\n", failures ? "walk FAILED" : "walk ok");
  return failures ? 1 : 0;
}

}  // namespace

int RunLookupsPage(QApplication& app, const QStringList& args) {
  InitApplicationObjects();
  QString shot, walk;
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--screenshot")) shot = args[i + 1];
    if (args[i] == QLatin1String("--walk")) walk = args[i + 1];
  }
  TLookupsPage page;
  Application->CreateForm(page.Form);
  page.Form->SetCaption(QStringLiteral("Выбор из справочников"));
  page.Form->SetBounds(60, 60, 500, 370);

  TestServer server;
  String db = QString::fromUtf8(std::getenv("QUORVEL_DB_NAME") ? std::getenv("QUORVEL_DB_NAME") : "morwick");
  // The walk posts an order: it works on a copy of the demo shop.
  if (!walk.isEmpty()) {
    String error;
    db = QStringLiteral("uidemo_lookups_%1").arg(QCoreApplication::applicationPid());
    if (!server.Probe().isEmpty() || !server.CreateDatabase(db, {QStringLiteral("db/demo.sql")}, error)) {
      std::fprintf(stderr, "uidemo: the walk needs the database server: %s\n",
                   qPrintable(error.isEmpty() ? server.Probe() : error));
      return 2;
    }
  }
  if (server.Probe().isEmpty()) {
    page.Conn = new TADOConnection(page.Form);
    page.Conn->SetLoginPrompt(false);
    page.Conn->SetConnectionString(ADOConnectionString(server.Settings(db)));
    try {
      page.Conn->Open();
    } catch (Exception& E) {
      std::fprintf(stderr, "uidemo: %s; the lists are in memory\n", qPrintable(E.Message()));
      page.Conn = nullptr;
    }
  }
  Build(page);
  page.Form->Show();
  page.User->SetFocus();
  int result = 0;
  if (!walk.isEmpty()) {
    result = Walk(app, page, server, db, walk);
    page.Conn->Close();
    server.DropDatabase(db);
    return result;
  }
  if (!shot.isEmpty()) {
    // The list opens once the window manager has activated the form.
    QTimer::singleShot(1000, [&] {
      page.Client->SetFocus();
      page.Client->DropDown();
      QTimer::singleShot(400, [&] {
        const QRect r = page.Form->Handle()->frameGeometry().adjusted(0, 0, 0, 0);
        const QImage img =
            QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
        const bool ok = img.save(shot);
        std::printf("%s %s (%dx%d)\n", ok ? "saved" : "could not save", qPrintable(shot), img.width(), img.height());
        app.exit(ok ? 0 : 1);
      });
    });
    return app.exec();
  }
  Application->Run();
  return 0;
}
