#pragma once
// TNativeControl: a windowed control whose face is a Qt widget of its own
// kind (line edit, push button, tree, ...).
//
// The control's window stays the UI layer's widget; the Qt widget fills it and
// takes its focus. Input reaches the Qt widget through the control's
// messages, as a desktop control's window procedure sees it: a key goes
// through CN_KEYDOWN (dialog keys, shortcuts), WM_KEYDOWN and WM_CHAR with
// OnKeyDown/OnKeyPress and the form's key preview; the Qt widget gets the key
// only when those let it through to the default handling, with the character
// as KeyPress left it. Focus changes become WM_SETFOCUS/WM_KILLFOCUS, mouse
// events the mouse messages, a context-menu request WM_CONTEXTMENU.
//
// Until the widget exists, a control keeps its state in fields; derived
// classes push that state into the widget in NativeCreated and read it back
// in NativeDestroying.

#include "platform/ui/Controls.h"

#include <memory>

class QEvent;
class TNativeEventFilter;

class TNativeControl : public TWinControl {
  RTL_CLASS(TNativeControl, TWinControl)
 public:
  explicit TNativeControl(TComponent* AOwner);
  ~TNativeControl() override;

  // The Qt widget (nullptr until the window exists).
  QWidget* NativeWidget() const { return FNative; }
  // Makes the window (and so the Qt widget) now.
  QWidget* NativeNeeded();

 protected:
  friend class TNativeEventFilter;
  virtual QWidget* CreateNative(QWidget* Parent) = 0;
  virtual void NativeCreated() {}
  virtual void NativeDestroying() {}
  // The colour role the control's Color paints (QPalette::Base for editors).
  virtual int NativeColorRole() const;
  void ApplyNativeColor();
  // Input of an inner widget made later goes through the control too.
  void WatchNative(QWidget* W);

  void CreateWindowHandle(const TCreateParams& Params) override;
  void ImeChanged() override;
  void DestroyWnd() override;
  void DefaultHandler(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  // The keys the control wants (DLGC_*), asked before a key becomes a
  // dialog key of the form.
  virtual UINT DialogCode() const { return 0; }

  // Runs Qt-side code without it being taken for user input.
  class TNativeUpdate {
   public:
    explicit TNativeUpdate(TNativeControl* C) : FC(C) { ++FC->FUpdatingNative; }
    TNativeUpdate(const TNativeUpdate&) = delete;
    TNativeUpdate& operator=(const TNativeUpdate&) = delete;
    ~TNativeUpdate() { --FC->FUpdatingNative; }

   private:
    TNativeControl* FC;
  };
  bool UpdatingNative() const { return FUpdatingNative > 0; }

 private:
  bool NativeEvent(QObject* Watched, QEvent* E);
  void DetachNative();

  struct TFilterDeleter {
    void operator()(TNativeEventFilter* Filter) const;
  };

  QWidget* FNative = nullptr;
  std::unique_ptr<TNativeEventFilter, TFilterDeleter> FFilter;
  int FUpdatingNative = 0;
  // The Qt key event being delivered through the messages.
  bool FKeyPending = false;
  bool FKeyPassed = false;
  String FKeyText;
  bool FReplaying = false;
  bool FForwarding = false;
  // The key last passed on to the Qt widget (the event, compared only, with
  // its kind, key and time): when the widget leaves it, it comes up to the
  // control's window, where it ends.
  struct TPassedKey {
    const void* Event = nullptr;
    int Type = 0, Key = 0;
    unsigned long Time = 0;
  } FPassedKey;
  bool IsPassedKey(const QEvent* E) const;
  void SetPassedKey(const QEvent* E);
};
