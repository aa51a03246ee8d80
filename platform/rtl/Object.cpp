/*
 * Keeps one table from upper-cased class name to class record, and makes instances through a
 * record's factory. Registering, removing and GetClass take the table's mutex; the other lookups
 * go through GetClass and take no lock of their own.
 */
#include "platform/rtl/Object.h"

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrUtils.h"

#include <QHash>
#include <QMutex>

TClass TObject::StaticClass() {
  static const TClassInfo info{QStringLiteral("TObject"), nullptr, RtlFactoryOf<TObject>(), nullptr};
  return &info;
}

TObject* TClassInfo::Create(TObject* AOwner) const {
  if (!Factory) RaiseMsg<EInvalidOperation>(SAbstractClassInstance, Name);
  return Factory(AOwner);
}

namespace {

struct Registry {
  QMutex Lock;
  QHash<String, TClass> ByName;  // key: upper-case ASCII name
};

Registry& TheRegistry() {
  static Registry r;
  return r;
}

}  // namespace

void RegisterClass(TClass AClass) {
  if (!AClass) RaiseMsg<EFilerError>(SRegisterNilClass);
  Registry& r = TheRegistry();
  QMutexLocker lock(&r.Lock);
  const String key = UpperCase(AClass->Name);
  auto it = r.ByName.find(key);
  if (it != r.ByName.end()) {
    if (it.value() == AClass) return;
    RaiseMsg<EFilerError>(SDuplicateClass, AClass->Name);
  }
  r.ByName.insert(key, AClass);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  // Each class is registered on its own: when one raises, those before it in the list stay
  // registered.
  for (TClass c : Classes) RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
  if (!AClass) return;
  Registry& r = TheRegistry();
  QMutexLocker lock(&r.Lock);
  const String key = UpperCase(AClass->Name);
  auto it = r.ByName.find(key);
  // The name may belong to another class, as "TFOO" and "TFoo" share a key; that entry is left
  // alone.
  if (it != r.ByName.end() && it.value() == AClass) r.ByName.erase(it);
}

TClass GetClass(const String& ClassName) {
  Registry& r = TheRegistry();
  QMutexLocker lock(&r.Lock);
  return r.ByName.value(UpperCase(ClassName), nullptr);
}

TClass FindClass(const String& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) RaiseMsg<EClassNotFound>(SClassNotFound, ClassName);
  return c;
}

TClass FindRegisteredAncestor(TClass AClass) {
  // Comparing records, not just names, passes over a class whose name is registered to a different
  // one.
  for (TClass c = AClass; c; c = c->Parent)
    if (GetClass(c->Name) == c) return c;
  return nullptr;
}
