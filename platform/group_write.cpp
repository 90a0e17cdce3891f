#include "platform/group_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

// A tag no other writer of this process or of another one uses.
std::string unique_tag() {
    static std::atomic<unsigned long> counter{0};
    return "." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

// Writes a new file at `path`: one that nothing, not even a symbolic link,
// held before, so that the write can never land anywhere else.
bool write_whole(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return (std::fclose(file) == 0) && written;
}

std::string failure(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// One file of the group on its way to its name.
struct Slot {
    std::string target;     // its final path
    std::string temporary;  // where its new contents wait
    std::string aside;      // where the older file would be kept
    std::string kept;       // where it is kept; empty when there was none
    bool renamed = false;
};

void remove_if_set(const std::string& path) {
    if (!path.empty()) {
        std::remove(path.c_str());
    }
}

// Undoes the renames done so far and removes every temporary file.
void roll_back(std::vector<Slot>& slots) {
    for (Slot& slot : slots) {
        if (slot.renamed) {
            if (slot.kept.empty()) {
                std::remove(slot.target.c_str());
            } else if (std::rename(slot.kept.c_str(), slot.target.c_str()) == 0) {
                slot.kept.clear();
            }
        }
        remove_if_set(slot.temporary);
        remove_if_set(slot.kept);
    }
}

// Keeps the file that `slot.target` names aside; the reason when it is not
// a regular file or cannot be kept.
std::string keep_older(Slot& slot) {
    struct stat info {};
    if (lstat(slot.target.c_str(), &info) != 0) {
        return errno == ENOENT ? "" : failure("impossibile leggere", slot.target);
    }
    if (!S_ISREG(info.st_mode)) {
        return slot.target + " esiste e non e' un file regolare";
    }
    if (link(slot.target.c_str(), slot.aside.c_str()) != 0) {
        return failure("impossibile conservare", slot.target);
    }
    slot.kept = slot.aside;
    return "";
}

}  // namespace

Status write_group(const std::string& directory, const std::vector<NamedBytes>& files) {
    const std::string tag = unique_tag();
    std::vector<Slot> slots;
    for (const NamedBytes& file : files) {
        const std::string target = directory + "/" + file.name;
        const std::string hidden = directory + "/." + file.name + tag;
        slots.push_back(Slot{target, hidden + ".tmp", hidden + ".prima.tmp", "", false});
        if (!write_whole(slots.back().temporary, file.bytes)) {
            const std::string reason = failure("impossibile scrivere", target);
            roll_back(slots);
            return Status::failure(reason);
        }
    }
    for (Slot& slot : slots) {
        if (const std::string reason = keep_older(slot); !reason.empty()) {
            roll_back(slots);
            return Status::failure(reason);
        }
    }
    for (Slot& slot : slots) {
        if (std::rename(slot.temporary.c_str(), slot.target.c_str()) != 0) {
            const std::string reason = failure("impossibile rinominare", slot.target);
            roll_back(slots);
            return Status::failure(reason);
        }
        slot.renamed = true;
        slot.temporary.clear();
    }
    for (const Slot& slot : slots) {
        remove_if_set(slot.kept);
    }
    return done();
}

Status write_file(const std::string& path, std::string_view bytes) {
    const std::filesystem::path p(path);
    const std::string directory = p.has_parent_path() ? p.parent_path().string() : ".";
    return write_group(directory, {{p.filename().string(), bytes}});
}

}  // namespace platform
