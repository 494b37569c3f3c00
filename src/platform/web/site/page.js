// The page around the game: starts it with the address's words as its command
// line, puts the stage pictures into its /images folder (bundled ones from the
// site, or the player's own dropped for this visit), starts it again after it
// ended, and keeps the site for offline play.
(function () {
  'use strict';
  var picturesFolder = '/images';
  var game = null;          // the game's module once loaded
  var state = 'loading';    // loading, running, ended, error
  var restartWanted = false; // the game is ended to start again at once (new pictures)

  // The command line's words from the address: ?stage=12 is --stage=12, ?12 is 12.
  function commandWords() {
    var query = location.search.replace(/^\?/, '');
    if (!query) return [];
    return query.split('&').filter(function (w) { return w !== ''; }).map(function (w) {
      var word = w.replace(/\+/g, ' ');
      try { word = decodeURIComponent(word); } catch (e) { /* a broken escape stays as written: the game refuses it */ }
      return /^[A-Za-z][\w-]*=/.test(word) ? '--' + word : word;
    });
  }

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

  // The player's own JPEGs replace the folder's contents for this visit; the game
  // starts again to read them, as it reads a folder when it starts.
  function usePictures(files) {
    var jpegs = Array.prototype.filter.call(files, function (f) { return /\.jpe?g$/i.test(f.name); });
    if (!game || jpegs.length === 0 || state === 'error') return;
    Promise.all(jpegs.map(function (f) {
      return f.arrayBuffer().then(function (data) { return { name: f.name, data: new Uint8Array(data) }; });
    })).then(function (pictures) {
      userPictures = true;
      clearPictures();
      pictures.forEach(function (p) { writePicture(p.name, p.data); });
      if (state === 'running') {
        restartWanted = true;
        game._web_end_game();
      } else if (state === 'ended') {
        start();
      }
    });
  }

  function start() {
    document.getElementById('ended').hidden = true;
    state = 'running';
    game.callMain(commandWords());
    // A refused start leaves no window: the page shows the error box's text.
    if (!document.getElementById('error').hidden) state = 'error';
  }

  // again: the game ended to start at once on an arena for a new viewport.
  function gameEnded(again) {
    state = 'ended';
    // Started again from a fresh event, never from inside the call that ended the
    // game: the new run makes the program's records anew.
    if (restartWanted || again) {
      restartWanted = false;
      setTimeout(function () { if (state === 'ended') start(); }, 0);
    }
  }

  function restartOnKey(e) {
    if (state !== 'ended' || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      start();
    }
  }

  function restartOnClick() { if (state === 'ended') start(); }

  // The page's own controls: a touch or click on them is theirs alone, never
  // the game's tap or the click that starts it again.
  function listenToControls() {
    var controls = document.getElementById('controls');
    ['touchstart', 'touchmove', 'touchend', 'touchcancel', 'mousedown', 'mouseup', 'click', 'dblclick'].forEach(function (type) {
      controls.addEventListener(type, function (e) { e.stopPropagation(); });
    });
    // NOTE: a button keeps no focus, so a later Space or Enter (the game's) cannot click it.
    document.getElementById('first-stage').addEventListener('click', function (e) {
      e.currentTarget.blur();
      if (state === 'running') game._web_press_r();
    });
    document.getElementById('fullscreen').addEventListener('click', function (e) {
      e.currentTarget.blur();
      var done = function () {};
      if (document.fullscreenElement) document.exitFullscreen().catch(done);
      else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(done);
    });
  }

  function listen() {
    if (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) document.body.classList.add('touch');
    listenToControls();
    window.addEventListener('keydown', restartOnKey);
    document.addEventListener('click', restartOnClick);
    var pick = document.getElementById('pick-files');
    pick.addEventListener('change', function () { usePictures(pick.files); pick.value = ''; });
    document.addEventListener('dragover', function (e) { e.preventDefault(); document.body.classList.add('dropping'); });
    document.addEventListener('dragleave', function (e) { if (!e.relatedTarget) document.body.classList.remove('dropping'); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      document.body.classList.remove('dropping');
      if (e.dataTransfer) usePictures(e.dataTransfer.files);
    });
  }

  function load() {
    var pictures = fetchFirstPicture(startingStage(commandWords()));
    var script = document.createElement('script');
    script.src = 'wimbo-dash.js';
    script.onload = function () {
      createWimboDash({
        noInitialRun: true,
        print: function (text) { console.log(text); },
        printErr: function (text) { console.error(text); },
        gameEnded: gameEnded
      }).then(function (module) {
        game = module;
        try { game.FS.mkdir(picturesFolder); } catch (e) { /* made by the game's files already */ }
        return pictures;
      }).then(function (found) {
        placePictures(found);
        document.getElementById('loading').hidden = true;
        start();
      });
    };
    document.body.appendChild(script);
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () { navigator.serviceWorker.register('sw.js').catch(function () {}); });
  }
  listen();
  load();
})();
