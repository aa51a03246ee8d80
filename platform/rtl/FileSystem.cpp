/*
 * Provides file tests, deletion, renaming, directory searches, temporary files and packed file
 * dates over POSIX and Qt calls, accepting both path delimiters. A search works on a snapshot:
 * FindFirst reads and filters the directory and keeps the matches behind the record's FindHandle,
 * FindNext steps through that list without touching the disk, and FindClose lets it go.
 */
#include "platform/rtl/FileSystem.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StrUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Our paths take both delimiters; the file system only '/'.
QString NativePath(const String& Name) {
  QString p = Name;
  p.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return p;
}

// Next is the index of the match to hand out next; the search is over when it reaches the size of
// Matches.
struct TFindState {
  std::vector<TSearchRec> Matches;
  size_t Next = 0;
};

// Matches Name against Mask: '*' any run, '?' one character, letters in
// any case. "*.*" matches every name, also one without a dot.
bool MatchesMask(const QString& Name, const QString& Mask) {
  if (Mask == QLatin1String("*.*") || Mask == QLatin1String("*")) return true;
  const int n = Name.size(), m = Mask.size();
  // starJ and starI remember the last '*' and where its run ends in the name. On a mismatch the
  // run grows by one character and matching resumes after the star: "a*bc" on "abbc" first fails
  // at the second b, then succeeds with the star taking one b.
  int i = 0, j = 0, starJ = -1, starI = 0;
  while (i < n) {
    if (j < m && (Mask[j] == QLatin1Char('?') || Mask[j].toUpper() == Name[i].toUpper())) {
      ++i;
      ++j;
    } else if (j < m && Mask[j] == QLatin1Char('*')) {
      starJ = j++;
      starI = i;
    } else if (starJ >= 0) {
      j = starJ + 1;
      i = ++starI;
    } else {
      return false;
    }
  }
  while (j < m && Mask[j] == QLatin1Char('*')) ++j;
  // The name is used up; the mask matches only if nothing but stars was left of it.
  return j == m;
}

// The attributes of one entry; false when it cannot be read.
bool ReadEntry(const QString& Dir, const QString& Name, TSearchRec& R) {
  const QByteArray path = QFile::encodeName(Dir + Name);
  struct stat st;
  // lstat looks at the link itself, so a link whose target is gone is still listed.
  if (lstat(path.constData(), &st) != 0) return false;
  int attr = 0;
  if (S_ISLNK(st.st_mode)) {
    attr |= faSymLink;
    struct stat target;
    // The target's type, size and time replace the link's, so a link to a directory carries both
    // faSymLink and faDirectory. A dangling link keeps its own data and ends up as faSysFile.
    if (stat(path.constData(), &target) == 0) st = target;
  }
  if (S_ISDIR(st.st_mode))
    attr |= faDirectory;
  else if (S_ISREG(st.st_mode))
    attr |= faArchive;
  else
    attr |= faSysFile;
  if (Name.startsWith(QLatin1Char('.')) && Name != QLatin1String(".") && Name != QLatin1String("..")) attr |= faHidden;
  if (access(path.constData(), W_OK) != 0) attr |= faReadOnly;
  R.Name = Name;
  R.Attr = attr;
  R.Size = S_ISREG(st.st_mode) ? Int64(st.st_size) : 0;
  const QDateTime mtime = QDateTime::fromSecsSinceEpoch(st.st_mtime);
  const QDate d = mtime.date();
  const QTime t = mtime.time();
  R.TimeStamp = EncodeDateTime(Word(d.year()), Word(d.month()), Word(d.day()), Word(t.hour()), Word(t.minute()),
                               Word(t.second()), 0);
  R.Time = DateTimeToFileDate(R.TimeStamp);
  return true;
}

void TakeNext(TSearchRec& F) {
  auto* st = static_cast<TFindState*>(F.FindHandle.get());
  const TSearchRec& r = st->Matches[st->Next++];
  // Copied field by field: assigning the whole record would also replace FindHandle and
  // ExcludeAttr, and drop the list being read.
  F.Time = r.Time;
  F.Size = r.Size;
  F.Attr = r.Attr;
  F.Name = r.Name;
  F.TimeStamp = r.TimeStamp;
}

}  // namespace

bool FileExists(const String& FileName) {
  if (FileName.isEmpty()) return false;
  const QFileInfo fi(NativePath(FileName));
  // Links are followed, so a dangling link does not count as a file, nor does a link to a
  // directory.
  return fi.exists() && !fi.isDir();
}

bool DirectoryExists(const String& Directory) {
  if (Directory.isEmpty()) return false;
  return QFileInfo(NativePath(Directory)).isDir();
}

bool DeleteFile(const String& FileName) {
  if (FileName.isEmpty()) return false;
  const QString p = NativePath(FileName);
  const QFileInfo fi(p);
  // std::remove would also delete an empty directory, so real ones are refused; a link to a
  // directory is removed as a link.
  if (fi.isDir() && !fi.isSymLink()) return false;
  return std::remove(QFile::encodeName(p).constData()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName) {
  if (OldName.isEmpty() || NewName.isEmpty()) return false;
  const QByteArray from = QFile::encodeName(NativePath(OldName));
  const QByteArray to = QFile::encodeName(NativePath(NewName));
  struct stat st;
  // rename would silently replace an existing target. lstat also notices a dangling link there.
  if (lstat(to.constData(), &st) == 0) return false;
  return std::rename(from.constData(), to.constData()) == 0;
}

int FindFirst(const String& Path, int Attr, TSearchRec& F) {
  // Lets a record be reused for a new search without an explicit close.
  FindClose(F);
  const QString p = NativePath(Path);
  const int slash = p.lastIndexOf(QLatin1Char('/'));
  // The directory keeps its slash because ReadEntry appends the name directly: "logs\*.txt" splits
  // into "logs/" and "*.txt".
  const QString dir = slash < 0 ? QStringLiteral("./") : p.left(slash + 1);
  const QString mask = p.mid(slash + 1);
  const QFileInfo dirInfo(dir);
  if (!dirInfo.isDir()) return ERROR_PATH_NOT_FOUND;

  // Only these four kinds must be asked for. Attr widens the result rather than selecting:
  // faDirectory returns directories and ordinary files alike.
  F.ExcludeAttr = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  auto state = std::make_shared<TFindState>();
  QDir d(dir);
  // "." and ".." are part of this listing, so a caller that descends into directories has to skip
  // them.
  QStringList names = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names) {
    if (!MatchesMask(name, mask.isEmpty() ? QStringLiteral("*") : mask)) continue;
    TSearchRec r;
    // An entry that vanished since the listing is passed over.
    if (!ReadEntry(dir, name, r)) continue;
    if (r.Attr & F.ExcludeAttr) continue;
    state->Matches.push_back(std::move(r));
  }
  // The handle is set only for a non-empty list, so TakeNext has an entry to take, and FindNext
  // after a failed search finds no state and reports the end.
  if (state->Matches.empty()) return ERROR_FILE_NOT_FOUND;
  F.FindHandle = std::move(state);
  TakeNext(F);
  return 0;
}

int FindNext(TSearchRec& F) {
  auto* st = static_cast<TFindState*>(F.FindHandle.get());
  if (!st || st->Next >= st->Matches.size()) return ERROR_NO_MORE_FILES;
  TakeNext(F);
  return 0;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

String GetTempPath() { return IncludeTrailingPathDelimiter(QDir::tempPath()); }

// The file is created empty and left in place to reserve its name; removing it is up to the
// caller. An empty result means failure.
String GetTempFileName(const String& Dir, const String& Prefix) {
  const String dir = IncludeTrailingPathDelimiter(Dir.isEmpty() ? GetTempPath() : NativePath(Dir));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const String name = dir + Prefix +
                        QString::number(QRandomGenerator::global()->generate(), 16).toUpper().rightJustified(8, u'0') +
                        QStringLiteral(".tmp");
    QFile f(name);
    // NewOnly: a name someone else took meanwhile is never reused.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return name;
    // A name already taken is worth another try; any other failure, such as a missing directory,
    // would only repeat.
    if (f.exists()) continue;
    return String();
  }
  return String();
}

int DateTimeToFileDate(TDateTime DateTime) {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(DateTime, y, mo, d, h, mi, s, ms);
  // The year has seven bits counted from 1980, hence the limits. A value without a date decodes to
  // year 0 and also gives 0.
  if (y < 1980 || y > 2107) return 0;
  // Seconds are stored in steps of two, so 5 comes back as 4.
  return int((unsigned(y - 1980) << 25) | (unsigned(mo) << 21) | (unsigned(d) << 16) | (unsigned(h) << 11) |
             (unsigned(mi) << 5) | unsigned(s / 2));
}

TDateTime FileDateToDateTime(int FileDate) {
  // Years from 2044 set the top bit and make the int negative; the unsigned copy keeps the shift
  // from dragging that sign along.
  const unsigned v = unsigned(FileDate);
  // 0 unpacks to month 0 and day 0, so it raises EConvertError instead of giving a date.
  return EncodeDateTime(Word((v >> 25) + 1980), Word((v >> 21) & 15), Word((v >> 16) & 31), Word((v >> 11) & 31),
                        Word((v >> 5) & 63), Word((v & 31) * 2), 0);
}
