// TfMain: layout, start-up and sign-in, the settings file, hints and the
// commands of the main window.

#include "app/Main.h"

#include "app/About.h"
#include "app/AppConsts.h"
#include "app/AppImages.h"
#include "app/Brand.h"
#include "app/Client.h"
#include "app/Config.h"
#include "app/DataModule.h"
#include "app/DevType.h"
#include "app/FixPrice.h"
#include "app/ListDialog.h"
#include "app/ListDialogDelete.h"
#include "app/ListKeys.h"
#include "app/Login.h"
#include "app/PasswordHash.h"
#include "app/Program.h"
#include "app/Report.h"
#include "app/Timing.h"
#include "app/Users.h"
#include "grid/DBGridEh.h"
#include "gridtools/SQLTextRewrite.h"
#include "platform/data/DataLink.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/std/Edit.h"
#include "platform/ui/std/MainMenu.h"
#include "platform/ui/std/MenuBar.h"
#include "platform/ui/std/PageControl.h"
#include "platform/ui/std/PopupMenu.h"
#include "platform/ui/std/StatusBar.h"
#include "platform/ui/std/ToolBar.h"

// Builds the main window in code, starts the program behind it and routes its menu, tool bar, key
// and context-menu commands. The constructor makes the controls and binds handlers, but no
// dataset: the data module DM comes later, so StartUp, run from the show event, attaches the
// datasets, connects, opens the shared tables and signs the user in. When StartUp returns false
// the window closes. From then on the commands work on DM's datasets, with the reference tables
// opened afresh before their dialogs show. The destructor writes the window's bounds back to the
// settings file that StartUp read them from.
TfMain* fMain = nullptr;

namespace {

// The new item gets the same owner as Parent and is returned so that it can be the Parent of a
// further level. A null Name leaves it unnamed, and an empty Click suits an item that only opens a
// submenu.
TMenuItem* AddMenuItem(TMenuItem* Parent, const char* Name, const char* Caption,
                       std::function<void(TObject*)> Click = {}) {
  auto* item = new TMenuItem(Parent->Owner());
  if (Name) item->SetName(QString::fromLatin1(Name));
  item->SetCaption(Caption ? RtlMsg(Caption) : QStringLiteral("-"));
  if (Click) item->OnClick = std::move(Click);
  Parent->Add(item);
  return item;
}

// The null caption becomes "-", the menus' sign for a separator line. With no name given, several
// lines can stand under one owner without a clash of component names.
void AddMenuLine(TMenuItem* Parent) { AddMenuItem(Parent, nullptr, nullptr); }

// The orders grid shows rows (for the start-up milestone).
bool OrdersShown() { return DM && DM->qMain->Active() && !DM->qMain->IsEmpty(); }

}  // namespace

TfMain::TfMain(TComponent* AOwner) : TForm(AOwner) {
  fMain = this;
  SetName(QStringLiteral("fMain"));
  SetCaption(RtlMsg(SProductName));
  Constraints().MinWidth = 800;
  Constraints().MinHeight = 600;
  // These bounds hold only until StartUp reads the stored ones; the minimum of 800 by 600 set
  // above stays in force for those too.
  SetBounds(10, 10, 800, 600);

  ilMain = new TImageList(this, 16, 16);
  ilMain->SetName(QStringLiteral("ilMain"));
  AddAppImages(ilMain);

  // Both sources exist before the tabs because BuildFixTab and BuildStockTab hand them to their
  // grids. They have no dataset yet; StartUp gives them one.
  dsMain = new TDataSource(this);
  dsMain->SetName(QStringLiteral("dsMain"));
  dsStock = new TDataSource(this);
  dsStock->SetName(QStringLiteral("dsStock"));

  BuildMenu();

  StatusBar1 = new TStatusBar(this);
  // DisplayHint finds the bar by this exact name among the form's direct controls, so a new name,
  // or a move onto a panel, would silence the hints.
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(alBottom);
  StatusBar1->SetSimplePanel(true);

  pcMain = new TPageControl(this);
  pcMain->SetName(QStringLiteral("pcMain"));
  pcMain->SetParent(this);
  pcMain->SetAlign(alClient);
  pcMain->OnChange = [this](TObject* s) { pcMainChange(s); };
  BuildFixTab();
  BuildStockTab();
  BuildPrintForms();
  pcMain->SetActivePage(tsFix);
  SetActiveControl(gFix);

  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnShow = [this](TObject* s) { FormShow(s); };
}

TfMain::~TfMain() {
  FormDestroy(this);
  // The callback holds a pointer to this window. Were the data module to outlive the window with
  // the callback still set, the next change of a reference table would call into a destroyed
  // object.
  if (DM) DM->OnReferenceChanged = nullptr;
  if (fMain == this) fMain = nullptr;
}

void TfMain::BuildMenu() {
  mMain = new TMainMenu(this);
  mMain->SetName(QStringLiteral("mMain"));
  TMenuItem* root = mMain->Items();
  TMenuItem* file = AddMenuItem(root, "N1", SMenuFile);
  N7 = AddMenuItem(file, "N7", SMenuExit, [this](TObject* s) { N7Click(s); });
  TMenuItem* books = AddMenuItem(root, "N2", SMenuBooks);
  N10 = AddMenuItem(books, "N10", SMenuRequisites, [this](TObject* s) { N10Click(s); });
  miClients = AddMenuItem(books, "miClients", SMenuClients, [this](TObject* s) { miClientsClick(s); });
  AddMenuLine(books);
  miDevTypes = AddMenuItem(books, "miDevTypes", SMenuDevTypes, [this](TObject* s) { miDevTypesClick(s); });
  miBrands = AddMenuItem(books, "miBrands", SMenuBrands, [this](TObject* s) { miBrandsClick(s); });
  AddMenuLine(books);
  miValues = AddMenuItem(books, "miValues", SMenuValues, [this](TObject* s) { miValuesClick(s); });
  AddMenuLine(books);
  miFixPrice = AddMenuItem(books, "miFixPrice", SMenuFixPrice, [this](TObject* s) { miFixPriceClick(s); });
  AddMenuLine(books);
  miUsers = AddMenuItem(books, "miUsers", SMenuUsers, [this](TObject* s) { miUsersClick(s); });
  miReports = AddMenuItem(root, "miReports", SMenuReports, [this](TObject* s) { miReportsClick(s); });
  miAbout = AddMenuItem(root, "miAbout", SMenuAbout, [this](TObject* s) { miAboutClick(s); });
  SetFormMenu(this, mMain);
}

void TfMain::BuildFixTab() {
  tsFix = new TTabSheet(this);
  tsFix->SetName(QStringLiteral("tsFix"));
  tsFix->SetCaption(RtlMsg(STabFix));
  tsFix->SetPageControl(pcMain);

  ToolBar1 = MakeToolBar(this, tsFix, "ToolBar1");
  // Tab reaches the tool bar after the list (which comes first, so that a
  // change of tab puts the keyboard into the list).
  ToolBar1->SetTabStop(true);
  // The lambda captures the window and reads tbAdd when it is clicked, not here, so it may name
  // the member that this very statement assigns.
  tbAdd = AddToolButton(
      ToolBar1, "tbAdd", 0, SHintNewFix, [this] { tbAddClick(tbAdd); }, SKeyAdd);
  tbEdit = AddToolButton(
      ToolBar1, "tbEdit", 1, SHintEdit, [this] { tbEditClick(tbEdit); }, SKeyEdit);
  AddToolSeparator(ToolBar1);
  tbDelete = AddToolButton(
      ToolBar1, "tbDelete", 2, SHintDelete, [this] { tbDeleteClick(tbDelete); }, SKeyDelete);
  AddToolSeparator(ToolBar1);
  printMenu = new TPopupMenu(this);
  printMenu->SetName(QStringLiteral("printMenu"));
  AddMenuItem(printMenu->Items(), "N9", SPrintIntake, [this](TObject* s) { N9Click(s); });
  AddMenuItem(printMenu->Items(), "N12", SPrintIssue, [this](TObject* s) { N12Click(s); });
  AddMenuItem(printMenu->Items(), "N17", SPrintSheet, [this](TObject* s) { N17Click(s); });
  // The button has no action of its own: it drops printMenu down, and the list's Print key below
  // opens the same menu through CheckMenuDropdown.
  tbPrint = AddToolButton(ToolBar1, "tbPrint", 7, SHintPrint, nullptr, SKeyPrint);
  tbPrint->SetStyle(tbsDropDown);
  tbPrint->SetWidth(38);
  tbPrint->SetDropdownMenu(printMenu);

  gFix = MakeListGrid(this, tsFix, dsMain, "gFix");
  gFix->SetTabOrder(0);
  gFix->SetOptionsEh(gFix->OptionsEh() + dghAutoSortMarking + dghMultiSortMarking);
  gFix->OnDblClick = [this](TObject* s) { gFixDblClick(s); };
  SetGridDeleteCommand(gFix, [this] { tbDeleteClick(gFix); });
  // The tool bar's commands by keys and from the list's context menu.
  {
    // Keys, context menu, double click and buttons all end in the same click methods, so a change
    // to a command is made in one place.
    TListKeyCommands keys;
    keys.Add = [this] { tbAddClick(gFix); };
    keys.Edit = [this] { tbEditClick(gFix); };
    keys.Print = [this] { tbPrint->CheckMenuDropdown(); };
    SetListKeys(gFix, std::move(keys));
  }
  TPopupMenu* fixMenu = SetListMenu(gFix, "fixMenu",
                                    {{SHintNewFix, [this] { tbAddClick(gFix); }},
                                     {SHintEdit, [this] { tbEditClick(gFix); }},
                                     {nullptr, nullptr},
                                     {SHintDelete, [this] { tbDeleteClick(gFix); }},
                                     {nullptr, nullptr}});
  // The closing empty entry above sets this submenu apart from Delete. Its items share the
  // handlers of printMenu but stay unnamed, since N9, N12 and N17 are already the names of items
  // there.
  TMenuItem* print = AddMenuItem(fixMenu->Items(), "miPrint", SHintPrint);
  AddMenuItem(print, nullptr, SPrintIntake, [this](TObject* s) { N9Click(s); });
  AddMenuItem(print, nullptr, SPrintIssue, [this](TObject* s) { N12Click(s); });
  AddMenuItem(print, nullptr, SPrintSheet, [this](TObject* s) { N17Click(s); });
  // The names are fields of qMain. StartUp searches for "devtype", "brand" and "client" by these
  // same strings to attach their lookup lists, so a column renamed here must be renamed there as
  // well.
  const TListColumn columns[] = {{"id", SColId},
                                 {"date", SColDate, 120},
                                 {"devtype", SColDevType, 200},
                                 {"brand", SColBrand, 150},
                                 {"model", SColModel, 200},
                                 {"client", SColClient, 200},
                                 {"phone", SColPhone, 120},
                                 {"date_end", SColDateEnd, 120},
                                 {"user", SColUser, 150}};
  for (const TListColumn& c : columns) {
    TColumnEh* col = AddGridColumn(gFix, c);
    col->Title()->SetTitleButton(true);
    const String field = QString::fromLatin1(c.Field);
    if (field == QLatin1String("id") || field == QLatin1String("phone") || field == QLatin1String("user"))
      col->STFilter()->SetVisible(false);
    if (field == QLatin1String("date") || field == QLatin1String("date_end")) col->STFilter()->SetDataField(field);
  }
  // Column 0 is "id", the first entry of the array above; putting another column first would move
  // the initial sort marker to it.
  gFix->Column(0)->Title()->SetSortMarker(smDownEh);
  gFix->STFilter()->SetVisible(true);
}

void TfMain::BuildStockTab() {
  tsStock = new TTabSheet(this);
  tsStock->SetName(QStringLiteral("tsStock"));
  tsStock->SetCaption(RtlMsg(STabStock));
  tsStock->SetPageControl(pcMain);

  ToolBar2 = MakeToolBar(this, tsStock, "ToolBar2");
  ToolBar2->SetTabStop(true);
  ToolButton22 = AddToolButton(
      ToolBar2, "ToolButton22", 4, SHintNewStockIn, [this] { ToolButton22Click(ToolButton22); }, SKeyAdd);
  ToolButton23 = AddToolButton(
      ToolBar2, "ToolButton23", 5, SHintNewStockOut, [this] { ToolButton23Click(ToolButton23); }, SKeyAddOther);
  AddToolSeparator(ToolBar2);
  ToolButton24 = AddToolButton(
      ToolBar2, "ToolButton24", 6, SHintEdit, [this] { ToolButton24Click(ToolButton24); }, SKeyEdit);

  gStock = MakeListGrid(this, tsStock, dsStock, "gStock");
  gStock->SetTabOrder(0);
  gStock->OnDblClick = [this](TObject* s) { gStockDblClick(s); };
  // Deleting has no button and no menu entry on this tab: the grid's delete command is the way to
  // it.
  SetGridDeleteCommand(gStock, [this] { DeleteStockDocuments(); });
  {
    TListKeyCommands keys;
    keys.Add = [this] { ToolButton22Click(gStock); };
    keys.AddOther = [this] { ToolButton23Click(gStock); };
    keys.Edit = [this] { ToolButton24Click(gStock); };
    SetListKeys(gStock, std::move(keys));
  }
  SetListMenu(gStock, "stockMenu",
              {{SHintNewStockIn, [this] { ToolButton22Click(gStock); }},
               {SHintNewStockOut, [this] { ToolButton23Click(gStock); }},
               {nullptr, nullptr},
               {SHintEdit, [this] { ToolButton24Click(gStock); }}});
  for (const TListColumn& c :
       {TListColumn{"id", SColNumber, 50}, TListColumn{"date", SColDate, 90}, TListColumn{"move_in", SColMoveIn, 130},
        TListColumn{"base", SColBase, 300}, TListColumn{"user", SColUser, 200}})
    AddGridColumn(gStock, c);
}

// ---- start-up ---------------------------------------------------------------------

void TfMain::FormCreate(TObject*) {
  // This handler serves the whole application, not just this window, which is why DisplayHint
  // looks for the active form each time.
  Application->OnHint = [this](TObject* s) { DisplayHint(s); };
  SQLFilterMarker = RtlMsg(SAppFilterMarker);
}

void TfMain::FormShow(TObject*) {
  if (!StartUp()) Close();
}

// The order of the steps matters: sources and lookup lists are bound before the datasets open, the
// settings are read before the connection they describe, and the users table is open before the
// sign-in box shows it.
bool TfMain::StartUp() {
  // The data module came after this window: its datasets are bound now.
  dsMain->SetDataSet(DM->qMain);
  dsStock->SetDataSet(DM->qStock);
  qInReport->SetConnection(DM->Conn);
  qOutReport->SetConnection(DM->Conn);
  struct {
    const char* Column;
    const char* Key;
    TDataSet* List;
  } const lookups[] = {
      {"devtype", "devtype_id", DM->qDevType}, {"brand", "brand_id", DM->tBrand}, {"client", "client_id", DM->tClient}};
  // For the entry "brand", the column takes the order's brand_id, looks for the row of tBrand with
  // that id and shows its name. The device types come from qDevType, not from tDevType, which is
  // opened just for its own dialog.
  for (const auto& l : lookups) {
    // Each name in lookups must be a column made by BuildFixTab, because the column found is used
    // without a further test.
    TColumnEh* col = nullptr;
    for (int i = 0; i < gFix->Columns()->Count() && !col; ++i)
      if (gFix->Column(i)->FieldName() == QLatin1String(l.Column)) col = gFix->Column(i);
    TDBLookupDataEh* p = col->LookupParams();
    p->SetKeyFieldNames(QString::fromLatin1(l.Key));
    p->SetLookupDataSet(l.List);
    p->SetLookupKeyFieldNames(QStringLiteral("id"));
    p->SetLookupDisplayFieldName(QStringLiteral("name"));
  }
  // The names follow the records the reference tables hold now.
  DM->OnReferenceChanged = [this](TDataSet* Reference) {
    // Only the columns that look up in the changed table drop their cached names: a change in
    // tClient refreshes the "client" column and leaves "brand" alone.
    for (int i = 0; i < gFix->Columns()->Count(); ++i)
      if (TDBLookupDataEh* p = gFix->Column(i)->LookupParams(); p->LookupDataSet() == Reference)
        p->RefreshLookupListCache();
    gFix->Invalidate();
  };

  // The settings start with the defaults of their type, and each read below passes the present
  // value as its fallback, so a key left out of the file keeps its default.
  TMySQLSettings mysql;
  {
    TIniFile ini(ConfigIniPath());
    // Without a stored size this asks for 100 by 100, and the constraints from the constructor
    // then decide how large the window is.
    const int width = ini.ReadInteger(RtlMsg(SIniSize), RtlMsg(SIniWidth), 100);
    const int height = ini.ReadInteger(RtlMsg(SIniSize), RtlMsg(SIniHeight), 100);
    const int left = ini.ReadInteger(RtlMsg(SIniPosition), RtlMsg(SIniX), 10);
    const int top = ini.ReadInteger(RtlMsg(SIniPosition), RtlMsg(SIniY), 10);
    SetBounds(left, top, width, height);
    const String section = RtlMsg(SIniMySQL);
    mysql.User = ini.ReadString(section, RtlMsg(SIniUser), mysql.User);
    mysql.Password = ini.ReadString(section, RtlMsg(SIniPassword), mysql.Password);
    mysql.Host = ini.ReadString(section, RtlMsg(SIniHost), mysql.Host);
    mysql.Port = ini.ReadInteger(section, RtlMsg(SIniPort), mysql.Port);
    mysql.DB = ini.ReadString(section, RtlMsg(SIniDB), mysql.DB);
    mysql.Driver = ini.ReadString(section, RtlMsg(SIniDriver), mysql.Driver);
    db = mysql.DB;
  }
  try {
    DM->Conn->SetConnectionString(ADOConnectionString(mysql));
    DM->Conn->Open();
    TimingMilestone("connected");
    // One try covers the connection and all six datasets, so the first that fails ends the start.
    // The tables tClient and tBrand stay open after this, as the orders grid takes names from them
    // and the order editor lists them.
    for (TDataSet* ds :
         std::initializer_list<TDataSet*>{DM->qMain, DM->tUsers, DM->qStock, DM->tBrand, DM->tClient, DM->qDevType})
      ds->Open();
    TimingMilestone("datasets-open");
  } catch (const Exception& e) {
    // Nobody may work without the database: the error, then the end.
    DialogService().MessageBox(e.Message(), RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);
    FExitCode = StartFailed;
    return false;
  }

  TimingAtFirstPaint(fLogin->Handle(), "signin-shown");
  if (fLogin->ShowModal() != mrOk) return false;
  // The user chosen in the list is the users table's current record (the
  // first user when none was chosen).
  TDataSet* users = DM->tUsers;
  // With no users there is no record to read a password from, so the stored text stays empty and
  // the test below refuses the sign-in whatever was typed.
  const String stored = users->IsEmpty() ? String() : users->FieldByName(QStringLiteral("password"))->AsString();
  if (users->IsEmpty() || !PasswordMatches(fLogin->Edit1->GetText(), stored)) {
    DialogService().MessageBox(RtlMsg(SWrongPassword), RtlMsg(SCaptionError), MB_OK | MB_ICONERROR);
    FExitCode = SignInRefused;
    return false;
  }
  // The order editor writes this user id into each new order, so the session has to be filled
  // before any command can run.
  DM->Session.SignIn(users->FieldByName(QStringLiteral("id"))->AsInteger(),
                     users->FieldByName(QStringLiteral("name"))->AsString());
  // The sign-in box lets go of the users table: holding its choice, it
  // would put the table back on the signed-in user whenever the table
  // changes, and the users dialog would edit that user instead of the one
  // chosen there.
  fLogin->dsUsers->SetDataSet(nullptr);
  // The new caption is built from the old one. ShowBook builds on Caption() in turn, so the
  // dialogs it opens from now on carry the user's name too.
  SetCaption(RtlMsg(SSignedInCaption, Caption(), DM->Session.UserName()));
  TimingMilestone("signin-accepted");
  TimingAtFirstPaint(gFix->Handle(), "orders-painted", OrdersShown);
  return true;
}

String TfMain::md5(const String& Text) { return FirstFormPasswordHash(Text); }

// Runs from the destructor, where an escaping exception would end the program, so a failed write
// is only shown, and only while Application still exists. After a failed start the stored position
// is kept, because StartUp applies it before it tries to connect.
void TfMain::FormDestroy(TObject*) {
  try {
    TIniFile ini(ConfigIniPath());
    ini.WriteInteger(RtlMsg(SIniSize), RtlMsg(SIniWidth), Width());
    ini.WriteInteger(RtlMsg(SIniSize), RtlMsg(SIniHeight), Height());
    ini.WriteInteger(RtlMsg(SIniPosition), RtlMsg(SIniX), Left());
    ini.WriteInteger(RtlMsg(SIniPosition), RtlMsg(SIniY), Top());
  } catch (const Exception& e) {
    if (Application) Application->ShowException(e);
  }
}

void TfMain::DisplayHint(TObject*) {
  TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
  if (!form) return;
  for (int i = 0; i < form->ControlCount(); ++i)
    if (form->Controls(i)->Name() == QLatin1String("StatusBar1")) {
      if (auto* bar = dynamic_cast<TStatusBar*>(form->Controls(i))) bar->SetSimpleText(Application->Hint());
      return;
    }
}

// ---- commands -----------------------------------------------------------------------

void TfMain::N7Click(TObject*) { Close(); }

// The single row of settings is edited in place. The guard is set before the edit begins, so it
// covers each way out: after a successful Post the table just closes, while a cancelled dialog or
// a Post that throws leaves it editing, and the changes are cancelled first.
void TfMain::N10Click(TObject*) {
  TADOTable* config = DM->tConfig;
  config->Open();
  // Closing drops whatever was not posted.
  auto close = ScopeExit([config] {
    if (config->State() == dsEdit || config->State() == dsInsert) config->Cancel();
    config->Close();
  });
  // On an empty table this starts its first row.
  config->Edit();
  if (fConfig->ShowModal() != mrOk) return;
  // Text still in the focused edit reaches the record only here; without this call Modified()
  // could miss the last thing typed.
  config->UpdateRecord();
  if (config->Modified()) config->Post();
}

void TfMain::ShowBook(TForm* Dialog, const char* Book) {
  Dialog->SetCaption(RtlMsg(SBookCaption, Caption(), RtlMsg(Book)));
  Dialog->ShowModal();
}

// The clients table is left open afterwards, unlike the device types, prices and users below,
// because the orders list and the order editor go on using it.
void TfMain::miClientsClick(TObject*) {
  OpenFresh(DM->tClient);
  ShowBook(fClient, SCaptionClient);
}

void TfMain::miDevTypesClick(TObject*) {
  OpenFresh(DM->tDevType);
  auto close = ScopeExit([] { DM->tDevType->Close(); });
  ShowBook(fDevType, SCaptionDevType);
}

void TfMain::miBrandsClick(TObject*) {
  OpenFresh(DM->tBrand);
  ShowBook(fBrand, SCaptionBrand);
}

void TfMain::miFixPriceClick(TObject*) {
  OpenFresh(DM->tFixPrice);
  auto close = ScopeExit([] { DM->tFixPrice->Close(); });
  ShowBook(fFixPrice, SCaptionFixPrice);
}

// The table can be closed again after the dialog, since the signed-in user's id and name were
// copied into the session at sign-in.
void TfMain::miUsersClick(TObject*) {
  OpenFresh(DM->tUsers);
  auto close = ScopeExit([] { DM->tUsers->Close(); });
  ShowBook(fUsers, SCaptionUsers);
}

void TfMain::miAboutClick(TObject*) { fAbout->ShowModal(); }

void TfMain::miReportsClick(TObject*) { fReport->ShowModal(); }

void TfMain::tbDeleteClick(TObject*) {
  // The selected orders (else the current one) go with their works, photos
  // and write-off documents; the list then stands on its first row.
  if (DeleteListRecords(gFix, QStringLiteral("main"))) DM->qMain->Requery();
}

// Both lists are re-run whichever tab was chosen. CurrentId is read before each list is run again,
// so that the list can return to the record it stood on.
void TfMain::pcMainChange(TObject*) {
  // Each list shows what other windows and workstations posted meanwhile,
  // with the names they added.
  DM->RequeryOrders(CurrentId(DM->qMain));
  RequeryAndLocate(DM->qStock, CurrentId(DM->qStock));
}

RTL_CLASS_IMPL(TfMain)
