// JavaScript the page's game calls. tumblepaw_keep_audio_helpers does
// nothing itself: it pulls in the helpers SDL's audio looks for, among them
// the one that resumes the page's AudioContext on the first touch or key
// (browsers start it suspended until the player touches the page).
mergeInto(LibraryManager.library, {
  tumblepaw_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  tumblepaw_keep_audio_helpers: function () {},
});
