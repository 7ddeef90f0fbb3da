// The bound of the end-to-end tags benchmark: opens each FILE, reads its first page
// (where a tag's header is) and closes it, parsing nothing, as any tag reader must at
// least; prints the bytes read.
//   mediainfo_read_floor FILE...
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    static char window[4096];
    long long total = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) return 1;
        const ssize_t n = ::read(fd, window, sizeof window);
        ::close(fd);
        if (n < 0) return 1;
        total += n;
    }
    std::printf("%lld bytes\n", total);
    return 0;
}
