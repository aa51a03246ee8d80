#pragma once
// The owning pointer of the fields of widely included classes: a class's
// sub-objects, parameter objects and helpers it creates and frees.
//
//   class TGrid : public TCustomControl {
//     ...
//    private:
//     TOwnedPtr<TGridSelection> FSelection;   // made by the constructor
//   };
//
// It is std::unique_ptr with the default deleter, cut to what a field needs:
// get(), operator-> and *, a test as bool, reset(), release(), swap(), and
// moves to and from std::unique_ptr (`FHelper = std::make_unique<T>()`,
// `std::unique_ptr<T> p = std::move(FHelper)`). Each std::unique_ptr<T> a
// header holds as a field is instantiated, with the std::tuple inside it, by
// every file that includes the header: about a megabyte of the compiler's
// memory and several milliseconds per pointed-to type. Local variables,
// parameters and containers in .cpp files keep std::unique_ptr.
//
// As with std::unique_ptr, T must be complete where the pointer is
// destroyed or reset: declare the owner's destructor in the header and
// define it in the .cpp that includes T's header.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

template <typename T>
class TOwnedPtr {
 public:
  TOwnedPtr() noexcept = default;
  TOwnedPtr(std::nullptr_t) noexcept {}
  explicit TOwnedPtr(T* P) noexcept : FPtr(P) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  TOwnedPtr(std::unique_ptr<U>&& P) noexcept : FPtr(P.release()) {}
  TOwnedPtr(TOwnedPtr&& Other) noexcept : FPtr(Other.release()) {}
  TOwnedPtr(const TOwnedPtr&) = delete;
  TOwnedPtr& operator=(const TOwnedPtr&) = delete;
  TOwnedPtr& operator=(TOwnedPtr&& Other) noexcept {
    reset(Other.release());
    return *this;
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  TOwnedPtr& operator=(std::unique_ptr<U>&& P) noexcept {
    reset(P.release());
    return *this;
  }
  TOwnedPtr& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  ~TOwnedPtr() { FreeOwned(FPtr); }

  T* get() const noexcept { return FPtr; }
  T* operator->() const noexcept { return FPtr; }
  T& operator*() const noexcept { return *FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

  // Takes P (the pointer held before is freed after the new one is stored,
  // as std::unique_ptr::reset does).
  void reset(T* P = nullptr) noexcept {
    T* old = FPtr;
    FPtr = P;
    FreeOwned(old);
  }
  // Gives up the object without freeing it.
  T* release() noexcept { return std::exchange(FPtr, nullptr); }
  void swap(TOwnedPtr& Other) noexcept { std::swap(FPtr, Other.FPtr); }

  // Hands the object over to a std::unique_ptr.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<T*, U*>>>
  operator std::unique_ptr<U>() && noexcept {
    return std::unique_ptr<U>(release());
  }

  friend bool operator==(const TOwnedPtr& P, std::nullptr_t) noexcept { return P.FPtr == nullptr; }

 private:
  static void FreeOwned(T* P) noexcept {
    static_assert(sizeof(T) > 0, "TOwnedPtr frees an incomplete type");
    delete P;
  }

  T* FPtr = nullptr;
};
