/*
 * Puts a wrapper around SQLite's default VFS that can make chosen open, write and sync calls fail
 * with a chosen code. SQLite calls the wrapper's functions, which ask one shared state whether to
 * fail and otherwise pass the call to the real VFS. Building a FaultyVfs registers the wrapper as
 * the default, Arm sets the fault and restarts the counts, and destruction puts the real default
 * back. The state is global and has no lock of its own.
 */
#include "tests/platform/store/faulty_vfs.h"

#include <cstring>
#include <stdexcept>

namespace store_test {
namespace {

// All that the callbacks share. seen counts calls that match the armed fault, failed those that
// were made to fail, so failed never exceeds seen. A null real means that no FaultyVfs is in
// place.
struct FaultyVfsState {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs vfs{};
  bool armed = false;
  FaultyVfs::Fault fault;
  int seen = 0;
  int failed = 0;
};

FaultyVfsState gFaultyVfs;

// Our file, followed in the same allocation by the real VFS's own.
struct FaultyVfsFile {
  // Must stay the first member: SQLite knows the file only as a sqlite3_file*, and the casts
  // between the two types need both to start at the same address.
  sqlite3_file base;
  FaultyVfs::File kind;
  // The real VFS's file begins right behind this struct, in the extra room that szOsFile asks for.
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

FaultyVfsFile* faultyFileOf(sqlite3_file* file) {
  return reinterpret_cast<FaultyVfsFile*>(file);
}

// The code the call must fail with, or SQLITE_OK to let it through.
int faultyVfsInject(FaultyVfs::Call call, FaultyVfs::File kind) {
  FaultyVfsState& s = gFaultyVfs;
  // Calls of another kind, or on another file, leave before the count, so nth numbers only the
  // matching ones.
  if (!s.armed || s.fault.call != call) return SQLITE_OK;
  if (s.fault.file != FaultyVfs::File::Any && s.fault.file != kind) return SQLITE_OK;
  ++s.seen;
  // With nth = 3, calls 1 and 2 pass and call 3 fails. Call 4 passes if the fault is not sticky;
  // if it is, call 4 and all later ones fail too.
  if (s.seen < s.fault.nth || (s.seen > s.fault.nth && !s.fault.sticky)) return SQLITE_OK;
  ++s.failed;
  return s.fault.code;
}

// Closes only the real file. The memory for both belongs to SQLite, which allocated it.
int faultyClose(sqlite3_file* f) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xClose(r);
}
int faultyRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xRead(r, buffer, amount, offset);
}
int faultyWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  // SQLITE_OK is 0, so the branch is taken only for a real error code. It returns before the real
  // write, so a failed write leaves the file as it was, with no partial data.
  if (int code = faultyVfsInject(FaultyVfs::Call::Write, faultyFileOf(f)->kind)) return code;
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xWrite(r, buffer, amount, offset);
}
int faultyTruncate(sqlite3_file* f, sqlite3_int64 size) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xTruncate(r, size);
}
int faultySync(sqlite3_file* f, int flags) {
  // The real sync is skipped as well, but data from earlier writes has already gone to the real
  // file.
  if (int code = faultyVfsInject(FaultyVfs::Call::Sync, faultyFileOf(f)->kind)) return code;
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xSync(r, flags);
}
int faultyFileSize(sqlite3_file* f, sqlite3_int64* size) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xFileSize(r, size);
}
int faultyLock(sqlite3_file* f, int level) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xLock(r, level);
}
int faultyUnlock(sqlite3_file* f, int level) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xUnlock(r, level);
}
int faultyCheckReservedLock(sqlite3_file* f, int* out) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xCheckReservedLock(r, out);
}
int faultyFileControl(sqlite3_file* f, int op, void* arg) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xFileControl(r, op, arg);
}
int faultySectorSize(sqlite3_file* f) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xSectorSize(r);
}
int faultyDeviceCharacteristics(sqlite3_file* f) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xDeviceCharacteristics(r);
}
// The wal-index is not opened through xOpen: mapping its first region is its open.
int faultyShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  // Later regions pass without being counted, so growing the index does not use up the fault's
  // nth.
  if (region == 0) {
    if (int code = faultyVfsInject(FaultyVfs::Call::Open, FaultyVfs::File::Shm)) return code;
  }
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xShmMap(r, region, size, extend, out);
}
int faultyShmLock(sqlite3_file* f, int offset, int n, int flags) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xShmLock(r, offset, n, flags);
}
void faultyShmBarrier(sqlite3_file* f) {
  sqlite3_file* r = faultyFileOf(f)->real();
  r->pMethods->xShmBarrier(r);
}
int faultyShmUnmap(sqlite3_file* f, int deleteFlag) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xShmUnmap(r, deleteFlag);
}
int faultyFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xFetch(r, offset, amount, out);
}
int faultyUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  sqlite3_file* r = faultyFileOf(f)->real();
  return r->pMethods->xUnfetch(r, offset, page);
}

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and the fetch functions are present; with a lower number it would not use the last
// ones.
const sqlite3_io_methods kFaultyIoMethods = {
    3,
    faultyClose,
    faultyRead,
    faultyWrite,
    faultyTruncate,
    faultySync,
    faultyFileSize,
    faultyLock,
    faultyUnlock,
    faultyCheckReservedLock,
    faultyFileControl,
    faultySectorSize,
    faultyDeviceCharacteristics,
    faultyShmMap,
    faultyShmLock,
    faultyShmBarrier,
    faultyShmUnmap,
    faultyFetch,
    faultyUnfetch,
};

// Other files, such as temporary ones, get Any as their kind. Only a fault aimed at Any can hit
// them, since no narrower fault equals that kind. Shm never comes from here.
FaultyVfs::File faultyKindOf(int flags) {
  if (flags & SQLITE_OPEN_MAIN_DB) return FaultyVfs::File::Main;
  if (flags & SQLITE_OPEN_WAL) return FaultyVfs::File::Wal;
  if (flags & SQLITE_OPEN_MAIN_JOURNAL) return FaultyVfs::File::Journal;
  return FaultyVfs::File::Any;
}

int faultyOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = faultyFileOf(file);
  // SQLite does not clear this for us. It must be null before the injected failure can return, or
  // SQLite would try to close a file that was never opened.
  ours->base.pMethods = nullptr;
  ours->kind = faultyKindOf(flags);
  if (int code = faultyVfsInject(FaultyVfs::Call::Open, ours->kind)) return code;
  sqlite3_vfs* real = gFaultyVfs.real;
  // The real VFS gets its own sqlite3_vfs and its own part of the allocation, so it works as if it
  // had been called directly.
  const int code = real->xOpen(real, name, ours->real(), flags, outFlags);
  // SQLite closes a file only when its methods are set; a failed open must leave them unset.
  if (ours->real()->pMethods) ours->base.pMethods = &kFaultyIoMethods;
  return code;
}

// This and the functions below swap in the real VFS as the first argument, because an
// implementation may read its private data through that pointer. Nothing is injected here.
int faultyDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return gFaultyVfs.real->xDelete(gFaultyVfs.real, name, syncDir);
}
int faultyAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return gFaultyVfs.real->xAccess(gFaultyVfs.real, name, flags, out);
}
int faultyFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return gFaultyVfs.real->xFullPathname(gFaultyVfs.real, name, size, out);
}
void* faultyDlOpen(sqlite3_vfs*, const char* name) {
  return gFaultyVfs.real->xDlOpen(gFaultyVfs.real, name);
}
void faultyDlError(sqlite3_vfs*, int size, char* out) {
  gFaultyVfs.real->xDlError(gFaultyVfs.real, size, out);
}
// Returns a pointer to a function that takes and returns nothing, the form SQLite's xDlSym has.
void (*faultyDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return gFaultyVfs.real->xDlSym(gFaultyVfs.real, handle, symbol);
}
void faultyDlClose(sqlite3_vfs*, void* handle) {
  gFaultyVfs.real->xDlClose(gFaultyVfs.real, handle);
}
int faultyRandomness(sqlite3_vfs*, int size, char* out) {
  return gFaultyVfs.real->xRandomness(gFaultyVfs.real, size, out);
}
int faultySleep(sqlite3_vfs*, int micros) {
  return gFaultyVfs.real->xSleep(gFaultyVfs.real, micros);
}
int faultyCurrentTime(sqlite3_vfs*, double* out) {
  return gFaultyVfs.real->xCurrentTime(gFaultyVfs.real, out);
}
int faultyGetLastError(sqlite3_vfs*, int size, char* out) {
  return gFaultyVfs.real->xGetLastError(gFaultyVfs.real, size, out);
}
int faultyCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return gFaultyVfs.real->xCurrentTimeInt64(gFaultyVfs.real, out);
}

// Without a default label, compilers can warn when a new enumerator has no case here; the "?"
// covers a value outside the enum.
const char* faultyCallName(FaultyVfs::Call call) {
  switch (call) {
    case FaultyVfs::Call::Open:
      return "open";
    case FaultyVfs::Call::Write:
      return "write";
    case FaultyVfs::Call::Sync:
      return "sync";
  }
  return "?";
}

const char* faultyFileName(FaultyVfs::File file) {
  switch (file) {
    case FaultyVfs::File::Any:
      return "any file";
    case FaultyVfs::File::Main:
      return "the database";
    case FaultyVfs::File::Wal:
      return "the -wal";
    case FaultyVfs::File::Shm:
      return "the -shm";
    case FaultyVfs::File::Journal:
      return "the -journal";
  }
  return "?";
}

}  // namespace

// Finds the current default VFS, then registers the wrapper in its place. Connections opened from
// here on without naming a VFS go through the wrapper; those already open keep the one they have.
FaultyVfs::FaultyVfs() {
  FaultyVfsState& s = gFaultyVfs;
  // A second wrapper would find the first one as the default and, with the single shared state,
  // end up forwarding to itself.
  if (s.real) throw std::logic_error("one FaultyVfs at a time");
  sqlite3_initialize();
  s.real = sqlite3_vfs_find(nullptr);
  if (!s.real) throw std::runtime_error("SQLite has no default VFS");
  s.vfs = sqlite3_vfs{};
  s.vfs.iVersion = 2;
  // SQLite allocates this many bytes for each file: our struct first, then the real VFS's. Too
  // small a value would let the real VFS write past the end.
  s.vfs.szOsFile = static_cast<int>(sizeof(FaultyVfsFile)) + s.real->szOsFile;
  s.vfs.mxPathname = s.real->mxPathname;
  s.vfs.zName = "grapplore-faulty";
  s.vfs.xOpen = faultyOpen;
  s.vfs.xDelete = faultyDelete;
  s.vfs.xAccess = faultyAccess;
  s.vfs.xFullPathname = faultyFullPathname;
  s.vfs.xDlOpen = faultyDlOpen;
  s.vfs.xDlError = faultyDlError;
  s.vfs.xDlSym = faultyDlSym;
  s.vfs.xDlClose = faultyDlClose;
  s.vfs.xRandomness = faultyRandomness;
  s.vfs.xSleep = faultySleep;
  s.vfs.xCurrentTime = faultyCurrentTime;
  s.vfs.xGetLastError = faultyGetLastError;
  s.vfs.xCurrentTimeInt64 = faultyCurrentTimeInt64;
  if (sqlite3_vfs_register(&s.vfs, 1) != SQLITE_OK) throw std::runtime_error("vfs_register");
}

// Connections opened through the wrapper must be closed by now, because they keep pointing at the
// VFS inside the state that is reset here.
FaultyVfs::~FaultyVfs() {
  FaultyVfsState& s = gFaultyVfs;
  sqlite3_vfs_unregister(&s.vfs);
  // Unregistering the default hands the role to the next VFS in the list; make sure it is the
  // one we found.
  sqlite3_vfs_register(s.real, 1);
  // Clears real as well, which is what lets the next FaultyVfs be built.
  s = FaultyVfsState{};
}

// May be called again to switch faults; both counts restart, so nth is always counted from the
// latest call.
void FaultyVfs::Arm(const Fault& fault) {
  gFaultyVfs.fault = fault;
  gFaultyVfs.seen = 0;
  gFaultyVfs.failed = 0;
  gFaultyVfs.armed = true;
}

// Leaves the fault and the counts alone, so a test can stop the failures first and read the
// numbers afterwards.
void FaultyVfs::Disarm() {
  gFaultyVfs.armed = false;
}

int FaultyVfs::Failed() const {
  return gFaultyVfs.failed;
}

// Includes matching calls that were let through. A value below the fault's nth means the fault was
// never reached.
int FaultyVfs::Seen() const {
  return gFaultyVfs.seen;
}

// Builds a label for messages. A sticky SQLITE_FULL on the second -wal write reads "every write of
// the -wal from call 2 fails with database or disk is full".
std::string DescribeFault(const FaultyVfs::Fault& fault) {
  std::string text = std::string(fault.sticky ? "every " : "the ") + faultyCallName(fault.call) +
                     " of " + faultyFileName(fault.file) + " from call " +
                     std::to_string(fault.nth) + " fails with " + sqlite3_errstr(fault.code);
  // 11 is the length of " from call ". The one-off form becomes "the write of the -wal number 2
  // fails with ...".
  if (!fault.sticky) text.replace(text.find(" from call "), 11, " number ");
  return text;
}

}  // namespace store_test
