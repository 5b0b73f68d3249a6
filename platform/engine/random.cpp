/*
 * Produces a repeatable number sequence from a seed. The range and float helpers all draw through
 * Next, so adding or removing a draw shifts every later result.
 */
#include "platform/engine/random.h"

namespace gp {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  // The generator would be stuck at zero if all four words were zero; SplitMix prevents that even
  // for seed 0.
  for (auto& s : s_) s = SplitMix(x);
}

// xoshiro256**
std::uint64_t RandomGenerator::Next() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

int RandomGenerator::RangeInclusive(int a, int b) {
  // Returns without drawing, so the sequence does not advance.
  if (b <= a) return a;
  // Widened first because b - a can overflow int; the full int range gives a span of 2^32.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // For a span of 10, the top six 64-bit values are redrawn.
  std::uint64_t r;
  do r = Next();
  while (r >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

int RandomGenerator::RangeExclusive(int a, int b) {
  if (b <= a) return a;
  return RangeInclusive(a, b - 1);
}

float RandomGenerator::Value01() {
  // 24 random bits over 2^24 - 1, so both ends are reachable.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::Range(float a, float b) {
  return a + (b - a) * Value01();
}

}  // namespace gp
