#include "platform/interruption.hpp"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<int> arrived{0};  // the signal's number
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set from a signal handler");

void note_interruption(int signal_number) {
    arrived.store(signal_number);
}

}  // namespace

void watch_interruptions() {
    struct sigaction action {};
    action.sa_handler = note_interruption;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second signal is not caught
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
}

bool interrupted() {
    return arrived.load() != 0;
}

int interrupted_status() {
    return interrupted() ? 128 + arrived.load() : 0;
}

}  // namespace platform
