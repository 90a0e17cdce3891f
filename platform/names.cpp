/*
 * Finds which entry of the current directory a name stands for: an exact match wins, and without
 * one the directory is scanned for a match that differs in ASCII case alone. With no match, or a
 * directory that cannot be listed, the name comes back unchanged.
 */
#include "platform/names.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>

namespace platform {

namespace {

unsigned char ascii_lower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as an entry.
bool entry_exists(const std::string& name) {
    struct stat info {};
    return lstat(name.c_str(), &info) == 0;
}

}  // namespace

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(static_cast<unsigned char>(a[i])) !=
            ascii_lower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string resolve_name(const std::string& name) {
    if (entry_exists(name)) {
        return name;
    }
    DIR* dir = opendir(".");
    if (dir == nullptr) {
        return name;
    }
    std::string best;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        std::string candidate = entry->d_name;
        // readdir promises no order; keeping the smallest match makes the choice repeatable.
        if (equal_ignoring_case(candidate, name) && (!found || candidate < best)) {
            best = std::move(candidate);
            found = true;
        }
    }
    closedir(dir);
    return found ? best : name;
}

}  // namespace platform
