// The page side of the browser backend (backend_web.cpp, host_web.hpp).
// Loads zantrivo.wasm and gives it the few system calls its C library
// makes (arguments, standard output, clock, exit), the canvas, the keys,
// the pointer, the clock and Web Audio. The show blocks as on the desktop;
// binaryen's asyncify turns each presentation, sleep and progress report
// into a return to the browser, and the next task winds the stack back up.
// The page address is the command line: ?headless&frames=N&keys=... is
// "--headless --frames N --keys ...". Over the canvas, in HTML, the
// notes the run hands the backend and the key help (H or ?); the page's
// own M, volume keys and slider act on what it plays, never on the show.
// Paused or after a seek, the address is the moment's (?start=P).
'use strict';
(() => {
  const page = {
    canvas: document.getElementById('screen'),
    stage: document.getElementById('stage'),
    note: document.getElementById('note'),
    keyhelp: document.getElementById('keyhelp'),
    controls: document.getElementById('controls'),
    live: document.getElementById('live'),
    mute: document.getElementById('mute'),
    volume: document.getElementById('volume'),
    copylink: document.getElementById('copylink'),
    keys: document.getElementById('keys'),
    touch: document.getElementById('touch'),
    rate: document.getElementById('rate'),
    fullscreen: document.getElementById('fullscreen'),
    hint: document.getElementById('hint'),
    message: document.getElementById('message'),
    report: document.getElementById('report'),
    status: document.getElementById('status'),
    output: document.getElementById('output'),
  };
  // What the tests and a curious person can read from the console.
  const state = {
    state: 'loading', status: null, presentations: 0, presentation: 0, busyMs: 0, canvasMs: 0,
    soundSwaps: 0, sound: 'off', message: '', note: '', gain: 1, first: 0, address: location.search,
    seeking: '',
    // The last presentations that did not follow the one before (a seek's
    // landing), each with the time of the key pressed last before it: for
    // bench/web_seek.py.
    jumps: [], keyMs: 0,
  };
  window.zantrivo = state;

  // One line instead of the picture; a picture already shown stays.
  function fail(text) {
    state.state = 'failed';
    state.message = text;
    page.message.textContent = text;
    page.hint.textContent = page.report.textContent = '';
    if (!state.presentations && page.canvas) hideStage();
  }
  function hideStage() {
    page.stage.hidden = true;
    page.touch.hidden = page.fullscreen.hidden = page.live.hidden = page.controls.hidden = true;
  }

  // Every feature the page uses, checked before anything starts, so an old
  // or crippled browser gets one line instead of a blank canvas.
  const needs = [
    ['WebAssembly', () => typeof WebAssembly === 'object' && WebAssembly.Module.imports],
    ['64-bit integers for WebAssembly (BigInt)', () => typeof BigInt64Array === 'function'],
    // A function that returns v128.const 0: the module is built with SIMD.
    ['WebAssembly SIMD', () => WebAssembly.validate(new Uint8Array([
      0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0,
      10, 22, 1, 20, 0, 0xfd, 12, ...new Array(16).fill(0), 0x0b]))],
    // A function that runs memory.fill: copies and fills are bulk memory.
    ['WebAssembly bulk memory', () => WebAssembly.validate(new Uint8Array([
      0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 3, 2, 1, 0, 5, 3, 1, 0, 0,
      10, 13, 1, 11, 0, 0x41, 0, 0x41, 0, 0x41, 0, 0xfc, 11, 0, 0x0b]))],
    ['a 2D canvas', () => page.canvas && page.canvas.getContext('2d', { alpha: false })],
    ['MessageChannel', () => typeof MessageChannel === 'function'],
    ['fetch', () => typeof fetch === 'function'],
    ['performance.now', () => typeof performance === 'object' && performance.now],
    ['TextDecoder', () => typeof TextDecoder === 'function'],
  ];
  for (const [what, has] of needs) {
    let ok = false;
    try { ok = !!has(); } catch (e) { ok = false; }
    if (!ok) { fail(`zantrivo: this browser cannot play the show: it has no ${what}`); return; }
  }
  const screen = page.canvas.getContext('2d', { alpha: false });
  const image = screen.createImageData(256, 256);
  const imageWords = new Uint32Array(image.data.buffer);

  // The largest whole number of device pixels per picture pixel that fits
  // the room the page's other lines leave (a phone at 3x shows 1024 device
  // pixels across); on a screen too small even for one, the picture
  // shrinks to fit rather than make the page scroll. With a list below it
  // (the digests, the help), the list keeps a third of the height at
  // least and the picture's stage is exactly the picture.
  function outerHeight(el) {
    const r = el.getBoundingClientRect(), cs = getComputedStyle(el);
    return r.height + parseFloat(cs.marginTop) + parseFloat(cs.marginBottom);
  }
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const listing = document.body.classList.contains('listing');
    let height = page.stage.clientHeight;
    if (listing) {
      let others = 0;
      for (const el of document.body.children)
        if (el !== page.stage && el !== page.output && !['SCRIPT', 'NOSCRIPT'].includes(el.tagName)) others += outerHeight(el);
      height = innerHeight - others - Math.max(120, innerHeight / 3);
    }
    const room = Math.max(0, Math.min(page.stage.clientWidth || innerWidth, height));
    const scale = Math.floor((room * dpr) / 256);
    const css = scale >= 1 ? (256 * scale) / dpr : Math.max(room, 1);
    page.canvas.style.width = page.canvas.style.height = `${css}px`;
    page.stage.style.height = listing ? `${css}px` : '';
    state.deviceWidth = Math.round(css * dpr);
  }

  // On a touch screen, buttons under the picture do what the keys do; the
  // frame rate button goes between 50 and 100 as '5' and '6' do.
  const touchScreen = navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  page.touch.hidden = !touchScreen;
  let rate = 50;
  function showRate() { page.rate.textContent = rate === 50 ? '100 F.P.S.' : '50 F.P.S.'; }
  for (const button of page.touch.querySelectorAll('button')) {
    button.addEventListener('click', () => {
      let vk = Number(button.dataset.vk);
      if (button === page.rate) vk = rate === 50 ? 54 : 53;
      startSound();
      press(vk);
      page.canvas.focus();  // a focused button would take the next Space or Enter as a click
    });
  }
  // F11 is the browser's own: the page has a button for the Fullscreen API.
  page.fullscreen.hidden = !(document.fullscreenEnabled && document.documentElement.requestFullscreen);
  page.fullscreen.addEventListener('click', () => {
    startSound();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
    page.canvas.focus();
  });
  // Its label and pressed state follow the page's state however it
  // changes: the button, Escape, the browser's own controls.
  document.addEventListener('fullscreenchange', () => {
    const on = !!document.fullscreenElement;
    page.fullscreen.textContent = on ? 'Leave fullscreen' : 'Fullscreen';
    page.fullscreen.setAttribute('aria-pressed', String(on));
    fit();
  });
  fit();
  window.addEventListener('resize', fit);
  // The lines around the picture come and go (the hint, the report, the
  // buttons): the picture takes the room they leave.
  const refit = new ResizeObserver(() => fit());
  for (const el of [page.stage, page.controls, page.touch, page.hint, page.message, page.report]) refit.observe(el);

  // The address as arguments for the native option reader, a value
  // joined to its name ("--frames=5"), so that one given to a switch
  // (?headless=1) is refused as such; ?scene=N is the page's name for
  // --start-scene.
  const args = ['zantrivo'];
  const longer = { scene: 'start-scene' };
  for (const [name, value] of new URLSearchParams(location.search)) {
    args.push(`--${longer[name] || name}${value !== '' ? `=${value}` : ''}`);
  }
  const headless = args.includes('--headless');
  const notes = !args.includes('--no-osd');
  page.live.hidden = headless;

  // A note over the top left corner of the picture, whole for a second
  // and a half, then fading out in half a second.
  let noteTimer = 0;
  function showNote(text) {
    state.note = text;
    if (!notes) return;
    page.note.textContent = text;
    page.note.classList.add('shown');
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => page.note.classList.remove('shown'), 1500);
  }
  function toggleHelp() {
    if (!notes) return;
    page.keyhelp.hidden = !page.keyhelp.hidden;
    page.keys.setAttribute('aria-pressed', String(!page.keyhelp.hidden));
  }
  page.keys.addEventListener('click', () => { toggleHelp(); page.canvas.focus(); });

  // This moment as an address: the show's options as they were, but a
  // start at presentation p (none for the first).
  function linkTo(p) {
    const q = new URLSearchParams(location.search);
    for (const name of ['start', 'scene', 'start-scene']) q.delete(name);
    if (p > 1) q.set('start', String(p));
    const query = q.toString().replace(/=(?=&|$)/g, '');
    return `${location.pathname}${query ? `?${query}` : ''}${location.hash}`;
  }
  function follow(p) {
    history.replaceState(history.state, '', linkTo(p));
    state.address = location.search;
  }
  page.copylink.addEventListener('click', () => {
    follow(state.presentation);
    const url = location.href;
    const copied = navigator.clipboard && navigator.clipboard.writeText
      ? navigator.clipboard.writeText(url) : Promise.reject(new Error('no clipboard'));
    copied.then(() => showNote('Link copied'), () => showNote('Link in the address bar'));
    page.canvas.focus();
  });

  let ex = null;  // the module's exports
  const bytes = () => new Uint8Array(ex.memory.buffer);
  const words = () => new DataView(ex.memory.buffer);

  // Asyncify: an import that waits starts the unwinding and leaves its
  // continuation here; run() schedules it once the stack is unwound.
  const UNWINDING = 1;  // asyncify_get_state; 0 is running normally, 2 rewinding
  let area = 0, areaSize = 0, resume = null, sliceStart = 0;
  // Set where the rewinding starts, so that the imports called at every
  // frame need not ask the module (a call into it) whether it is on.
  let rewinding = false;
  function rewound() {
    if (!rewinding) return false;
    rewinding = false;
    ex.asyncify_stop_rewind();
    return true;
  }
  function suspend(schedule) {
    const d = words();
    d.setUint32(area, area + 8, true);
    d.setUint32(area + 4, area + areaSize, true);
    resume = schedule;
    ex.asyncify_start_unwind(area);
  }
  // Zero-delay turns: MessageChannel is neither clamped like a nested
  // setTimeout nor stopped in a background tab like an animation frame.
  const turns = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => turns.shift()();
  const nextTurn = (go) => { turns.push(go); channel.port2.postMessage(0); };

  class Exit { constructor(code) { this.code = code; } }

  function run() {
    sliceStart = performance.now();
    let exit = null;
    try {
      ex._start();
    } catch (e) {
      exit = e;
    }
    state.busyMs += performance.now() - sliceStart;
    postFrames();
    if (exit instanceof Exit) return ended(exit.code);
    if (exit) {
      flush();
      fail(state.message || `zantrivo: the show stopped: ${exit.message || exit}`);
      console.error(exit);
      return;
    }
    if (ex.asyncify_get_state() !== UNWINDING) return ended(0);
    ex.asyncify_stop_unwind();
    const go = resume;
    resume = null;
    go(() => { rewinding = true; ex.asyncify_start_rewind(area); run(); });
  }

  function ended(code) {
    if (digests.done) {
      const done = digests.done;
      digests.done = null;
      done.then(() => ended(code), (e) => fail(`zantrivo: the digests failed: ${e.message || e}`));
      return;
    }
    flush();
    state.status = code;
    stopSound();
    if (state.state === 'failed') return;
    state.state = 'ended';
    if (!state.presentations) hideStage();  // --help, --version
    if (code !== 0) fail(state.message || `zantrivo: ended with status ${code}`);
    else if (!headless && !output.length) page.hint.textContent = 'The show has ended. Reload the page to see it again.';
    else page.hint.textContent = '';
  }

  // Standard output goes into the page (the digests, --help); standard
  // error is our own layer's messages, shown one line at a time.
  const output = [];
  const decoders = { 1: new TextDecoder(), 2: new TextDecoder() };
  let errorLine = '';
  function write(fd, data) {
    const text = decoders[fd].decode(data, { stream: true });
    if (fd === 1) { output.push(text); return; }
    errorLine += text;
    let nl;
    while ((nl = errorLine.indexOf('\n')) >= 0) {
      const line = errorLine.slice(0, nl);
      errorLine = errorLine.slice(nl + 1);
      state.message = line;
      page.message.textContent = line;
      console.error(line);
    }
  }
  function flush() {
    page.output.textContent = output.join('');
    document.body.classList.toggle('listing', output.length > 0);
    fit();
  }

  // The deterministic mode's digests where the page works them out (host
  // hashes): two workers take the frames by turns and hash them with Web
  // Crypto, off the module's thread and its caches. Each line keeps its
  // place in the output from the call that asked for it, filled in when the
  // answer comes; the run has ended once every answer is in.
  const hexOf = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
  // The workers hand each frame's buffer back with its digest, for a frame
  // to come: fresh buffers of that size cost more than the copy into them.
  // The frames of a slice go to them once the module has handed control
  // back, and a slice that leaves frames behind waits for all their
  // answers: the hashing and the show take turns rather than share the
  // machine, so that the module's milliseconds are its own.
  const digests = {
    workers: [], asked: [], hexes: [], answered: 0, end: null, done: null, spare: [], held: [], drained: null,
  };
  function answer(k, digest) {
    const hex = hexOf(digest), { at, number } = digests.asked[k];
    digests.hexes[k] = hex;
    output[at] = `${number} ${hex}\n`;
    if (++digests.answered < digests.asked.length) return;
    if (digests.end) digests.end();
    if (digests.drained) {
      const go = digests.drained;
      digests.drained = null;
      nextTurn(go);
    }
  }
  function postFrames() {
    for (const { k, copy } of digests.held) digests.workers[k % digests.workers.length].postMessage({ k, bytes: copy }, [copy]);
    digests.held = [];
  }
  // Resumes once every frame asked for so far has its answer.
  const afterAnswers = (go) => {
    if (digests.answered === digests.asked.length) nextTurn(go);
    else digests.drained = go;
  };
  function hasher() {
    const source = "onmessage = async (e) => { const d = await crypto.subtle.digest('SHA-256', e.data.bytes);"
      + ' postMessage({ k: e.data.k, d, bytes: e.data.bytes }, [d, e.data.bytes]); };';
    const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
    worker.onmessage = (e) => {
      digests.spare.push(e.data.bytes);
      answer(e.data.k, e.data.d);
    };
    worker.onerror = (e) => fail(`zantrivo: a digest failed: ${e.message || e}`);
    return worker;
  }

  // The WASI calls wasi-libc makes; anything else says "not supported".
  const utf8 = new TextEncoder();
  const argBytes = args.map((a) => utf8.encode(`${a}\0`));
  const wasi = {
    args_sizes_get(count, size) {
      const d = words();
      d.setUint32(count, argBytes.length, true);
      d.setUint32(size, argBytes.reduce((n, a) => n + a.length, 0), true);
      return 0;
    },
    args_get(argv, buffer) {
      const d = words(), b = bytes();
      argBytes.forEach((a, i) => {
        d.setUint32(argv + 4 * i, buffer, true);
        b.set(a, buffer);
        buffer += a.length;
      });
      return 0;
    },
    environ_sizes_get(count, size) {
      const d = words();
      d.setUint32(count, 0, true);
      d.setUint32(size, 0, true);
      return 0;
    },
    environ_get() { return 0; },
    fd_write(fd, iovs, n, written) {
      if (fd !== 1 && fd !== 2) return 8;  // EBADF
      const d = words();
      let total = 0;
      for (let i = 0; i < n; ++i) {
        const ptr = d.getUint32(iovs + 8 * i, true), len = d.getUint32(iovs + 8 * i + 4, true);
        write(fd, bytes().slice(ptr, ptr + len));
        total += len;
      }
      d.setUint32(written, total, true);
      return 0;
    },
    fd_fdstat_get(fd, stat) {
      if (fd > 2) return 8;
      const b = bytes();
      b.fill(0, stat, stat + 24);
      b[stat] = 2;  // a character device: line-buffered like a terminal
      return 0;
    },
    fd_close() { return 0; },
    fd_seek() { return 70; },  // ESPIPE
    fd_prestat_get() { return 8; },  // no directories are open to the module
    clock_time_get(id, precision, out) {
      const ms = id === 0 ? Date.now() : performance.now();
      words().setBigUint64(out, BigInt(Math.round(ms * 1e6)), true);
      return 0;
    },
    random_get(buffer, length) {
      crypto.getRandomValues(bytes().subarray(buffer, buffer + length));
      return 0;
    },
    proc_exit(code) { throw new Exit(code); },
  };

  function draw(ptr, w, h) {
    if (w !== 256 || h !== 256) return;
    const t0 = performance.now();
    const src = new Uint32Array(ex.memory.buffer, ptr, w * h);
    for (let i = 0; i < src.length; ++i) {
      const p = src[i];  // 0x00RRGGBB to the canvas's bytes R, G, B, A
      imageWords[i] = 0xff000000 | ((p & 0xff) << 16) | (p & 0xff00) | ((p >>> 16) & 0xff);
    }
    screen.putImageData(image, 0, 0);
    state.canvasMs += performance.now() - t0;
  }

  // Keys as the SDL backend gives them: letters and digits by the character
  // of the key (upper case), the numeric pad's digits as 0x60 to 0x69 and
  // the named keys as their virtual-key codes. F11, F12 and anything held
  // with Ctrl, Alt or Meta stay the browser's.
  const named = {
    Escape: 27, ' ': 32, Enter: 13, Backspace: 8, Tab: 9,
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Home: 0x24,
  };
  function virtualKey(e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return 0;
    if (/^Numpad[0-9]$/.test(e.code)) return 0x60 + Number(e.code[6]);  // Num Lock or not, as SDL
    if (e.code === 'NumpadEnter') return 13;
    if (e.key in named) return named[e.key];
    const f = /^F([1-9]|10)$/.exec(e.key);
    if (f) return 0x70 + Number(f[1]) - 1;
    if (e.key.length === 1 && /^[a-z0-9]$/i.test(e.key)) return e.key.toUpperCase().charCodeAt(0);
    // Letters of a non-Latin layout by their place on the keyboard.
    const c = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(e.code);
    return c ? (c[1] || c[2]).charCodeAt(0) : 0;
  }
  state.virtualKey = virtualKey;  // for the key table's test
  const keys = [];
  // A held key's repeats are marked (host.hpp's host_key_repeat): a seek
  // never queues another behind it.
  function press(vk, repeat) {
    if (vk === 53) rate = 50;
    if (vk === 54) rate = 100;
    showRate();
    if (state.state === 'running') keys.push(repeat ? vk | 0x10000 : vk);
  }
  // The page's own keys, as the window's: they never reach the show.
  function ownKey(e) {
    if (e.ctrlKey || e.altKey || e.metaKey) return false;
    if (e.key === 'Escape' && document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});  // Escape leaves fullscreen, not the show
      return true;
    }
    if (e.key === 'h' || e.key === 'H' || e.key === '?') { if (!e.repeat) toggleHelp(); return true; }
    if (e.key === 'm' || e.key === 'M') { if (!e.repeat) setMuted(!sound.muted); return true; }
    // The numeric pad's too: its digits are the digit keys, as in the window.
    const step = { '-': -1, '9': -1, '+': 1, '=': 1, '0': 1 }[e.key];
    if (!step) return false;
    setVolume(sound.volume + 10 * step);
    return true;
  }
  window.addEventListener('keydown', (e) => {
    if (ownKey(e)) {
      e.preventDefault();
      startSound();
      return;
    }
    const vk = virtualKey(e);
    if (!vk) return;
    e.preventDefault();
    state.keyMs = performance.now();
    startSound();
    press(vk, e.repeat);
  });
  // Browsers allow sound from a click, a key or the end of a tap (not its
  // start): the first of them starts it.
  window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'mouse') startSound(); });
  window.addEventListener('pointerup', () => startSound());
  window.addEventListener('touchend', () => startSound());

  // Until the pointer is over the page, and after it leaves, it stands off
  // the picture, where the headless backend puts it by default.
  const pointer = { inside: false, sx: -100, sy: -100, cx: 0, cy: 0 };
  window.addEventListener('pointermove', (e) => {
    Object.assign(pointer, { inside: true, sx: e.screenX, sy: e.screenY, cx: e.clientX, cy: e.clientY });
  });
  document.documentElement.addEventListener('pointerleave', () => { pointer.inside = false; });

  // Sound: the loop plays from a looping buffer source, and a new loop
  // replaces it at the same instant of the audio clock, so it restarts at
  // its first sample (after a seek, at the sample the show has reached)
  // without a gap. Browsers only allow sound after a click
  // or a key; until then the latest loop waits here.
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  const sound = { wanted: false, ctx: null, source: null, loop: null, first: 0, gain: null, muted: false, volume: 100 };
  // What the page plays, and only that: the show's samples stay whole.
  function applyGain() {
    state.gain = sound.muted ? 0 : sound.volume / 100;
    if (sound.gain) sound.gain.gain.value = state.gain;
  }
  function setMuted(on) {
    sound.muted = on;
    page.mute.setAttribute('aria-pressed', String(on));
    page.mute.textContent = on ? 'Unmute' : 'Mute';
    applyGain();
    showNote(on ? 'Muted' : 'Sound on');
  }
  function setVolume(percent) {
    sound.volume = Math.max(0, Math.min(100, Math.round(percent / 10) * 10));
    page.volume.value = String(sound.volume);
    applyGain();
    showNote(`Volume ${sound.volume} %${sound.muted ? ' (muted)' : ''}`);
  }
  page.mute.addEventListener('click', () => { startSound(); setMuted(!sound.muted); page.canvas.focus(); });
  page.volume.addEventListener('input', () => { startSound(); setVolume(Number(page.volume.value)); });
  function playLoop() {
    const ctx = sound.ctx;
    const t = ctx.currentTime;
    if (sound.source) sound.source.stop(t);
    sound.source = null;
    if (!sound.loop) return;
    const buffer = ctx.createBuffer(1, sound.loop.length, 44100);
    buffer.copyToChannel(sound.loop, 0);
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    if (!sound.gain) {
      sound.gain = ctx.createGain();
      sound.gain.connect(ctx.destination);
      applyGain();
    }
    source.connect(sound.gain);
    // The first time round from the sample a seek resumes at.
    source.start(t, sound.first / 44100);
    sound.first = 0;
    sound.source = source;
  }
  function startSound() {
    // A context made before a gesture counted waits to be resumed by one.
    if (sound.ctx && sound.ctx.state === 'suspended') sound.ctx.resume().then(() => { state.sound = 'playing'; });
    if (!sound.wanted || sound.ctx || state.state !== 'running') return;
    try {
      sound.ctx = new AudioContextClass({ sampleRate: 44100 });
    } catch (e) {
      sound.ctx = new AudioContextClass();  // it resamples the 44.1 kHz buffers
    }
    sound.ctx.resume().then(() => { state.sound = 'playing'; });
    page.hint.textContent = '';
    playLoop();
  }
  function stopSound() {
    sound.loop = null;
    if (sound.ctx) playLoop();
  }

  // A zero-terminated string of the module's.
  function text(ptr) {
    const b = bytes();
    let end = ptr;
    while (b[end]) ++end;
    return new TextDecoder().decode(b.slice(ptr, end));
  }

  const host = {
    async_area(ptr, size) { area = ptr; areaSize = size; },
    present(ptr, w, h, number) {
      if (rewound()) return;
      draw(ptr, w, h);
      ++state.presentations;
      if (state.presentations > 1 && number !== state.presentation + 1) {
        state.jumps.push({ from: state.presentation, to: number, ms: performance.now(), keyMs: state.keyMs });
        if (state.jumps.length > 8) state.jumps.shift();
      }
      state.presentation = number;
      if (!state.first) state.first = number;
      suspend(nextTurn);
    },
    sleep(ms) {
      if (rewound()) return;
      suspend(ms > 0 ? (go) => setTimeout(go, ms) : nextTurn);
    },
    progress(n, ptr, w, h) {
      if (rewound()) return;
      state.presentations = n;
      // With more than a few frames held the run hands them over and waits
      // for their answers, which hand the buffers back: only those few are
      // kept.
      const behind = digests.asked.length - digests.answered > 32;
      if (!behind && performance.now() - sliceStart < 100) return;
      if (!behind) {
        draw(ptr, w, h);
        page.report.textContent = `${n} presentations`;
      }
      suspend(afterAnswers);
    },
    now: () => performance.now(),
    // The canvas is the page's work, not the module's: the deterministic
    // mode's progress pictures come every 100 ms, however long its hashing.
    busy_ms: () => state.busyMs + (performance.now() - sliceStart) - state.canvasMs,
    next_key: () => keys.shift() || 0,
    pointer(out) {
      const r = page.canvas.getBoundingClientRect();
      const at = pointer.inside
        ? [pointer.sx, pointer.sy, Math.floor(((pointer.cx - r.left) * 256) / r.width),
          Math.floor(((pointer.cy - r.top) * 256) / r.height)]
        : [-100, -100, -100, -100];
      const d = words();
      at.forEach((v, i) => d.setInt32(out + 4 * i, v, true));
      return 1;
    },
    hide_cursor() { page.canvas.style.cursor = 'none'; },
    sound_open() {
      if (!AudioContextClass) {
        page.hint.textContent = 'This browser has no Web Audio: the show runs silent.';
        return 0;
      }
      sound.wanted = true;
      state.sound = 'waiting';
      page.hint.textContent = touchScreen ? 'Tap for sound.' : 'Click or press a key for sound.';
      return 1;
    },
    sound_loop(ptr, count, first) {
      const pcm = new Int16Array(ex.memory.buffer.slice(ptr, ptr + 2 * count));
      sound.loop = Float32Array.from(pcm, (s) => s / 32768);
      sound.first = first;
      ++state.soundSwaps;
      if (sound.ctx) playLoop();
    },
    sound_stop() { stopSound(); },
    notice(kind, ptr, presentation) {
      showNote(text(ptr));
      // A pause or where a seek landed: the address is that moment's.
      if (kind === 1 || kind === 2) follow(presentation);
    },
    hashes: () => (window.crypto && crypto.subtle && typeof Worker === 'function' ? 1 : 0),
    digest(ptr, size, number) {
      if (!digests.workers.length) digests.workers.push(hasher(), hasher());
      const k = digests.asked.push({ at: output.push('') - 1, number }) - 1;
      let copy = digests.spare.pop();
      if (!copy || copy.byteLength !== size) copy = new ArrayBuffer(size);
      new Uint8Array(copy).set(bytes().subarray(ptr, ptr + size));
      digests.held.push({ k, copy });
    },
    digests_end(ptr) {
      const wav = text(ptr), at = output.push('') - 1;
      digests.done = new Promise((resolve) => {
        if (digests.answered === digests.asked.length) resolve();
        else digests.end = resolve;
      }).then(() => crypto.subtle.digest('SHA-256', utf8.encode(digests.hexes.join('') + wav)))
        .then((d) => {
          output[at] = `wav ${wav}\nall ${hexOf(d)}\n`;
          digests.workers.forEach((w) => w.terminate());
        });
    },
    report(ptr) { page.report.textContent = text(ptr); },
    status(ptr) { state.seeking = page.status.textContent = text(ptr); },
  };

  async function start() {
    if (location.protocol === 'file:') {
      fail('zantrivo: the page must come from a web server (make serve-web), not from a file');
      return;
    }
    let module;
    try {
      const response = await fetch('zantrivo.wasm');
      if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
      module = await WebAssembly.compile(await response.arrayBuffer());
    } catch (e) {
      fail(`zantrivo: cannot load zantrivo.wasm: ${e.message || e}`);
      return;
    }
    const imports = { wasi_snapshot_preview1: {}, zantrivo: {} };
    for (const { module: from, name } of WebAssembly.Module.imports(module)) {
      const table = from === 'zantrivo' ? host : wasi;
      imports[from][name] = table[name] || (() => 52);  // ENOSYS
    }
    const instance = await WebAssembly.instantiate(module, imports);
    ex = instance.exports;
    state.state = 'running';
    if (headless) page.report.textContent = 'Running the deterministic mode...';
    run();
  }
  start().catch((e) => { console.error(e); fail(`zantrivo: ${e.message || e}`); });
})();
