// drive.mjs - plays the browser build in headless Chromium over the DevTools
// protocol, as a child on a phone and then on a tablet would:
//   start-up ends, the play screen shows (mint background, the triangle of
//   boxes), a tap on the sound button turns sound off, a tap on a digit
//   records an answer; after a turn to a tablet and a reload in Chinese, the
//   sound setting is still off, the CJK font came, and a tap on a digit is
//   recorded again; Escape shows the exit button, which ends the game.
//   Without a share sheet the share button's picture comes as a download;
//   a share sheet closed without sharing shakes the camera button.
//   Only the device language's spoken words are fetched, and ?voice=0
//   keeps the game from saying a held digit, ?voice=1 lets it again.
//   Without WebGL or WebAssembly the page says so.
//
//   node --experimental-websocket drive.mjs URL CHROMIUM OUT_DIR
//
// Prints one line per check and the measured times; exit 0 all held, 1 a
// check failed, 2 the browser could not be driven. Everything has a time
// limit: the whole run ends within kRunLimitMs.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import {connect, evaluateIn, exitGuard, openPage, sleep, startBrowser, waitFor} from './cdp.mjs';

const [url, chromium, outDir] = process.argv.slice(2);
// The server (serve.mjs --hold) that holds the later package back until SIGUSR2.
const serverPid = Number(process.env.TALLYVOX_SERVER_PID || 0);
const kRunLimitMs = 280000;
const kPhone = {width: 390, height: 844, deviceScaleFactor: 2, mobile: true};
const kTablet = {width: 1024, height: 768, deviceScaleFactor: 1, mobile: true};
const kMint = [205, 255, 236];

fs.mkdirSync(outDir, {recursive: true});
const {finish, setStop} = exitGuard(kRunLimitMs, 'the run');
let failures = 0;

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'}: ${what}${detail ? ' (' + detail + ')' : ''}`);
  if (!ok) failures++;
  return ok;
}

// ------------------------------------------------------------ the page ----
let cdp, session;
const page = (method, params) => cdp.send(method, params, session);

const evaluate = (expr) => evaluateIn(cdp, session, expr);

// The game's state dump, or null before the game exists.
async function state() {
  const t = await evaluate(
    "typeof Module === 'object' && Module._tallyvox_state ? Module.UTF8ToString(Module._tallyvox_state()) : 'null'");
  return JSON.parse(t);
}

async function node(name) {
  return JSON.parse(await evaluate(
    `Module.UTF8ToString(Module.ccall('tallyvox_node', 'number', ['string'], [${JSON.stringify(name)}]))`));
}

// The play screen built, its sounds ready and the loading screen gone (the
// gift boxes load behind it once the later package is in).
const startedUp = async () => {
  const s = await state();
  return s && s.fields.m_stage === 3 && s.fields.m_preload_step > 98 &&
         (await evaluate("document.getElementById('loading').hidden")) ? s : null;
};

async function tap(x, y) {
  await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
  await sleep(80);
  await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// Taps a shown node's centre; false when it is not on the screen.
async function tapNode(name) {
  const n = await node(name);
  if (!n.shown) return false;
  await tap(n.x, n.y);
  return true;
}

// The page as the screen shows it; the pixels are read back through the
// page's own 2-D canvas (no image library needed here).
async function screenshot(file) {
  const shot = await page('Page.captureScreenshot', {format: 'png'});
  fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
  return shot.data;
}

// Share of mint pixels in the top fifth, and of coloured (box) pixels in
// the rectangle the digit buttons 1 and 9 span.
async function lookAtPlayScreen(data, d1, d9) {
  return evaluate(`(async () => {
    const img = new Image();
    img.src = 'data:image/png;base64,${data}';
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const sx = img.width / innerWidth, sy = img.height / innerHeight;
    const share = (x0, y0, x1, y1, test) => {
      const w = Math.max(1, Math.round((x1 - x0) * sx)), h = Math.max(1, Math.round((y1 - y0) * sy));
      const px = g.getImageData(Math.round(x0 * sx), Math.round(y0 * sy), w, h).data;
      let n = 0;
      for (let i = 0; i < px.length; i += 4) if (test(px[i], px[i + 1], px[i + 2])) n++;
      return n / (px.length / 4);
    };
    const mint = (r, g, b) => Math.abs(r - ${kMint[0]}) < 14 && Math.abs(g - ${kMint[1]}) < 14 && Math.abs(b - ${kMint[2]}) < 14;
    const coloured = (r, g, b) => Math.max(r, g, b) - Math.min(r, g, b) > 60;
    return {
      mint: share(0, 0, innerWidth, innerHeight / 5, mint),
      boxes: share(${d1.x}, ${d9.y}, ${d9.x}, ${d1.y}, coloured),
      width: img.width, height: img.height,
    };
  })()`);
}

async function frameTimes(ms) {
  const before = await evaluate('Module.tallyvoxFrames.count');
  await sleep(ms);
  return evaluate(`(() => {
    const f = Module.tallyvoxFrames, n = Math.min(f.count - ${before}, f.work.length - 1);
    const work = f.work.slice(-n), at = f.at.slice(-n - 1);
    const mean = (a) => a.reduce((s, v) => s + v, 0) / Math.max(1, a.length);
    const gaps = at.slice(1).map((t, i) => t - at[i]);
    return {frames: n, work: mean(work), interval: mean(gaps), first: f.first};
  })()`);
}

async function playScreen(label, size, sizeName) {
  const s = await state();
  const d1 = await node('m_btn_digit[1]'), d9 = await node('m_btn_digit[9]');
  const inside = (n) => n.shown && n.x > 0 && n.y > 0 && n.x < size.width && n.y < size.height;
  check(inside(d1) && inside(d9), `${label}: the digits lie inside the ${sizeName} screen`,
        `1 at ${Math.round(d1.x)},${Math.round(d1.y)}, 9 at ${Math.round(d9.x)},${Math.round(d9.y)}`);
  const data = await screenshot(path.join(outDir, `${label}.png`));
  const look = await lookAtPlayScreen(data, d1, d9);
  check(look.width === size.width * size.deviceScaleFactor &&
        look.height === size.height * size.deviceScaleFactor,
        `${label}: the screenshot has the ${sizeName}'s pixels`, `${look.width}x${look.height}`);
  check(look.mint > 0.5, `${label}: the mint background shows`, `${Math.round(look.mint * 100)}% of the top`);
  check(look.boxes > 0.3, `${label}: the boxes of the triangle show`, `${Math.round(look.boxes * 100)}% coloured`);
  return s;
}

async function tapDigit(label, digit) {
  const before = (await state()).fields.m_answer_count;
  if (!check(await tapNode(`m_btn_digit[${digit}]`), `${label}: digit ${digit} is on the screen`)) return;
  const s = await waitFor('the answer', async () => {
    const st = await state();
    return st.fields.m_answer_count > before ? st : null;
  }, 5000).catch(() => null);
  check(s && s.fields.m_answer_count === before + 1 && s.fields.m_chosen_answer === digit,
        `${label}: a tap on ${digit} records one answer`,
        s ? `answers ${s.fields.m_answer_count}, chosen ${s.fields.m_chosen_answer}` : 'none');
}

// A right answer in mode 0 acted out to its answer screen, where the dog
// must show; taps on the empty mint at the top hurry the steps on, but only
// up to the white pad: a tap that lands as the screen opens closes it. The
// answer screen is then touched away.
async function rightAnswer(label, shot) {
  const right = (await state()).fields.m_right_answer;
  if (!check(await tapNode(`m_btn_digit[${right}]`), `${label}: the right digit ${right} is on the screen`)) return;
  let dog = null, lastTap = Date.now(), step = 0;
  const t0 = Date.now();
  while (Date.now() - t0 < 90000 && !dog) {
    step = JSON.parse(await evaluate('Module.UTF8ToString(Module._tallyvox_probe())'))[5];
    if (step === 10098) {
      const d = await node('m_gift_dog_right');
      if (d.shown) dog = d;
    } else if (step >= 1 && step <= 4 && Date.now() - lastTap > 600) {
      await tap(kPhone.width / 2, 30);
      lastTap = Date.now();
    }
    await sleep(100);
  }
  if (dog) await screenshot(path.join(outDir, shot));
  check(dog, `${label}: a right answer in mode 0 plays to the answer screen, and the dog shows`,
        `step ${step} after ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  await tap(kPhone.width / 2, kPhone.height / 2);
  const idle = await waitFor('the next exercise', async () => (await state()).fields.m_anim_step === 0, 20000)
    .catch(() => false);
  check(idle, `${label}: the answer screen goes and the next exercise stands`);
}

// The languages whose spoken words the page fetched.
const voicesFetched = () => evaluate(`[...new Set(performance.getEntriesByType('resource')
  .map((e) => /\\/voice-([a-z]+)\\.[0-9a-f]+\\.data$/.exec(e.name)).filter(Boolean).map((m) => m[1]))]`);

// A new page at URL + query, in English with sound on; what the game said
// while digit 4 was held, and the languages of the words fetched.
async function holdFourIn(query) {
  const main = session;
  const {targetId, sessionId} = await openPage(cdp);
  session = sessionId;
  try {
    await page('Page.enable');
    await page('Emulation.setDeviceMetricsOverride', {...kPhone, deviceScaleFactor: 1});
    await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await page('Page.navigate', {url: url + query});
    await waitFor(`the end of start-up at ${query}`, startedUp, 60000);
    if ((await state()).fields.m_sound_on === 0) {
      await tapNode('m_btn_sound');
      await waitFor('sound on', async () => (await state()).fields.m_sound_on === 1, 5000);
    }
    const four = await node('m_btn_digit[4]');
    await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: four.x, y: four.y, id: 1}]});
    await waitFor('the grey 4', async () => (await state()).fields.m_pressed_digit_shown === 4, 5000);
    await sleep(300);
    const said = (await state()).voice.map((c) => c.clip);
    await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    return {said, fetched: await voicesFetched()};
  } finally {
    session = main;
    await cdp.send('Target.closeTarget', {targetId}).catch(() => {});
  }
}

// The page in a browser that lacks WebGL or WebAssembly: a plain message.
async function withoutFeature(what, script) {
  const main = session;
  const {targetId, sessionId} = await openPage(cdp);
  session = sessionId;
  try {
    await page('Page.enable');
    await page('Page.addScriptToEvaluateOnNewDocument', {source: script});
    await page('Page.navigate', {url});
    const text = await waitFor(`the message without ${what}`, () => evaluate(
      "(() => { const m = document.getElementById('message'); return m && !m.hidden && m.textContent; })()"),
      10000).catch((e) => e.message);
    check(String(text).includes(`no ${what}`), `without ${what}: the page says so`, text);
  } finally {
    session = main;
    await cdp.send('Target.closeTarget', {targetId}).catch(() => {});
  }
}

// The share button in a browser without a share sheet: the picture comes as
// a download under the game's name, a PNG of the canvas's size, and the game
// takes it as saved (the picture shrinks into the camera button).
async function shareAsDownload(label) {
  const dir = path.join(outDir, 'downloads');
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir, eventsEnabled: true});
  let name = '', done = false;
  const listen = (msg) => {
    if (msg.method === 'Browser.downloadWillBegin') name = msg.params.suggestedFilename;
    if (msg.method === 'Browser.downloadProgress' && msg.params.state === 'completed') done = true;
  };
  cdp.listeners.push(listen);
  await evaluate('delete Navigator.prototype.share; delete Navigator.prototype.canShare; true');
  check(await tapNode('m_btn_share'), `${label}: the share button is on the screen`);
  const sign = await waitFor('the sign of the share', async () => {
    const s = await state();
    return s.fields.m_share_sign_kind === 1 ? s : null;
  }, 10000).catch(() => null);
  await waitFor('the download', async () => done, 20000).catch(() => false);
  cdp.listeners.splice(cdp.listeners.indexOf(listen), 1);
  const file = name ? path.join(dir, name) : '';
  const png = file && fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
  const isPng = png.length > 24 && png.readUInt32BE(0) === 0x89504e47 && png.toString('ascii', 12, 16) === 'IHDR';
  const w = isPng ? png.readUInt32BE(16) : 0, h = isPng ? png.readUInt32BE(20) : 0;
  const canvas = await evaluate("(c => [c.width, c.height])(document.getElementById('canvas'))");
  check(done && /^tallyvox-\d{8}-\d{6}\.png$/.test(name) && w === canvas[0] && h === canvas[1],
        `${label}: without a share sheet the picture comes as a download, a PNG of the canvas's size`,
        `${name || 'no download'}, ${w}x${h}, canvas ${canvas.join('x')}`);
  const said = sign ? sign.globals.social_last_callbacks || [] : [];
  check(sign && String(said[said.length - 1]).startsWith('onSharedSuccess('),
        `${label}: the game takes the download as saved and shows the picture going into the camera button`,
        said.slice(-1).join());

  // A share sheet closed without sharing is no success: the camera button shakes.
  await evaluate(`Navigator.prototype.canShare = () => true;
    Navigator.prototype.share = () => Promise.reject(new DOMException('closed', 'AbortError')); true`);
  check(await tapNode('m_btn_share'), `${label}: the share button is on the screen again`);
  const closed = await waitFor('the closed share sheet', async () => {
    const s = await state();
    const c = s.globals.social_last_callbacks || [];
    return c[c.length - 1] === 'onSharedCancel()' ? s : null;
  }, 10000).catch(() => null);
  check(closed && closed.fields.m_share_sign_kind === 2,
        `${label}: a share sheet closed without sharing shakes the camera button`,
        closed ? `sign ${closed.fields.m_share_sign_kind}` : 'no cancel');
}

// The parents' report: the statistics screen, its icon held for 3 s, the
// page over the game with every answer kept (also those from before the
// reload), then its close button and the screen closed again.
async function progressReport(label, size, answers) {
  const stateIs = (field, v) => async () => (await state()).fields[field] === v;
  // The answer just given plays out first (hurried, its answer screen touched away).
  const t0 = Date.now();
  while (Date.now() - t0 < 60000) {
    const step = (await state()).fields.m_anim_step;
    if (step === 0 && (await node('m_btn_options')).shown) break;
    if (step === 10098) await tap(size.width / 2, size.height / 2);
    else if (step !== 10099) await tap(size.width / 2, 30);
    await sleep(600);
  }
  if (!check(await tapNode('m_btn_options'), `${label}: the options button is on the screen`)) return;
  await waitFor('the options screen', stateIs('m_options_state', 1), 10000).catch(() => false);
  if (!check(await tapNode('m_btn_opt_stats'), `${label}: the statistics button is on the screen`)) return;
  const open = await waitFor('the statistics screen', stateIs('m_stats_state', 1), 10000).catch(() => false);
  if (!check(open, `${label}: the statistics screen opens`)) return;
  // The gate sits halfway between the clear and the close button.
  const a = await node('m_btn_stats_clear'), b = await node('m_btn_options');
  const x = (a.x + b.x) / 2, y = (a.y + b.y) / 2;
  const report = "document.getElementById('tallyvox-report')";
  await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
  await sleep(2000);
  const early = await evaluate(`!!${report}`);
  await sleep(1800);
  await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  const csv = await waitFor('the report', () => evaluate(`(() => {
    const f = ${report}, d = f && f.contentDocument, e = d && d.getElementById('export-csv');
    return e ? decodeURIComponent(e.href.slice(e.href.indexOf(',') + 1)) : null;
  })()`), 10000).catch(() => null);
  await screenshot(path.join(outDir, 'progress.png'));
  const rows = csv ? csv.trim().split('\n').slice(1).filter((l) => ['1', '2'].includes(l.split(',')[8])) : [];
  check(!early && csv, `${label}: holding the statistics icon for 3 s shows the report over the game`);
  check(rows.length === answers, `${label}: the report has every answer, those before the reload too`,
        `${rows.length} answers kept, ${answers} given`);
  await evaluate(`${report}.contentDocument.getElementById('close').click()`).catch(() => {});
  check(!(await evaluate(`!!${report}`)), `${label}: the report's close button takes it away`);
  await tapNode('m_btn_options');
  await waitFor('the statistics screen closed', stateIs('m_stats_state', 0), 10000).catch(() => false);
}

async function main() {
  const t0 = Date.now();
  const started = await startBrowser(chromium, kPhone);
  setStop(started.stop);
  cdp = await connect(started.wsUrl);
  const errors = [];
  cdp.listeners.push((msg) => {
    if (msg.method === 'Runtime.exceptionThrown')
      errors.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
  });
  ({sessionId: session} = await openPage(cdp));
  await page('Page.enable');
  await page('Runtime.enable');
  // Start-up at one pixel per point (software GL in headless Chromium is
  // slow with four times the pixels); the sharp screen comes after it.
  await page('Emulation.setDeviceMetricsOverride', {...kPhone, deviceScaleFactor: 1});
  await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});

  // --- the phone: the first visit ------------------------------------------
  const tLoad = Date.now();
  await page('Page.navigate', {url});
  const first = await waitFor('the first frame',
    () => evaluate("typeof Module === 'object' && Module.tallyvoxFrames && Module.tallyvoxFrames.first"), 60000);
  await waitFor('the end of start-up', startedUp, 60000);
  const startup = Date.now() - tLoad;
  const su = await evaluate(`(() => {
    const f = Module.tallyvoxFrames, w = f.work;
    return {frames: f.count, max: Math.max(...w), sum: w.reduce((a, b) => a + b, 0)};
  })()`);
  console.log(`time: first frame ${Math.round(first)} ms after navigation, start-up done after ` +
              `${startup} ms (${su.frames} frames, ${Math.round(su.sum)} ms of work, longest ${Math.round(su.max)} ms)`);
  const idle = await frameTimes(2000);
  console.log(`time: idle play screen ${idle.frames} frames in 2 s, ` +
              `${idle.work.toFixed(2)} ms of work a frame, one frame every ${idle.interval.toFixed(1)} ms`);
  await page('Emulation.setDeviceMetricsOverride', kPhone);
  const sharp = await waitFor('the canvas at the new pixel ratio',
    () => evaluate(`document.getElementById('canvas').width === ${kPhone.width * kPhone.deviceScaleFactor}`),
    10000).catch(() => false);
  check(sharp, 'phone: the canvas follows the device pixel ratio',
        await evaluate("(c => c.width + 'x' + c.height)(document.getElementById('canvas'))"));
  const p = await playScreen('phone', kPhone, 'phone');
  const adEn = p.nodes['m_ad_labels[0]'];
  const cjkFetched = "performance.getEntriesByType('resource').some((e) => /\\/cjk\\.[0-9a-f]+\\.data$/.test(e.name))";
  check(adEn && adEn.text.startsWith('VIEW ADS') && !(await evaluate(cjkFetched)),
        'phone: in English, without the CJK font', `"${adEn && adEn.text.split('\n')[0]}"`);
  const voicesEn = await voicesFetched();
  check(voicesEn.join() === 'en', 'phone: only the English spoken words came', voicesEn.join());

  const soundWas = (await state()).fields.m_sound_on;
  check(soundWas === 1, 'phone: sound is on at the first visit');
  const audio = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'";
  const audioBefore = await evaluate(audio);
  const syncs = await evaluate('Module.tallyvoxSyncs || 0');
  check(await tapNode('m_btn_sound'), 'phone: the sound button is on the screen');
  const off = await waitFor('sound off', async () => (await state()).fields.m_sound_on === 0, 5000).catch(() => false);
  check(off, 'phone: a tap on the sound button turns sound off');
  const audioAfter = await waitFor('sound unlocked', async () => {
    const st = await evaluate(audio);
    return st === 'running' ? st : null;
  }, 3000).catch(() => evaluate(audio));
  check(audioBefore === 'suspended' && audioAfter === 'running',
        'phone: the first touch starts the browser\'s sound', `${audioBefore}, then ${audioAfter}`);
  const synced = await waitFor('the settings kept',
    async () => (await evaluate('Module.tallyvoxSyncs || 0')) > syncs, 5000).catch(() => false);
  check(synced, 'phone: the settings went to IndexedDB');

  // The game's files go out compressed (the page may have had them through
  // its offline worker: asked again here as a browser would).
  const fetched = await evaluate(`performance.getEntriesByType('resource').map((r) => r.name)
    .filter((n) => /\\.[0-9a-f]{12}\\.(wasm|data|js)$/.test(n))`);
  const encodings = await Promise.all(fetched.map((u) => new Promise((resolve) => {
    http.get(u, {headers: {'Accept-Encoding': 'gzip, deflate, br'}}, (res) => {
      res.resume();
      resolve(`${u.replace(/.*\//, '')} ${res.headers['content-encoding']}`);
    }).on('error', (e) => resolve(`${u}: ${e.message}`));
  })));
  check(fetched.length >= 3 && encodings.every((e) => / br$/.test(e)), 'phone: the game\'s files are served compressed',
        encodings.join(', '));

  // The server holds the later package back: the game plays without it,
  // and the gifts and boxes are all there once it came.
  const laterHere = () => evaluate('!!Module.tallyvoxLaterHere');
  if (serverPid) {
    check(!(await laterHere()), 'phone: the later package is still held back');
    // The first answer's pictures and sounds come without it.
    check(await waitFor('the soon package', () => evaluate('!!Module.tallyvoxSoonHere'), 30000).catch(() => false),
          'phone: the soon package came, the later one held back');
    await rightAnswer('phone, later package held back', 'answer-held.png');
    const f = (await state()).fields;
    check(f.m_bl_boxes_loaded === 0 && !(await node('m_btn_options')).shown,
          'phone: without it the gift boxes wait, and the options button with them');
    process.kill(serverPid, 'SIGUSR2');
  }
  check(await waitFor('the later package', laterHere, 60000).catch(() => false), 'phone: the later package came');
  const boxes = await waitFor('the gift boxes', async () => (await state()).fields.m_bl_boxes_loaded === 1, 30000)
    .catch(() => false);
  check(boxes && (await node('m_btn_options')).shown, 'phone: then the gift boxes load and the options button shows');
  await rightAnswer('phone, later package in', 'answer.png');

  // A pinch or a double tap on the game never zooms the page.
  await page('Input.synthesizePinchGesture', {x: kPhone.width / 2, y: 40, scaleFactor: 2.5, gestureSourceType: 'touch'});
  await tap(kPhone.width / 2, 30);
  await sleep(60);
  await tap(kPhone.width / 2, 30);
  await sleep(500);
  const zoom = await evaluate('window.visualViewport ? window.visualViewport.scale : 1');
  check(zoom === 1, 'phone: a pinch and a double tap do not zoom the game', `scale ${zoom}`);

  const syncsBefore = await evaluate('Module.tallyvoxSyncs || 0');
  await tapDigit('phone', 3);
  const answersBeforeReload = (await state()).fields.m_answer_count;
  // The answers are copied to IndexedDB within a second of the last one.
  check(await waitFor('the answers kept', async () => (await evaluate('Module.tallyvoxSyncs || 0')) > syncsBefore,
                      5000).catch(() => false), 'phone: the answers went to IndexedDB');
  await shareAsDownload('phone');

  // --- turned into a tablet, then a reload -----------------------------------
  // The answer to 3 is still acted out when the phone turns: it is acted
  // out again at the new size (taps hurry it and close its answer screen),
  // and then the digits stand where the tablet puts them.
  const before = await node('m_btn_digit[9]');
  await page('Emulation.setDeviceMetricsOverride', kTablet);
  let lastTap = 0;
  const moved = await waitFor('the new layout', async () => {
    if ((await state()).fields.m_anim_step !== 0) {
      if (Date.now() - lastTap > 600) {
        await tap(kTablet.width / 2, kTablet.height / 2);
        lastTap = Date.now();
      }
      return null;
    }
    const n = await node('m_btn_digit[9]');
    return n.shown && (Math.abs(n.x - before.x) > 1 || Math.abs(n.y - before.y) > 1) &&
           n.x < kTablet.width && n.y < kTablet.height ? n : null;
  }, 60000).catch(() => null);
  check(moved, 'resize: the play field is laid out again for the tablet');

  // The reload is in Chinese: the page loads the CJK font beside the game.
  const {userAgent} = await cdp.send('Browser.getVersion');
  await page('Emulation.setUserAgentOverride', {userAgent, acceptLanguage: 'zh-CN'});
  await page('Page.reload', {ignoreCache: false});
  await waitFor('the reloaded page', async () => {
    const f = await evaluate("typeof Module === 'object' && Module.tallyvoxFrames && Module.tallyvoxFrames.count");
    return f > 0;
  }, 60000);
  await waitFor('the end of start-up after the reload', startedUp, 60000);
  const s = await playScreen('tablet', kTablet, 'tablet');
  check(s.fields.m_sound_on === 0, 'tablet: the sound setting survived the reload',
        `m_sound_on ${s.fields.m_sound_on}`);
  const ad = s.nodes['m_ad_labels[0]'];
  check(ad && ad.text === '查看广告' && (await evaluate(cjkFetched)),
        'tablet: in Chinese, with the CJK font loaded', `"${ad && ad.text}"`);
  const voicesZh = await voicesFetched();
  check(voicesZh.join() === 'zh', 'tablet: only the Chinese spoken words came', voicesZh.join());
  await tapDigit('tablet', 5);
  await progressReport('tablet', kTablet, answersBeforeReload + 1);

  // The back key shows the exit button; the game's exit leaves a way back.
  for (const type of ['keyDown', 'keyUp'])
    await page('Input.dispatchKeyEvent', {type, key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27});
  const exitShown = await waitFor('the exit button', async () => (await node('m_btn_exit')).shown, 5000)
    .catch(() => false);
  check(exitShown, 'tablet: Escape, the back key, shows the exit button');
  if (exitShown) {
    await tapNode('m_btn_exit');
    const bye = await waitFor('the goodbye', () => evaluate(
      "(() => { const m = document.getElementById('message'); return !m.hidden && m.textContent; })()"), 10000)
      .catch(() => '');
    await screenshot(path.join(outDir, 'goodbye.png'));
    check(String(bye).startsWith('Goodbye'), 'tablet: the exit button ends the game and the page says goodbye', bye);
  }
  const silent = await holdFourIn('?voice=0');
  check(silent.said.length === 0, 'voice: with ?voice=0 a held digit says nothing', silent.said.join());
  const spoken = await holdFourIn('?voice=1');
  check(spoken.said.join() === 'en/4' && spoken.fetched.join() === 'en',
        'voice: with ?voice=1 a held 4 says "en/4", from the English words alone',
        `said ${spoken.said.join()}, fetched ${spoken.fetched.join()}`);
  check(errors.length === 0, 'no uncaught errors in the page', errors.slice(0, 3).join(' | '));
  await withoutFeature('WebGL', 'HTMLCanvasElement.prototype.getContext = () => null;');
  await withoutFeature('WebAssembly', 'delete window.WebAssembly;');
  console.log(`time: browser part ${((Date.now() - t0) / 1000).toFixed(1)} s`);
}

main().then(() => finish(failures ? 1 : 0), (e) => {
  console.log(`FAIL: ${e.message}`);
  finish(failures ? 1 : 2);
});
