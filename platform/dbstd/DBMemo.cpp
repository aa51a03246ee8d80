/*
 * Has the link store pending text before the inherited exit handling.
 */
#include "platform/dbstd/DBMemo.h"

void TDBMemo::CMExit(TMessage& Message) {
  DataLink()->UpdateRecord();
  TFieldEditControl::CMExit(Message);
}

RTL_CLASS_IMPL(TDBMemo)
