/*
 * Reads a folder once into a list sorted by name, plus an index from lower-cased names to
 * positions in that list. Lookups then work on this snapshot, not on the disk, so later changes to
 * the folder do not show. An exact name is found by binary search, and the index serves when only
 * the case differs. The entry pointers handed out point into the Directory's own list, so they
 * must not outlive it. The functions on plain paths ask the file system afresh at each call.
 */
#include "platform/directory.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/ascii.hpp"

namespace platform {

namespace {

Entry entry_of(const std::string& path, std::string name) {
    Entry entry{std::move(name), EntryKind::other, 0};
    struct stat info {};
    // stat follows links, so a link to a regular file counts as regular, with its target's size.
    // Only when that fails does lstat tell a link that leads nowhere from a name that cannot be
    // examined at all.
    if (stat(path.c_str(), &info) != 0) {
        struct stat link {};
        entry.kind = lstat(path.c_str(), &link) == 0 ? EntryKind::dangling : EntryKind::other;
    } else if (S_ISREG(info.st_mode)) {
        entry.kind = EntryKind::regular;
        entry.size = static_cast<std::uint64_t>(info.st_size);
    } else if (S_ISDIR(info.st_mode)) {
        entry.kind = EntryKind::directory;
    }
    return entry;
}

bool has_extension(const std::string& name, const std::string& extension) {
    // The name must be longer than the extension, which also keeps the subtraction below from
    // wrapping around.
    return name.size() > extension.size() && !name.starts_with('.') &&
           equal_ignoring_case(std::string_view(name).substr(name.size() - extension.size()),
                               extension);
}

}  // namespace

Result<Directory> Directory::read(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        return Result<Directory>::failure("impossibile leggere la cartella " + path + ": " +
                                          std::strerror(errno));
    }
    Directory directory;
    directory.path_ = path;
    while (const dirent* found = readdir(dir)) {
        std::string name = found->d_name;
        if (name != "." && name != "..") {
            // The path is built first, since the next line moves the name away.
            const std::string entry_path = directory.path_of(name);
            directory.entries_.push_back(entry_of(entry_path, std::move(name)));
        }
    }
    closedir(dir);
    // readdir promises no order, and the binary search in find needs this one.
    std::sort(directory.entries_.begin(), directory.entries_.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // Filled only after the sort, because it stores positions. They go in ascending, so names that
    // differ only in case keep their byte order: APA.KEY before apa.key.
    for (std::size_t k = 0; k < directory.entries_.size(); ++k) {
        directory.by_folded_name_[to_lower_ascii(directory.entries_[k].name)].push_back(k);
    }
    return directory;
}

std::string Directory::path_of(const std::string& name) const {
    return path_ == "." ? name : path_ + "/" + name;
}

const Entry* Directory::find(const std::string& name) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), name,
                         [](const Entry& e, const std::string& n) { return e.name < n; });
    // lower_bound may stop at the next greater name, so equality is still checked.
    return found != entries_.end() && found->name == name ? &*found : nullptr;
}

std::vector<const Entry*> Directory::variants(const std::string& name) const {
    std::vector<const Entry*> found;
    const auto indices = by_folded_name_.find(to_lower_ascii(name));
    if (indices != by_folded_name_.end()) {
        for (std::size_t k : indices->second) {
            found.push_back(&entries_[k]);
        }
    }
    return found;
}

const Entry* Directory::resolve_entry(const std::string& name) const {
    if (const Entry* exact = find(name)) {
        return exact;
    }
    const std::vector<const Entry*> found = variants(name);
    // With no exact match the first variant in byte order wins, so the choice does not depend on
    // how the disk lists the names.
    return found.empty() ? nullptr : found.front();
}

std::string Directory::resolve(const std::string& name) const {
    const Entry* entry = resolve_entry(name);
    // An unmatched name comes back as given, so the result alone does not tell whether the entry
    // exists.
    return entry != nullptr ? entry->name : name;
}

std::vector<const Entry*> Directory::files_with_extension(const std::string& extension) const {
    std::vector<const Entry*> found;
    for (const Entry& entry : entries_) {
        if (entry.kind == EntryKind::regular && has_extension(entry.name, extension)) {
            found.push_back(&entry);
        }
    }
    return found;
}

std::string extension_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // Only the last dot counts: "a.b.c" gives "c", and stem_of gives "a.b". A leading dot starts a
    // hidden name, not an extension, so ".abc" has none and is all stem.
    return dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
}

std::string stem_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool exists_as_other(const std::string& path) {
    struct stat info {};
    // A link to a folder counts as a folder here, and a link that leads nowhere as absent.
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

Status make_directory(const std::string& path) {
    if (exists_as_other(path)) {
        return Status::failure(path + " esiste e non e' una cartella");
    }
    std::error_code error;
    // Creates missing parents too; a folder that is already there is no error.
    std::filesystem::create_directories(path, error);
    if (error) {
        return Status::failure("impossibile creare la cartella " + path + ": " + error.message());
    }
    return done();
}

bool DirectorySearch::first(const Directory& directory, const std::string& extension) {
    found_.clear();
    position_ = 0;
    for (const Entry* entry : directory.files_with_extension(extension)) {
        found_.push_back(FoundFile{entry->name, entry->size});
    }
    return !found_.empty();
}

const FoundFile* DirectorySearch::current() const {
    return position_ < found_.size() ? &found_[position_] : nullptr;
}

bool DirectorySearch::next() {
    // On the last file the position stays, so current still gives that file after a false. Adding
    // one, rather than taking one from the size, keeps an empty list from wrapping.
    if (position_ + 1 >= found_.size()) {
        return false;
    }
    ++position_;
    return true;
}

Status may_hold_a_table(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, so even a link to a regular file is refused. A path that
    // does not exist yet passes.
    if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return done();
    }
    return Status::failure(path + " non e' un file regolare (" +
                           (S_ISLNK(info.st_mode)    ? std::string("un collegamento simbolico")
                            : S_ISFIFO(info.st_mode) ? std::string("una FIFO")
                            : S_ISDIR(info.st_mode)  ? std::string("una cartella")
                                                     : std::string("un dispositivo o altro")) +
                           "): la tabella non vi si scrive; toglilo o rinominalo");
}

}  // namespace platform
