#include "platform/input_file.hpp"

#include "platform/names.hpp"

namespace platform {

InputFile open_input(const std::string& name) {
    return InputFile(std::fopen(resolve_name(name).c_str(), "rb"));
}

}  // namespace platform
