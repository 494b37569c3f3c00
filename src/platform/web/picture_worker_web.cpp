// The browser's worker apart: a Web Worker running a small module of its own
// (the stb decoder, the area average and the search, src/app/picture_worker_main.cpp
// with picture_worker_page.js), so that a photograph is decoded and scaled off
// the page's only thread. A Worker needs no cross-origin isolation, so this
// works on any static host. The files go to it as copies of the in-memory
// files' bytes (transferred, never shared); the backdrop comes back the same
// way and is copied into the game's memory when the game polls for it. Under
// node (the lab, the tests) there is no Worker, and none is offered.
#include "platform/picture_worker.h"
#include <emscripten.h>

// clang-format off
EM_JS(int, web_picture_worker_available, (), {
  return typeof Worker === 'function' && typeof document === 'object' ? 1 : 0;
});

// NOTE: a worker that fails to load or to run answers every search with the
// request as it was (nothing tried, no picture): the game then searches on the
// spot, as without a worker, since a post after that is refused.
EM_JS(int, web_post_picture_work, (const uint8_t* request, int size, const char* const* paths, int count), {
  var w = Module['wimboPictureWork'];
  if (!w) {
    var worker;
    try { worker = new Worker(locateFile('picture-worker.js')); } catch (e) { return 0; }
    w = Module['wimboPictureWork'] = { worker: worker, serial: 0, request: null, answer: null, broken: false };
    worker.onmessage = function (e) { if (e.data.serial === w.serial) w.answer = e.data; };
    worker.onerror = function (e) {
      if (e.preventDefault) e.preventDefault();
      w.broken = true;
      if (w.request) w.answer = { serial: w.serial, answer: w.request, pixels: null };
    };
  }
  if (w.broken) return 0;
  var files = [], moved = [];
  for (var i = 0; i < count; i++) {
    var path = UTF8ToString(HEAPU32[(paths >> 2) + i]), bytes;
    try { bytes = path ? FS.readFile(path) : new Uint8Array(0); } catch (e) { bytes = new Uint8Array(0); }
    files.push(bytes);
    moved.push(bytes.buffer);
  }
  w.serial++;
  w.answer = null;
  w.request = HEAPU8.slice(request, request + size);
  var sent = w.request.slice();
  moved.push(sent.buffer);
  w.worker.postMessage({ serial: w.serial, request: sent, files: files }, moved);
  return 1;
});

EM_JS(int, web_poll_picture_work, (uint8_t* answer, int size, uint32_t* pixels, int count, int* has_pixels), {
  var w = Module['wimboPictureWork'];
  if (!w || !w.answer) return 0;
  var a = w.answer;
  w.answer = null;
  w.request = null;
  HEAPU8.set(a.answer.subarray(0, size), answer);
  var whole = a.pixels && a.pixels.length === count;
  if (whole) HEAPU32.set(a.pixels, pixels >> 2);
  HEAP32[has_pixels >> 2] = whole ? 1 : 0;
  return 1;
});

EM_JS(void, web_cancel_picture_work, (), {
  var w = Module['wimboPictureWork'];
  if (!w) return;
  w.serial++;
  w.answer = null;
  w.request = null;
});
// clang-format on

bool picture_worker_available() { return web_picture_worker_available() != 0; }

bool post_picture_work(const uint8_t* request, size_t size, const char* const* paths, uint32_t path_count) {
    return web_post_picture_work(request, static_cast<int>(size), paths, static_cast<int>(path_count)) != 0;
}

bool poll_picture_work(uint8_t* answer, size_t answer_size, uint32_t* pixels, size_t pixel_count,
                       bool* has_pixels) {
    int whole = 0;
    const bool came =
        web_poll_picture_work(answer, static_cast<int>(answer_size), pixels, static_cast<int>(pixel_count), &whole) != 0;
    *has_pixels = came && whole != 0;
    return came;
}

void cancel_picture_work() { web_cancel_picture_work(); }
