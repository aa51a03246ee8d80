#pragma once
// Message boxes, input boxes and file dialogs, through one replaceable
// service: the program shows real dialogs, tests install scripted answers.

#include "platform/rtl/Classes.h"
#include "platform/ui/Messages.h"

#include <QStringList>

#include <memory>

class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbYesAllNoAllCancel{mbYes, mbYesToAll, mbNo, mbNoToAll, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};
inline const TMsgDlgButtons mbAbortIgnore{mbAbort, mbIgnore};

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing,
  ofDontAddToRecent,
  ofForceShowHidden
};
using TOpenOptions = TSet<TOpenOption>;
RTL_ENUM_INFO(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
              "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist",
              "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton",
              "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing",
              "ofDontAddToRecent", "ofForceShowHidden")
RTL_SET_INFO(TOpenOptions, TOpenOption)

// What a file dialog is asked for and answers.
struct TFileDialogRequest {
  bool Save = false;
  String Title;
  String Filter;  // "Text files (*.txt)|*.txt|All (*.*)|*.*"
  int FilterIndex = 1;
  String InitialDir;
  String FileName;
  String DefaultExt;
  TOpenOptions Options;
  QStringList Files;  // answer (several with ofAllowMultiSelect)
};

class TDialogService {
 public:
  virtual ~TDialogService() = default;
  // Answers IDOK, IDCANCEL, IDYES, ...
  virtual int MessageBox(const String& Text, const String& Caption, UINT Flags) = 0;
  // Answers mrOk, mrYes, ...
  virtual int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) = 0;
  virtual bool InputQuery(const String& Caption, const String& Prompt, String& Value) = 0;
  // Fills Request.FileName/Files and FilterIndex; false when cancelled.
  virtual bool FileDialog(TFileDialogRequest& Request) = 0;
};

// The service in use (the real dialogs until another is installed).
TDialogService& DialogService();
// Installs a service; nullptr puts the real dialogs back. Returns the old one.
std::shared_ptr<TDialogService> SetDialogService(std::shared_ptr<TDialogService> Service);
// The real dialogs over Qt.
std::shared_ptr<TDialogService> CreateQtDialogService();

int MessageBox(QWidget* Owner, const String& Text, const String& Caption, UINT Flags);
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
int MessageDlg(const String& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, TMsgDlgBtn DefaultButton);
void ShowMessage(const String& Msg);
String InputBox(const String& Caption, const String& Prompt, const String& Default);
bool InputQuery(const String& Caption, const String& Prompt, String& Value);

// The captions of message dialogs and their buttons.
String MsgDlgCaption(TMsgDlgType DlgType);
String MsgDlgButtonCaption(TMsgDlgBtn Button);
int MsgDlgButtonResult(TMsgDlgBtn Button);

class TOpenDialog : public TComponent {
  RTL_CLASS(TOpenDialog, TComponent)
 public:
  explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
  // Shows the dialog; true (with FileName, Files and FilterIndex set) unless
  // cancelled.
  virtual bool Execute();
  RTL_PROPERTY(String, DefaultExt, String(), )
  RTL_PROPERTY(String, FileName, String(), )
  // "Text files (*.txt)|*.txt|All (*.*)|*.*"
  RTL_PROPERTY(String, Filter, String(), )
  RTL_PROPERTY(int, FilterIndex, 1, )
  RTL_PROPERTY(String, InitialDir, String(), )
  RTL_PROPERTY(TOpenOptions, Options, (TOpenOptions{ofHideReadOnly, ofEnableSizing}), )
  RTL_PROPERTY(String, Title, String(), )
  // The files chosen (several with ofAllowMultiSelect).
  const QStringList& Files() const { return FFiles; }

 protected:
  bool DoExecute(bool Save);

 private:
  QStringList FFiles;
};

class TSaveDialog : public TOpenDialog {
  RTL_CLASS(TSaveDialog, TOpenDialog)
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
  bool Execute() override { return DoExecute(true); }
};

// Picture dialogs default to the registered graphic formats' filter.
class TOpenPictureDialog : public TOpenDialog {
  RTL_CLASS(TOpenPictureDialog, TOpenDialog)
 public:
  explicit TOpenPictureDialog(TComponent* AOwner);
};

class TSavePictureDialog : public TSaveDialog {
  RTL_CLASS(TSavePictureDialog, TSaveDialog)
 public:
  explicit TSavePictureDialog(TComponent* AOwner);
};
