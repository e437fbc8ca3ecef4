// Under the leak checker: fontconfig keeps the patterns and character sets of
// the fonts it has matched in caches that live until the process ends.

extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
