// The page's side of the game, run before the program starts (linked in with --pre-js).
//
// The command line comes from the page's address: every query key is the long option of the
// same name (?seed=3&level=1&autoplay=1 is --seed 3 --level 1 --autoplay). Keys naming files
// (script, settings, replay) take an address, fetched from the page's server into the page's
// file system first; record-inputs (any value) records into the page's memory, for
// Module.grapploreRecording() to hand out. The save lives under /data, on IndexedDB; the assets and the font are
// packaged under /assets. Services are pointed at the page's own server unless the settings
// say otherwise: the connectivity probes ask it for /generate_204 (any answer counts as online).
//
// For tests and tools, once the program runs:
//   Module.grapploreHash()  the state hash, as --hash-every prints it
//   Module.grapploreFrame() the engine's frame count
//   Module.grapploreScene() the active scene's name
//   Module.grapploreDump()  the script command dump's JSON snapshot, parsed
//   Module.grapploreRecording()  the input log of ?record-inputs so far (complete, with its
//                           final hash, once the run has ended), or null without one
// and the console says "first frame drawn", "main menu shown" and, when a run ends,
// "the run ended with exit code N".

var grapploreFlags = {'autoplay': true, 'headless': true, 'help': true, 'version': true};
var grapploreFiles = {'script': true, 'settings': true, 'replay': true};
var grapploreRecordingFile = '/run/record-inputs';

// The same array object the runtime keeps: filled in before main runs.
Module['arguments'] = Module['arguments'] || [];

function grapploreMerge(into, from) {
  for (var key in from) {
    if (from[key] && typeof from[key] == 'object' && !Array.isArray(from[key]) &&
        into[key] && typeof into[key] == 'object') {
      grapploreMerge(into[key], from[key]);
    } else {
      into[key] = from[key];
    }
  }
  return into;
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  FS.mkdir('/run');
  addRunDependency('grapplore-save');
  FS.syncfs(true, function(err) {
    if (err) console.error('the save could not be read from the browser\'s storage: ' + err);
    removeRunDependency('grapplore-save');
  });

  var args = Module['arguments'];
  var origin = (typeof location != 'undefined') ? location.origin : 'http://127.0.0.1';
  var settings = {
    'connectivity': {'probeUrlPrimary': origin + '/generate_204',
                     'probeUrlFallback': origin + '/generate_204'},
    'remoteConfig': {'url': origin + '/remote_config.json'}
  };
  var query = new URLSearchParams(typeof location != 'undefined' ? location.search : '');
  var given = [];
  var fetches = [];
  var settingsUrl = null;
  query.forEach(function(value, key) {
    if (grapploreFlags[key]) {
      if (value !== '0' && value !== 'false') given.push('--' + key);
    } else if (key == 'settings') {
      settingsUrl = value;
    } else if (key == 'record-inputs') {
      given.push('--record-inputs', grapploreRecordingFile);
    } else if (grapploreFiles[key]) {
      var file = '/run/' + key;
      given.push('--' + key, file);
      fetches.push(fetch(value).then(function(r) {
        if (!r.ok) throw new Error(value + ' answered ' + r.status);
        return r.arrayBuffer();
      }).then(function(data) { FS.writeFile(file, new Uint8Array(data)); }));
    } else {
      given.push('--' + key, value);
    }
  });
  if (settingsUrl) {
    fetches.push(fetch(settingsUrl).then(function(r) {
      if (!r.ok) throw new Error(settingsUrl + ' answered ' + r.status);
      return r.json();
    }).then(function(json) { grapploreMerge(settings, json); }));
  }
  addRunDependency('grapplore-arguments');
  Promise.all(fetches).then(function() {
    FS.writeFile('/run/page-settings.json', JSON.stringify(settings));
    args.push('--data-dir', '/data', '--assets-dir', '/assets', '--settings',
              '/run/page-settings.json');
    for (var i = 0; i < given.length; ++i) args.push(given[i]);
    removeRunDependency('grapplore-arguments');
  }, function(err) {
    console.error('the game cannot start: ' + err.message);
  });
});

// One sync of the save at a time; the program says when (after each frame that wrote to it).
Module['grapploreSyncSave'] = function() {
  FS.syncfs(false, function(err) {
    if (err) console.error('the save could not be written to the browser\'s storage: ' + err);
    Module['_grapplore_save_synced'](err ? 0 : 1);
  });
};

Module['grapploreHash'] = function() { return UTF8ToString(Module['_grapplore_hash']()); };
Module['grapploreFrame'] = function() { return Module['_grapplore_frame'](); };
Module['grapploreScene'] = function() { return UTF8ToString(Module['_grapplore_scene']()); };
Module['grapploreRecording'] = function() {
  if (!FS.analyzePath(grapploreRecordingFile).exists) return null;
  return FS.readFile(grapploreRecordingFile, {encoding: 'utf8'});
};
Module['grapploreDump'] = function() {
  var text = UTF8ToString(Module['_grapplore_dump']());
  return text ? JSON.parse(text) : null;
};

// A page that hides (another tab, the phone's home button) or goes away writes the save now.
if (typeof document != 'undefined') {
  var grapploreHidden = function() {
    if (Module['_grapplore_page_hidden']) Module['_grapplore_page_hidden']();
  };
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState == 'hidden') grapploreHidden();
  });
  window.addEventListener('pagehide', grapploreHidden);
}
