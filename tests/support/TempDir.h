#pragma once
// A folder of the test's own: new and empty under the system's temporary folder (its name made
// unique by the system, so two test processes at once never share one), removed with everything
// in it when the object goes.
#include <string>

namespace support {

class TempDir {
public:
    // "<system temp>/qorb-<what>-<random>".
    explicit TempDir(const std::string& what = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // A path inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace support
