/*
 * Ties a folder's life to an object; if none can be made, the test fails and nothing is removed.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include "engine/Files.h"

namespace support {

TempDir::TempDir(const std::string& what) : path_(engine::files::MakeTempDirectory("qorb-" + what)) {
    EXPECT_FALSE(path_.empty()) << "no temporary folder could be made for " << what;
}

TempDir::~TempDir() {
    if (!path_.empty()) engine::files::RemoveAll(path_);
}

}  // namespace support
