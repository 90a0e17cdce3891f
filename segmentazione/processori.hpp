// Loops that run on the wider vector units too, where the processor has
// them. Part of segmentazione, not of its interface.
#pragma once

// A copy of the function for each unit, picked when the program is loaded.
// ThreadSanitizer cannot run what picks it, so its builds have the plain
// one, and so do processors other than x86-64, which have no such copies.
#if defined(__SANITIZE_THREAD__) || !defined(__x86_64__)
#define VCV_PER_OGNI_PROCESSORE
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VCV_PER_OGNI_PROCESSORE
#endif
#endif

#ifndef VCV_PER_OGNI_PROCESSORE
#define VCV_PER_OGNI_PROCESSORE __attribute__((target_clones("avx2", "default")))
#endif
