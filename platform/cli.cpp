#include "platform/cli.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/interruption.hpp"
#include "platform/lists.hpp"

namespace platform {

namespace {

// The exit status when the arguments settle the run; nothing when the body
// is to run.
std::optional<int> handle_arguments(const std::vector<std::string>& args, const ProgramInfo& info,
                                    std::FILE* out) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        print_usage(out, info);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fprintf(out, "%s %s\n", info.name, info.version);
        return 0;
    }
    return std::nullopt;
}

}  // namespace

namespace {

constexpr std::size_t help_width = 79;
constexpr std::size_t longest_beside = 20;

// The letters of UTF-8 `text`: its bytes but those that continue a letter.
std::size_t letters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// `text`'s words in lines of at most 79 letters, each after `indent`
// spaces but the first, which goes on from `column`.
std::string wrapped(const std::string& text, std::size_t column, std::size_t indent) {
    std::string lines;
    bool first = true;
    for (const std::string& word : split(text, ' ')) {
        if (word.empty()) {
            continue;
        }
        if (!first && column + 1 + letters(word) > help_width) {
            lines += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            lines += ' ';
            ++column;
        }
        lines += word;
        column += letters(word);
        first = false;
    }
    return lines + "\n";
}

// "-q, --silenzioso" or "--livello NOME", as the help shows the option.
std::string shown(const Option& option) {
    const std::string name =
        option.short_name.empty() ? option.name : option.short_name + ", " + option.name;
    return option.value.empty() ? name : name + " " + option.value;
}

}  // namespace

std::string exit_status_paragraph(const ExitStatus& status) {
    const std::string stopped =
        "130 o 143 interrotto (Ctrl-C o SIGTERM)" + status.after_interruption;
    return wrapped("Stato di uscita: 0 " + status.done + "; 1 " + status.not_done +
                       "; 2 uso errato; " + stopped + "; 255 un errore ha fermato il lavoro.",
                   0, 0);
}

std::string help_text(const std::string& name, const Help& help) {
    std::vector<Option> options = help.options;
    options.push_back({"--help", "", "mostra questo aiuto", "-h"});
    // The helps start two spaces past the longest option of up to 20
    // letters; a longer one has its help on the next line.
    std::size_t column = 0;
    for (const Option& option : options) {
        const std::size_t width = letters(shown(option));
        column = width <= longest_beside ? std::max(column, width) : column;
    }
    column += 4;
    std::string text = "Uso: " + name + (help.synopsis.empty() ? "" : " " + help.synopsis) + "\n";
    if (!help.description.empty()) {
        text += "\n" + help.description;
    }
    text += "\n";
    for (const Option& option : options) {
        const std::string left = "  " + shown(option);
        text += letters(left) + 2 <= column ? left + std::string(column - letters(left), ' ')
                                            : left + "\n" + std::string(column, ' ');
        text += wrapped(option.help, column, column);
    }
    return text + "\n" + exit_status_paragraph(help.status);
}

std::vector<std::string> option_names(const Help& help) {
    std::vector<std::string> names;
    for (const Option& option : help.options) {
        names.push_back(option.name);
        if (!option.short_name.empty()) {
            names.push_back(option.short_name);
        }
    }
    names.push_back("--help");
    return names;
}

void print_usage(std::FILE* stream, const ProgramInfo& info) {
    Help help = *info.help;
    help.options.push_back({"--version", "", "mostra la versione", ""});
    std::fputs(help_text(info.name, help).c_str(), stream);
}

int bad_usage(const ProgramInfo& info, const std::string& reason, std::FILE* err) {
    return bad_usage(std::string(info.name), reason, err);
}

int bad_usage(const std::string& name, const std::string& reason, std::FILE* err) {
    std::fprintf(err, "%s: %s\nUsa %s --help\n", name.c_str(), reason.c_str(), name.c_str());
    return 2;
}

namespace {

// True when `a` becomes `b` by swapping two neighbouring letters.
bool one_swap_apart(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a == b) {
        return false;
    }
    std::size_t k = 0;
    while (a[k] == b[k]) {
        ++k;
    }
    return k + 1 < a.size() && a[k] == b[k + 1] && a[k + 1] == b[k] &&
           a.compare(k + 2, std::string::npos, b, k + 2) == 0;
}

// True when `a` becomes `b` by adding, dropping or changing one letter.
bool one_edit_apart(const std::string& a, const std::string& b) {
    const std::string_view shorter = a.size() <= b.size() ? a : b;
    const std::string_view longer = a.size() <= b.size() ? b : a;
    if (a == b || longer.size() - shorter.size() > 1) {
        return false;
    }
    std::size_t k = 0;
    while (k < shorter.size() && shorter[k] == longer[k]) {
        ++k;
    }
    // Past the first difference the rest must match: after the changed
    // letter, or after the letter the longer one adds.
    const std::size_t after = shorter.size() == longer.size() ? k + 1 : k;
    return shorter.substr(std::min(after, shorter.size())) == longer.substr(k + 1);
}

}  // namespace

std::string suggestion(const std::string& word, const std::vector<std::string>& known) {
    std::vector<std::string> near;
    for (const std::string& k : known) {
        // Between names of two or three letters one edit is no likeness.
        if (word.size() > 3 && (one_edit_apart(word, k) || one_swap_apart(word, k))) {
            near.push_back(k);
        }
    }
    return near.size() == 1 ? " (forse " + near.front() + "?)" : "";
}

namespace {

int run_body(const std::vector<std::string>& args, const ProgramInfo& info, const Body& body,
             const Streams& streams) {
    if (const std::optional<int> status = handle_arguments(args, info, streams.out)) {
        return *status;
    }
    try {
        return body(args, streams);
    } catch (const std::exception& error) {
        std::fflush(streams.out);
        std::fprintf(streams.err, "\nErrore interno: %s\n", error.what());
    } catch (...) {
        std::fflush(streams.out);
        std::fprintf(streams.err, "\nErrore interno.\n");
    }
    return -1;
}

}  // namespace

int run_main(int argc, char** argv, const ProgramInfo& info, const Body& body,
             const Streams& streams) {
    // Past a file size limit a write fails, and is reported as a full disk
    // is, instead of the signal ending the run with a row cut short.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = run_body(args, info, body, streams);
    // Output that could not be written (a full disk, /dev/full) is a
    // failure: said on standard error, never a status of 0.
    errno = 0;
    if (std::fflush(streams.out) != 0 || std::ferror(streams.out) != 0 ||
        whole_line_error(streams.out) != 0) {
        const int cause = errno != 0 ? errno : whole_line_error(streams.out);
        std::fprintf(streams.err, "%s: l'uscita standard non si scrive%s%s\n", info.name,
                     cause != 0 ? ": " : "", cause != 0 ? std::strerror(cause) : "");
        return status != 0 ? status : 1;
    }
    return status;
}

}  // namespace platform
