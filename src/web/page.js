// Runs inside soulroad.js before the game (linked with --pre-js): helpers for the game's calls
// into the page (WebServices.cpp), and the page's calls into the game (PageApi.cpp) as
// functions on Module that take and return plain JavaScript values.

// A malloc'ed UTF-8 copy of a string, which the C++ caller frees.
function soulroadNewString(text) {
  var size = lengthBytesUTF8(text) + 1;
  var pointer = _malloc(size);
  stringToUTF8(text, pointer, size);
  return pointer;
}

// An exception in a few words ("QuotaExceededError: ...").
function soulroadErrorText(e) {
  return String(e && e.name ? e.name + ": " + e.message : e);
}

// One tab at a time writes the saved game: the first to start holds the Web Lock
// "soulroad-save" for the page's life (the browser frees it however the page ends), and the
// game starts once it is known whether this page has it; a tab that finds it taken plays
// without saving. Module.soulroadSaveOwner is false in such a tab.
Module["soulroadSaveOwner"] = true;
if (typeof navigator !== "undefined" && navigator.locks) {
  if (typeof Module["preRun"] === "function") Module["preRun"] = [Module["preRun"]];
  (Module["preRun"] = Module["preRun"] || []).push(function () {
    var known = false;
    function start(owner) {
      if (known) return;
      known = true;
      Module["soulroadSaveOwner"] = owner;
      removeRunDependency("soulroad-save-lock");
    }
    addRunDependency("soulroad-save-lock");
    navigator.locks.request("soulroad-save", { ifAvailable: true }, function (lock) {
      start(!!lock);
      if (lock) return new Promise(function () {});  // never settles: held until the page goes
    }).catch(function () {
      start(true);  // no lock to be had (storage switched off): saving goes on as it can
    });
  });
}

// The calls below answer as if no game ran until the .wasm has come and started: the page may
// ask as soon as this script runs.

// The game state as one JSON line, the same as `soulroad sim` prints for `dump`; "null"
// before the game runs.
Module["soulroadDump"] = function () {
  return runtimeInitialized ? UTF8ToString(_soulroad_dump()) : "null";
};

// Whether back now closes an open screen of the game rather than opening the settings.
Module["soulroadScreenOpen"] = function () {
  return runtimeInitialized && _soulroad_screen_open() !== 0;
};

// Where the shown interface element of that object name is, in CSS pixels from the page's
// top-left corner ({x, y, width, height}), or null.
Module["soulroadElementRect"] = function (name) {
  if (!runtimeInitialized) return null;
  var pointer = soulroadNewString(String(name));
  var text = UTF8ToString(_soulroad_element_rect(pointer));
  _free(pointer);
  return JSON.parse(text);
};

// Frames drawn so far, their rate, and the mean milliseconds of game logic and drawing.
Module["soulroadStats"] = function () {
  return runtimeInitialized ? JSON.parse(UTF8ToString(_soulroad_stats())) : {};
};

// The game's audio contexts (emscripten's OpenAL makes one per device).
function soulroadAudioContexts() {
  var out = [];
  if (typeof AL !== "undefined" && AL.contexts)
    for (var id in AL.contexts) if (AL.contexts[id]) out.push(AL.contexts[id].audioCtx);
  return out;
}

// A phone's browser lets audio start only inside a user-activating event (touchend, pointerup,
// click, keydown; not touchstart, which is all that emscripten's OpenAL listens for, once).
// Every such event resumes a context that is not running, until it runs; a hidden page's
// audio is suspended (the game freezes there) and resumed when the page shows again.
(function () {
  if (typeof document === "undefined") return;
  function wake() {
    if (document.hidden) return;
    soulroadAudioContexts().forEach(function (ac) {
      if (ac.state !== "running") ac.resume().catch(function () {});
    });
  }
  // The game's sound device opens at the first of these (making an audio context costs the
  // start 100 ms and more, and it could not play before anyway).
  function open() {
    if (runtimeInitialized) _soulroad_open_sound();
    wake();
  }
  ["touchend", "pointerup", "mouseup", "click", "keydown", "keyup"].forEach(function (type) {
    document.addEventListener(type, open, { capture: true, passive: true });
  });
  document.addEventListener("visibilitychange", function () {
    if (!document.hidden) return wake();
    soulroadAudioContexts().forEach(function (ac) {
      if (ac.state === "running") ac.suspend().catch(function () {});
    });
  });
})();

// The state of the game's audio ("running", "suspended" or "closed"), "none" without one.
Module["soulroadAudioState"] = function () {
  var contexts = soulroadAudioContexts();
  return contexts.length ? contexts[0].state : "none";
};
