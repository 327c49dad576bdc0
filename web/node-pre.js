// Runs before the game's main under node: mounts the real folders into the
// game's file system. The assets and the levels go where the page has them
// preloaded (TP_ASSETS, TP_GENERATED); every folder in TP_NODE_MOUNTS (a
// colon-separated list of absolute paths) is mounted at its own path, so that
// a --data-dir there is a real folder.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  var env = process.env;
  var fs = require('fs');
  function mount(real, at) {
    if (!real) throw new Error('tumblepaw-node: nothing to mount at ' + at + ' (set TP_ASSETS and TP_GENERATED)');
    FS.mkdirTree(at);
    FS.mount(NODEFS, { root: real }, at);
  }
  mount(env.TP_ASSETS, '/assets');
  mount(env.TP_GENERATED, '/generated');
  (env.TP_NODE_MOUNTS || '').split(':').filter(Boolean).forEach(function (path) {
    if (path[0] !== '/') throw new Error('tumblepaw-node: TP_NODE_MOUNTS takes absolute paths, not ' + path);
    fs.mkdirSync(path, { recursive: true });
    mount(path, path);
  });
}]);
