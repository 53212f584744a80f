// cpshift: converts whole files in place between DOS Greek and Windows Greek.
#include <cstdio>

int main(int argc, char**) {
    if (argc < 2) {
        std::fputs("Usage: cpshift {-} filename(s)\n", stderr);
        return 1;
    }
    return 0;
}
