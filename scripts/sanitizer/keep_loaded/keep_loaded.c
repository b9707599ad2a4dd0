// Preloaded into the sanitized test runs: libraries are never unloaded. The GL loader unloads
// the software GL driver when the last display closes, and the blocks the driver's globals held
// would then be reported as leaks of "<unknown module>" by the exit-time check, in every test
// that opens a real window. Kept loaded, they stay reachable, as they are in a real run.
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
