// The directory search: the files of the current directory whose names end
// in a given extension, one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FoundFile {
    std::string name;    // the name as on disk
    std::uint64_t size;  // size in bytes
};

// Finds the regular files of the current directory (symbolic links
// followed) whose names do not begin with '.' and end in `extension` in any
// letter case. Each is reported once, in byte order of the names, so that a
// run over the same directory always takes the files in the same order.
class DirectorySearch {
  public:
    // Searches the directory; false when no file matches.
    bool first(const std::string& extension);
    // Moves to the next file; false when none is left.
    bool next();
    // The file the search stands on; nullptr when first() found none.
    const FoundFile* current() const;

  private:
    std::vector<FoundFile> found_;
    std::size_t position_ = 0;
};

}  // namespace platform
