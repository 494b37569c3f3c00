// The picture worker's side of the messages (linked before its module's code,
// --pre-js): each message holds a search's record and its files; the answer is
// the record with the outcome and, when a picture was drawn, the backdrop.
// Messages that come while the module is loading wait for it.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var waiting = [];
  var ready = false;
  var folder = '/pictures';

  // The module's .wasm carries the same build mark as this script's address.
  Module['locateFile'] = function (file, dir) { return dir + file + self.location.search; };

  function answer(message) {
    var names = [];
    try { Module['FS'].mkdir(folder); } catch (e) { /* made by an earlier search */ }
    var size = message.request.length;
    var at = Module['_malloc'](size);
    if (!at) {
      postMessage({ serial: message.serial, answer: message.request, pixels: null }, [message.request.buffer]);
      return;
    }
    HEAPU8.set(message.request, at);
    // Files below the first the search may try are never opened: their places stay empty.
    var first = Module['_picture_worker_first_file'](at);
    message.files.forEach(function (bytes, i) {
      var name = folder + '/' + (first + i);
      Module['FS'].writeFile(name, bytes);
      names.push(name);
    });
    var cells = Module['_picture_worker_cells'](at);
    var pixels = Module['_malloc'](cells * 4);
    var drawn = pixels ? Module['_picture_worker_search'](at, pixels) : 0;
    var out = HEAPU8.slice(at, at + size);
    var backdrop = drawn ? HEAPU32.slice(pixels >> 2, (pixels >> 2) + cells) : null;
    Module['_free'](at);
    Module['_free'](pixels);
    names.forEach(function (n) { Module['FS'].unlink(n); });
    var moved = [out.buffer];
    if (backdrop) moved.push(backdrop.buffer);
    postMessage({ serial: message.serial, answer: out, pixels: backdrop }, moved);
  }

  Module['onRuntimeInitialized'] = function () {
    ready = true;
    while (waiting.length) answer(waiting.shift());
  };
  self.onmessage = function (e) {
    if (ready) answer(e.data);
    else waiting.push(e.data);
  };
})();
