// trace.mjs - what runs in each long task of a repeat visit on the emulated
// phone (390 x 844, the CPU four times slower, from the service worker's
// cache): a DevTools trace from the navigation until start-up is done and a
// digit has answered a tap and the answer has been acted out, then one line
// per task over 50 ms with what it ran (script, animation frame, compile,
// garbage collection) and the functions that took its time (the sampling
// profiler; a build linked with --profiling-funcs names the game's own).
//
//   node --experimental-websocket trace.mjs URL CHROMIUM [--out FILE.json] [--play-ms N] [--cpu N]
//   node trace.mjs --read FILE.json       (the report of a kept trace)
//
// --out keeps the whole trace (Chromium's DevTools open it). --cpu sets the
// CPU slowdown (default 4; at 1 the tasks are those Lighthouse's simulation
// sees, and multiplies by four). Exit 0 traced,
// 1 a broken page, 2 the browser could not be driven. Never a time.
import fs from 'node:fs';
import {connect, evaluateIn, exitGuard, openPage, sleep, startBrowser, waitFor} from './cdp.mjs';

const args = process.argv.slice(2);
const [url, chromium] = args;
const opt = (name, def) => (args.includes(name) ? args[args.indexOf(name) + 1] : def);
const outFile = opt('--out', '');
const playMs = Number(opt('--play-ms', '8000'));
const cpuRate = Number(opt('--cpu', '4'));
const kPhone = {width: 390, height: 844, deviceScaleFactor: 2, mobile: true};
const kStartLimitMs = 150000;
const {finish, setStop} = exitGuard(420000, 'the trace');

const kCategories = [
  'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute', 'v8',
  'disabled-by-default-v8.cpu_profiler', 'blink.user_timing', 'loading', 'gpu',
];
const kProbe = `(() => typeof Module === 'object' && Module._tallyvox_probe ?
  JSON.parse(Module.UTF8ToString(Module._tallyvox_probe())) : null)()`;
const kCovered = `(() => {
  const l = document.getElementById('loading');
  return !!l && !l.hidden && !l.classList.contains('gone');
})()`;

async function readStream(cdp, handle) {
  let text = '';
  for (;;) {
    const r = await cdp.send('IO.read', {handle, size: 1 << 20});
    text += r.base64Encoded ? Buffer.from(r.data, 'base64').toString('utf8') : r.data;
    if (r.eof) break;
  }
  await cdp.send('IO.close', {handle});
  return text;
}

// The page's main thread: the renderer thread that ran the page's frames.
function mainThread(events) {
  const names = new Map();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain')
      names.set(`${e.pid}:${e.tid}`, 0);
  for (const e of events) {
    const k = `${e.pid}:${e.tid}`;
    if (names.has(k) && e.name === 'FireAnimationFrame') names.set(k, names.get(k) + 1);
  }
  return [...names.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
}

// Self time by function from the sampling profiler's chunks of one thread,
// as [time, name] samples.
function samples(events, key) {
  const nodes = new Map();
  const out = [];
  let t = 0;
  for (const e of events) {
    // The chunks come from the profiler's own thread of the same process.
    if (e.name === 'Profile' && `${e.pid}:${e.tid}` === key) t = e.args.data.startTime;
    if (e.name !== 'ProfileChunk' || `${e.pid}` !== key.split(':')[0]) continue;
    const d = e.args.data;
    for (const n of d.cpuProfile?.nodes || []) {
      const f = n.callFrame;
      nodes.set(n.id, f.functionName || (f.url ? f.url.split('/').pop() : '(' + (f.codeType || 'native') + ')'));
    }
    const s = d.cpuProfile?.samples || [];
    const dt = d.timeDeltas || [];
    for (let i = 0; i < s.length; ++i) {
      t += dt[i] || 0;
      out.push([t, nodes.get(s[i]) || '?']);
    }
  }
  return out.sort((a, b) => a[0] - b[0]);
}

function report(events, navStart) {
  const key = mainThread(events);
  if (!key) return console.log('trace: no page thread found');
  const mine = events.filter((e) => `${e.pid}:${e.tid}` === key && e.ph === 'X');
  // A task shows as RunTask inside ThreadControllerImpl::RunTask: count the outer one.
  const tasks = [];
  // Long on the phone: over 50 ms at four times slower.
  const longUs = 50000 * cpuRate / 4;
  for (const e of mine.filter((e) => (e.name === 'RunTask' || e.name === 'ThreadControllerImpl::RunTask') &&
                                     e.dur > longUs).sort((a, b) => a.ts - b.ts || b.dur - a.dur)) {
    const last = tasks[tasks.length - 1];
    if (!last || e.ts >= last.ts + last.dur) tasks.push(e);
  }
  const kinds = ['EvaluateScript', 'v8.compile', 'v8.compileModule', 'FunctionCall', 'FireAnimationFrame',
    'TimerFire', 'EventDispatch', 'XHRLoad', 'XHRReadyStateChange', 'ParseHTML', 'MajorGC', 'MinorGC',
    'V8.GC_MARK_COMPACTOR', 'Layout', 'UpdateLayoutTree', 'Paint', 'v8.wasm.compiledModule',
    'v8.wasm.streamFromResponseCallback', 'wasm.SyncCompile', 'wasm.SyncInstantiate', 'v8.wasm.compileLazy',
    'v8.run', 'V8.Execute', 'ResourceReceivedData', 'ResourceFinish', 'RunMicrotasks', 'Commit', 'decode'];
  const prof = samples(events, key);
  let total = 0;
  for (const t of tasks) {
    const end = t.ts + t.dur;
    total += (t.dur - longUs) / 1000 * 4 / cpuRate;
    const inside = mine.filter((e) => e.ts >= t.ts && e.ts < end && e !== t && kinds.includes(e.name));
    const what = new Map();
    for (const e of inside) {
      let n = e.name;
      const d = e.args?.data || e.args?.beginData || {};
      if (d.url) n += ' ' + d.url.split('/').pop().replace(/\?.*/, '');
      else if (d.functionName) n += ' ' + d.functionName;
      what.set(n, (what.get(n) || 0) + e.dur / 1000);
    }
    const top = [...what.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4)
      .map(([n, ms]) => `${n} ${Math.round(ms)}`).join(', ');
    const self = new Map();
    let last = t.ts;
    for (const [ts, name] of prof) {
      if (ts < t.ts) continue;
      if (ts >= end) break;
      self.set(name, (self.get(name) || 0) + (ts - last) / 1000);
      last = ts;
    }
    const hot = [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 6)
      .map(([n, ms]) => `${n} ${Math.round(ms)}`).join(', ');
    console.log(`task at ${((t.ts - navStart) / 1e6).toFixed(2)} s: ${Math.round(t.dur / 1000)} ms: ${top}`);
    if (hot) console.log(`    functions (ms): ${hot}`);
  }
  console.log(`trace: ${tasks.length} tasks over ${longUs / 1000} ms, ${Math.round(total)} ms blocked` +
              (cpuRate === 4 ? '' : ' (four times slower)'));
}

async function main() {
  const started = await startBrowser(chromium, kPhone);
  setStop(started.stop);
  const cdp = await connect(started.wsUrl);
  const {sessionId} = await openPage(cdp);
  const page = (m, p) => cdp.send(m, p, sessionId);
  const evaluate = (e) => evaluateIn(cdp, sessionId, e);
  await page('Page.enable');
  await page('Runtime.enable');
  await page('Emulation.setDeviceMetricsOverride', kPhone);
  await page('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  // A first visit unthrottled fills the service worker's cache.
  await page('Page.navigate', {url});
  await waitFor('the first visit loads everything', async () => {
    const f = await evaluate(kProbe);
    return f && f[2] === 1;
  }, kStartLimitMs);
  await sleep(2000);
  await page('Page.navigate', {url: 'about:blank'});
  await sleep(500);
  await page('Emulation.setCPUThrottlingRate', {rate: cpuRate});

  const chunks = [];
  cdp.listeners.push((msg) => {
    if (msg.method === 'Tracing.dataCollected') chunks.push(...msg.params.value);
  });
  const complete = new Promise((resolve) => cdp.listeners.push((msg) => {
    if (msg.method === 'Tracing.tracingComplete') resolve(msg.params);
  }));
  await cdp.send('Tracing.start', {transferMode: 'ReturnAsStream',
    traceConfig: {includedCategories: kCategories, recordMode: 'recordContinuously'}});
  await page('Page.navigate', {url});
  let f = await waitFor('the end of start-up', async () => {
    const p = await evaluate(kProbe);
    return p && p[0] === 3 && p[1] > 98 && !(await evaluate(kCovered)) ? p : null;
  }, kStartLimitMs);
  console.log(`trace: start-up done at ${((await evaluate('performance.now()')) / 1000).toFixed(2)} s`);
  const digit = JSON.parse(await evaluate(
    `Module.UTF8ToString(Module.ccall('tallyvox_node', 'number', ['string'], ['m_btn_digit[${f[4]}]']))`));
  const answers = f[3];
  await page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: digit.x, y: digit.y, id: 1}]});
  await sleep(80);
  await page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  f = await waitFor('the answer to a tap', async () => {
    const p = await evaluate(kProbe);
    return p && p[3] > answers ? p : null;
  }, kStartLimitMs);
  await sleep(playMs);
  await cdp.send('Tracing.end');
  const {stream} = await complete;
  const text = stream ? await readStream(cdp, stream) : JSON.stringify({traceEvents: chunks});
  if (outFile) fs.writeFileSync(outFile, text);
  reportText(text);
}

function reportText(text) {
  const data = JSON.parse(text);
  const events = Array.isArray(data) ? data : data.traceEvents;
  const nav = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame &&
    (e.args.data.documentLoaderURL || '').startsWith('http'));
  report(events, nav ? nav.ts : events.find((e) => e.ts > 0).ts);
}

if (url === '--read') {
  reportText(fs.readFileSync(chromium, 'utf8'));
  finish(0);
}
main().then(() => finish(0), (e) => {
  console.log(`FAIL: ${e.message}`);
  finish(/not within|uncaught/.test(e.message) ? 1 : 2);
});
