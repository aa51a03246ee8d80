#pragma once
// Font, colour and printer dialogs. Like the message boxes and file dialogs,
// they go through one replaceable service: the program shows Qt's dialogs,
// tests install scripted answers.

#include "platform/ui/Graphics.h"

#include <QStringList>

#include <algorithm>
#include <memory>

class TStdDialogService {
 public:
  virtual ~TStdDialogService() = default;
  // Each changes its argument and answers true when the user confirms.
  virtual bool FontDialog(TFont& Font) = 0;
  virtual bool ColorDialog(TColor& Color) = 0;
  // Copies: from/to pages (0: all); the chosen printer's name comes back.
  struct TPrintRequest {
    int Copies = 1;
    int FromPage = 0, ToPage = 0;
    bool Collate = false;
    bool PrintToFile = false;
    String PrinterName;
    bool Setup = false;  // the printer set-up dialog rather than the print dialog
  };
  virtual bool PrintDialog(TPrintRequest& Request) = 0;
};

TStdDialogService& StdDialogService();
// Installs a service; nullptr puts Qt's dialogs back. Returns the old one.
std::shared_ptr<TStdDialogService> SetStdDialogService(std::shared_ptr<TStdDialogService> Service);

class TCommonDialog : public TComponent {
  RTL_CLASS(TCommonDialog, TComponent)
 public:
  explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
  virtual bool Execute() = 0;
  RTL_EVENT(TNotifyEvent, OnClose)
  RTL_EVENT(TNotifyEvent, OnShow)
};

class TFontDialog : public TCommonDialog {
  RTL_CLASS(TFontDialog, TCommonDialog)
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  RTL_OWNED_PROPERTY(TFont, Font, )
  bool Execute() override;
};

class TColorDialog : public TCommonDialog {
  RTL_CLASS(TColorDialog, TCommonDialog)
 public:
  explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  RTL_PROPERTY(TColor, Color, clBlack, )
  bool Execute() override;
};

class TPrintDialog : public TCommonDialog {
  RTL_CLASS(TPrintDialog, TCommonDialog)
 public:
  explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  bool Collate() const { return FRequest.Collate; }
  void SetCollate(bool Value) { FRequest.Collate = Value; }
  RTL_PUBLISH(Collate, .Default(false))
  int Copies() const { return FRequest.Copies; }
  void SetCopies(int Value) { FRequest.Copies = std::max(1, Value); }
  RTL_PUBLISH(Copies, .Default(1))
  int FromPage() const { return FRequest.FromPage; }
  void SetFromPage(int Value) { FRequest.FromPage = Value; }
  RTL_PUBLISH(FromPage, .Default(0))
  int ToPage() const { return FRequest.ToPage; }
  void SetToPage(int Value) { FRequest.ToPage = Value; }
  RTL_PUBLISH(ToPage, .Default(0))
  bool PrintToFile() const { return FRequest.PrintToFile; }
  // The printer chosen last.
  const String& PrinterName() const { return FRequest.PrinterName; }
  bool Execute() override;

 protected:
  // The printer set-up dialog rather than the print dialog.
  void SetSetupDialog(bool Value) { FRequest.Setup = Value; }

 private:
  TStdDialogService::TPrintRequest FRequest;
};

class TPrinterSetupDialog : public TPrintDialog {
  RTL_CLASS(TPrinterSetupDialog, TPrintDialog)
 public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TPrintDialog(AOwner) { SetSetupDialog(true); }
};
