// One small thread-local in a library loaded at run time: each thread's copy of it is a dynamic
// TLS block from the sanitizer's allocator.
__thread long probe_value __attribute__((tls_model("global-dynamic")));

long* probe_touch(void) {
  probe_value = 1;
  return &probe_value;
}
