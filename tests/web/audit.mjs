// audit.mjs - the browser build as a phone on a mobile network meets it, in
// headless Chromium over the DevTools protocol: 390 x 844 points, the CPU
// four times slower, "slow 4G" (1.6 Mbit/s down, 750 kbit/s up, 150 ms
// round trip). A first visit (nothing cached, the service worker bypassed),
// then a repeat visit (the browser's cache and the service worker allowed).
// Each: when start-up is done (the play screen is built, its sounds are
// ready and no loading screen covers it), when a digit answers a tap, when
// everything has loaded (the gift boxes made); the long tasks (over 50 ms)
// until start-up is done and from then to the end of the answer; the bytes
// that came over the network before start-up was done.
//
//   node --experimental-websocket audit.mjs URL CHROMIUM [--repeat-network none]
//
// One line a figure. Exit 0 measured, 1 a broken page (no start-up, no
// answer to a tap, an uncaught error), 2 the browser could not be driven.
// A time is never a failure: machines differ and are shared.
import {connect, evaluateIn, exitGuard, openPage, sleep, startBrowser, waitFor} from './cdp.mjs';

const args = process.argv.slice(2);
const [url, chromium] = args;
const repeatNetwork = args.includes('--repeat-network') ? args[args.indexOf('--repeat-network') + 1] : 'slow4g';
const kPhone = {width: 390, height: 844, deviceScaleFactor: 2, mobile: true};
const kSlow4G = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8};
const kNoLimit = {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1};
const kStartLimitMs = 150000;
const kRunLimitMs = 420000;

const {finish, setStop} = exitGuard(kRunLimitMs, 'the audit');

// Long tasks as the page sees them, from its first script on.
const kObserver = `
  window.__audit = {long: []};
  try {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.__audit.long.push([e.startTime, e.duration]);
    }).observe({type: 'longtask', buffered: true});
  } catch (e) {}`;

// [m_stage, m_preload_step, m_bl_boxes_loaded, m_answer_count, m_right_answer,
// m_anim_step] and the page's clock; a build without the probe gives the
// same fields from its whole state dump.
const kProbe = `(() => {
  const now = performance.now();
  if (typeof Module !== 'object' || !Module.UTF8ToString) return {now, f: null};
  if (Module._tallyvox_probe) return {now, f: JSON.parse(Module.UTF8ToString(Module._tallyvox_probe()))};
  if (!Module._tallyvox_state) return {now, f: null};
  const s = JSON.parse(Module.UTF8ToString(Module._tallyvox_state()));
  if (!s) return {now, f: null};
  const v = s.fields;
  return {now, f: [v.m_stage, v.m_preload_step, v.m_bl_boxes_loaded, v.m_answer_count, v.m_right_answer, v.m_anim_step]};
})()`;
// The page's own loading screen, while it covers the game.
const kCovered = `(() => {
  const l = document.getElementById('loading');
  return !!l && !l.hidden && !l.classList.contains('gone');
})()`;

const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const sec = (ms) => (ms / 1000).toFixed(1) + ' s';

// Count, longest and blocked time (the part over 50 ms) of the long tasks
// that start within [from, to).
function longTasks(list, from, to) {
  const inside = list.filter(([t]) => t >= from && t < to);
  return {
    count: inside.length,
    longest: inside.reduce((m, [, d]) => Math.max(m, d), 0),
    blocked: inside.reduce((s, [, d]) => s + Math.max(0, d - 50), 0),
  };
}
const showTasks = (t) => `${t.count}, longest ${Math.round(t.longest)} ms, blocked ${Math.round(t.blocked)} ms`;

async function visit(cdp, sessionId, name, errors) {
  const page = (m, p) => cdp.send(m, p, sessionId);
  const evaluate = (e) => evaluateIn(cdp, sessionId, e);
  // Bytes over the network, by request: what has come so far.
  const bytes = new Map();
  const listener = (msg) => {
    if (msg.sessionId !== sessionId) return;
    if (msg.method === 'Network.dataReceived') {
      const id = msg.params.requestId;
      const b = bytes.get(id) || {got: 0, done: -1};
      b.got += msg.params.encodedDataLength;
      bytes.set(id, b);
    } else if (msg.method === 'Network.loadingFinished') {
      const id = msg.params.requestId;
      const b = bytes.get(id) || {got: 0, done: -1};
      b.done = msg.params.encodedDataLength;
      bytes.set(id, b);
    }
  };
  cdp.listeners.push(listener);
  const transferred = () => [...bytes.values()].reduce((s, b) => s + (b.done >= 0 ? b.done : b.got), 0);

  await page('Page.navigate', {url});
  const probe = async () => evaluate(kProbe);
  let p = await waitFor(`${name}: the end of start-up`, async () => {
    const r = await probe();
    return r.f && r.f[0] === 3 && r.f[1] > 98 && !(await evaluate(kCovered)) ? r : null;
  }, kStartLimitMs);
  const started = p.now;
  const before = transferred();
  console.log(`${name}: start-up done after ${sec(started)}`);
  console.log(`${name}: ${mb(before)} transferred before start-up was done`);

  // The right digit, tapped at its centre: mode 0 acts the answer out.
  const answers = p.f[3];
  const digit = JSON.parse(await evaluate(
    `Module.UTF8ToString(Module.ccall('tallyvox_node', 'number', ['string'], ['m_btn_digit[${p.f[4]}]']))`));
  if (!digit.shown) throw new Error(`${name}: the digit ${p.f[4]} is not on the screen`);
  await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: digit.x, y: digit.y, id: 1}]});
  await sleep(80);
  await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  p = await waitFor(`${name}: the answer to a tap`, async () => {
    const r = await probe();
    return r.f && r.f[3] > answers ? r : null;
  }, kStartLimitMs);  // a loaded machine's phone can take long: only a page that never answers is broken
  console.log(`${name}: a digit answered a tap at ${sec(p.now)}`);
  // The answer acted out, until the next exercise stands (at most 25 s).
  p = await waitFor(`${name}: the end of the answer`, async () => {
    const r = await probe();
    return r.f && r.f[5] === 0 ? r : null;
  }, 25000).catch(() => probe());
  const playTo = p.now;
  const loaded = await waitFor(`${name}: everything loaded`, async () => {
    const r = await probe();
    return r.f && r.f[2] === 1 ? r : null;
  }, kStartLimitMs).catch(() => null);
  console.log(`${name}: everything loaded ${loaded ? 'after ' + sec(loaded.now) : 'never'}`);
  const long = await evaluate('window.__audit ? window.__audit.long : []');
  console.log(`${name}: long tasks until start-up was done: ${showTasks(longTasks(long, 0, started))}`);
  // Play: from the end of start-up, so that the tap itself and what the
  // answer does before the probe sees it count too.
  console.log(`${name}: long tasks in play (start-up done to the end of the answer, ${sec(playTo - started)}): ${showTasks(longTasks(long, started, playTo))}`);
  console.log(`${name}: ${mb(transferred())} transferred in all`);
  cdp.listeners.splice(cdp.listeners.indexOf(listener), 1);
  if (errors.length) throw new Error(`${name}: uncaught errors in the page: ${errors.slice(0, 3).join(' | ')}`);
}

async function main() {
  const started = await startBrowser(chromium, kPhone);
  setStop(started.stop);
  const cdp = await connect(started.wsUrl);
  const errors = [];
  cdp.listeners.push((msg) => {
    if (msg.method === 'Runtime.exceptionThrown')
      errors.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
  });
  // The service worker's own fetches go through the same network.
  let network = kSlow4G;
  await cdp.send('Target.setDiscoverTargets', {discover: true});
  await cdp.send('Target.setAutoAttach', {autoAttach: true, waitForDebuggerOnStart: false, flatten: true});
  const workers = new Set();
  cdp.listeners.push((msg) => {
    if (msg.method !== 'Target.attachedToTarget' || msg.params.targetInfo.type !== 'service_worker') return;
    const s = msg.params.sessionId;
    workers.add(s);
    cdp.send('Network.enable', {}, s).then(() => cdp.send('Network.emulateNetworkConditions', network, s))
      .catch(() => {});
  });
  const {sessionId} = await openPage(cdp);
  const page = (m, p) => cdp.send(m, p, sessionId);
  await page('Page.enable');
  await page('Runtime.enable');
  await page('Network.enable');
  await page('Page.addScriptToEvaluateOnNewDocument', {source: kObserver});
  await page('Emulation.setDeviceMetricsOverride', kPhone);
  await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  await page('Emulation.setCPUThrottlingRate', {rate: 4});
  await page('Network.emulateNetworkConditions', kSlow4G);
  await page('Network.setCacheDisabled', {cacheDisabled: true});
  await page('Network.setBypassServiceWorker', {bypass: true});
  console.log('conditions: 390 x 844 at 2x, CPU 4x slower, slow 4G (1.6 Mbit/s, 150 ms)');
  await visit(cdp, sessionId, 'first visit', errors);

  // Once more without limits, through the service worker, so that it keeps
  // what the page fetches; then the repeat visit.
  await page('Network.setBypassServiceWorker', {bypass: false});
  await page('Network.setCacheDisabled', {cacheDisabled: false});
  await page('Emulation.setCPUThrottlingRate', {rate: 1});
  network = kNoLimit;
  await page('Network.emulateNetworkConditions', kNoLimit);
  for (const s of workers) await cdp.send('Network.emulateNetworkConditions', kNoLimit, s).catch(() => {});
  await page('Page.navigate', {url});
  await waitFor('the service worker keeps the game', async () => {
    const r = await evaluateIn(cdp, sessionId, kProbe);
    return r.f && r.f[2] === 1;
  }, kStartLimitMs);
  await sleep(2000);
  network = repeatNetwork === 'none' ? kNoLimit : kSlow4G;
  await page('Emulation.setCPUThrottlingRate', {rate: 4});
  await page('Network.emulateNetworkConditions', network);
  for (const s of workers) await cdp.send('Network.emulateNetworkConditions', network, s).catch(() => {});
  if (network === kNoLimit) console.log('repeat visit: the network not limited');
  await visit(cdp, sessionId, 'repeat visit', errors);
}

main().then(() => finish(0), (e) => {
  console.log(`FAIL: ${e.message}`);
  finish(/not within|not on the screen|uncaught/.test(e.message) ? 1 : 2);
});
