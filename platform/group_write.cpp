#include "platform/group_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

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
    bool taken_away = false;  // the older file's name is empty until the new one takes it
};

void remove_if_set(const std::string& path) {
    if (!path.empty()) {
        std::remove(path.c_str());
    }
}

// Undoes the renames done so far and removes every temporary file.
void roll_back(std::vector<Slot>& slots) {
    for (Slot& slot : slots) {
        if (slot.renamed || slot.taken_away) {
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

// Keeps the file that `slot.target` names aside, or says why not: it is not
// a regular file or cannot be kept.
Status keep_older(Slot& slot) {
    struct stat info {};
    if (lstat(slot.target.c_str(), &info) != 0) {
        return errno == ENOENT ? done()
                               : Status::failure(failure("impossibile leggere", slot.target));
    }
    if (!S_ISREG(info.st_mode)) {
        return Status::failure(slot.target + " esiste e non e' un file regolare");
    }
    if (link(slot.target.c_str(), slot.aside.c_str()) != 0) {
        return Status::failure(failure("impossibile conservare", slot.target));
    }
    slot.kept = slot.aside;
    return done();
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
        if (const Status kept = keep_older(slot); !kept) {
            roll_back(slots);
            return kept;
        }
    }
    // The first file says the group is whole: it is taken away before any
    // other is replaced, and takes its new contents last.
    Slot& first = slots.front();
    if (!first.kept.empty()) {
        if (std::remove(first.target.c_str()) != 0) {
            const std::string reason = failure("impossibile rinominare", first.target);
            roll_back(slots);
            return Status::failure(reason);
        }
        first.taken_away = true;
    }
    for (std::size_t k = 1; k <= slots.size(); ++k) {
        Slot& slot = slots[k % slots.size()];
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

namespace {

bool digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The last dot-separated field of `text`, taken off it.
std::string_view take_last_field(std::string_view& text) {
    const std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const std::string_view field = text.substr(dot + 1);
    text = text.substr(0, dot);
    return field;
}

}  // namespace

std::string temporary_name(const std::string& name) {
    return "." + name + unique_tag() + ".tmp";
}

std::optional<std::string> temporary_target(const std::string& name) {
    std::string_view rest(name);
    if (!rest.starts_with('.') || !rest.ends_with(".tmp")) {
        return std::nullopt;
    }
    rest.remove_suffix(4);
    if (rest.ends_with(".prima")) {
        rest.remove_suffix(6);
    }
    const std::string_view counter = take_last_field(rest);
    const std::string_view pid = take_last_field(rest);
    if (!digits(counter) || !digits(pid) || pid.size() > 9 || rest.size() < 2) {
        return std::nullopt;
    }
    const pid_t process = static_cast<pid_t>(std::stol(std::string(pid)));
    if (process == getpid() || kill(process, 0) == 0 || errno != ESRCH) {
        return std::nullopt;
    }
    return std::string(rest.substr(1));
}

bool stale_temporary(const std::string& name) {
    return temporary_target(name).has_value();
}

std::size_t remove_stale_temporaries(const Directory& directory,
                                     const std::function<bool(const std::string&)>& own) {
    std::size_t removed = 0;
    for (const Entry& entry : directory.entries()) {
        const std::optional<std::string> target =
            entry.kind == EntryKind::regular ? temporary_target(entry.name) : std::nullopt;
        if (target && own(*target) && std::remove(directory.path_of(entry.name).c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

void clear_stale_temporaries(const Directory& directory,
                             const std::function<bool(const std::string&)>& own,
                             const std::string& program, std::FILE* stream) {
    if (const std::size_t removed = remove_stale_temporaries(directory, own); removed > 0) {
        std::fprintf(stream,
                     "%s: rimossi %zu file provvisori lasciati da un'esecuzione interrotta\n",
                     program.c_str(), removed);
    }
}

Status write_file(const std::string& path, std::string_view bytes) {
    const std::filesystem::path p(path);
    const std::string directory = p.has_parent_path() ? p.parent_path().string() : ".";
    return write_group(directory, {{p.filename().string(), bytes}});
}

}  // namespace platform
