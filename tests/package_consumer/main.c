/* Links the installed library and calls its export: package_consumer ANIMATION SKELETON optimises
 * ANIMATION in place at the default level after checking that a missing skeleton is refused. */
#include <stdio.h>

#include <clipwright.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: package_consumer ANIMATION SKELETON\n");
        return 2;
    }
    if (OptimizeAnimation(argv[1], "missing-skeleton.glb", 4, false)) {
        fprintf(stderr, "a missing skeleton was not refused\n");
        return 1;
    }
    if (!OptimizeAnimation(argv[1], argv[2], 4, false)) {
        fprintf(stderr, "OptimizeAnimation failed on %s\n", argv[1]);
        return 1;
    }
    printf("optimised %s\n", argv[1]);
    return 0;
}
