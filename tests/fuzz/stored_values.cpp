// Stored values as a hand edit or a damaged disk could leave them, read through every key
// accessor: rows of any SQLite type in either column are written straight into prefs.db, the
// store opens it, and every key of common/keys.h is read, tested and updated. Nothing may
// crash, overflow or leave a key holding two values.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/keys.h"
#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "tests/support/key_list.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more() const { return at < size; }
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::int64_t Wide() {
    std::int64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | Byte();
    return v;
  }
  std::string Text() {
    // Mostly short; a length byte of 255 asks for a long one to reach the size limits.
    std::size_t n = Byte();
    if (n == 255) n = 4096 + static_cast<std::size_t>(Byte()) * 4096;
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n && more(); ++i) s.push_back(static_cast<char>(Byte()));
    if (s.size() < n && n > 255) s.resize(n, 'x');
    return s;
  }
};

void Bind(sqlite3_stmt* st, int column, Reader& in) {
  switch (in.Byte() % 5) {
    case 0:
      sqlite3_bind_null(st, column);
      break;
    case 1:
      sqlite3_bind_int64(st, column, in.Wide());
      break;
    case 2: {
      const std::string t = in.Text();
      sqlite3_bind_text(st, column, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
    case 3: {
      const auto bits = static_cast<std::uint64_t>(in.Wide());
      double d;
      std::memcpy(&d, &bits, sizeof d);
      sqlite3_bind_double(st, column, d);
      break;
    }
    default: {
      const std::string t = in.Text();
      sqlite3_bind_blob(st, column, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

const std::vector<grapplore::test::DeclaredKey>& Keys() {
  static const auto keys = grapplore::test::ReadDeclaredKeys(GRAPPLORE_KEYS_HEADER);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::off);
  if (Keys().size() < 10) std::abort();  // the header moved or its form changed
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In memory-backed /dev/shm where there is one: the store syncs its file at every open.
  static const fs::path dir =
      (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
      ("grapplore-fuzz-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  { auto fresh = gp::OpenSqliteStore(dir); }  // the game's own schema

  Reader in{data, size};
  sqlite3* db = nullptr;
  if (sqlite3_open((dir / "prefs.db").c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT OR REPLACE INTO prefs(key, int_value, text_value) VALUES(?1, ?2, ?3)",
                     -1, &insert, nullptr);
  const auto& keys = Keys();
  while (in.more()) {
    const std::uint8_t pick = in.Byte();
    const std::string key = pick < keys.size() ? keys[pick].name : in.Text();
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Bind(insert, 2, in);
    Bind(insert, 3, in);
    sqlite3_step(insert);  // the CHECK refuses some rows, as it would a hand edit
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);

  auto store = gp::OpenSqliteStore(dir);
  gp::Store& s = *store;
  for (const auto& k : keys) {
    if (k.isInt) {
      const grapplore::IntKey key{k.name};
      key.Get(s);
      key.Add(s, 1);
      key.Add(s, -1);
      key.Add(s, 1000000);
    } else {
      const grapplore::StringKey key{k.name};
      key.Get(s);
      if (key.IsOn(s) && key.IsOff(s)) std::abort();
    }
  }
  for (int i = -1; i <= 10; ++i) {
    grapplore::IsWrestlerOwned(s, i);
    grapplore::WrestlerShownPrice(s, i);
  }
  const int before = grapplore::keys::Coin.Get(s);
  for (int price : {0, 1, 500, 2147483647, -1, -2147483647 - 1})
    if (grapplore::SpendCoins(s, price) && grapplore::keys::Coin.Get(s) < 0 && before >= 0)
      std::abort();  // spending never takes a balance below 0
  grapplore::WriteListPricesOnce(s);
  grapplore::GiveStartingCoinsOnce(s);
  grapplore::SwitchSoundOnOnce(s);
  for (const auto& e : s.Entries())
    if (e.intValue.has_value() == e.textValue.has_value()) std::abort();  // one value a key
  return 0;
}
