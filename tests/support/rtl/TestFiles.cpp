/*
 * Creates test inputs on disk and reports failure as false.
 */
#include "tests/support/rtl/TestFiles.h"

#include <QFile>

#include <sys/stat.h>

bool WriteTestFile(const String& Name, const QByteArray& Bytes) {
  QFile f(Name);
  return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// mkfifo fails if Name already exists, whereas WriteTestFile truncates an existing file.
bool MakeTestFifo(const String& Name) { return mkfifo(QFile::encodeName(Name).constData(), 0600) == 0; }
