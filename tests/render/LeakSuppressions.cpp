// Mesa's EGL loader keeps a few driver strings and tables until the process ends; they are not
// ours, so LeakSanitizer is told to ignore them. Compiled into the test binary, this needs no
// LSAN_OPTIONS in the environment.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa.so\n"
         "leak:swrast_dri.so\n";
}
