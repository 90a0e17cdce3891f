// Work done in parallel and reported in order: item k is handed over as
// soon as it and every item before it are done, so the output is the same
// for any number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Runs `work(k)` for every k from 0 to `count` - 1 on up to `jobs` threads
// (the calling one among them) and hands each result to `report(k,
// result)`, one call at a time, in order of k. An exception that leaves
// `work(k)` is caught in its thread: `failed(k, reason)` gives the result
// reported in its place, so no exception ends the program from a thread.
template <class T>
void in_order(std::size_t count, unsigned jobs, const std::function<T(std::size_t)>& work,
              const std::function<T(std::size_t, const std::string&)>& failed,
              const std::function<void(std::size_t, T&&)>& report) {
    std::vector<std::optional<T>> finished(count);
    std::atomic<std::size_t> next{0};
    std::mutex guard;
    std::size_t reported = 0;
    const auto guarded = [&](std::size_t k) -> T {
        try {
            return work(k);
        } catch (const std::exception& error) {
            return failed(k, std::string("errore interno: ") + error.what());
        } catch (...) {
            return failed(k, "errore interno");
        }
    };
    const auto worker = [&] {
        for (std::size_t k = next++; k < count; k = next++) {
            T result = guarded(k);
            const std::lock_guard<std::mutex> lock(guard);
            finished[k] = std::move(result);
            for (; reported < count && finished[reported]; ++reported) {
                report(reported, std::move(*finished[reported]));
                finished[reported].reset();
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned k = 1; k < std::min<std::size_t>(std::max(jobs, 1u), count); ++k) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace platform
