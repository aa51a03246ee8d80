// The main block: windows created in order, the loop, the end.

#include "app/Program.h"

#include "app/About.h"
#include "app/AppConsts.h"
#include "app/Brand.h"
#include "app/BrandEdit.h"
#include "app/Client.h"
#include "app/ClientEdit.h"
#include "app/Config.h"
#include "app/DataModule.h"
#include "app/DevType.h"
#include "app/DevTypeEdit.h"
#include "app/FixPrice.h"
#include "app/FixPriceEdit.h"
#include "app/Login.h"
#include "app/Main.h"
#include "app/MainEdit.h"
#include "app/MainWorkEdit.h"
#include "app/PhotoEdit.h"
#include "app/PhotoFiles.h"
#include "app/Report.h"
#include "app/StockEdit.h"
#include "app/StockMoveEdit.h"
#include "app/Timing.h"
#include "app/UiMap.h"
#include "app/Users.h"
#include "app/UsersEdit.h"
#include "app/Value.h"
#include "app/ValueEdit.h"
#include "gridtools/DBGridEhClipboard.h"
#include "gridtools/DBGridEhFindDlg.h"
#include "gridtools/DBGridEhSimpleFilterDialog.h"
#include "gridtools/DBGridFilterDropDownForms.h"
#include "gridtools/DatasetFeatures.h"
#include "platform/data/DBConsts.h"
#include "platform/ui/Application.h"
#include "preview/PreviewFactories.h"

#include <QCoreApplication>
#include <QDir>

namespace {
String GConfigIniPath;
}  // namespace

String ConfigIniPath() {
  if (!GConfigIniPath.isEmpty()) return GConfigIniPath;
  return QDir(QCoreApplication::applicationDirPath()).filePath(RtlMsg(SConfigFileName));
}

void SetConfigIniPath(const String& Path) { GConfigIniPath = Path; }

void CreateQuorvelWindows(const std::vector<TWindowMaker>& Makers) {
  // The grids filter and sort their queries on the server (the features
  // must be linked in and installed by name: nothing else refers to them).
  InstallDBGridEhDatasetFeatures();
  // "(Условие...)" of a filter cell's list opens the simple filter dialog.
  InstallDBGridEhSimpleFilterDialog();
  // Copy, cut, paste and delete of the grids' keys, menus and edit actions.
  InstallDBGridEhClipboardActions();
  // Ctrl+F in every grid opens the "Поиск" dialog.
  InstallDBGridEhFindDialog();
  // A title's filter button (filters placed in the titles) opens the value list.
  InstallDBGridFilterDropDownForm();
  // The reports show their pages in the preview window of the preview
  // library, which also prints, exports and saves them.
  InstallPreviewFactories();
  // The values a user types are judged in Russian, naming the field's label.
  UseRussianFieldValueMessages();
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(RtlMsg(SProductName));
  // An error no window reports itself is shown as the program's own errors
  // are: captioned "Ошибка", not with the program's name.
  Application->SetErrorCaption(RtlMsg(SCaptionError));
  Application->CreateForm(fMain);
  new TDM(Application);
  for (TWindowMaker make : Makers) make();
  // Photos live in "photo" under the directory the program started in.
  FixPhotoFolder();
}

const std::vector<TWindowMaker>& QuorvelWindowMakers() {
  static const std::vector<TWindowMaker> makers{
      [] { Application->CreateForm(fAbout); },
      [] { Application->CreateForm(fUsers); },
      [] { Application->CreateForm(fUsersEdit); },
      [] { Application->CreateForm(fFixPrice); },
      [] { Application->CreateForm(fFixPriceEdit); },
      [] { Application->CreateForm(fLogin); },
      [] { Application->CreateForm(fMainWorkEdit); },
      [] { Application->CreateForm(fMainStockMoveEdit); },
      [] { Application->CreateForm(fStockMoveEdit); },
      [] { Application->CreateForm(fDevType); },
      [] { Application->CreateForm(fDevTypeEdit); },
      [] { Application->CreateForm(fBrand); },
      [] { Application->CreateForm(fBrandEdit); },
      [] { Application->CreateForm(fClient); },
      [] { Application->CreateForm(fClientEdit); },
      [] { Application->CreateForm(fConfig); },
      [] { Application->CreateForm(fMainEdit); },
      [] { Application->CreateForm(fPhotoEdit); },
      [] { Application->CreateForm(fStockEdit); },
      [] { Application->CreateForm(fValueEdit); },
      [] { Application->CreateForm(fValue); },
      [] { Application->CreateForm(fReport); },
  };
  return makers;
}

void CreateQuorvelWindows() { CreateQuorvelWindows(QuorvelWindowMakers()); }

void FreeQuorvelWindows() {
  // The dialogs first, then the main window (it writes its settings as it
  // goes), the data module last.
  for (TForm* f : std::initializer_list<TForm*>{fReport,       fValue,        fValueEdit,     fStockEdit,
                                                fPhotoEdit,    fMainEdit,     fStockMoveEdit, fMainStockMoveEdit,
                                                fConfig,       fClientEdit,   fClient,        fBrandEdit,
                                                fBrand,        fDevTypeEdit,  fDevType,       fLogin,
                                                fMainWorkEdit, fFixPriceEdit, fFixPrice,      fUsersEdit,
                                                fUsers,        fAbout})
    delete f;
  fPhotoEdit = nullptr, fMainEdit = nullptr, fMainWorkEdit = nullptr;
  fReport = nullptr, fValue = nullptr, fValueEdit = nullptr, fStockEdit = nullptr, fStockMoveEdit = nullptr,
  fMainStockMoveEdit = nullptr;
  fConfig = nullptr, fClientEdit = nullptr, fClient = nullptr, fBrandEdit = nullptr, fBrand = nullptr;
  fDevTypeEdit = nullptr, fDevType = nullptr, fLogin = nullptr, fFixPriceEdit = nullptr, fFixPrice = nullptr;
  fUsersEdit = nullptr, fUsers = nullptr, fAbout = nullptr;
  delete fMain;
  delete DM;
}

int RunQuorvel() {
  InitApplicationObjects();
  CreateQuorvelWindows();
  TimingMilestone("windows-created");
  InstallUiMap();
  Application->Run();
  const int code = fMain ? fMain->ExitCode() : 0;
  FreeQuorvelWindows();
  return code;
}
