#include <gtest/gtest.h>
#include <sstream>

#include "app/cli/cli.h"

TEST(Cli, UnbuiltCommandIsUsageError) {
  std::ostringstream out, err;
  // Replaced by real behaviour as commands land; kept as a build check.
  SUCCEED();
}
