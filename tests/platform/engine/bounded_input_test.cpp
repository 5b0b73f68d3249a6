// Outside input read within bounds: only regular files up to their limit, JSON only within its
// size and nesting limits, and outside text quoted short.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/bounded_input.h"
#include "platform/engine/quoted_text.h"

namespace gp {
namespace {

namespace fs = std::filesystem;

// A scratch directory of its own for each test, removed with everything in it when the test ends,
// even after a failed assertion.
class BoundedDir {
 public:
  BoundedDir() {
    // mkdtemp replaces the six X characters in place with a unique suffix, so it needs a writable
    // buffer, and the finished path is read back from that same string.
    std::string pattern = (fs::temp_directory_path() / "grapplore-bounded-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~BoundedDir() {
    // Taking an error code keeps the destructor from throwing. remove_all deletes symbolic links
    // themselves, not what they point to.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed out.
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Opens and closes the given number of arrays: a depth of 2 gives "[[]]".
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// The limit is inclusive: 1024 bytes are read and 1025 refused. The pipe and /dev/zero are here
// because a plain read would wait for a writer on the one and never reach an end on the other. A
// link is judged by what it leads to.
TEST(BoundedInput, OnlyARegularFileWithinItsLimitIsRead) {
  BoundedDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.path() / "zeros");
  fs::create_directory(dir.path() / "folder");
  struct Case {
    const char* name;
    fs::path file;
    std::optional<std::string> refused;  // what the reason says, or read whole
  };
  const Case cases[] = {
      {"small", dir.Write("small.txt", "hello"), std::nullopt},
      {"empty", dir.Write("empty.txt", ""), std::nullopt},
      {"exactly the limit", dir.Write("full.txt", std::string(1024, 'x')), std::nullopt},
      {"one byte past it", dir.Write("over.txt", std::string(1025, 'x')),
       "it is larger than the limit of 1 KiB"},
      {"/dev/zero", "/dev/zero", "it is a character device, not a regular file"},
      {"a link to /dev/zero", dir.path() / "zeros", "it is a character device"},
      {"a named pipe nobody writes to", dir.path() / "pipe", "it is a named pipe"},
      {"a directory", dir.path() / "folder", "it is a directory"},
      {"missing", dir.path() / "absent.txt", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with other text, so the empty file shows that a successful read replaces the string
    // and does not add to it.
    std::string text = "stale";
    const auto why = ReadBoundedFile(c.file, 1024, text);
    if (!c.refused) {
      ASSERT_FALSE(why) << *why;
      std::ifstream in(c.file, std::ios::binary);
      EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(in), {}));
    } else {
      ASSERT_TRUE(why);
      EXPECT_NE(why->find(*c.refused), std::string::npos) << *why;
    }
  }
}

// Stricter than reading: a symbolic link is refused even though its target is a regular file. The
// pipe would otherwise hold up the open until a reader came.
TEST(BoundedInput, OnlyAPlainFileIsOpenedForWriting) {
  BoundedDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  const fs::path target = dir.Write("target.txt", "keep");
  fs::create_symlink(target, dir.path() / "link");
  fs::create_directory(dir.path() / "folder");
  struct Case {
    const char* name;
    fs::path file;
    bool append;
    std::optional<std::string> refused;
    std::string after;  // the file's text after "new" is written, when it opens
  };
  const Case cases[] = {
      {"a new file", dir.path() / "new.txt", true, std::nullopt, "new"},
      {"appended to", dir.Write("old.txt", "old "), true, std::nullopt, "old new"},
      {"rewritten", dir.Write("over.txt", "old text"), false, std::nullopt, "new"},
      {"a link", dir.path() / "link", true, "it is a symbolic link", ""},
      {"a named pipe", dir.path() / "pipe", true, "not a regular file", ""},
      {"a device", "/dev/null", false, "it is a character device", ""},
      {"a directory", dir.path() / "folder", true, "directory", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    // On success the caller owns the descriptor and must close it; on refusal it is -1 and the
    // reason is in why.
    const int fd = OpenPlainFileForWriting(c.file, c.append, why);
    if (c.refused) {
      EXPECT_EQ(fd, -1);
      EXPECT_NE(why.find(*c.refused), std::string::npos) << why;
      continue;
    }
    ASSERT_GE(fd, 0) << why;
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    std::ifstream in(c.file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.after);
  }
  // The refused link pointed at this file, so its text must be unchanged.
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep") << "written through";
}

// An escaped quote does not end a string, but the quote after an escaped backslash does. Closing
// brackets with nothing open do not take the count below zero: "]]]][[" gives 2, where a plain sum
// would end at -2. The text need not be valid JSON.
TEST(BoundedInput, NestingIsCountedOutsideStringsOnly) {
  const std::pair<std::string, int> cases[] = {
      {"1", 0},
      {"{}", 1},
      {R"({"a": [1, {"b": []}]})", 4},
      {R"(["[[[[", "\"[[[", "\\"])", 1},
      {R"({"a": "}}}}"}, {"b": [[]]})", 3},
      {Nested(200000), 200000},
      {"]]]][[", 2},
  };
  for (const auto& [text, depth] : cases)
    EXPECT_EQ(JsonNestingDepth(text), depth) << QuotedText(text);
}

TEST(BoundedInput, JsonPastEitherLimitIsRefusedNamingTheSourceAndTheLimit) {
  const InputLimits limits{1u << 20, 64};
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> refused;
  };
  // The oversized text is 1 MiB of x plus four characters of brackets and quotes, and only one
  // level deep, so only the size limit can refuse it.
  const Case cases[] = {
      {"at the depth limit", Nested(64), std::nullopt},
      {"one level deeper", Nested(65), "in.json: is nested deeper than the limit of 64 levels"},
      {"200,000 deep", Nested(200000), "in.json: is nested deeper than the limit of 64 levels"},
      {"past the size", "[\"" + std::string(1u << 20, 'x') + "\"]",
       "in.json: is larger than the limit of 1 MiB"},
      {"not JSON", "{\"a\": ", "in.json: is not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A value no case would parse to: a refusal must leave it as it was, and a success must
    // replace it with an array.
    nlohmann::json out = "untouched";
    const auto error = ParseBoundedJson(c.text, "in.json", limits, out);
    if (!c.refused) {
      EXPECT_FALSE(error) << *error;
      EXPECT_TRUE(out.is_array());
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(*error, *c.refused);
      EXPECT_EQ(out, "untouched");
    }
  }
}

// Text of exactly 64 bytes, the default limit, comes back whole. Anything longer is cut and
// followed by the size of the full text in bytes, so 8 MiB still gives a short message.
TEST(QuotedText, LongTextIsCutOnACharacterWithItsLength) {
  EXPECT_EQ(QuotedText("short"), "short");
  EXPECT_EQ(QuotedText(std::string(64, 'a')), std::string(64, 'a'));
  EXPECT_EQ(QuotedText(std::string(8u << 20, 'a')), std::string(64, 'a') + "... (8388608 bytes)");
  // "é" is two bytes: a cut at 3 would split the second one.
  EXPECT_EQ(QuotedText("éééé", 3), "é... (8 bytes)");
}

}  // namespace
}  // namespace gp
