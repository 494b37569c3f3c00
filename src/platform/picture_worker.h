// A worker that shares no memory with the game (the browser's Web Worker, where
// a page without cross-origin isolation has no threads): work goes to it as
// bytes with the files it reads, and its answer is polled for, never waited on.
// A backend with threads has none; its prefetch runs on worker_thread.h.
#pragma once
#include <cstddef>
#include <cstdint>

// Whether this system has such a worker.
bool picture_worker_available();
// Hands request (size bytes) and the files at paths to the worker, forgetting
// any work handed over before (its answer is dropped). False when refused.
bool post_picture_work(const uint8_t* request, size_t size, const char* const* paths, uint32_t path_count);
// True once the work posted last has its answer: answer_size bytes of it into
// answer and pixel_count words into pixels (copied only when has_pixels tells
// so). False while the worker is at it or when nothing was posted.
bool poll_picture_work(uint8_t* answer, size_t answer_size, uint32_t* pixels, size_t pixel_count,
                       bool* has_pixels);
// Forgets the work posted; its answer is dropped when it comes.
void cancel_picture_work();
