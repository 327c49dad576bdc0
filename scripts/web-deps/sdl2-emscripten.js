// SDL2's emscripten audio and timer code calls these two functions of emscripten's JavaScript
// library. Emscripten only brings them in for its own SDL2 port; an SDL2 built from source
// needs them named at link time, which this library does through its one (empty) function.
// Linked by the flags in sdl2.pc:
//   --js-library=<this file> -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=sdl2_emscripten_js_deps
mergeInto(LibraryManager.library, {
  sdl2_emscripten_js_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  sdl2_emscripten_js_deps: function() {},
});
