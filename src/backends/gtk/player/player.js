// The player page's half of the external-interface bridge. The web process gives the page the
// native function $gkHost(request) (synchronous; returns the reply text or null); the page gives
// the web process $gkInvoke(request) for the host's calls into the movie.
"use strict";
(() => {
  const SCHEME_BASE = location.href.replace(/[?#].*$/, "").replace(/[^/]*$/, "");
  const pageOptions = new URLSearchParams(location.search);

  // ---- Keep the movie running in a hidden window ----------------------------------------
  // Ruffle pauses when the page reports itself hidden, and a hidden page gets no animation
  // frames. The page always says it is visible, and animation frames fall back to a timer
  // while the page is really hidden.
  const realHidden = Object.getOwnPropertyDescriptor(Document.prototype, "hidden").get;
  const isReallyHidden = () => realHidden.call(document);
  Object.defineProperty(Document.prototype, "hidden", { configurable: true, get: () => false });
  Object.defineProperty(Document.prototype, "visibilityState", { configurable: true, get: () => "visible" });
  document.addEventListener("visibilitychange", (e) => {
    e.stopImmediatePropagation();
    reportPainted();
  }, true);
  const nativeRaf = window.requestAnimationFrame.bind(window);
  const nativeCaf = window.cancelAnimationFrame.bind(window);
  // Timers of a hidden page are slowed to about one a second; a worker's are not, so a worker
  // paces the frames while the page is hidden.
  const hiddenFrames = new Map();
  let pacer = null;
  const pace = (on) => {
    if (!pacer) {
      try {
        const src = "let t = null; onmessage = (e) => { clearInterval(t); t = e.data > 0 ? setInterval(() => postMessage(0), e.data) : null; };";
        pacer = new Worker(URL.createObjectURL(new Blob([src], { type: "text/javascript" })));
        pacer.onmessage = () => {
          const due = Array.from(hiddenFrames.values());
          hiddenFrames.clear();
          due.forEach((run) => run());
          if (!hiddenFrames.size) pacer.postMessage(0);
        };
      } catch (e) {
        pacer = false;
      }
    }
    if (pacer) pacer.postMessage(on ? 1000 / 60 : 0);
  };
  // WebKitGTK, asked to draw a view of which it holds no picture yet, waits up to half a second
  // for the web process to paint one. That process may be busy starting another page, or have
  // its one thread waiting on the host inside a movie's call; then the host, and every movie
  // calling it, stood still. The host draws a view only once its page says it has painted since
  // it was last shown: two animation frames after it became visible. (A composited page may get
  // no animation frame before the host draws it; the host draws those after a while regardless.)
  const reportPainted = () => {
    if (isReallyHidden()) return;
    nativeRaf(() => nativeRaf(() => {
      if (!isReallyHidden()) callHost("$gkPainted", []);
    }));
  };
  // Told after each animation frame has run (the player's frames run in them).
  let afterFrame = null;
  let nextFrameId = 1;
  const pendingFrames = new Map();
  // Takes a frame request off every list it is on; false when it was on none.
  const forgetFrame = (id) => {
    const entry = pendingFrames.get(id);
    if (!entry) return false;
    pendingFrames.delete(id);
    hiddenFrames.delete(id);
    if (entry.raf) nativeCaf(entry.raf);
    clearTimeout(entry.timer);
    return true;
  };
  window.requestAnimationFrame = (cb) => {
    const id = nextFrameId++;
    const run = () => {
      if (!forgetFrame(id)) return;
      try {
        cb(performance.now());
      } finally {
        if (afterFrame) afterFrame();
      }
    };
    if (isReallyHidden()) {
      pendingFrames.set(id, { raf: 0, timer: 0 });
      if (!hiddenFrames.size) pace(true);
      hiddenFrames.set(id, run);
      if (pacer === false) pendingFrames.get(id).timer = setTimeout(run, 1000 / 60);
    } else {
      pendingFrames.set(id, { raf: nativeRaf(run), timer: setTimeout(run, 100) });
    }
    return id;
  };
  window.cancelAnimationFrame = (id) => {
    forgetFrame(id);
  };

  // ---- Sound that has not started yet ----------------------------------------------------
  // A new audio context says "suspended" until its sound output has started, which WebKit does
  // only at the first click in the page. Ruffle hides a new movie for 200 ms when its context is
  // not running yet, then resumes the context at the first click. The page keeps the resume at
  // the first click but not the hide: a context that has not started says "running" to Ruffle;
  // one the player suspended itself says what it is.
  const NativeAudioContext = window.AudioContext;
  if (NativeAudioContext) {
    window.AudioContext = class AudioContext extends NativeAudioContext {
      #suspendedByPlayer = false;
      constructor(...args) {
        super(...args);
        const resumeOnClick = () => {
          if (this.#waitingToStart()) super.resume();
        };
        window.addEventListener("click", resumeOnClick, { capture: true, once: true });
      }
      #waitingToStart() {
        return super.state === "suspended" && !this.#suspendedByPlayer;
      }
      get state() {
        return this.#waitingToStart() ? "running" : super.state;
      }
      suspend() {
        this.#suspendedByPlayer = true;
        return super.suspend();
      }
      resume() {
        this.#suspendedByPlayer = false;
        return super.resume();
      }
    };
  }

  // ---- Ruffle's module and the device font, read once ---------------------------------------
  // The web process reads and compiles Ruffle's WebAssembly module once and hands the compiled
  // module to every page ($gkCompiledModule); each page makes its own instance of it. The page's
  // fetch of the module then downloads nothing: its empty response names the file in a header
  // (Ruffle's loader copies the headers into the response it passes on). Without that function,
  // or when the shared compile fails, the page fetches and compiles the file itself.
  const RUFFLE_BASE = SCHEME_BASE + "ruffle/";
  const SHARED_MODULE = "X-Glimmerkit-Shared-Module";
  const nativeFetch = window.fetch;
  const nativeInstantiateStreaming = WebAssembly.instantiateStreaming;
  const sharedModule = (name) => {
    const compiled = window.$gkCompiledModule;
    return typeof compiled === "function" ? compiled(name) : null;
  };
  // The device font likewise: read once by the web process, its bytes shared by every page.
  const deviceFont = () => {
    const font = window.$gkDeviceFont;
    return typeof font === "function" ? font() : null;
  };
  window.fetch = function (input, init) {
    const address = String(input instanceof Request ? input.url : input);
    if (address === SCHEME_BASE + "font") {
      const bytes = deviceFont();
      // A copy of the page's own for Ruffle, which reads the response's arrayBuffer() once.
      if (bytes) {
        const response = Object.assign(new Response(null), { arrayBuffer: async () => new Uint8Array(bytes).buffer });
        return Promise.resolve(response);
      }
    }
    if (address.startsWith(RUFFLE_BASE) && address.endsWith(".wasm")) {
      const name = address.slice(RUFFLE_BASE.length);
      if (sharedModule(name)) {
        const headers = { "Content-Type": "application/wasm", "Content-Length": "0", [SHARED_MODULE]: name };
        return Promise.resolve(new Response(new Uint8Array(0), { status: 200, headers }));
      }
    }
    return nativeFetch.call(this, input, init);
  };
  WebAssembly.instantiateStreaming = async (source, imports) => {
    const response = await source;
    const name = response instanceof Response ? response.headers.get(SHARED_MODULE) : null;
    if (name === null) return nativeInstantiateStreaming(response, imports);
    let module;
    try {
      module = await sharedModule(name);
    } catch (e) {
      console.error("the shared player module did not compile: " + e);
      return nativeInstantiateStreaming(nativeFetch(RUFFLE_BASE + name), imports);
    }
    const instance = await WebAssembly.instantiate(module, imports);
    // The engine ends the instantiations that finished together in one task, and the player's
    // build follows each at once: let the movies already playing run between two builds.
    await new Promise((resume) => setTimeout(resume, 0));
    return { module, instance };
  };

  // ---- The external-interface XML format ------------------------------------------------
  const escapeXml = (s) =>
    String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
      .replace(/"/g, "&quot;").replace(/'/g, "&apos;");

  const encode = (v) => {
    if (v === undefined) return "<undefined/>";
    if (v === null) return "<null/>";
    switch (typeof v) {
      case "boolean": return v ? "<true/>" : "<false/>";
      case "number": return "<number>" + String(v) + "</number>";
      case "string": return "<string>" + escapeXml(v) + "</string>";
      case "object":
        if (Array.isArray(v)) {
          return "<array>" + v.map((x, i) => '<property id="' + i + '">' + encode(x) + "</property>").join("") + "</array>";
        }
        return "<object>" + Object.keys(v).map(
          (k) => '<property id="' + escapeXml(k) + '">' + encode(v[k]) + "</property>").join("") + "</object>";
      default: return "<undefined/>";
    }
  };

  const decodeElement = (el) => {
    if (!el) return undefined;
    switch (el.nodeName) {
      case "number": return Number(el.textContent);
      case "string": return el.textContent;
      case "true": return true;
      case "false": return false;
      case "null": return null;
      case "array": {
        const out = [];
        for (const p of el.children) if (p.nodeName === "property") out[Number(p.getAttribute("id"))] = decodeElement(p.firstElementChild);
        return out;
      }
      case "object": {
        const out = {};
        for (const p of el.children) if (p.nodeName === "property") out[p.getAttribute("id")] = decodeElement(p.firstElementChild);
        return out;
      }
      default: return undefined;
    }
  };

  // Most replies are one scalar; those are read without building a document. Text the XML
  // parser would change or refuse (other entities, CR, control characters, "]]>") goes to it.
  const scalarReply = /^(?:<(string|number)>((?:[^<&\r\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]|&(?:amp|lt|gt|quot|apos);)*)<\/\1>|<(true|false|null|undefined)\/>)$/;
  const namedEntities = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'" };
  const unescapeXml = (s) => (s.indexOf("&") < 0 ? s : s.replace(/&(amp|lt|gt|quot|apos);/g, (m, name) => namedEntities[name]));
  const fastScalar = { true: true, false: false, null: null, undefined: undefined };
  // Returns [value] for a reply read here, or null when the XML parser must read it.
  const decodeScalar = (text) => {
    const m = scalarReply.exec(text);
    if (!m || (m[2] !== undefined && m[2].includes("]]>"))) return null;
    if (m[3] !== undefined) return [fastScalar[m[3]]];
    const value = unescapeXml(m[2]);
    return [m[1] === "number" ? Number(value) : value];
  };

  const parser = new DOMParser();
  const parseXml = (text) => {
    const doc = parser.parseFromString(text, "application/xml");
    if (doc.getElementsByTagName("parsererror").length) throw new Error("malformed XML: " + text);
    return doc.documentElement;
  };

  // ---- Movie to host --------------------------------------------------------------------
  // The host loads the page again when its player does not start; the attempt it is tells a
  // late call of a replaced page apart. The loader movie's $gkReady carries it to the host.
  const attempt = Number(pageOptions.get("attempt")) || 1;
  let started = false;
  const callHost = (name, args) => {
    if (name === "$gkReady" && !started) {
      started = true;
      args = [attempt];
    }
    const request = '<invoke name="' + escapeXml(name) + '" returntype="xml"><arguments>' +
      Array.from(args, encode).join("") + "</arguments></invoke>";
    const reply = window.$gkHost(request);
    if (reply === null || reply === undefined) return undefined;
    const scalar = decodeScalar(reply);
    if (scalar) return scalar[0];
    try { return decodeElement(parseXml(reply)); } catch (e) { return undefined; }
  };

  // Ruffle runs ExternalInterface.call(name, ...) as new Function("return (" + name + ")(...arguments);").
  // Catch exactly that shape, whatever the name says, and send the call to the host unchanged.
  const NativeFunction = Function;
  const callShape = /^return \(([\s\S]*)\)\(\.\.\.arguments\);$/;
  const intercept = (args) => {
    if (args.length !== 1) return null;
    const m = callShape.exec(String(args[0]));
    if (!m) return null;
    const name = m[1];
    return function () { return callHost(name, arguments); };
  };
  window.Function = new Proxy(NativeFunction, {
    construct(target, args, newTarget) {
      return intercept(args) ?? Reflect.construct(target, args, newTarget);
    },
    apply(target, self, args) {
      return intercept(args) ?? Reflect.apply(target, self, args);
    },
  });

  // ---- Host to movie --------------------------------------------------------------------
  let player = null;
  // Returns a reply body for the web process: "R" + result text, or "E" + error message.
  window.$gkInvoke = (request) => {
    try {
      const root = parseXml(request);
      const name = root.getAttribute("name");
      if (!player || name === null || !Object.prototype.hasOwnProperty.call(player, name) ||
          typeof player[name] !== "function") {
        return "Ethe movie registered no function named " + name;
      }
      const argsEl = root.getElementsByTagName("arguments")[0];
      const args = argsEl ? Array.from(argsEl.children, decodeElement) : [];
      const result = encode(player[name](...args));
      if (name === "$gkLoad") watchLoad(String(args[0]));
      return "R" + result;
    } catch (e) {
      return "E" + (e && e.message ? e.message : String(e));
    }
  };

  // ---- A movie that replaces level 0 --------------------------------------------------------
  // The loader's $gkLoad only starts the load. After each frame the player runs, the page looks
  // at level 0 (without the host), and once the new movie is there and has entered its first
  // frame (whose script has then run) tells the host, which holds back what it queued behind the
  // load until then. A movie that never arrives (not a movie at all) is given up after a few
  // seconds, and the host told all the same.
  const LOAD_GIVE_UP_MS = 5000;
  let loading = null;  // { url, timer } of the load under way
  const loadEnded = () => {
    const url = loading.url;
    clearTimeout(loading.timer);
    loading = null;
    callHost("$gkLoaded", [url]);
  };
  const watchLoad = (url) => {
    if (loading) clearTimeout(loading.timer);
    loading = { url, timer: setTimeout(loadEnded, LOAD_GIVE_UP_MS) };
  };
  // "url|frame" of level 0, as the loader movie gives it: the url of the movie now there (during
  // the load, still the one before) and its frame, counted from 1 once it has entered one.
  const arrived = (url, level0) => {
    const bar = level0.lastIndexOf("|");
    const frame = level0.slice(bar + 1);
    return bar >= 0 && level0.slice(0, bar).includes(url) && frame !== "undefined" && !frame.startsWith("0");
  };
  afterFrame = () => {
    if (!loading) return;
    let level0;
    try {
      level0 = String(player.$gkLevel0());
    } catch (e) {
      return;
    }
    if (loading && arrived(loading.url, level0)) loadEnded();
  };

  // ---- A start that failed ----------------------------------------------------------------
  // An error before the loader movie has called in means the player will not start (Ruffle
  // stops where its start-up failed): tell the host at once, which loads the page again.
  let failed = false;
  const startFailed = (error) => {
    if (started || failed) return;
    failed = true;
    const what = error instanceof Error ? error.name + ": " + error.message : String(error);
    console.error("the player did not start: " + what + (error && error.stack ? "\n" + error.stack : ""));
    try {
      window.$gkHost('<invoke name="$gkFailed" returntype="xml"><arguments><number>' + attempt +
        "</number><string>" + escapeXml(what) + "</string></arguments></invoke>");
    } catch (e) {
      // No link to the host: its start timer notices.
    }
  };
  window.addEventListener("error", (e) => startFailed(e.error ?? e.message));
  window.addEventListener("unhandledrejection", (e) => startFailed(e.reason));

  // ---- Start-up ------------------------------------------------------------------------
  window.GkPlayer = {
    // Runs Ruffle's main script from the text the web process read once for every page; without
    // that, the page loads it from its address.
    loadRuffle() {
      const readOnce = window.$gkRuffleScript;
      const text = typeof readOnce === "function" ? readOnce("ruffle.js") : null;
      if (typeof text !== "string") {
        document.write('<script src="' + RUFFLE_BASE + 'ruffle.js"><\/script>');
        return;
      }
      const script = document.createElement("script");
      script.text = text + "\n//# sourceURL=" + RUFFLE_BASE + "ruffle.js";
      document.head.appendChild(script);
    },
    start() {
      window.RufflePlayer = window.RufflePlayer || {};
      window.RufflePlayer.config = {
        publicPath: SCHEME_BASE + "ruffle/",
        allowScriptAccess: true,
        autoplay: "on",
        splashScreen: false,
        unmuteOverlay: "hidden",
        wmode: "transparent",
        backgroundColor: null,
        contextMenu: "off",
        letterbox: "off",
        logLevel: "error",
        warnOnUnsupportedContent: false,
        showSwfDownload: false,
        openUrlMode: "deny",
        backgroundExecutionMode: "mainThread",
      };
      const renderer = pageOptions.get("renderer");
      if (renderer) window.RufflePlayer.config.preferredRenderer = renderer;
      // The desktop's font for device text, served by the host, under each of its family names:
      // the player takes the first it knows the font by.
      const fonts = pageOptions.getAll("font");
      if (fonts.length > 0) {
        window.RufflePlayer.config.fontSources = [SCHEME_BASE + "font"];
        window.RufflePlayer.config.defaultFonts = { sans: fonts, serif: fonts, typewriter: fonts };
      }
      const ruffle = window.RufflePlayer.newest();
      player = ruffle.createPlayer();
      document.body.appendChild(player);
      player.ruffle().load({ url: SCHEME_BASE + "loader.swf" }).catch(startFailed);
    },
  };
  reportPainted();
})();
