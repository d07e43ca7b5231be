// pre.js - runs inside the game's module before main(): lets the later data
// package replace the stand-ins of the first, keeps the writable folder
// (SDL's pref path under /libsdl) in the browser's IndexedDB, and times the
// frames for the page and its tests.
(function () {
  var pre = Module['preRun'] || [];
  if (typeof pre === 'function') pre = [pre];
  pre.push(function () {
    // The later package brings the pictures whose stand-ins the first one
    // holds: each takes its stand-in's place. A stand-in (its "laTe" chunk
    // after the header) never replaces a picture that came first.
    // The packages' files are all made here: a set of their paths answers
    // whether one is there far faster than the file system (a few hundred
    // files in one task on a phone).
    var createDataFile = Module['FS_createDataFile'];
    var made = new Set();
    Module['FS_createDataFile'] = function (parent, name, data, canRead, canWrite, canOwn) {
      var path = name ? PATH.join2(parent, name) : parent;
      if (made.has(path)) {
        var standIn = data && data.length > 40 && String.fromCharCode(data[37], data[38], data[39], data[40]) === 'laTe';
        if (standIn) return;
        FS.unlink(path);
      }
      var node = createDataFile(parent, name, data, canRead, canWrite, canOwn);
      made.add(path);
      return node;
    };
    FS.mkdir('/libsdl');
    FS.mount(IDBFS, {}, '/libsdl');
    // main() waits for the stored settings; a browser without IndexedDB
    // (or one that never answers) starts with the defaults.
    var done = false;
    function ready(err) {
      if (done) return;
      done = true;
      if (err) console.warn('tallyvox: settings not restored:', err);
      voiceFromAddress();
      removeRunDependency('tallyvox-settings');
    }
    addRunDependency('tallyvox-settings');
    setTimeout(function () { ready('IndexedDB did not answer'); }, 5000);
    try {
      FS.syncfs(true, ready);
    } catch (e) {
      ready(e);
    }
  });
  // Making the WebGL context turns on every extension the browser offers,
  // a tenth of a second on a phone; the game's renderer uses none of them.
  pre.push(function () {
    if (typeof EGL === 'object' && EGL.contextAttributes) EGL.contextAttributes.enableExtensionsByDefault = false;
  });
  Module['preRun'] = pre;

  // ?voice=0 (or 1) in the address stores the game's setting "voice" before
  // the game reads it, so it holds for later visits too.
  function voiceFromAddress() {
    var v = new URLSearchParams(location.search).get('voice');
    if (v !== '0' && v !== '1') return;
    var dir = '/libsdl/Tallyvox/Tallyvox', file = dir + '/settings.txt', text = '';
    try {
      text = FS.readFile(file, {encoding: 'utf8'});
    } catch (e) {}
    var lines = text.split('\n').filter(function (l) { return l && l.indexOf('voice=') !== 0; });
    lines.push('voice=' + (v === '1' ? 'true' : 'false'));
    try {
      FS.mkdirTree(dir);
      FS.writeFile(file, lines.join('\n') + '\n');
      Module['tallyvoxSync']();
    } catch (e) {
      console.warn('tallyvox: voice setting not stored:', e);
    }
  }

  // Called after every settings write: one sync at a time, and one more
  // when a write came in meanwhile.
  var busy = false, again = false;
  Module['tallyvoxSync'] = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('tallyvox: settings not kept:', err);
      Module['tallyvoxSyncs'] = (Module['tallyvoxSyncs'] || 0) + 1;
      if (again) {
        again = false;
        Module['tallyvoxSync']();
      }
    });
  };

  // Frame times: work per frame (ms) and when the first one ended (ms after
  // the page started loading).
  var frames = Module['tallyvoxFrames'] = {first: 0, count: 0, work: [], at: []};
  var start = 0;
  Module['preMainLoop'] = function () { start = performance.now(); };
  Module['postMainLoop'] = function () {
    // What the frame asked of WebGL goes to the GPU now: under the loading
    // screen the canvas is not shown, nothing else sends it, and the first
    // shown frame would wait for every picture the start-up uploaded.
    var gl = Module['ctx'], canvas = Module['canvas'];
    if (gl && canvas && canvas.classList.contains('waiting')) gl.flush();
    var now = performance.now();
    if (!frames.first) frames.first = now;
    frames.count++;
    frames.work.push(now - start);
    frames.at.push(now);
    if (frames.work.length > 600) {
      frames.work.shift();
      frames.at.shift();
    }
  };
})();
