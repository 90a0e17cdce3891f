#include "platform/input_file.hpp"

#include <cerrno>

#include "platform/names.hpp"

namespace platform {

InputFile open_input(const std::string& name) {
    // The exact name is tried first; only a name that does not exist is
    // looked for among the case variants of the directory.
    InputFile file(std::fopen(name.c_str(), "rb"));
    if (file || errno != ENOENT) {
        return file;
    }
    const std::string resolved = resolve_name(name);
    return InputFile(resolved == name ? nullptr : std::fopen(resolved.c_str(), "rb"));
}

}  // namespace platform
