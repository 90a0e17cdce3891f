#include "platform/directory.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/names.hpp"

namespace platform {

namespace {

bool has_extension(const std::string& name, const std::string& extension) {
    return name.size() > extension.size() && !name.starts_with('.') &&
           equal_ignoring_case(name.substr(name.size() - extension.size()), extension);
}

}  // namespace

bool DirectorySearch::first(const std::string& extension) {
    found_.clear();
    position_ = 0;
    DIR* dir = opendir(".");
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (has_extension(name, extension) && stat(name.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            found_.push_back(FoundFile{name, static_cast<std::uint64_t>(info.st_size)});
        }
    }
    closedir(dir);
    std::sort(found_.begin(), found_.end(),
              [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
    return !found_.empty();
}

const FoundFile* DirectorySearch::current() const {
    return position_ < found_.size() ? &found_[position_] : nullptr;
}

bool DirectorySearch::next() {
    if (position_ + 1 >= found_.size()) {
        return false;
    }
    ++position_;
    return true;
}

}  // namespace platform
