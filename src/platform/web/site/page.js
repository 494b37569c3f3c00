// The page around the game: starts it with the address's words as its command
// line, puts the stage pictures into its /images folder (bundled ones from the
// site, or the player's own dropped for this visit), starts it again after it
// ended, and keeps the site for offline play.
(function () {
  'use strict';
  var picturesFolder = '/images';
  var game = null;          // the game's module once loaded
  var state = 'loading';    // loading, running, ended, error, failed
  var restartWanted = false; // the game is ended to start again at once (new pictures)
  var afterRestart = null;   // what to do once it started again
  var lastError = '';        // the last line the game wrote to standard error

  // One part of the query as written, unescaped (a broken escape stays as
  // written: the game refuses it).
  function unescapeQuery(part) {
    var text = part.replace(/\+/g, ' ');
    try { return decodeURIComponent(text); } catch (e) { return text; }
  }

  var testModeWords = ['--selftest', '--audio-test', '--joystick-test'];

  // The files the page loads carry its build's mark (index.html names it): a
  // browser's HTTP cache never hands it an older build's script or .wasm, and the
  // two always come from the build of this page.
  var build = document.documentElement.getAttribute('data-build') || '';
  function ofThisBuild(file) { return build ? file + '?v=' + encodeURIComponent(build) : file; }

  // The address's query as a command line. Only the starting stage is read from
  // it: ?stage=12 is --stage=12, a bare number (?12) stands as it is. Every other
  // parameter is left alone: shared links collect them (fbclid, utm_source).
  // {words, testMode}: testMode when it names one of the desktop's test modes.
  function readQuery() {
    var words = [], testMode = false;
    location.search.replace(/^\?/, '').split('&').forEach(function (part) {
      var equals = part.indexOf('=');
      if (equals >= 0) {
        if (unescapeQuery(part.slice(0, equals)) === 'stage') words.push('--stage=' + unescapeQuery(part.slice(equals + 1)));
        return;
      }
      var word = unescapeQuery(part);
      if (testModeWords.indexOf(word.trim()) >= 0) testMode = true;
      else if (/^\s*[+-]?\d/.test(word)) words.push(word);
    });
    return { words: words, testMode: testMode };
  }

  function commandWords() { return readQuery().words; }

  // The stage the words start at, for the order pictures are fetched in (the game
  // itself judges the words).
  function startingStage(words) {
    for (var i = 0; i < words.length; i++) {
      var m = /^(?:--stage=)?(\d+)$/.exec(words[i]);
      if (m) return Math.max(1, parseInt(m[1], 10));
    }
    return 1;
  }

  // Names in the game's order: compared upper-cased, then as they are.
  function pictureOrder(a, b) {
    var ua = a.toUpperCase(), ub = b.toUpperCase();
    if (ua !== ub) return ua < ub ? -1 : 1;
    return a < b ? -1 : a > b ? 1 : 0;
  }

  // The order stages need pictures in from the starting one: its picture first,
  // then those of the stages after it, then those before.
  function fetchOrder(names, stage) {
    var first = Math.min(Math.floor((stage - 1) / 3), names.length - 1), order = [];
    for (var i = first; i < names.length; i++) order.push(names[i]);
    for (var j = 0; j < first; j++) order.push(names[j]);
    return order;
  }

  function writePicture(name, bytes) {
    try { game.FS.writeFile(picturesFolder + '/' + name, bytes); } catch (e) { /* the name is refused: it stays unreadable */ }
  }

  // The site's pictures: the index, and the starting stage's picture fetched
  // while the game itself loads.
  function fetchPicture(name) {
    return fetch('images/' + encodeURIComponent(name)).then(function (r) {
      return r.ok ? r.arrayBuffer() : null;
    }).catch(function () { return null; });
  }

  function fetchFirstPicture(stage) {
    return fetch('images/index.json').then(function (r) { return r.ok ? r.json() : []; }).catch(function () { return []; })
      .then(function (list) {
        var names = (Array.isArray(list) ? list : []).filter(function (n) { return typeof n === 'string' && n.indexOf('/') < 0; });
        names.sort(pictureOrder);
        var order = names.length ? fetchOrder(names, stage) : [];
        return (order.length ? fetchPicture(order[0]) : Promise.resolve(null)).then(function (first) {
          return { names: names, order: order, first: first };
        });
      });
  }

  // Every name of the index as an empty (unreadable) file, the starting stage's
  // picture before the game starts, the others in the background one by one.
  function placePictures(pictures) {
    pictures.names.forEach(function (n) { writePicture(n, new Uint8Array(0)); });
    if (pictures.first) writePicture(pictures.order[0], new Uint8Array(pictures.first));
    var rest = pictures.order.slice(1);
    var next = function () {
      if (!rest.length || userPictures) return;
      var name = rest.shift();
      fetchPicture(name).then(function (data) {
        if (data && !userPictures) writePicture(name, new Uint8Array(data));
        next();
      });
    };
    setTimeout(next, 0);
  }

  var userPictures = false;

  function clearPictures() {
    game.FS.readdir(picturesFolder).forEach(function (n) {
      if (n !== '.' && n !== '..') game.FS.unlink(picturesFolder + '/' + n);
    });
  }

  // Whether bytes hold a whole JPEG: its start marker, its segments, and its end
  // marker after the last scan's data. A file cut short has no end marker.
  function isWholeJpeg(b) {
    if (b.length < 4 || b[0] !== 0xFF || b[1] !== 0xD8) return false;
    var at = 2;
    while (at + 2 <= b.length) {
      if (b[at] !== 0xFF) return false;
      var marker = b[at + 1];
      if (marker === 0xD9) return true;
      if (marker === 0xFF || marker === 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // fill, or no length
        at += marker === 0xFF ? 1 : 2;
        continue;
      }
      if (at + 4 > b.length) return false;
      var length = (b[at + 2] << 8) | b[at + 3];
      if (length < 2) return false;
      at += 2 + length;
      // A scan's data runs to the next marker: 0xFF before 0 or a restart is data.
      if (marker === 0xDA) {
        while (at + 1 < b.length && !(b[at] === 0xFF && b[at + 1] !== 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7))) at++;
      }
    }
    return false;
  }

  // The page's note on the pictures: what it reads now, or what it left out.
  var noteTimer = 0;
  function notePictures(text, lasting) {
    var note = document.getElementById('picture-note');
    clearTimeout(noteTimer);
    note.textContent = text;
    note.hidden = !text;
    if (text) placeNote(note);
    if (text && !lasting) noteTimer = setTimeout(function () { note.hidden = true; }, 20000);
  }

  // On a touch screen the note takes the touch help's place in the bar beside
  // the game's window (page.css). Elsewhere it goes into the largest room the
  // canvas leaves in the viewport, anchored at that room's bottom right (beside
  // "Pictures…" where there is room there), so it covers none of the game.
  // NOTE: a window of the layout's very shape leaves no room: the note then
  // lies over the canvas's corner (page.css) rather than not being seen.
  function placeNote(note) {
    var style = note.style;
    style.right = style.bottom = style.maxWidth = style.maxHeight = '';
    if (document.body.classList.contains('touch')) return;
    var vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    var canvas = document.getElementById('game');
    var c = canvas.hidden ? { left: vw, top: vh, right: vw, bottom: vh } : canvas.getBoundingClientRect();
    var pick = document.getElementById('pick').getBoundingClientRect();
    var rooms = [
      { left: c.right, top: 0, right: vw, bottom: pick.width ? Math.min(vh, pick.top) : vh },
      { left: 0, top: c.bottom, right: pick.width ? Math.min(vw, pick.left) : vw, bottom: vh },
      { left: 0, top: 0, right: c.left, bottom: vh },
      { left: 0, top: 0, right: vw, bottom: c.top }
    ];
    var room = rooms.reduce(function (best, r) {
      var area = Math.max(0, r.right - r.left) * Math.max(0, r.bottom - r.top);
      return area > best.area ? { room: r, area: area } : best;
    }, { room: rooms[0], area: -1 }).room;
    var gap = 6;
    if (room.right - room.left < 160 || room.bottom - room.top < 48) return;
    style.right = Math.max(0, vw - room.right + gap) + 'px';
    style.bottom = Math.max(0, vh - room.bottom + gap) + 'px';
    style.maxWidth = Math.max(0, room.right - room.left - 2 * gap) + 'px';
    style.maxHeight = Math.max(0, room.bottom - room.top - 2 * gap) + 'px';
  }

  // "2 files not used: a.png (not a JPEG), b.jpg (unreadable)."
  function notUsedText(left) {
    if (!left.length) return '';
    var shown = left.slice(0, 5).map(function (f) { return f.name + ' (' + f.why + ')'; });
    if (left.length > 5) shown.push('and ' + (left.length - 5) + ' more');
    return left.length + (left.length === 1 ? ' file' : ' files') + ' not used: ' + shown.join(', ') + '.';
  }

  // The player's own JPEGs replace the folder's contents for this visit; the game
  // starts again to read them, as it reads a folder when it starts. Files that
  // are not used are named in the page, with why.
  function usePictures(files) {
    var all = Array.prototype.slice.call(files || []);
    if (!game || all.length === 0 || state === 'error' || state === 'failed') return;
    var jpegs = all.filter(function (f) { return /\.jpe?g$/i.test(f.name); });
    var left = all.filter(function (f) { return jpegs.indexOf(f) < 0; }).map(function (f) { return { name: f.name, why: 'not a JPEG' }; });
    if (jpegs.length) notePictures(jpegs.length === 1 ? 'Reading the picture…' : 'Reading ' + jpegs.length + ' pictures…', true);
    Promise.all(jpegs.map(function (f) {
      return f.arrayBuffer().then(function (data) { return { name: f.name, data: new Uint8Array(data) }; },
                                  function () { return { name: f.name, data: null }; });
    })).then(function (read) {
      // A JPEG cut short still goes into the folder: the game catalogues it
      // from its header, as the desktop does from the same folder, and its
      // stage falls back to the picture before it. It will never show, so the
      // note names it too.
      var pictures = read.filter(function (p) {
        if (p.data === null || !isWholeJpeg(p.data)) left.push({ name: p.name, why: 'unreadable' });
        return p.data !== null;
      });
      if (pictures.length === 0) {
        notePictures(notUsedText(left) + ' The pictures stay as they were.');
        return;
      }
      userPictures = true;
      clearPictures();
      pictures.forEach(function (p) { writePicture(p.name, p.data); });
      // NOTE: where the picture worker cannot run, the game decodes a picture in
      // one go on this thread (a large photo takes a second or more): the note
      // is painted before it starts.
      afterPaint(function () {
        if (state === 'running') {
          restartWanted = true;
          afterRestart = function () { afterPaint(function () { notePictures(notUsedText(left)); }); };
          game._web_end_game();
        } else {
          if (state === 'ended') start();
          afterPaint(function () { notePictures(notUsedText(left)); });
        }
      });
    });
  }

  // Calls then once the page has painted what it shows now.
  function afterPaint(then) {
    requestAnimationFrame(function () { setTimeout(then, 0); });
  }

  function start() {
    document.getElementById('ended').hidden = true;
    state = 'running';
    var code;
    try {
      code = game.callMain(commandWords());
    } catch (e) {
      failed(whyNotStarted(String(e && e.message || e)), true);
      return;
    }
    // A refused start leaves no window: the page shows the error box's text.
    if (!document.getElementById('error').hidden) state = 'error';
    // Any other refusal has said why on standard error.
    else if (code) failed(whyNotStarted(lastError.replace(/^wimbo-dash: /, '')), true);
  }

  // Starts that fail, as the page tells them: one line each.
  var failures = {
    missing: 'The game\'s files could not be loaded. Check the connection and reload the page.',
    mixed: 'The page got parts of two versions of the game (a new one is being published). Reload the page to get one whole version.',
    memory: 'There is not enough memory for the game. Close other tabs or apps and reload the page.',
    noWasm: 'This browser cannot run WebAssembly, which Wimbo Dash needs: try a current browser.'
  };

  function whyNotStarted(reason) {
    if (/LinkError|Import #/.test(reason)) return failures.mixed;
    if (/memory/i.test(reason)) return failures.memory;
    if (/fetch|failed to load|NetworkError/i.test(reason)) return failures.missing;
    return 'Wimbo Dash could not start (' + reason + '). Reload the page to try again.';
  }

  // The start failed: the page says why instead of loading, with a reload where
  // one can help. A new build waiting in the service worker may take over.
  function failed(text, reloadHelps) {
    state = 'failed';
    document.getElementById('loading').hidden = true;
    document.getElementById('failed-text').textContent = text;
    document.getElementById('reload').hidden = !reloadHelps;
    document.getElementById('failed').hidden = false;
    letNewBuildTakeOver();
  }

  // again: the game ended to start at once on an arena for a new viewport.
  function gameEnded(again) {
    state = 'ended';
    // Started again from a fresh event, never from inside the call that ended the
    // game: the new run makes the program's records anew.
    if (restartWanted || again) {
      restartWanted = false;
      var then = afterRestart;
      afterRestart = null;
      setTimeout(function () {
        if (state === 'ended') start();
        if (then) then();
      }, 0);
    }
  }

  function restartOnKey(e) {
    if (state !== 'ended' || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      start();
    }
  }

  // A click on one of the page's controls is the control's.
  function restartOnClick(e) {
    if (state === 'ended' && !(e.target.closest && e.target.closest('button, a, input, footer'))) start();
  }

  // Enter or Space on a control of the page work the control; the game, which
  // listens on the window, does not see them.
  function keepControlKeys(e) {
    var t = e.target;
    if ((e.key === 'Enter' || e.key === ' ') && t && /^(BUTTON|A|INPUT)$/.test(t.tagName)) e.stopPropagation();
  }

  // NOTE: a button tapped or clicked keeps no focus, so a later Space or Enter
  // (the game's) cannot work it again; one reached by Tab and worked by a key
  // (a click of detail 0) keeps it, with its outline, for the next key.
  function dropPointerFocus(e) {
    if (e.detail > 0) e.currentTarget.blur();
  }

  // The page's own controls: a touch or click on them is theirs alone, never
  // the game's tap or the click that starts it again.
  function listenToControls() {
    var controls = document.getElementById('controls');
    ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'mousedown', 'mouseup', 'click', 'dblclick'].forEach(function (type) {
      controls.addEventListener(type, function (e) { e.stopPropagation(); });
    });
    document.getElementById('first-stage').addEventListener('click', function (e) {
      dropPointerFocus(e);
      if (state === 'running') game._web_press_r();
    });
    document.getElementById('fullscreen').addEventListener('click', function (e) {
      dropPointerFocus(e);
      var done = function () {};
      if (document.fullscreenElement) document.exitFullscreen().catch(done);
      else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(done);
    });
  }

  function listen() {
    if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) document.body.classList.add('touch');
    listenToControls();
    window.addEventListener('keydown', restartOnKey);
    document.addEventListener('keydown', keepControlKeys);
    document.addEventListener('click', restartOnClick);
    document.getElementById('reload').addEventListener('click', function () { location.reload(); });
    var pick = document.getElementById('pick-files');
    document.getElementById('pick').addEventListener('click', function (e) {
      dropPointerFocus(e);
      pick.click();
    });
    pick.addEventListener('change', function () { usePictures(pick.files); pick.value = ''; });
    // After the game has placed its canvas anew for the viewport.
    window.addEventListener('resize', function () {
      requestAnimationFrame(function () {
        var note = document.getElementById('picture-note');
        if (!note.hidden) placeNote(note);
      });
    });
    document.addEventListener('dragover', function (e) { e.preventDefault(); document.body.classList.add('dropping'); });
    document.addEventListener('dragleave', function (e) { if (!e.relatedTarget) document.body.classList.remove('dropping'); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      document.body.classList.remove('dropping');
      if (e.dataTransfer) usePictures(e.dataTransfer.files);
    });
  }

  function load() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      failed(failures.noWasm, false);
      return;
    }
    document.getElementById('loading').hidden = false;
    var pictures = fetchFirstPicture(startingStage(commandWords()));
    var script = document.createElement('script');
    script.src = ofThisBuild('wimbo-dash.js');
    script.onerror = function () { failed(failures.missing, true); };
    script.onload = function () {
      if (typeof createWimboDash !== 'function') {
        failed(failures.mixed, true);
        return;
      }
      createWimboDash({
        noInitialRun: true,
        locateFile: function (file, folder) { return folder + ofThisBuild(file); },
        print: function (text) { console.log(text); },
        printErr: function (text) { lastError = text; console.error(text); },
        gameEnded: gameEnded
      }).then(function (module) {
        game = module;
        try { game.FS.mkdir(picturesFolder); } catch (e) { /* made by the game's files already */ }
        return pictures;
      }).then(function (found) {
        placePictures(found);
        document.getElementById('loading').hidden = true;
        letNewBuildTakeOver();
        start();
      }, function (e) {
        failed(whyNotStarted(String(e && e.message || e)), true);
      });
    };
    document.body.appendChild(script);
  }

  // A test mode's word in the address: the page says where those modes are, and
  // offers the game without it.
  function showDesktopOnly() {
    var words = commandWords().map(function (w) {
      return w.indexOf('--stage=') === 0 ? 'stage=' + encodeURIComponent(w.slice(8)) : encodeURIComponent(w);
    });
    document.getElementById('play-here').href = location.pathname + (words.length ? '?' + words.join('&') : '');
    document.getElementById('desktop-only').hidden = false;
  }

  // Each build's service worker keeps that build whole. A new one waits until
  // this page has its game (script and .wasm from the old build's cache, or a
  // start that failed); then it takes over, drops the old cache, and the next
  // load is the new build, whole.
  var worker = { registration: null, mayTakeOver: false };
  function letNewBuildTakeOver() {
    worker.mayTakeOver = true;
    var waiting = worker.registration && worker.registration.waiting;
    if (waiting) waiting.postMessage('take-over');
  }

  function registerWorker() {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(function (registration) {
      worker.registration = registration;
      var watch = function (installing) {
        if (!installing) return;
        installing.addEventListener('statechange', function () {
          if (installing.state === 'installed' && worker.mayTakeOver) installing.postMessage('take-over');
        });
      };
      // A new build may have been found before the page asked.
      watch(registration.installing);
      registration.addEventListener('updatefound', function () { watch(registration.installing); });
      if (worker.mayTakeOver) letNewBuildTakeOver();
    }).catch(function () {});
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', registerWorker);
  }
  listen();
  if (readQuery().testMode) showDesktopOnly();
  else load();
})();
