#pragma once
// The stored keys as common/keys.h declares them, read from the header itself: a sweep over
// "every key" stays complete when a key is added, without a second list to forget.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace grapplore::test {

struct DeclaredKey {
  std::string name;  // the stored key
  bool isInt = true;
};

inline std::vector<DeclaredKey> ReadDeclaredKeys(const std::string& keysHeader) {
  std::ifstream in(keysHeader, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  std::vector<DeclaredKey> keys;
  const std::regex declared(R"re((IntKey|StringKey)\s+\w+\s*\{\s*"([^"]+)"\s*\})re");
  for (std::sregex_iterator it(source.begin(), source.end(), declared), end; it != end; ++it)
    keys.push_back({(*it)[2].str(), (*it)[1].str() == "IntKey"});
  // The wrestlers' price keys sit in a table: {index, {"Name"}, price}.
  const std::regex price(R"re(\{\s*\d+\s*,\s*\{\s*"([^"]+)"\s*\}\s*,\s*\d+\s*\})re");
  for (std::sregex_iterator it(source.begin(), source.end(), price), end; it != end; ++it)
    keys.push_back({(*it)[1].str(), true});
  return keys;
}

}  // namespace grapplore::test
