#pragma once
// Exceptions of the runtime library. Every error the system raises derives
// from Exception, which carries the message shown to the user.

#include "platform/rtl/Types.h"

#include <exception>

class Exception : public std::exception {
 public:
  explicit Exception(const String& msg) : FMessage(msg), FUtf8(msg.toUtf8()) {}
  ~Exception() override = default;

  const String& Message() const { return FMessage; }
  void SetMessage(const String& msg) {
    FMessage = msg;
    FUtf8 = msg.toUtf8();
  }
  // The exception's class name as the original names it ("EConvertError").
  virtual String ClassName() const { return QStringLiteral("Exception"); }
  // A copy of the exception with its dynamic type, so that a handler can keep
  // an error and raise it again later.
  virtual Exception* Clone() const { return new Exception(*this); }
  // Raises the exception with its dynamic type.
  [[noreturn]] virtual void Raise() const { throw *this; }

  const char* what() const noexcept override { return FUtf8.constData(); }

 private:
  String FMessage;
  QByteArray FUtf8;
};

// Declares an exception class `Name` derived from `Base`.
#define RTL_DECLARE_EXCEPTION(Name, Base)                               \
  class Name : public Base {                                            \
   public:                                                              \
    using Base::Base;                                                   \
    String ClassName() const override { return QStringLiteral(#Name); } \
    Exception* Clone() const override { return new Name(*this); }       \
    [[noreturn]] void Raise() const override { throw *this; }           \
  };

// Raised by Abort(): a silent exception that unwinds without a message box.
RTL_DECLARE_EXCEPTION(EAbort, Exception)
RTL_DECLARE_EXCEPTION(EConvertError, Exception)
// Raised by a parser of text formats (component texts, expressions).
RTL_DECLARE_EXCEPTION(EParserError, EConvertError)
// A call of a method that a class left abstract ("Abstract Error").
RTL_DECLARE_EXCEPTION(EAbstractError, Exception)
RTL_DECLARE_EXCEPTION(EListError, Exception)
RTL_DECLARE_EXCEPTION(EStringListError, EListError)
RTL_DECLARE_EXCEPTION(EStreamError, Exception)
RTL_DECLARE_EXCEPTION(EReadError, EStreamError)
RTL_DECLARE_EXCEPTION(EWriteError, EStreamError)
RTL_DECLARE_EXCEPTION(EFilerError, EStreamError)
RTL_DECLARE_EXCEPTION(EFOpenError, EStreamError)
RTL_DECLARE_EXCEPTION(EFCreateError, EStreamError)
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception)
RTL_DECLARE_EXCEPTION(EInvalidPointer, Exception)
RTL_DECLARE_EXCEPTION(EComponentError, Exception)
RTL_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
RTL_DECLARE_EXCEPTION(EMethodNotFound, EFilerError)
RTL_DECLARE_EXCEPTION(EPropertyError, Exception)
RTL_DECLARE_EXCEPTION(EIniFileException, Exception)
RTL_DECLARE_EXCEPTION(ERegistryException, Exception)
RTL_DECLARE_EXCEPTION(EOutOfResources, Exception)
RTL_DECLARE_EXCEPTION(EOSError, Exception)
// Arithmetic.
RTL_DECLARE_EXCEPTION(EExternal, Exception)
RTL_DECLARE_EXCEPTION(EIntError, EExternal)
RTL_DECLARE_EXCEPTION(EDivByZero, EIntError)
RTL_DECLARE_EXCEPTION(ERangeError, EIntError)
RTL_DECLARE_EXCEPTION(EIntOverflow, EIntError)
RTL_DECLARE_EXCEPTION(EMathError, EExternal)
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError)
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError)
RTL_DECLARE_EXCEPTION(EOverflow, EMathError)
RTL_DECLARE_EXCEPTION(EUnderflow, EMathError)
// Variants.
RTL_DECLARE_EXCEPTION(EVariantError, Exception)
RTL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
RTL_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)
RTL_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
RTL_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError)
RTL_DECLARE_EXCEPTION(EVariantArrayCreateError, EVariantError)
RTL_DECLARE_EXCEPTION(EVariantArrayLockedError, EVariantError)
RTL_DECLARE_EXCEPTION(EVariantInvalidArgError, EVariantError)
// Not implemented / not supported by this platform layer.
RTL_DECLARE_EXCEPTION(ENotSupportedException, Exception)

// Raises EAbort with the conventional message.
[[noreturn]] void Abort();
// Raises EAbstractError "Abstract Error".
[[noreturn]] void AbstractError();

// Is `e` an instance of class T (or derived)?
template <typename T>
bool ExceptionIs(const Exception& e) {
  return dynamic_cast<const T*>(&e) != nullptr;
}
