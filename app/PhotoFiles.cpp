// The photo folder and the checked copy into it.

#include "app/PhotoFiles.h"

#include "app/AppConsts.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
String GPhotoFolder;
// Names tried with a suffix before giving up.
constexpr int kMaxSuffix = 9999;

// Writes Data whole. A write cut short (the disk filled, the file grew past
// a limit) reports no error; the write of the rest then fails and keeps
// its cause.
bool WriteWhole(QFile& Out, const QByteArray& Data) {
  qint64 done = 0;
  while (done < Data.size()) {
    const qint64 n = Out.write(Data.constData() + done, Data.size() - done);
    if (n <= 0) return false;
    done += n;
  }
  return Out.flush();
}

// Why a write failed, in the user's words where the cause is known.
String WriteFailure(const QFile& Out) {
  if (Out.error() == QFileDevice::ResourceError) return RtlMsg(SPhotoDiskFull);
  return Out.errorString();
}
}  // namespace

void FixPhotoFolder() { GPhotoFolder = QDir::current().absoluteFilePath(RtlMsg(SPhotoFolderName)); }

String PhotoFolder() {
  if (GPhotoFolder.isEmpty()) FixPhotoFolder();
  return GPhotoFolder;
}

void SetPhotoFolder(const String& Folder) { GPhotoFolder = Folder; }

String PhotoPath(const String& Name) { return QDir(PhotoFolder()).filePath(Name); }

String PhotoFileName(const String& Source, TDateTime Moment) {
  const String file = QFileInfo(Source).fileName();
  const int dot = file.lastIndexOf(QLatin1Char('.'));
  const String ext = dot > 0 ? file.mid(dot) : String();
  return FormatDateTime(RtlMsg(SPhotoNameFormat), Moment) + ext;
}

String CopyPhotoToFolder(const String& Source, TDateTime Moment) {
  const String folder = PhotoFolder();
  const String first = PhotoFileName(Source, Moment);
  const int dot = first.indexOf(QLatin1Char('.'));
  const String stem = dot >= 0 ? first.left(dot) : first;
  const String ext = dot >= 0 ? first.mid(dot) : String();
  auto fail = [&](const String& cause) -> String {
    throw Exception(RtlMsg(SPhotoCopyFailed, QFileInfo(Source).fileName(), folder, cause));
  };

  QFile in(Source);
  if (!in.open(QIODevice::ReadOnly)) return fail(in.errorString());
  const QByteArray data = in.readAll();
  if (in.error() != QFileDevice::NoError || data.size() != in.size()) return fail(in.errorString());
  if (!QFileInfo(folder).isDir()) return fail(RtlMsg(SPhotoNoFolder));

  for (int n = 0; n <= kMaxSuffix; ++n) {
    const String name = n == 0 ? first : stem + QLatin1Char('_') + QString::number(n) + ext;
    const String path = QDir(folder).filePath(name);
    QFile out(path);
    // NewOnly: the file is made by this open or not at all, so an existing
    // photo is never overwritten, even one another workstation just made.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (QFileInfo::exists(path)) continue;
      return fail(out.errorString());
    }
    const bool written = WriteWhole(out, data);
    const String cause = WriteFailure(out);
    out.close();
    if (!written || QFileInfo(path).size() != data.size()) {
      QFile::remove(path);
      return fail(written ? RtlMsg(SPhotoSizeMismatch) : cause);
    }
    return name;
  }
  return fail(RtlMsg(SPhotoTooMany));
}
