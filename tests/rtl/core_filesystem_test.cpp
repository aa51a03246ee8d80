// File-system functions on a scratch folder: existence, delete and rename,
// searching with masks and attributes, temporary files.

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FileSystem.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/StrUtils.h"
#include "tests/rtl/strings_fixture.h"

#include <cstddef>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


class FileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Root = IncludeTrailingPathDelimiter(Dir.path());
    for (const char* name : {"a.txt", "b.TXT", "c.log", "noext", ".hidden"}) Write(name, "xyz");
    Write("big.txt", "0123456789");
    QDir(Root).mkdir(QStringLiteral("sub"));
  }
  void Write(const char* name, const char* text) {
    QFile f(Root + S(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Every name the search finds, in order.
  QStringList Find(const String& mask, int attr, int* firstResult = nullptr) {
    QStringList names;
    TSearchRec sr;
    const int rc = FindFirst(Root + mask, attr, sr);
    if (firstResult) *firstResult = rc;
    if (rc == 0) {
      do names << sr.Name;
      while (FindNext(sr) == 0);
      FindClose(sr);
    }
    return names;
  }

  QTemporaryDir Dir;
  String Root;
};

}  // namespace

TEST_F(FileSystem, ExistenceDeleteAndRename) {
  struct Case {
    const char* name;
    bool file, dir;
  };
  for (const Case& c : {Case{"a.txt", true, false},
                        {"sub", false, true},
                        {"sub/", false, true},
                        {"missing.txt", false, false},
                        {"", false, false}}) {
    const String path = *c.name ? Root + S(c.name) : String();
    EXPECT_EQ(FileExists(path), c.file) << c.name;
    EXPECT_EQ(DirectoryExists(path), c.dir) << c.name;
  }
  // Backslashes separate folders too.
  EXPECT_TRUE(FileExists(Root + S("sub\\..\\a.txt")));

  EXPECT_FALSE(DeleteFile(Root + S("sub"))) << "a folder is not a file";
  EXPECT_TRUE(DirectoryExists(Root + S("sub")));
  EXPECT_FALSE(DeleteFile(Root + S("missing.txt")));
  EXPECT_TRUE(DeleteFile(Root + S("c.log")));
  EXPECT_FALSE(FileExists(Root + S("c.log")));

  // A rename never replaces an existing file: both keep their contents.
  EXPECT_FALSE(RenameFile(Root + S("a.txt"), Root + S("big.txt")));
  EXPECT_EQ(QFileInfo(Root + S("big.txt")).size(), 10);
  EXPECT_TRUE(RenameFile(Root + S("a.txt"), Root + S("sub/moved.txt")));
  EXPECT_FALSE(FileExists(Root + S("a.txt")));
  EXPECT_TRUE(FileExists(Root + S("sub/moved.txt")));
  EXPECT_FALSE(RenameFile(Root + S("missing"), Root + S("other")));
}

TEST_F(FileSystem, FindFollowsMasksAndAttributes) {
  struct Case {
    const char* mask;
    int attr;
    const char* names;  // comma-separated, in order
  };
  for (const Case& c : {
           Case{"*.txt", 0, "a.txt,b.TXT,big.txt"},  // letters in any case
           {"?.txt", 0, "a.txt,b.TXT"},
           {"*.*", 0, "a.txt,b.TXT,big.txt,c.log,noext"},  // also names without a dot
           {"*", faHidden, ".hidden,a.txt,b.TXT,big.txt,c.log,noext"},
           {"*", faDirectory, ".,..,a.txt,b.TXT,big.txt,c.log,noext,sub"},
           {"s*", faDirectory, "sub"},
           {"b*g.t?t", 0, "big.txt"},
       }) {
    EXPECT_EQ(Find(S(c.mask), c.attr).join(u','), S(c.names)) << c.mask << " " << c.attr;
  }

  int rc = -1;
  EXPECT_TRUE(Find(S("*.doc"), faAnyFile, &rc).isEmpty());
  EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Find(S("nowhere/*.*"), faAnyFile, &rc).isEmpty());
  EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);

  TSearchRec sr;
  ASSERT_EQ(FindFirst(Root + S("big.txt"), faAnyFile, sr), 0);
  EXPECT_EQ(sr.Size, 10);
  EXPECT_EQ(sr.Attr & (faDirectory | faHidden), 0);
  EXPECT_NE(sr.Attr & faArchive, 0);
  EXPECT_NEAR(sr.TimeStamp, Now(), 1.0);
  EXPECT_EQ(sr.Time, DateTimeToFileDate(sr.TimeStamp));
  EXPECT_EQ(FindNext(sr), ERROR_NO_MORE_FILES);
  EXPECT_EQ(FindNext(sr), ERROR_NO_MORE_FILES);
  FindClose(sr);
  EXPECT_EQ(FindNext(sr), ERROR_NO_MORE_FILES) << "a closed search finds nothing";

  ASSERT_EQ(FindFirst(Root + S("sub"), faDirectory, sr), 0);
  EXPECT_NE(sr.Attr & faDirectory, 0);
  EXPECT_EQ(FindFirst(Root + S("sub"), 0, sr), ERROR_FILE_NOT_FOUND) << "folders only when asked for";
}

TEST_F(FileSystem, TempFilesAreNewAndUnique) {
  const String tmp = GetTempPath();
  EXPECT_TRUE(tmp.endsWith(u'/'));
  EXPECT_TRUE(DirectoryExists(tmp));

  const String a = GetTempFileName(Root, S("rep"));
  const String b = GetTempFileName(Root, S("rep"));
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NE(a, b);
  EXPECT_EQ(ExtractFilePath(a), Root);
  EXPECT_TRUE(ExtractFileName(a).startsWith(S("rep")));
  EXPECT_EQ(ExtractFileExt(a), S(".tmp"));
  EXPECT_TRUE(FileExists(a));
  EXPECT_EQ(QFileInfo(a).size(), 0);
  EXPECT_EQ(GetTempFileName(Root + S("nowhere")), String());

  const String inTemp = GetTempFileName();
  EXPECT_EQ(ExtractFilePath(inTemp), tmp);
  EXPECT_TRUE(DeleteFile(inTemp));
}

TEST(FileNames, KeepTheOriginalRuntimeShapes) {
  struct Case {
    const char* path;
    const char* dir;
    const char* ext;
    const char* changed;
  };
  for (const Case& c : {
           Case{"/var/data/", "/var/data/", "", "/var/data/.bak"},
           {"/var/.config", "/var/", ".config", "/var/.bak"},
           {"file.", "", ".", "file.bak"},
           {"/a.b/c", "/a.b/", "", "/a.b/c.bak"},
       }) {
    EXPECT_EQ(ExtractFilePath(S(c.path)), S(c.dir)) << c.path;
    EXPECT_EQ(ExtractFileExt(S(c.path)), S(c.ext)) << c.path;
    EXPECT_EQ(ChangeFileExt(S(c.path), S(".bak")), S(c.changed)) << c.path;
  }
  const TDateTime t = EncodeDateTime(2024, 2, 29, 13, 45, 58, 0);
  EXPECT_DOUBLE_EQ(FileDateToDateTime(DateTimeToFileDate(t)), t);
}

TEST(LiveObjects, AnObjectIsLiveFromConstructionToDestruction) {
  const int before = LiveObjectCount();
  auto* o = new TObject;
  EXPECT_TRUE(IsLiveObject(o));
  EXPECT_EQ(LiveObjectCount(), before + 1);
  {
    std::vector<std::unique_ptr<TObject>> many;
    for (int i = 0; i < 5000; ++i) many.push_back(std::make_unique<TObject>());
    for (const auto& m : many) ASSERT_TRUE(IsLiveObject(m.get()));
    EXPECT_TRUE(IsLiveObject(o)) << "kept through the table's growth";
  }
  EXPECT_EQ(LiveObjectCount(), before + 1);
  delete o;
  EXPECT_FALSE(IsLiveObject(o));
  EXPECT_FALSE(IsLiveObject(nullptr));
  EXPECT_EQ(LiveObjectCount(), before);
}

// Objects laid out in memory in a regular way (one after another, one per
// page at the same place in it) all register, and freeing every other one
// leaves the rest found, their neighbours in the table not. The first cases
// stay in a small table, the next ones grow it past the size from which
// neighbours in memory are kept together in it.
TEST(LiveObjects, RegularLayoutsKeepEveryObjectApart) {
  struct TCase {
    size_t Stride;
    int Count;
  };
  for (const TCase& c : {TCase{16, 3000}, TCase{4096, 3000}, TCase{16, 20000}, TCase{48, 20000}, TCase{208, 20000},
                         TCase{4096, 5000}, TCase{4112, 5000}}) {
    SCOPED_TRACE(c.Stride);
    const int before = LiveObjectCount();
    std::vector<std::max_align_t> memory(c.Stride * size_t(c.Count) / sizeof(std::max_align_t) + 1);
    auto at = [&](int i) { return reinterpret_cast<char*>(memory.data()) + c.Stride * size_t(i); };
    for (int i = 0; i < c.Count; ++i) new (at(i)) TObject;
    EXPECT_EQ(LiveObjectCount(), before + c.Count);
    for (int i = 0; i < c.Count; i += 2) reinterpret_cast<TObject*>(at(i))->~TObject();
    for (int i = 0; i < c.Count; ++i) ASSERT_EQ(IsLiveObject(reinterpret_cast<TObject*>(at(i))), i % 2 == 1) << i;
    for (int i = 0; i < c.Count; i += 2) new (at(i)) TObject;
    for (int i = 0; i < c.Count; ++i) ASSERT_TRUE(IsLiveObject(reinterpret_cast<TObject*>(at(i)))) << i;
    for (int i = 0; i < c.Count; ++i) reinterpret_cast<TObject*>(at(i))->~TObject();
    EXPECT_EQ(LiveObjectCount(), before);
  }
}

// Objects made and freed in waves at the same addresses (a store that
// rebuilds what it dropped) while others stay: every removal fills its slot
// again from the entries behind it, and what stays is always found.
TEST(LiveObjects, WavesOfObjectsLeaveTheStayingOnesFound) {
  const int before = LiveObjectCount();
  std::vector<std::unique_ptr<TObject>> staying;
  for (int i = 0; i < 3000; ++i) staying.push_back(std::make_unique<TObject>());
  const size_t stride = 48;
  const int count = 4000;
  std::vector<std::max_align_t> memory(stride * size_t(count) / sizeof(std::max_align_t) + 1);
  auto at = [&](int i) {
    return reinterpret_cast<TObject*>(reinterpret_cast<char*>(memory.data()) + stride * size_t(i));
  };
  for (int wave = 0; wave < 50; ++wave) {
    // Every wave frees in another order: from the front, from the back, odd ones first.
    for (int i = 0; i < count; ++i) new (at(i)) TObject;
    ASSERT_EQ(LiveObjectCount(), before + 3000 + count) << wave;
    for (int k = 0; k < count; ++k) {
      const int i = wave % 3 == 0 ? k : wave % 3 == 1 ? count - 1 - k : (k * 2 + k * 2 / count) % count;
      at(i)->~TObject();
      if (k % 997 == 0) { ASSERT_FALSE(IsLiveObject(at(i))) << wave << " " << i; }
    }
    ASSERT_EQ(LiveObjectCount(), before + 3000) << wave;
    for (const auto& o : staying) ASSERT_TRUE(IsLiveObject(o.get())) << wave;
  }
  staying.clear();
  EXPECT_EQ(LiveObjectCount(), before);
}

// An object made on another thread is live there (the UI thread's table does
// not hold it) and may end on the UI thread; the UI thread's own objects stay
// found while another thread makes and frees its objects.
TEST(LiveObjects, ObjectsOfOtherThreadsHaveATableOfTheirOwn) {
  const int before = LiveObjectCount();
  auto* mine = new TObject;
  TObject* theirs = nullptr;
  bool liveThere = false, mineSeenThere = true;
  std::thread([&] {
    std::vector<std::unique_ptr<TObject>> passing;
    for (int i = 0; i < 2000; ++i) passing.push_back(std::make_unique<TObject>());
    passing.clear();
    theirs = new TObject;
    liveThere = IsLiveObject(theirs);
    mineSeenThere = IsLiveObject(mine);
  }).join();
  EXPECT_TRUE(liveThere);
  EXPECT_FALSE(mineSeenThere) << "a thread asks its own table";
  EXPECT_TRUE(IsLiveObject(mine));
  EXPECT_EQ(LiveObjectCount(), before + 2);
  delete theirs;
  EXPECT_EQ(LiveObjectCount(), before + 1);
  delete mine;
  EXPECT_FALSE(IsLiveObject(mine));
  EXPECT_EQ(LiveObjectCount(), before);
}
