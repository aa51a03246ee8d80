#pragma once
// frxAs<T>(O): the object as a T when its class is one, else nullptr. The
// class information answers with a few pointer compares, where a
// dynamic_cast that fails compares type names along the whole hierarchy:
// for the objects a build asks about at every row.
//
//   if (auto* page = frxAs<TfrxReportPage>(Obj)) ...

#include <type_traits>

template <class T, class U>
auto frxAs(U* O) {
  static_assert(std::is_same_v<typename T::RtlSelf, T>, "T declares its class information");
  using R = std::conditional_t<std::is_const_v<U>, const T*, T*>;
  return O && O->InheritsFrom(T::StaticClass()) ? static_cast<R>(O) : R(nullptr);
}
