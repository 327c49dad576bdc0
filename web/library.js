// The JavaScript side of the page's game (src/web/WebMain.cpp calls these).
mergeInto(LibraryManager.library, {
  // Does nothing itself: it pulls in the helpers SDL's audio looks for, among
  // them the one that resumes the page's AudioContext on the first touch or
  // key (browsers start it suspended until the player touches the page).
  tumblepaw_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tumblepaw_keep_audio_helpers: function () {},

  // Mounts the browser's IndexedDB at /save, reads it, then starts the game
  // with the level the page's address asks for (?level=N: digits only; the
  // game checks the range), or 0 for the level map; ?autoplay=1 lets the bot
  // play from there.
  tumblepaw_open_save_and_start: function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    FS.syncfs(true, function (err) {
      if (err) console.warn('tumblepaw: the saved progress could not be read from IndexedDB: ' + err);
      var query = new URLSearchParams(location.search);
      var asked = query.get('level') || '';
      _tumblepaw_start(/^[0-9]{1,3}$/.test(asked) ? parseInt(asked, 10) : 0, query.get('autoplay') === '1' ? 1 : 0);
    });
  },

  // Writes /save back to IndexedDB in the background; a write asked for while
  // one is under way is made when that one is done.
  tumblepaw_sync_save: function () {
    if (Module.tumblepawSyncing) {
      Module.tumblepawSyncAgain = true;
      return;
    }
    Module.tumblepawSyncing = true;
    FS.syncfs(false, function done(err) {
      if (err) console.warn('tumblepaw: the progress could not be written to IndexedDB: ' + err);
      if (Module.tumblepawSyncAgain) {
        Module.tumblepawSyncAgain = false;
        FS.syncfs(false, done);
        return;
      }
      Module.tumblepawSyncing = false;
      if (Module.onTumblepawSynced) Module.onTumblepawSynced();
    });
  },

  // The run is over (the game quit or failed to start): the page says so.
  tumblepaw_ended: function (status) {
    if (Module.onTumblepawEnded) Module.onTumblepawEnded(status);
  },
});
