/*
 * Prints one line that the window is not built, then exits with 0.
 */
#include <cstdio>

int main() {
    std::puts("The display window is not built yet: this build holds the program's libraries "
              "and their tests (scripts/test.sh).");
    return 0;
}
