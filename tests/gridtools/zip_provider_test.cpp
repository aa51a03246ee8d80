// The grid export's zip container: an export written into an archive, in a
// file and in memory, read back with libzip; the registry of the provider
// class.

#include "gridtools/DBGridEhExportText.h"
#include "gridtools/DBGridEhExportZip.h"
#include "platform/rtl/ZipFile.h"
#include "tests/gridtools/impexp_fixture.h"

#include <QTemporaryDir>

#include <zip.h>

using namespace impexp_test;

namespace {

// The files of an archive: name, bytes and whether they are deflated.
struct TZipEntry {
  // Names and bytes are copies, so an entry stays valid after the archive it came from is closed.
  std::string Name;
  QByteArray Bytes;
  bool Deflated = false;
};

// Entries come back in archive order. A failed open records a test failure and returns an empty
// list, so callers assert the count before they index.
std::vector<TZipEntry> ReadArchive(const QByteArray& Archive) {
  std::vector<TZipEntry> entries;
  zip_error_t error;
  zip_error_init(&error);
  // The zero passed for freep leaves the buffer with Archive: libzip neither copies nor frees it,
  // so Archive must stay alive and unchanged until the close.
  zip_source_t* source = zip_source_buffer_create(Archive.constData(), zip_uint64_t(Archive.size()), 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  EXPECT_NE(zip, nullptr) << zip_error_strerror(&error);
  zip_error_fini(&error);
  if (!zip) {
    // zip_open_from_source takes over the source only when it succeeds; after a failure the source
    // still belongs to the caller.
    if (source) zip_source_free(source);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(zip, zip_uint64_t(i), 0, &st);
    QByteArray bytes(qsizetype(st.size), '\0');
    zip_file_t* f = zip_fopen_index(zip, zip_uint64_t(i), 0);
    // zip_fread returns the number of bytes read or -1, so a short read and an error both fail
    // this check.
    EXPECT_EQ(zip_fread(f, bytes.data(), st.size), zip_int64_t(st.size));
    zip_fclose(f);
    // st.name points into memory owned by zip, and building the std::string copies it before
    // zip_close releases it.
    entries.push_back({st.name, bytes, st.comp_method == ZIP_CM_DEFLATE});
  }
  zip_close(zip);
  return entries;
}

// Two hundred similar rows make the exports long and repetitive enough to shrink when deflated,
// and the Cyrillic names put non-ASCII text into them.
class ZipProviderTest : public ImpExpGrid {
 protected:
  void SetUp() override {
    ImpExpGrid::SetUp();
    for (int i = 1; i <= 200; ++i) Data.AddRecord({QStringLiteral("Иван %1").arg(i), i});
    MakeGrid({"Name", "Qty"});
  }
};

}  // namespace

TEST_F(ZipProviderTest, AnExportGoesIntoAnArchiveAndComesBack) {
  const QByteArray csv = Export(TDBGridEhExportAsCSV::StaticClass(), Grid.get(), true);
  const QByteArray text = Export(TDBGridEhExportAsUnicodeText::StaticClass(), Grid.get(), true);
  // Headers add bytes for each entry, so the size comparison below means something only for
  // exports of a fair length.
  ASSERT_GT(csv.size(), 1000);
  // csvStream goes into two archives and is not rewound here in between. Both must hold the full
  // CSV, so adding may not depend on the position an earlier add left.
  TMemoryStream csvStream(csv), textStream(text);

  // Into a file.
  QTemporaryDir dir;
  const String file = dir.filePath(QStringLiteral("заказы.zip"));
  {
    // The inner block destroys the provider before the file is read back, so nothing it still
    // holds can affect the result.
    std::unique_ptr<TCustomFileZipingProviderEh> zip(CreateZipFileProviderEh());
    ASSERT_NE(zip, nullptr);
    EXPECT_NE(dynamic_cast<TSystemZipFileProviderEh*>(zip.get()), nullptr);
    ASSERT_NE(zip->InitZipFile(file), nullptr);
    zip->AddFile(&csvStream, QStringLiteral("заказы/list.csv"));
    zip->AddFile(&textStream, QStringLiteral("list.txt"));
    zip->FinalizeZipFile();
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray archive = f.readAll();
  EXPECT_LT(archive.size(), csv.size() + text.size()) << "deflated";
  std::vector<TZipEntry> entries = ReadArchive(archive);
  ASSERT_EQ(entries.size(), 2u);
  // The literal is UTF-8, so this also checks that the Cyrillic folder name survives the round
  // trip.
  EXPECT_EQ(entries[0].Name, "заказы/list.csv");
  EXPECT_EQ(entries[0].Bytes, csv);
  EXPECT_TRUE(entries[0].Deflated);
  EXPECT_EQ(entries[1].Name, "list.txt");
  EXPECT_EQ(entries[1].Bytes, text);

  // In memory, copied into the caller's stream.
  TSystemZipFileProviderEh zip;
  // An empty file name selects the in-memory archive. The returned stream is not freed here; the
  // finished bytes are taken through FinalizeZipFile instead.
  TStream* own = zip.InitZipFile(String());
  ASSERT_NE(dynamic_cast<TMemoryStream*>(own), nullptr);
  zip.AddFile(&csvStream, QStringLiteral("list.csv"));
  TMemoryStream target;
  zip.FinalizeZipFile(&target);
  entries = ReadArchive(Bytes(target));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Bytes, csv);
}

// The runtime's archive the provider writes through: stored and deflated
// files in the order added, their names looked up, and writing alone.
TEST(ZipFileTest, StoredAndDeflatedFilesInTheOrderAddedAndWritingAlone) {
  const QByteArray text = QByteArray("a line of an order\n").repeated(200);
  TMemoryStream data(text), target;
  TZipFile zip;
  EXPECT_EQ(zip.Mode(), zmClosed);
  // A refused mode must leave the object closed: the Add below still finds nothing open, and the
  // zmWrite open then succeeds.
  for (const TZipMode mode : {zmRead, zmReadWrite}) EXPECT_THROW(zip.Open(&target, mode), Exception) << int(mode);
  EXPECT_THROW(zip.Add(&data, "early.txt"), Exception) << "nothing open";
  zip.Open(&target, zmWrite);
  EXPECT_EQ(zip.Mode(), zmWrite);
  // The refused second open must not disturb the first one, because the files below are added to
  // it.
  EXPECT_THROW(zip.Open(&target, zmWrite), Exception) << "open twice";
  // No method is given, and the Deflated check below shows that the default is to deflate.
  zip.Add(&data, QStringLiteral("packed.txt"));
  zip.Add(&data, QStringLiteral("заказ/plain.txt"), zcStored);
  // A null stream is accepted and makes an entry of zero bytes.
  zip.Add(nullptr, QStringLiteral("empty.txt"), zcStored);
  EXPECT_EQ(zip.FileCount(), 3);
  EXPECT_EQ(zip.FileName(1), QStringLiteral("заказ/plain.txt"));
  EXPECT_EQ(zip.IndexOf(QStringLiteral("empty.txt")), 2);
  EXPECT_EQ(zip.IndexOf(QStringLiteral("missing.txt")), -1);
  // Indexes run from 0 to FileCount() - 1, here 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(zip.FileName(3), EListError);
  // Nothing reaches the target before Close, so the target has to outlive the open archive; here
  // it is declared before zip and destroyed after it.
  EXPECT_EQ(target.Size(), 0) << "written at the close";
  zip.Close();
  EXPECT_EQ(zip.Mode(), zmClosed);
  const std::vector<TZipEntry> entries = ReadArchive(Bytes(target));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Name, "packed.txt");
  EXPECT_TRUE(entries[0].Deflated);
  EXPECT_EQ(entries[1].Name, "заказ/plain.txt");
  EXPECT_FALSE(entries[1].Deflated);
  EXPECT_EQ(entries[1].Bytes, text);
  EXPECT_EQ(entries[0].Bytes, text);
  EXPECT_TRUE(entries[2].Bytes.isEmpty());
  zip.Close();  // nothing open: nothing to do
}

TEST_F(ZipProviderTest, MisuseIsRefusedAndTheRegistryNamesTheProvider) {
  TSystemZipFileProviderEh zip;
  zip.InitZipFile(String());
  // The exception is caught by hand so that its text can be compared. ADD_FAILURE records the
  // failure without throwing, so the handler does not swallow it.
  try {
    zip.InitZipFile(String());
    ADD_FAILURE() << "a second start was taken";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), QStringLiteral("ZipFile is already Initialized."));
  }
  TMemoryStream empty;
  zip.FinalizeZipFile(&empty);
  // A failed open would give an empty list too; the check inside ReadArchive is what tells a valid
  // archive without files from unreadable bytes.
  EXPECT_TRUE(ReadArchive(Bytes(empty)).empty()) << "an archive without files";
  // Finished, it starts again.
  EXPECT_NE(zip.InitZipFile(String()), nullptr);
  zip.FinalizeZipFile();
  // A file that cannot be made.
  EXPECT_THROW(zip.InitZipFile(QStringLiteral("/nonexistent-folder/x.zip")), Exception);

  EXPECT_EQ(ZipFileProviderClass(), TSystemZipFileProviderEh::StaticClass());
  // Registering returns the class it replaces, and with null registered the factory returns null.
  // The registry outlives the test, so the next registration must restore the class for tests that
  // use the factory. EXPECT rather than ASSERT lets that step run even after a failed check.
  EXPECT_EQ(RegisterZipFileProviderClass(nullptr), TSystemZipFileProviderEh::StaticClass());
  EXPECT_EQ(CreateZipFileProviderEh(), nullptr);
  EXPECT_EQ(RegisterZipFileProviderClass(TSystemZipFileProviderEh::StaticClass()), nullptr);
  std::unique_ptr<TCustomFileZipingProviderEh> made(CreateZipFileProviderEh());
  EXPECT_NE(made, nullptr);
}

// Names the archive cannot hold as given: cleaned where the meaning is plain,
// refused with a message naming them otherwise, and never two files merged
// into one entry.
TEST_F(ZipProviderTest, EntryNamesAreCleanedOrRefusedAndNeverMerged) {
  TMemoryStream data(QByteArray("data"));
  // Each row sets either Stored, the name expected in the archive, or Message, the full text of
  // the refusal.
  struct TNameCase {
    String Given;
    const char* Stored;  // nullptr: refused
    const char* Message;
  };
  const String nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b.csv");
  // A high surrogate without its low half has no valid UTF-8 form. The emoji in the table is a
  // complete pair and is kept.
  const String lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral(".csv");
  // Backslashes become slashes, and empty and "." parts drop out: "./a//b/./c.csv" gives
  // "a/b/c.csv", while "./" leaves nothing and counts as empty. Messages quote the name as given,
  // except that a forbidden character is shown as U+FFFD.
  const TNameCase cases[] = {
      {QStringLiteral("folder\\list.csv"), "folder/list.csv", nullptr},
      {QStringLiteral("./a//b/./c.csv"), "a/b/c.csv", nullptr},
      {QStringLiteral("смайл😀.csv"), "смайл😀.csv", nullptr},
      {nul, nullptr, "Имя файла в zip-архиве содержит недопустимый символ (код U+0000): «a\uFFFDb.csv»"},
      {lone, nullptr, "Имя файла в zip-архиве содержит недопустимый символ (код U+D800): «x\uFFFD.csv»"},
      {QStringLiteral("a\tb"), nullptr, "Имя файла в zip-архиве содержит недопустимый символ (код U+0009): «a\uFFFDb»"},
      {QStringLiteral("../up.csv"), nullptr,
       "Имя файла в zip-архиве должно быть путём внутри архива (без «..», диска и / в начале): «../up.csv»"},
      {QStringLiteral("a\\..\\..\\up.csv"), nullptr,
       "Имя файла в zip-архиве должно быть путём внутри архива (без «..», диска и / в начале): «a\\..\\..\\up.csv»"},
      {QStringLiteral("/etc/x"), nullptr,
       "Имя файла в zip-архиве должно быть путём внутри архива (без «..», диска и / в начале): «/etc/x»"},
      {QStringLiteral("C:x.csv"), nullptr,
       "Имя файла в zip-архиве должно быть путём внутри архива (без «..», диска и / в начале): «C:x.csv»"},
      {String(), nullptr, "Пустое имя файла в zip-архиве"},
      {QStringLiteral("./"), nullptr, "Пустое имя файла в zip-архиве"},
  };
  for (const TNameCase& c : cases) {
    SCOPED_TRACE(c.Given.toStdString());
    TSystemZipFileProviderEh zip;
    zip.InitZipFile(String());
    // An entry added beforehand shows that a refusal leaves the archive usable and its earlier
    // files intact.
    zip.AddFile(&data, QStringLiteral("first.csv"));
    try {
      zip.AddFile(&data, c.Given);
      EXPECT_NE(c.Stored, nullptr) << "taken";
    } catch (const Exception& e) {
      EXPECT_EQ(c.Stored, nullptr) << e.Message().toStdString();
      // Message is null in rows that expect success; the empty string keeps a null pointer out of
      // the comparison, which then fails and prints the unexpected message.
      EXPECT_EQ(e.Message().toStdString(), c.Message ? c.Message : "");
    }
    TMemoryStream target;
    zip.FinalizeZipFile(&target);
    const std::vector<TZipEntry> entries = ReadArchive(Bytes(target));
    ASSERT_EQ(entries.size(), c.Stored ? 2u : 1u) << "a refused name adds nothing";
    EXPECT_EQ(entries[0].Name, "first.csv");
    if (c.Stored) {
      EXPECT_EQ(entries[1].Name, c.Stored);
    }
  }

  // 1,000 files whose names differ after a NUL, and one name given twice
  // (once in another spelling): none replaces another.
  TSystemZipFileProviderEh zip;
  zip.InitZipFile(String());
  int refused = 0;
  for (int i = 0; i < 1000; ++i) {
    try {
      // Cut at the NUL, all these names would become "report", so each must be refused rather than
      // shortened.
      zip.AddFile(&data, QStringLiteral("report") + QChar(0) + QString::number(i));
    } catch (const Exception&) {
      ++refused;
    }
  }
  EXPECT_EQ(refused, 1000);
  zip.AddFile(&data, QStringLiteral("dir/list.csv"));
  // All three spellings clean to dir/list.csv, so the duplicate check has to run on the cleaned
  // name, which is also the one the message quotes.
  for (const String& again : {QStringLiteral("dir/list.csv"), QStringLiteral("dir\\list.csv"), QStringLiteral("dir//list.csv")}) {
    try {
      zip.AddFile(&data, again);
      ADD_FAILURE() << "a second file under " << again.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Файл «dir/list.csv» уже есть в zip-архиве"));
    }
  }
  TMemoryStream target;
  zip.FinalizeZipFile(&target);
  // Only the first dir/list.csv is left: the 1,000 refused names and the three repeats added
  // nothing.
  EXPECT_EQ(ReadArchive(Bytes(target)).size(), 1u);
}
