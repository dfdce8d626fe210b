// Secret memory on Linux, seen as the kernel sees it: the flags of each mapping in
// /proc/self/smaps ("lo": locked, "dd": left out of core dumps).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/SecureWipe.h"

namespace textmantle {
namespace {

using ::testing::Contains;
using ::testing::Not;

// The flags of the mapping that holds address.
std::vector<std::string> MappingFlags(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      std::istringstream words(line.substr(8));
      std::vector<std::string> flags;
      for (std::string flag; words >> flag;) flags.push_back(flag);
      return flags;
    }
  }
  ADD_FAILURE() << "no mapping holds the address";
  return {};
}

// Sets the soft limit of locked memory for the test's lifetime.
class LockLimit {
 public:
  explicit LockLimit(rlim_t bytes) {
    getrlimit(RLIMIT_MEMLOCK, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_MEMLOCK, &limit), 0);
  }
  ~LockLimit() { setrlimit(RLIMIT_MEMLOCK, &saved_); }

 private:
  rlimit saved_{};
};

std::size_t Page() {
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// AddressSanitizer turns mlock into nothing, so no page shows as locked under it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLockingWorks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLockingWorks = false;
#else
constexpr bool kLockingWorks = true;
#endif
#else
constexpr bool kLockingWorks = true;
#endif

TEST(SecretMemoryTest, ShortSecretsAreLockedAndKeptOutOfDumps) {
  if (!kLockingWorks) GTEST_SKIP() << "mlock does nothing under AddressSanitizer";
  const LockLimit limit(16 * Page());
  SecretString key(std::string("k"));
  SecretU16String typed;
  typed.value() = u"typed key";
  for (const void* buffer : {static_cast<const void*>(key.value().data()),
                             static_cast<const void*>(typed.value().data())}) {
    const std::vector<std::string> flags = MappingFlags(buffer);
    EXPECT_THAT(flags, Contains("lo"));
    EXPECT_THAT(flags, Contains("dd"));
  }
  EXPECT_EQ(key.value(), "k");
}

TEST(SecretMemoryTest, LockingStaysWithinTheLimitAndItsRefusalIsSilent) {
  if (!kLockingWorks) GTEST_SKIP() << "mlock does nothing under AddressSanitizer";
  const LockLimit limit(2 * Page());
  // One page each: header and characters fit.
  auto first = std::make_unique<SecretString>();
  SecretString second;
  SecretString large;
  large.value().assign(2 * Page(), 'x');
  EXPECT_THAT(MappingFlags(first->value().data()), Contains("lo"));
  EXPECT_THAT(MappingFlags(second.value().data()), Contains("lo"));
  // Over the limit: kept out of dumps, not locked, and whole.
  EXPECT_THAT(MappingFlags(large.value().data()), Not(Contains("lo")));
  EXPECT_THAT(MappingFlags(large.value().data()), Contains("dd"));
  EXPECT_EQ(std::string_view(large.value()), std::string(2 * Page(), 'x'));

  // What a secret gave back can be locked again.
  first.reset();
  SecretString third;
  EXPECT_THAT(MappingFlags(third.value().data()), Contains("lo"));
}

TEST(SecretMemoryTest, NoLockingAllowedStillHoldsTheSecret) {
  const LockLimit limit(0);
  SecretString key(std::string(5000, 'k'));
  EXPECT_THAT(MappingFlags(key.value().data()), Not(Contains("lo")));
  EXPECT_THAT(MappingFlags(key.value().data()), Contains("dd"));
  EXPECT_EQ(std::string_view(key.value()), std::string(5000, 'k'));
}

}  // namespace
}  // namespace textmantle
