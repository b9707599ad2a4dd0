// The exit-time leak check with many threads holding dynamic TLS blocks of a loaded library, as
// a GL driver's worker threads do in every test that draws. Exits 0 when the sanitizer options in
// use let the leak check finish.
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <unistd.h>

enum { kThreads = 32 };
static long* (*touch)(void);
static pthread_barrier_t started;

static void* hold_tls(void* arg) {
  (void)arg;
  touch();
  pthread_barrier_wait(&started);
  for (;;) pause();  // still running when the process exits
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return 2;
  }
  void* library = dlopen(argv[1], RTLD_NOW);
  if (!library || !(touch = (long* (*)(void))dlsym(library, "probe_touch"))) {
    fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 2;
  }
  pthread_barrier_init(&started, NULL, kThreads + 1);
  for (int i = 0; i < kThreads; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, NULL, hold_tls, NULL) != 0) return 2;
    pthread_detach(thread);
  }
  pthread_barrier_wait(&started);
  return 0;
}
