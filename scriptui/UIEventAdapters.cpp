#include "scriptui/UIEventAdapters.h"

#include "script/ScriptConsts.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace {

Variant Sender(TObject* o) { return VarFromObject(o); }
Variant ShiftMask(TShiftState Shift) { return Variant(Integer(Shift.Bits() & 0xFF)); }
Variant Param(const Variant& Params, int i) { return VarArrayGet(Params, {i}); }

class TfsMouseEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName,
                         std::any(TMouseEvent([this](TObject* S, TMouseButton Button, TShiftState Shift, int X, int Y) {
                           Variant p = VarArrayOf({Sender(S), Variant(int(Button)), ShiftMask(Shift), X, Y});
                           CallHandler(p);
                         })));
  }
};

class TfsMouseMoveEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TMouseMoveEvent([this](TObject* S, TShiftState Shift, int X, int Y) {
                           Variant p = VarArrayOf({Sender(S), ShiftMask(Shift), X, Y});
                           CallHandler(p);
                         })));
  }
};

class TfsKeyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TKeyEvent([this](TObject* S, Word& Key, TShiftState Shift) {
                           Variant p = VarArrayOf({Sender(S), Variant(int(Key)), ShiftMask(Shift)});
                           CallHandler(p);
                           Key = Word(Param(p, 1).AsInteger());
                         })));
  }
};

class TfsKeyPressEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TKeyPressEvent([this](TObject* S, QChar& Key) {
                           Variant p = VarArrayOf({Sender(S), Variant(String(Key))});
                           CallHandler(p);
                           const String k = VarToStr(Param(p, 1));
                           if (!k.isEmpty()) Key = k.at(0);
                         })));
  }
};

class TfsCloseEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TCloseEvent([this](TObject* S, TCloseAction& Action) {
                           Variant p = VarArrayOf({Sender(S), Variant(int(Action))});
                           CallHandler(p);
                           const int a = Param(p, 1).AsInteger();
                           if (a < caNone || a > caMinimize) fsRangeError();
                           Action = TCloseAction(a);
                         })));
  }
};

class TfsCloseQueryEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TCloseQueryEvent([this](TObject* S, bool& CanClose) {
                           Variant p = VarArrayOf({Sender(S), Variant(CanClose)});
                           CallHandler(p);
                           CanClose = Param(p, 1).AsBoolean();
                         })));
  }
};

class TfsCanResizeEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName,
                         std::any(TCanResizeEvent([this](TObject* S, int& NewWidth, int& NewHeight, bool& Resize) {
                           Variant p = VarArrayOf({Sender(S), NewWidth, NewHeight, Variant(Resize)});
                           CallHandler(p);
                           NewWidth = Param(p, 1).AsInteger();
                           NewHeight = Param(p, 2).AsInteger();
                           Resize = Param(p, 3).AsBoolean();
                         })));
  }
};

template <typename A>
TfsEventClass AdapterOf() {
  return [](TObject* o, TfsProcVariable* h) -> std::unique_ptr<TfsCustomEvent> { return std::make_unique<A>(o, h); };
}

}  // namespace

void fsRegisterUIEventTypes() {
  fsRegisterEventType(QStringLiteral("TMouseEvent"), AdapterOf<TfsMouseEvent>());
  fsRegisterEventType(QStringLiteral("TMouseMoveEvent"), AdapterOf<TfsMouseMoveEvent>());
  fsRegisterEventType(QStringLiteral("TKeyEvent"), AdapterOf<TfsKeyEvent>());
  fsRegisterEventType(QStringLiteral("TKeyPressEvent"), AdapterOf<TfsKeyPressEvent>());
  fsRegisterEventType(QStringLiteral("TCloseEvent"), AdapterOf<TfsCloseEvent>());
  fsRegisterEventType(QStringLiteral("TCloseQueryEvent"), AdapterOf<TfsCloseQueryEvent>());
  fsRegisterEventType(QStringLiteral("TCanResizeEvent"), AdapterOf<TfsCanResizeEvent>());
}
