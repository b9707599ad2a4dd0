/*
 * Prints one fixed line and exits 0, whatever the arguments.
 */
#include <cstdio>
int main() { std::puts("tool ran"); return 0; }
