// Long enough that the group's measured test time is at least a whole second.
#include <chrono>
#include <thread>
int main() { std::this_thread::sleep_for(std::chrono::milliseconds(1200)); return 0; }
