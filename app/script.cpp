/*
 * Turns the text of an automation script into typed commands, and commands back into script text.
 * ParseScript cuts the text into lines, Tokenize splits each line into words that remember whether
 * they were quoted, and ParseCommand hands the words to Parse, which picks a branch by the first
 * word and checks the rest through Args. A bad word throws a Failure deep inside that chain;
 * ParseCommand turns it into a plain message, and ParseScript adds the line number and stops at
 * the first one. Describe goes the other way. Nothing here runs a command.
 */
#include "app/script.h"

#include <spdlog/fmt/fmt.h>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "app/shown_text.h"

namespace grapplore {

namespace {

// Newline is absent because ParseScript has already cut the text there; counting '\r' as space
// lets files with CRLF line ends parse the same.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

template <class Int>
std::optional<Int> ParseInteger(std::string_view text) {
  // from_chars reads a minus sign but not a plus, so one plus is dropped here; the next line
  // refuses a second, as in "++5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  Int value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing `end` refuses trailing text such as "12abc". A malformed number and one too big for
  // Int both come back as nullopt, so callers that must tell them apart ask LooksInteger first.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Judges only the shape, an optional sign and then digits, never the range: 99999999999 passes
// here and fails later in ParseInteger<int>, which is how it earns an "out of range" message.
bool LooksInteger(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Finite decimals only: from_chars would also take "inf" and "nan", which no script means.
std::optional<double> ParseDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  // This only filters characters; the order is from_chars's business. "1-2" gets past the loop,
  // but from_chars stops after the 1 and the `end` test below refuses it.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
      return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Thrown by Args, CallArgument and Parse, and caught in ParseCommand. It carries no line number,
// since only ParseScript knows it.
struct Failure {
  std::string message;
};

// Small helpers so each command reads as its usage line.
class Args {
 public:
  // Keeps a reference to the words, so the token list must outlive this object.
  Args(const std::vector<Token>& words, std::string usage)
      : words_(words), usage_(std::move(usage)) {}

  // The command name is not counted. The subtraction cannot wrap, because ParseCommand turns away
  // an empty list before Parse runs.
  std::size_t count() const { return words_.size() - 1; }
  // Index 0 is the first word after the command: in `frames 10`, a[0] is 10. There is no bounds
  // check, so Expect has to come first.
  const Token& operator[](std::size_t i) const { return words_[i + 1]; }

  void Expect(std::size_t n) const { Expect(n, n); }
  // Both bounds are inclusive.
  void Expect(std::size_t lo, std::size_t hi) const {
    if (count() < lo || count() > hi)
      throw Failure{fmt::format("'{}' takes {}, got {} (usage: {})", Shown(words_[0].text),
                                Plural(lo, hi), count(), usage_)};
  }
  std::int64_t NonNegativeInteger(std::size_t i, std::string_view what) const {
    const auto& t = (*this)[i];
    // Numbers must be bare words: `frames "10"` is refused. A value too large for 64 bits gets the
    // same message as a malformed one.
    auto v = t.quoted ? std::nullopt : ParseInteger<std::int64_t>(t.text);
    if (!v || *v < 0)
      throw Failure{
          fmt::format("{} must be a whole number of 0 or more, got '{}'", what, Shown(t.text))};
    return *v;
  }
  int Int(std::size_t i, std::string_view what) const {
    const auto& t = (*this)[i];
    // Shape first, range second, so that "abc" and 99999999999 get different messages.
    if (t.quoted || !LooksInteger(t.text))
      throw Failure{fmt::format("{} must be an integer, got '{}'", what, Shown(t.text))};
    auto v = ParseInteger<int>(t.text);
    if (!v) throw Failure{fmt::format("{} {} is out of range", what, Shown(t.text))};
    return *v;
  }
  double Decimal(std::size_t i, std::string_view what) const {
    const auto& t = (*this)[i];
    auto v = t.quoted ? std::nullopt : ParseDecimal(t.text);
    if (!v) throw Failure{fmt::format("{} must be a number, got '{}'", what, Shown(t.text))};
    return *v;
  }
  float Float(std::size_t i, std::string_view what) const {
    const double v = Decimal(i, what);
    // Tested before the cast, because converting a double beyond float's range is undefined
    // behaviour. 1e39 is a fine double but stops here.
    if (std::abs(v) > std::numeric_limits<float>::max())
      throw Failure{fmt::format("{} {} is out of range", what, Shown((*this)[i].text))};
    return static_cast<float>(v);
  }
  // Takes bare and quoted words alike. Only a quoted "" can be empty, as Tokenize never makes an
  // empty bare word. The reference points into the token list.
  const std::string& Text(std::size_t i, std::string_view what) const {
    const auto& t = (*this)[i];
    if (t.text.empty()) throw Failure{fmt::format("{} must not be empty", what)};
    return t.text;
  }
  // Being noreturn matters to the callers: Parse dereferences optionals right after a failed
  // check, relying on Bad never coming back.
  [[noreturn]] void Bad(std::size_t i, std::string_view choices) const {
    throw Failure{fmt::format("'{}' expects {} here, got '{}' (usage: {})", Shown(words_[0].text),
                              choices, Shown((*this)[i].text), usage_)};
  }

 private:
  static std::string Plural(std::size_t lo, std::size_t hi) {
    auto one = [](std::size_t n) { return fmt::format("{} argument{}", n, n == 1 ? "" : "s"); };
    if (lo == hi) return one(lo);
    return fmt::format("{} to {} arguments", lo, hi);
  }
  const std::vector<Token>& words_;
  std::string usage_;
};

// The way the word is written picks the type: "5" in quotes is a string, 5 an int, 5.0 a float.
// Integers are tried before decimals because ParseDecimal would accept 5 too.
gp::Arg CallArgument(const Token& t) {
  if (t.quoted) return t.text;
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  if (LooksInteger(t.text)) {
    // An integer too large for int is an error and does not slide into float: 3000000000 is
    // refused, while 3000000000.0 is taken as a float.
    if (auto v = ParseInteger<int>(t.text)) return *v;
    throw Failure{fmt::format("integer argument {} is out of range", Shown(t.text))};
  }
  if (auto v = ParseDecimal(t.text)) {
    if (std::abs(*v) > std::numeric_limits<float>::max())
      throw Failure{fmt::format("argument {} is out of range", Shown(t.text))};
    // Read as a float at once: through a double, the rounding can land on the float beside the
    // one the text names.
    const std::string_view text =
        t.text.front() == '+' ? std::string_view(t.text).substr(1) : std::string_view(t.text);
    float f = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
    if (ec == std::errc() && end == text.data() + text.size()) return f;
    return static_cast<float>(*v);  // too small for a float: it reads as 0
  }
  throw Failure{fmt::format(
      "argument '{}' must be a quoted string, true, false, an integer or a decimal number",
      Shown(t.text))};
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Needs at least one word. Each branch checks the argument count before it reads an argument, and
// ends in a return or a throw, so the last line is reached only by an unknown name.
Command Parse(const std::vector<Token>& w) {
  const std::string& name = w[0].text;
  if (w[0].quoted) throw Failure{fmt::format("a line starts with a command, not \"{}\"", name)};

  if (name == "scene") {
    Args a(w, "scene \"NAME\"");
    a.Expect(1);
    return cmd::Scene{a.Text(0, "scene name")};
  }
  if (name == "frames") {
    Args a(w, "frames N");
    a.Expect(1);
    return cmd::Frames{a.NonNegativeInteger(0, "frame count")};
  }
  if (name == "seconds") {
    Args a(w, "seconds S");
    a.Expect(1);
    const double s = a.Decimal(0, "seconds");
    if (s < 0) throw Failure{fmt::format("seconds must be 0 or more, got '{}'", Shown(a[0].text))};
    return cmd::Seconds{s};
  }
  if (name == "await") {
    Args a(w, "await \"FILE\" [SECONDS]");
    a.Expect(1, 2);
    cmd::Await c{a.Text(0, "await file")};
    if (a.count() == 2) {
      c.seconds = a.Decimal(1, "seconds");
      // The upper limit is one day and is itself allowed; 0 is not.
      if (c.seconds <= 0 || c.seconds > 86400)
        throw Failure{fmt::format("await waits more than 0 and at most 86400 seconds, got '{}'",
                                  Shown(a[1].text))};
    }
    return c;
  }
  if (name == "store") {
    Args a(w, "store set-int KEY V | store set-string KEY \"V\" | store delete KEY");
    // A loose check that makes a[0] readable; each operation then asks for its exact count. `store
    // delete k v` passes here and fails at the delete branch.
    a.Expect(2, 3);
    const std::string& op = a[0].text;
    if (op == "set-int") {
      a.Expect(3);
      return cmd::StoreSetInt{a.Text(1, "store key"), a.Int(2, "value")};
    }
    if (op == "set-string") {
      a.Expect(3);
      // Read directly and not through Text, so that an empty string can be stored.
      return cmd::StoreSetString{a.Text(1, "store key"), a[2].text};
    }
    if (op == "delete") {
      a.Expect(2);
      return cmd::StoreDelete{a.Text(1, "store key")};
    }
    a.Bad(0, "set-int, set-string or delete");
  }
  if (name == "call") {
    Args a(w, "call \"OBJECT\" METHOD [ARG]");
    a.Expect(2, 3);
    cmd::Call c{a.Text(0, "object"), a.Text(1, "method"), {}};
    if (a.count() == 3) c.arg = CallArgument(a[2]);
    return c;
  }
  if (name == "click") {
    Args a(w, "click \"OBJECT\"");
    a.Expect(1);
    return cmd::Click{a.Text(0, "object")};
  }
  if (name == "pointer") {
    Args a(w, "pointer [ID] down|drag|up X Y | pointer [ID] down|drag|up \"OBJECT\"");
    // With no arguments this always throws, which protects the read of a[0] just below.
    if (a.count() == 0) a.Expect(2, 3);
    // A finger's id, when given, comes before the phase.
    const bool withId = !a[0].quoted && LooksInteger(a[0].text);
    // Index of the phase word. `pointer down 10 20` has it at 0 and may hold 2 to 3 arguments;
    // `pointer 1 down 10 20` has it at 1 and may hold 3 to 4.
    const std::size_t at = withId ? 1 : 0;
    a.Expect(at + 2, at + 3);
    int id = 0;
    if (withId) {
      id = a.Int(0, "pointer id");
      if (!gp::Input::IsPointerId(id))
        throw Failure{
            fmt::format("pointer id {} is outside 0 to {}", id, gp::Input::kMaxPointers - 1)};
    }
    auto phase = a[at].quoted ? std::nullopt : gp::PointerPhaseNamed(a[at].text);
    if (!phase) a.Bad(at, "down, drag or up");
    // The count alone decides the target: one word after the phase is an object, two are
    // coordinates. So `pointer down 10` means an object named 10.
    if (a.count() == at + 2) return cmd::Pointer{*phase, a.Text(at + 1, "object"), id};
    return cmd::Pointer{*phase, gp::Vec2{a.Float(at + 1, "x"), a.Float(at + 2, "y")}, id};
  }
  if (name == "key") {
    Args a(w, "key down|up NAME");
    a.Expect(2);
    if (a[0].text != "down" && a[0].text != "up") a.Bad(0, "down or up");
    // Lowercased before the lookup and stored that way, so the case used in the script does not
    // matter; the error still shows the word as written.
    std::string key = Lower(a[1].text);
    if (!gp::Input::IsKeyName(key))
      throw Failure{fmt::format("unknown key '{}'", Shown(a[1].text))};
    return cmd::Key{a[0].text == "down", std::move(key)};
  }
  if (name == "axis") {
    Args a(w, "axis NAME V");
    a.Expect(2);
    if (!gp::Input::IsAxisName(a[0].text))
      throw Failure{fmt::format("unknown axis '{}' (Horizontal or Vertical)", Shown(a[0].text))};
    return cmd::Axis{a[0].text, a.Float(1, "axis value")};
  }
  if (name == "network") {
    Args a(w, "network none|online");
    a.Expect(1);
    if (a[0].text == "none") return cmd::Network{gp::NetworkReachability::None};
    if (a[0].text == "online") return cmd::Network{gp::NetworkReachability::Online};
    a.Bad(0, "none or online");
  }
  if (name == "ads") {
    Args a(w, "ads fill|nofill|fail [FORMAT]");
    a.Expect(1, 2);
    auto answer = gp::ParseAdAnswer(a[0].text);
    // `none` is refused here whatever ParseAdAnswer makes of it.
    if (!answer || a[0].text == "none") a.Bad(0, "fill, nofill or fail");
    if (a.count() == 1) return cmd::Ads{*answer, std::nullopt};
    auto format = gp::ParseAdFormat(a[1].text);
    if (!format) a.Bad(1, "banner, mrec, interstitial, rewarded or appopen");
    return cmd::Ads{*answer, format};
  }
  if (name == "app") {
    Args a(w, "app pause|resume");
    a.Expect(1);
    if (a[0].text == "pause") return cmd::App{true};
    if (a[0].text == "resume") return cmd::App{false};
    a.Bad(0, "pause or resume");
  }
  if (name == "dump") {
    Args a(w, "dump [PATH]");
    a.Expect(0, 1);
    if (a.count() == 0) return cmd::Dump{};
    return cmd::Dump{a.Text(0, "dump path")};
  }
  if (name == "screenshot") {
    Args a(w, "screenshot \"FILE\"");
    a.Expect(1);
    return cmd::Screenshot{a.Text(0, "screenshot file")};
  }
  throw Failure{fmt::format("unknown command '{}'", Shown(name))};
}

// The inverse of Tokenize's unescaping: only the quote and the backslash get a backslash, the two
// escapes it accepts. a"b becomes "a\"b".
std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

// Gives the words or an error message. A blank or comment line gives an empty list, which is not
// an error. Columns in messages count bytes from 1.
std::variant<std::vector<Token>, std::string> Tokenize(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n) {
    const char c = line[i];
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    // Outside quotes a # ends the line even in mid-word: `frames 10#x` reads as `frames 10`.
    // Inside quotes it is ordinary text.
    if (c == '#') break;
    if (c == '"') {
      const std::size_t start = i;
      Token t{"", true};
      ++i;
      bool closed = false;
      while (i < n) {
        const char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          // A backslash as the last character leaves `closed` false, so it is reported as an
          // unterminated quote.
          if (i == n) break;
          const char e = line[i++];
          if (e != '"' && e != '\\')
            return fmt::format("unknown escape \\{} in a quoted string (only \\\" and \\\\)", e);
          t.text += e;
          continue;
        }
        t.text += q;
      }
      if (!closed) return fmt::format("unterminated quote starting at column {}", start + 1);
      // `i` is already past the closing quote, so as a number counted from 1 it names the quote
      // itself: for "a"b it is 3.
      if (i < n && !IsSpace(line[i]) && line[i] != '#')
        return fmt::format("unexpected text after the closing quote at column {}", i);
      out.push_back(std::move(t));
      continue;
    }
    Token t;
    while (i < n && !IsSpace(line[i]) && line[i] != '#') {
      if (line[i] == '"')
        return fmt::format("a quote inside a word at column {}; quote the whole word", i + 1);
      t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Where exceptions end and messages begin: Failure becomes the returned string, and other
// exceptions pass through.
std::variant<Command, std::string> ParseCommand(const std::vector<Token>& words) {
  if (words.empty()) return std::string("empty line");
  try {
    return Parse(words);
  } catch (const Failure& f) {
    return f.message;
  }
}

ParsedScript ParseScript(std::string_view text) {
  ParsedScript script;
  int lineNo = 0;
  std::size_t pos = 0;
  // With <=, empty text and text ending in a newline give one last empty line, which adds no
  // command. The loop still ends: the final line sets `end` to the size, and `pos` lands one
  // beyond it.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++lineNo;
    pos = end + 1;
    if (line.find('\0') != std::string_view::npos) {
      script.error = ScriptError{lineNo, "the line holds a NUL byte; is this a text file?"};
      return script;
    }
    auto tokens = Tokenize(line);
    if (auto* err = std::get_if<std::string>(&tokens)) {
      // Commands from earlier lines stay in `script.lines` beside the error, so a caller must look
      // at `error` before playing them.
      script.error = ScriptError{lineNo, *err};
      return script;
    }
    auto& words = std::get<std::vector<Token>>(tokens);
    if (words.empty()) continue;
    auto parsed = ParseCommand(words);
    if (auto* err = std::get_if<std::string>(&parsed)) {
      script.error = ScriptError{lineNo, *err};
      return script;
    }
    script.lines.push_back({lineNo, std::move(std::get<Command>(parsed))});
  }
  return script;
}

// Writes a command in script syntax. Free text such as names and paths is always quoted, even if
// the script had it bare, so spaces and # survive a second reading.
std::string Describe(const Command& command) {
  struct Visitor {
    std::string operator()(const cmd::Scene& c) const { return "scene " + Quote(c.name); }
    std::string operator()(const cmd::Frames& c) const { return fmt::format("frames {}", c.count); }
    std::string operator()(const cmd::Seconds& c) const {
      return fmt::format("seconds {}", c.seconds);
    }
    std::string operator()(const cmd::Await& c) const {
      return fmt::format("await {} {}", Quote(c.path), c.seconds);
    }
    std::string operator()(const cmd::StoreSetInt& c) const {
      return fmt::format("store set-int {} {}", Quote(c.key), c.value);
    }
    std::string operator()(const cmd::StoreSetString& c) const {
      return fmt::format("store set-string {} {}", Quote(c.key), Quote(c.value));
    }
    std::string operator()(const cmd::StoreDelete& c) const {
      return "store delete " + Quote(c.key);
    }
    std::string operator()(const cmd::Call& c) const {
      std::string out = fmt::format("call {} {}", Quote(c.object), Quote(c.method));
      // Quotes keep a string a string: without them "5" or "true" would read back as an int or a
      // bool.
      if (auto* s = std::get_if<std::string>(&c.arg))
        out += " " + Quote(*s);
      else if (!std::holds_alternative<std::monostate>(c.arg))
        out += " " + gp::ArgToString(c.arg);
      return out;
    }
    std::string operator()(const cmd::Click& c) const { return "click " + Quote(c.object); }
    std::string operator()(const cmd::Pointer& c) const {
      // Finger 0 is written without its id, as a script would say it.
      const std::string id = c.id == 0 ? std::string() : fmt::format("{} ", c.id);
      if (auto* p = std::get_if<gp::Vec2>(&c.target))
        return fmt::format("pointer {}{} {} {}", id, gp::PointerPhaseName(c.phase), p->x, p->y);
      return fmt::format("pointer {}{} {}", id, gp::PointerPhaseName(c.phase),
                         Quote(std::get<std::string>(c.target)));
    }
    std::string operator()(const cmd::Key& c) const {
      return fmt::format("key {} {}", c.down ? "down" : "up", c.name);
    }
    std::string operator()(const cmd::Axis& c) const {
      return fmt::format("axis {} {}", c.name, c.value);
    }
    std::string operator()(const cmd::Network& c) const {
      return fmt::format("network {}", gp::ToString(c.reachability));
    }
    std::string operator()(const cmd::Ads& c) const {
      if (!c.format) return fmt::format("ads {}", gp::ToString(c.answer));
      std::string format(gp::ToString(*c.format));
      // The cast to unsigned char is needed because tolower is undefined for negative values other
      // than EOF.
      for (char& ch : format) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // The one shortened name, put back to the word the `ads` usage error lists.
      if (format == "inter") format = "interstitial";
      return fmt::format("ads {} {}", gp::ToString(c.answer), format);
    }
    std::string operator()(const cmd::App& c) const {
      return c.paused ? "app pause" : "app resume";
    }
    std::string operator()(const cmd::Dump& c) const {
      return c.path ? "dump " + Quote(*c.path) : std::string("dump");
    }
    std::string operator()(const cmd::Screenshot& c) const { return "screenshot " + Quote(c.path); }
  };
  // std::visit needs an overload for every alternative, so a new command type must get one in
  // Visitor before this compiles.
  return std::visit(Visitor{}, command);
}

}  // namespace grapplore
