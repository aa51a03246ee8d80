/*
 * Lets script routines answer mouse, key, close and resize events. Registration maps an event type
 * name to a factory, and the factory builds an adapter for one object and one script routine. The
 * adapter's Install puts a lambda into the object's event property. When the event fires, the
 * lambda packs the arguments into a variant array, runs the routine through CallHandler and, where
 * the event passes references, copies the array's elements back into them.
 */
#include "scriptui/UIEventAdapters.h"

#include "script/ScriptConsts.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace {

Variant Sender(TObject* o) { return VarFromObject(o); }
// Keeps the low eight bits of the set: shift with ctrl is bits 0 and 2, so the script receives 5.
Variant ShiftMask(TShiftState Shift) { return Variant(Integer(Shift.Bits() & 0xFF)); }
// Indexes count from 0 and Sender takes 0, so an event's own first argument is read back with 1.
Variant Param(const Variant& Params, int i) { return VarArrayGet(Params, {i}); }

class TfsMouseEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    // The object's property holds this lambda and can still call it once the adapter is gone, when
    // the captured this would dangle. The token tells the two cases apart, so the expired test has
    // to stay ahead of CallHandler, here and in the other adapters.
    return InstallMethod(PropName, std::any(TMouseEvent([this, alive = AliveToken()](TObject* S, TMouseButton Button,
                                                                                     TShiftState Shift, int X, int Y) {
                           if (alive.expired()) return;
                           Variant p = VarArrayOf({Sender(S), Variant(int(Button)), ShiftMask(Shift), X, Y});
                           CallHandler(p);
                         })));
  }
};

class TfsMouseMoveEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(
        PropName, std::any(TMouseMoveEvent([this, alive = AliveToken()](TObject* S, TShiftState Shift, int X, int Y) {
          if (alive.expired()) return;
          Variant p = VarArrayOf({Sender(S), ShiftMask(Shift), X, Y});
          CallHandler(p);
        })));
  }
};

class TfsKeyEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName,
                         std::any(TKeyEvent([this, alive = AliveToken()](TObject* S, Word& Key, TShiftState Shift) {
                           // Returning here leaves Key as the control passed it, so the key is
                           // handled as if no script were attached.
                           if (alive.expired()) return;
                           Variant p = VarArrayOf({Sender(S), Variant(int(Key)), ShiftMask(Shift)});
                           CallHandler(p);
                           // The handler's changes are in p, not in Key, until this line. Word
                           // holds 16 bits, so a script value of 65549 arrives as 13.
                           Key = Word(Param(p, 1).AsInteger());
                         })));
  }
};

class TfsKeyPressEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TKeyPressEvent([this, alive = AliveToken()](TObject* S, QChar& Key) {
                           if (alive.expired()) return;
                           // The character goes in as a text of length one, since the script side
                           // works with strings.
                           Variant p = VarArrayOf({Sender(S), Variant(String(Key))});
                           CallHandler(p);
                           const String k = VarToStr(Param(p, 1));
                           // An empty text has no character 0 to read, hence the test. Of a longer
                           // text only the first character counts: "ab" gives a.
                           if (!k.isEmpty()) Key = k.at(0);
                         })));
  }
};

class TfsCloseEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TCloseEvent([this, alive = AliveToken()](TObject* S, TCloseAction& Action) {
                           if (alive.expired()) return;
                           Variant p = VarArrayOf({Sender(S), Variant(int(Action))});
                           CallHandler(p);
                           const int a = Param(p, 1).AsInteger();
                           // A script can leave any integer in Action, so the value is compared
                           // with both ends of the enumeration before the cast.
                           if (a < caNone || a > caMinimize) fsRangeError();
                           Action = TCloseAction(a);
                         })));
  }
};

class TfsCloseQueryEvent : public TfsCustomEvent {
 public:
  using TfsCustomEvent::TfsCustomEvent;
  bool Install(const String& PropName) override {
    return InstallMethod(PropName, std::any(TCloseQueryEvent([this, alive = AliveToken()](TObject* S, bool& CanClose) {
                           if (alive.expired()) return;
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
    return InstallMethod(
        PropName,
        std::any(TCanResizeEvent([this, alive = AliveToken()](TObject* S, int& NewWidth, int& NewHeight, bool& Resize) {
          if (alive.expired()) return;
          Variant p = VarArrayOf({Sender(S), NewWidth, NewHeight, Variant(Resize)});
          CallHandler(p);
          // The indexes 1 to 3 follow the order of the array built above; a parameter added or
          // moved there has to be moved here too.
          NewWidth = Param(p, 1).AsInteger();
          NewHeight = Param(p, 2).AsInteger();
          Resize = Param(p, 3).AsBoolean();
        })));
  }
};

// Gives the registry one plain creator per adapter class. It captures nothing and relies on each
// class inheriting the constructor that takes the object and the routine.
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
