// Behaviour both backends share. The SQLite store is closed and reopened after each scenario so
// every expectation holds for the file as well as for the live object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/store.h"
#include "tests/platform/store/store_test_util.h"

namespace {

using gp::Store;
using store_test::intEntry;
using store_test::LogCapture;
using store_test::TempDir;
using store_test::textEntry;
using ::testing::IsEmpty;

// Stands in for a backend in the typed tests. A memory store has nothing to reopen, so kPersists
// turns that half of each check off, and the directory is ignored.
struct MemoryBackend {
  static constexpr bool kPersists = false;
  static std::unique_ptr<Store> open(const std::filesystem::path&) { return gp::MakeMemoryStore(); }
};

struct SqliteBackend {
  static constexpr bool kPersists = true;
  static std::unique_ptr<Store> open(const std::filesystem::path& dir) {
    return gp::OpenSqliteStore(dir);
  }
};

// GoogleTest calls GetName for each type in the list; without it the suites would be labelled 0
// and 1.
struct BackendNames {
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, MemoryBackend> ? "Memory" : "Sqlite";
  }
};

// Runs each test once per backend. As the base class depends on the type parameter, test bodies
// must reach its members through this->.
template <typename Backend>
class StoreSemantics : public ::testing::Test {
 protected:
  void SetUp() override { store_ = Backend::open(dir_.path()); }
  void TearDown() override {
    // The store closes before the log is examined, so an error raised while closing also fails the
    // test.
    store_.reset();
    // Ordinary use must never reach the failure paths.
    EXPECT_THAT(log_.errors(), IsEmpty());
  }

  // Runs the same check on the live store and, for a persistent backend, on a new one opened from
  // the same directory. This replaces store_, so a reference to the old store taken before the
  // call must not be used after it.
  template <typename Check>
  void expectNowAndAfterReopen(Check check) {
    {
      SCOPED_TRACE("live store");
      check(*store_);
    }
    if constexpr (Backend::kPersists) {
      // Closing first matters: a plain assignment would open the new store while the old one still
      // held the file.
      store_.reset();
      store_ = Backend::open(dir_.path());
      SCOPED_TRACE("after reopening");
      check(*store_);
    }
  }

  // A store of its own for one case of a table.
  std::unique_ptr<Store> openFresh(const std::string& name) {
    // The subdirectory does not exist yet, so the SQLite store has to create it.
    return Backend::open(dir_.path() / name);
  }

  TempDir dir_;
  LogCapture log_;
  std::unique_ptr<Store> store_;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(StoreSemantics, Backends, BackendNames);

using Value = std::variant<int, std::string>;

// A fallback none of the values below uses, so a read that falls back cannot pass by accident.
constexpr int kIntFallback = 424242;
constexpr const char* kTextFallback = "<fallback>";

struct Sample {
  std::string key;
  Value value;
};

const std::vector<Sample>& samples() {
  // Zero and the empty string could be taken for missing values, and the empty key and the one
  // full of SQL for bad ones. "a\0b" needs its explicit length of 3, or the string would end at
  // the NUL. The first text literal is split because an "a" straight after \x87 would be read as
  // another hex digit.
  static const std::vector<Sample> kSamples = {
      {"Coin", 500},
      {"Zero", 0},
      {"Debt", -17},
      {"Max", INT_MAX},
      {"Min", INT_MIN},
      {"Music", std::string("On")},
      {"EmptyText", std::string()},
      {"Greeting", std::string("\xC3\x87"
                               "a va \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC")},
      {"WithNul", std::string("a\0b", 3)},
      {"Long", std::string(100000, 'x')},
      {"", 7},
      {"it's a \"key\"; DROP TABLE prefs; --", std::string("still here")},
  };
  return kSamples;
}

Store::Entry entryFor(const Sample& sample) {
  // get_if gives null when the variant holds the other kind, so the text branch is reached just
  // for strings.
  if (const int* number = std::get_if<int>(&sample.value)) return intEntry(sample.key, *number);
  return textEntry(sample.key, std::get<std::string>(sample.value));
}

// Writes the samples into one store together, so a key that disturbed another would show.
TYPED_TEST(StoreSemantics, KeepsValuesOfEitherKind) {
  for (const auto& sample : samples()) {
    if (const int* number = std::get_if<int>(&sample.value)) {
      this->store_->SetInt(sample.key, *number);
    } else {
      this->store_->SetString(sample.key, std::get<std::string>(sample.value));
    }
  }
  this->store_->Save();

  this->expectNowAndAfterReopen([](Store& store) {
    std::vector<Store::Entry> expected;
    for (const auto& sample : samples()) {
      SCOPED_TRACE("key \"" + sample.key + "\"");
      EXPECT_TRUE(store.HasKey(sample.key));
      if (const int* number = std::get_if<int>(&sample.value)) {
        // Each key is read as both kinds: its own must give the value, the other the fallback.
        EXPECT_EQ(store.GetInt(sample.key, kIntFallback), *number);
        EXPECT_EQ(store.GetString(sample.key, kTextFallback), kTextFallback);
      } else {
        EXPECT_EQ(store.GetString(sample.key, kTextFallback), std::get<std::string>(sample.value));
        EXPECT_EQ(store.GetInt(sample.key, kIntFallback), kIntFallback);
      }
      expected.push_back(entryFor(sample));
    }
    // The samples are not listed in key order but Entries() is. std::string compares bytes as
    // unsigned, the same order, with the empty key first.
    std::sort(expected.begin(), expected.end(),
              [](const Store::Entry& a, const Store::Entry& b) { return a.key < b.key; });
    EXPECT_EQ(store.Entries(), expected);
  });
}

TYPED_TEST(StoreSemantics, ReadsFallBackWhenTheKeyHoldsNoValueOfThatKind) {
  struct Case {
    const char* name;
    std::function<void(Store&)> setup;
    std::function<Value(Store&)> read;
    // Two variants are equal only if they hold the same kind as well as the same value, so an int
    // 0 does not pass for an empty string.
    Value expected;
  };
  // A value of the wrong kind counts as missing and is not converted: "12" read as an int gives
  // the fallback 7, not 12.
  const Case cases[] = {
      {"missing int, default fallback", [](Store&) {},
       [](Store& s) { return Value(s.GetInt("k")); }, 0},
      {"missing int", [](Store&) {}, [](Store& s) { return Value(s.GetInt("k", 7)); }, 7},
      {"missing string, default fallback", [](Store&) {},
       [](Store& s) { return Value(s.GetString("k")); }, std::string()},
      {"missing string", [](Store&) {}, [](Store& s) { return Value(s.GetString("k", "fb")); },
       std::string("fb")},
      {"int read as string", [](Store& s) { s.SetInt("k", 3); },
       [](Store& s) { return Value(s.GetString("k", "fb")); }, std::string("fb")},
      {"numeric string read as int", [](Store& s) { s.SetString("k", "12"); },
       [](Store& s) { return Value(s.GetInt("k", 7)); }, 7},
      {"zero is a value, not a miss", [](Store& s) { s.SetInt("k", 0); },
       [](Store& s) { return Value(s.GetInt("k", 7)); }, 0},
      {"empty string is a value, not a miss", [](Store& s) { s.SetString("k", ""); },
       [](Store& s) { return Value(s.GetString("k", "fb")); }, std::string()},
      {"keys are case sensitive", [](Store& s) { s.SetInt("coin", 5); },
       [](Store& s) { return Value(s.GetInt("Coin", 7)); }, 7},
      {"a prefix is another key", [](Store& s) { s.SetInt("Coin", 5); },
       [](Store& s) { return Value(s.GetInt("Coi", 7)); }, 7},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the key "k", so each gets a store of its own.
    auto store = this->openFresh("case" + std::to_string(index++));
    c.setup(*store);
    const auto before = store->Entries();
    EXPECT_EQ(c.read(*store), c.expected);
    // Reading must not create what it did not find.
    EXPECT_EQ(store->Entries(), before);
  }
}

TYPED_TEST(StoreSemantics, WritingTheOtherKindReplacesTheValue) {
  struct Step {
    const char* name;
    std::function<void(Store&)> write;
    Store::Entry expected;
  };
  // The steps build on one another, and with SQLite the file is reopened between them, so each
  // write replaces a value read back from disk.
  const Step steps[] = {
      {"int", [](Store& s) { s.SetInt("Music", 1); }, intEntry("Music", 1)},
      {"string over int", [](Store& s) { s.SetString("Music", "On"); }, textEntry("Music", "On")},
      {"string over string", [](Store& s) { s.SetString("Music", "Off"); },
       textEntry("Music", "Off")},
      {"int over string", [](Store& s) { s.SetInt("Music", 0); }, intEntry("Music", 0)},
      {"int over int", [](Store& s) { s.SetInt("Music", -9); }, intEntry("Music", -9)},
      {"empty string over int", [](Store& s) { s.SetString("Music", ""); }, textEntry("Music", "")},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.write(*this->store_);
    this->expectNowAndAfterReopen([&](Store& store) {
      // Exactly one entry: the old kind must not remain beside the new one.
      EXPECT_THAT(store.Entries(), ::testing::ElementsAre(step.expected));
      if (step.expected.intValue) {
        EXPECT_EQ(store.GetInt("Music", kIntFallback), *step.expected.intValue);
        EXPECT_EQ(store.GetString("Music", kTextFallback), kTextFallback);
      } else {
        EXPECT_EQ(store.GetString("Music", kTextFallback), *step.expected.textValue);
        EXPECT_EQ(store.GetInt("Music", kIntFallback), kIntFallback);
      }
    });
  }
}

TYPED_TEST(StoreSemantics, DeleteKeyRemovesOnlyThatKey) {
  // Good until the first reopening below, which destroys this store; later writes go through
  // this->store_ instead.
  Store& store = *this->store_;
  store.SetInt("Coin", 500);
  store.SetString("Name", "Ace");
  store.SetInt("Level", 3);

  store.DeleteKey("Name");
  // Deleting a key that was never written must change nothing, and TearDown checks that it logs no
  // error.
  store.DeleteKey("NeverWritten");

  this->expectNowAndAfterReopen([](Store& s) {
    EXPECT_FALSE(s.HasKey("Name"));
    EXPECT_EQ(s.GetString("Name", "fb"), "fb");
    EXPECT_THAT(s.Entries(), ::testing::ElementsAre(intEntry("Coin", 500), intEntry("Level", 3)));
  });

  // The name deleted as a string comes back as an int, so no trace of the old kind may get in the
  // way.
  this->store_->SetInt("Name", 2);
  this->expectNowAndAfterReopen([](Store& s) {
    EXPECT_THAT(s.Entries(), ::testing::ElementsAre(intEntry("Coin", 500), intEntry("Level", 3),
                                                    intEntry("Name", 2)));
  });
}

TYPED_TEST(StoreSemantics, DeleteAllEmptiesTheStoreAndLeavesItUsable) {
  this->store_->SetInt("Coin", 500);
  this->store_->SetString("Music", "On");
  // Saving first means that the deletion has to remove values already stored, not just drop
  // pending ones.
  this->store_->Save();
  this->store_->DeleteAll();

  this->expectNowAndAfterReopen([](Store& s) {
    EXPECT_FALSE(s.HasKey("Coin"));
    EXPECT_FALSE(s.HasKey("Music"));
    EXPECT_THAT(s.Entries(), IsEmpty());
  });

  this->store_->SetInt("Coin", 1);
  this->expectNowAndAfterReopen(
      [](Store& s) { EXPECT_THAT(s.Entries(), ::testing::ElementsAre(intEntry("Coin", 1))); });
}

TYPED_TEST(StoreSemantics, EntriesAreInByteOrderOfTheKey) {
  // 0xC3 starts "é": compared as a signed char it would sort before the ASCII keys.
  for (const char* key : {"b", "\xC3\xA9t\xC3\xA9", "a1", "B", "~", "a", ""}) {
    // The values are the same throughout, as just the order of the keys is under test.
    this->store_->SetInt(key, 1);
  }
  this->expectNowAndAfterReopen([](Store& s) {
    std::vector<std::string> keys;
    for (const auto& entry : s.Entries()) keys.push_back(entry.key);
    // A key comes after its own prefix, so "" leads and "a1" follows "a". The rest go by first
    // byte: B is 0x42, a 0x61, b 0x62, ~ 0x7E and é 0xC3.
    EXPECT_THAT(keys, ::testing::ElementsAre("", "B", "a", "a1", "b", "~", "\xC3\xA9t\xC3\xA9"));
  });
}

}  // namespace
