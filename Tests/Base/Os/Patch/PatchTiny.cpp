// A tiny program for the self-replacement tests: prints its version and its
// arguments, and appends the same line to the file named by its first argument.
#include <cstdio>

int main(int argc, char** argv) {
    char line[512];
    int used = std::snprintf(line, sizeof(line), "version %d", OV_TINY_VERSION);
    for (int i = 2; i < argc && used < (int)sizeof(line); ++i)
        used += std::snprintf(line + used, sizeof(line) - used, " %s", argv[i]);
    std::printf("%s\n", line);
    if (argc > 1) {
        if (std::FILE* out = std::fopen(argv[1], "a")) {
            std::fprintf(out, "%s\n", line);
            std::fclose(out);
        }
    }
    return 0;
}
