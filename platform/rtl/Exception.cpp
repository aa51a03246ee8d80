#include "platform/rtl/Exception.h"

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }

void AbstractError() { throw EAbstractError(QStringLiteral("Abstract Error")); }
