/*
 * Raises EAbort and EAbstractError with their standard messages.
 */
#include "platform/rtl/Exception.h"

#include "platform/rtl/RtlConsts.h"

void Abort() { RaiseMsg<EAbort>(SOperationAborted); }

void AbstractError() { RaiseMsg<EAbstractError>(SAbstractError); }
