#pragma once
// Files for the tests of readers of named files, made in a temporary folder:
// a file of given bytes and a named pipe no one writes to.
//
//   QTemporaryDir dir;
//   ASSERT_TRUE(WriteTestFile(dir.filePath("a.txt"), "text"));
//   ASSERT_TRUE(MakeTestFifo(dir.filePath("pipe")));

#include "platform/rtl/Types.h"

#include <QByteArray>

// A new file Name holding Bytes; false when it cannot be written.
bool WriteTestFile(const String& Name, const QByteArray& Bytes);
// A named pipe at Name; false when it cannot be made.
bool MakeTestFifo(const String& Name);
