// The page's side of the web backend (web_page.h): the canvas, the page's texts,
// fullscreen and Web Audio. Linked into the game's script with --js-library.
mergeInto(LibraryManager.library, {
  // The page's state that outlives one call: the canvas's picture and the sound.
  $WimboPage: {
    image: null,        // ImageData over the frame's bytes in the game's memory
    context: null,      // the canvas's 2D context
    audio: null,        // the AudioContext, made on the first key or click
    buffers: new Map(), // AudioBuffers by the address of their WAV image
    source: null,       // what sounds now
    resting: 0,         // the timer that suspends the sound output after a silence
    asleep: false,      // suspended by that timer, not by the browser
    wanted: null,       // {wav, bytes, loop, started, length}: what the game asked for last
    placed: null,       // {x, y, width, height}: the canvas's place in CSS pixels, while shown
    ratioQuery: null,   // the media query that tells when the device pixel ratio changes
    canvas: function () { return document.getElementById('game'); },
    // One canvas pixel a CSS pixel, its edges on whole device pixels: at a whole
    // ratio k each is a crisp block of k x k (image-rendering: pixelated), at
    // another the nearest device pixels' blocks.
    snapCanvas: function () {
      var p = WimboPage.placed, style = WimboPage.canvas().style, ratio = window.devicePixelRatio || 1;
      var snap = function (css) { return Math.round(css * ratio) / ratio + 'px'; };
      style.left = snap(p.x);
      style.top = snap(p.y);
      style.width = snap(p.width);
      style.height = snap(p.height);
    },
    // NOTE: a change of the device pixel ratio alone (a zoom that leaves the
    // viewport's CSS size, a window moved to a screen of another scale) fires no
    // resize: a media query of the ratio now tells it, and is asked anew for the
    // next ratio. The game's placement is in CSS pixels and stays; only the
    // snapping to device pixels is done again.
    watchRatio: function () {
      var ratio = window.devicePixelRatio || 1, q = WimboPage.ratioQuery;
      if (q && q.ratio === ratio) return;
      if (q) q.query.removeEventListener('change', WimboPage.ratioChanged);
      q = WimboPage.ratioQuery = { ratio: ratio, query: matchMedia('(resolution: ' + ratio + 'dppx)') };
      q.query.addEventListener('change', WimboPage.ratioChanged);
    },
    ratioChanged: function () {
      if (!WimboPage.placed) return;
      WimboPage.snapCanvas();
      WimboPage.watchRatio();
    },
    // The samples of a WAV image as an AudioBuffer (PCM of 8 or 16 bits), or null.
    decode: function (wav, bytes) {
      var view = new DataView(HEAPU8.buffer, wav, bytes);
      var text = function (at) { return String.fromCharCode(view.getUint8(at), view.getUint8(at + 1), view.getUint8(at + 2), view.getUint8(at + 3)); };
      if (bytes < 12 || text(0) !== 'RIFF' || text(8) !== 'WAVE') return null;
      var channels = 0, rate = 0, bits = 0, data = -1, length = 0;
      for (var at = 12; at + 8 <= bytes;) {
        var size = view.getUint32(at + 4, true);
        if (text(at) === 'fmt ' && size >= 16 && at + 24 <= bytes) {
          channels = view.getUint16(at + 10, true);
          rate = view.getUint32(at + 12, true);
          bits = view.getUint16(at + 22, true);
        } else if (text(at) === 'data') {
          data = at + 8;
          length = Math.min(size, bytes - data);
          break;
        }
        at += 8 + size + (size & 1);
      }
      if (data < 0 || channels < 1 || (bits !== 8 && bits !== 16) || rate < 3000) return null;
      var step = channels * bits / 8, frames = Math.floor(length / step);
      if (frames < 1) return null;
      var buffer = WimboPage.audio.createBuffer(channels, frames, rate);
      for (var c = 0; c < channels; c++) {
        var samples = buffer.getChannelData(c);
        for (var i = 0; i < frames; i++) {
          var p = data + i * step + c * bits / 8;
          samples[i] = bits === 16 ? view.getInt16(p, true) / 32768 : (view.getUint8(p) - 128) / 128;
        }
      }
      return buffer;
    },
    // The length in milliseconds of a WAV image's samples, read from its header.
    duration: function (wav, bytes) {
      var view = new DataView(HEAPU8.buffer, wav, bytes);
      var rate = bytes >= 44 ? view.getUint32(24, true) : 0, blockAlign = bytes >= 44 ? view.getUint16(32, true) : 0;
      return rate > 0 && blockAlign > 0 ? (bytes - 44) / blockAlign / rate * 1000 : 0;
    },
    silence: function () {
      if (WimboPage.source) {
        WimboPage.source.onended = null;
        WimboPage.source.stop();
        WimboPage.source.disconnect();
        WimboPage.source = null;
      }
    },
    // NOTE: a running AudioContext keeps the browser's audio threads mixing
    // silence, a few percent of a core while the game stands paused. It is
    // suspended once nothing has sounded for a while (not at once: the next
    // effect often follows within a second, and a resume takes some time to be heard).
    rest: function () {
      clearTimeout(WimboPage.resting);
      WimboPage.resting = setTimeout(function () {
        var audio = WimboPage.audio;
        if (WimboPage.source || !audio || audio.state !== 'running') return;
        WimboPage.asleep = true;
        audio.suspend();
      }, 2000);
    },
    wake: function () {
      clearTimeout(WimboPage.resting);
      WimboPage.asleep = false;
      if (WimboPage.audio && WimboPage.audio.state === 'suspended') WimboPage.audio.resume();
    },
    // What the game wants heard, if the browser allows sound by now.
    sound: function () {
      var w = WimboPage.wanted, audio = WimboPage.audio;
      WimboPage.silence();
      if (!w || !audio || audio.state === 'closed') return;
      var buffer = WimboPage.buffers.get(w.wav);
      if (!buffer) {
        buffer = WimboPage.decode(w.wav, w.bytes);
        if (!buffer) {
          WimboPage.rest();  // nothing sounds after all
          return;
        }
        WimboPage.buffers.set(w.wav, buffer);
      }
      WimboPage.wake();
      var source = audio.createBufferSource();
      source.buffer = buffer;
      source.loop = w.loop;
      source.connect(audio.destination);
      source.onended = function () {
        if (WimboPage.source !== source) return;
        source.disconnect();
        WimboPage.source = null;
        WimboPage.rest();
      };
      source.start();
      WimboPage.source = source;
    }
  },

  web_viewport_css_width: function () { return document.documentElement.clientWidth || window.innerWidth; },
  web_viewport_css_height: function () { return document.documentElement.clientHeight || window.innerHeight; },
  web_free_area: function (area) {
    // The page's controls for touch sit across the bottom or down the right side
    // of the viewport (page.css); the game's window goes into the rest.
    var bar = document.getElementById('controls'), at = area >> 2;
    var left = 0, top = 0, width = 0, height = 0;
    if (bar && document.body.classList.contains('touch') && !document.fullscreenElement) {
      var r = bar.getBoundingClientRect(), vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
      if (r.width > 0 && r.height > 0) {
        width = vw;
        height = vh;
        if (r.left > 0) width = Math.floor(r.left);
        else if (r.top > 0) height = Math.floor(r.top);
      }
    }
    HEAP32[at] = left;
    HEAP32[at + 1] = top;
    HEAP32[at + 2] = width;
    HEAP32[at + 3] = height;
  },
  web_is_fullscreen: function () { return document.fullscreenElement ? 1 : 0; },
  web_any_fullscreen: function () {
    return document.fullscreenElement || (window.matchMedia && matchMedia('(display-mode: fullscreen)').matches) ? 1 : 0;
  },
  web_request_fullscreen: function (on) {
    var done = function () {};
    if (on && !document.fullscreenElement && document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(done);
    } else if (!on && document.fullscreenElement && document.exitFullscreen) {
      document.exitFullscreen().catch(done);
    }
  },
  web_page_focused: function () { return document.hasFocus() ? 1 : 0; },
  web_page_hidden: function () { return document.hidden ? 1 : 0; },

  web_place_canvas__deps: ['$WimboPage'],
  web_place_canvas: function (x, y, width, height) {
    var canvas = WimboPage.canvas();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      WimboPage.image = null;
    }
    WimboPage.placed = { x: x, y: y, width: width, height: height };
    WimboPage.snapCanvas();
    WimboPage.watchRatio();
    canvas.hidden = false;
    document.body.classList.add('playing');
  },
  web_hide_canvas__deps: ['$WimboPage'],
  web_hide_canvas: function () {
    WimboPage.canvas().hidden = true;
    WimboPage.placed = null;
    if (WimboPage.ratioQuery) WimboPage.ratioQuery.query.removeEventListener('change', WimboPage.ratioChanged);
    WimboPage.ratioQuery = null;
    WimboPage.image = null;
    WimboPage.context = null;
    document.body.classList.remove('playing');
  },
  web_present__deps: ['$WimboPage'],
  web_present: function (rgba, width, height, rects, count) {
    var page = WimboPage, image = page.image;
    // The picture is a view of the game's memory: made again when the memory grew
    // (the old view is then detached) or the canvas changed size.
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== HEAPU8.buffer ||
        image.data.byteOffset !== rgba) {
      image = page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    }
    if (!page.context) page.context = page.canvas().getContext('2d', { alpha: false });
    for (var i = 0; i < count; i++) {
      var at = (rects >> 2) + i * 4;
      var left = Math.max(0, HEAP32[at]), top = Math.max(0, HEAP32[at + 1]);
      var right = Math.min(width, HEAP32[at + 2]), bottom = Math.min(height, HEAP32[at + 3]);
      if (left < right && top < bottom) page.context.putImageData(image, 0, 0, left, top, right - left, bottom - top);
    }
  },
  web_show_ended: function (again) {
    if (!again) document.getElementById('ended').hidden = false;
    if (Module['gameEnded']) Module['gameEnded'](again !== 0);
  },
  web_show_error: function (caption, text) {
    var c = UTF8ToString(caption), t = UTF8ToString(text);
    document.getElementById('error-caption').textContent = c;
    document.getElementById('error-text').textContent = t;
    document.getElementById('error').hidden = false;
    // NOTE: the console has the same line already: the game writes it to
    // standard error (the console's errors) before it shows the box.
  },

  web_gamepads_available: function () {
    return typeof navigator !== 'undefined' && typeof navigator.getGamepads === 'function' ? 1 : 0;
  },
  web_audio_available: function () { return typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext) ? 1 : 0; },
  // NOTE: Chromium starts its audio service on the first use of a sound device,
  // and an AudioContext's constructor waits for that service's answer on the
  // page's main thread: 35 ms here on the browser's first context (2 ms on
  // later ones), over 50 ms under load, all inside the key that starts the first
  // match. Asking for the list of devices brings the service up at once without
  // waiting for it, and without a permission prompt or any sound.
  web_audio_prepare: function () {
    if (typeof navigator === 'undefined' || !navigator.mediaDevices || !navigator.mediaDevices.enumerateDevices) return;
    navigator.mediaDevices.enumerateDevices().catch(function () {});
  },
  web_audio_gesture__deps: ['$WimboPage'],
  web_audio_gesture: function () {
    var page = WimboPage;
    if (!page.audio || page.audio.state === 'closed') {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      // NOTE: 'playback' asks for the browser's longer output buffers: its audio
      // threads wake a few times less often while a sound plays (about a third
      // less audio time in the page bench). The sounds are effects and a loop
      // that the game starts and stops itself; none waits on being heard at once.
      page.audio = new Context({ latencyHint: 'playback' });
      page.buffers = new Map();
      page.asleep = false;
      // A loop asked for before the browser allowed sound sounds from now.
      if (page.wanted && page.wanted.loop) page.sound();
      if (!page.source) page.rest();
    }
    // A context the browser held back until a gesture goes on now; one put to
    // rest waits for the next sound.
    if (page.audio.state === 'suspended' && !page.asleep) page.audio.resume();
  },
  web_audio_play__deps: ['$WimboPage'],
  web_audio_play: function (wav, bytes, loop) {
    var page = WimboPage;
    page.wanted = { wav: wav, bytes: bytes, loop: loop !== 0, started: performance.now(), length: page.duration(wav, bytes) };
    page.sound();
    return 1;
  },
  web_audio_stop__deps: ['$WimboPage'],
  web_audio_stop: function () {
    WimboPage.wanted = null;
    WimboPage.silence();
    WimboPage.rest();
  },
  web_audio_playing__deps: ['$WimboPage'],
  web_audio_playing: function () {
    var w = WimboPage.wanted;
    return w && (w.loop || performance.now() - w.started < w.length) ? 1 : 0;
  },
  web_audio_close__deps: ['$WimboPage'],
  web_audio_close: function () {
    WimboPage.wanted = null;
    WimboPage.silence();
    // A game started again makes its sounds anew, perhaps at the same addresses.
    WimboPage.buffers = new Map();
    clearTimeout(WimboPage.resting);
    if (WimboPage.audio && WimboPage.audio.state === 'running') WimboPage.audio.suspend();
  }
});
