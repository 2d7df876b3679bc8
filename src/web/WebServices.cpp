#include "web/WebServices.h"

#include <emscripten.h>

#include <cstdlib>

namespace soulroad::web {
namespace {

// Strings handed back from JavaScript are malloc'ed copies (soulroadNewString, in page.js)
// that the caller frees.
std::string TakeString(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// clang-format off
EM_JS(void, JsVibrate, (int ms), {
  if (navigator.vibrate) navigator.vibrate(ms);
});

EM_JS(int, JsOpenTab, (const char* url), {
  var tab = window.open(UTF8ToString(url), "_blank");
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});

// Returns null when localStorage can be read, else a copy of why not. It writes nothing: a
// full storage still holds a save to play from, and its writes wait for room.
EM_JS(char*, JsStorageProblem, (), {
  try {
    window.localStorage.getItem("soulroad/format");
    return 0;
  } catch (e) {
    return soulroadNewString(soulroadErrorText(e));
  }
});

EM_JS(char*, JsStorageGet, (const char* key), {
  try {
    var value = window.localStorage.getItem(UTF8ToString(key));
    return value === null ? 0 : soulroadNewString(value);
  } catch (e) {
    return 0;
  }
});

// Returns null when stored, else a copy of why not (a full quota, storage switched off).
EM_JS(char*, JsStorageSet, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 0;
  } catch (e) {
    return soulroadNewString(soulroadErrorText(e));
  }
});

EM_JS(void, JsStorageRemove, (const char* key), {
  try { window.localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

// Every key with the prefix, one a line (the store's keys hold no line breaks).
EM_JS(char*, JsStorageKeys, (const char* prefix), {
  var want = UTF8ToString(prefix), found = [];
  try {
    var storage = window.localStorage;
    for (var i = 0; i < storage.length; ++i) {
      var key = storage.key(i);
      if (key !== null && key.indexOf(want) === 0 && key.indexOf("\n") < 0) found.push(key);
    }
  } catch (e) {}
  return soulroadNewString(found.join("\n"));
});

EM_JS(int, JsOwnsSave, (), {
  return Module["soulroadSaveOwner"] === false ? 0 : 1;
});

EM_JS(void, JsKeepScreenOn, (int on), {
  var page = Module.soulroadWake || (Module.soulroadWake = { wanted: false, lock: null });
  function ask() {
    if (!page.wanted || page.lock || document.hidden || !navigator.wakeLock) return;
    navigator.wakeLock.request("screen").then(function(lock) {
      page.lock = lock;
      lock.addEventListener("release", function() { page.lock = null; });
    }).catch(function() {});
  }
  if (!page.listening) {
    page.listening = true;
    document.addEventListener("visibilitychange", ask);
  }
  page.wanted = !!on;
  if (page.wanted) ask();
  else if (page.lock) page.lock.release().catch(function() {});
});
// clang-format on

}  // namespace

void WebHaptics::Play(platform::HapticType type) {
  // The same lengths as a phone's taptic patterns: a tick, a firm buzz, a long one.
  int ms = 20;
  switch (type) {
    case platform::HapticType::LightImpact: ms = 20; break;
    case platform::HapticType::Success: ms = 60; break;
    case platform::HapticType::Failure: ms = 150; break;
  }
  JsVibrate(ms);
}

bool WebUrlOpener::Launch(const std::string& url) { return JsOpenTab(url.c_str()) != 0; }

bool LocalStorage::Available(std::string* reason) {
  char* problem = JsStorageProblem();
  if (!problem) return true;
  if (reason) *reason = TakeString(problem);
  return false;
}

bool LocalStorage::Get(const std::string& key, std::string& value) {
  char* text = JsStorageGet(key.c_str());
  if (!text) return false;
  value = TakeString(text);
  return true;
}

bool LocalStorage::Set(const std::string& key, const std::string& value, std::string* error) {
  char* problem = JsStorageSet(key.c_str(), value.c_str());
  if (!problem) return true;
  if (error) *error = TakeString(problem);
  return false;
}

void LocalStorage::Remove(const std::string& key) { JsStorageRemove(key.c_str()); }

std::vector<std::string> LocalStorage::Keys(const std::string& prefix) {
  std::string all = TakeString(JsStorageKeys(prefix.c_str()));
  std::vector<std::string> keys;
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    keys.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return keys;
}

void KeepScreenOn(bool on) { JsKeepScreenOn(on ? 1 : 0); }

bool OwnsSave() { return JsOwnsSave() != 0; }

}  // namespace soulroad::web
