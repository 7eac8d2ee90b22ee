// The floor of reading a song's tags: for each file named on the command line, open it,
// fstat it, read its first 4 KiB and its last 128 bytes, close it. Nothing is decoded or
// written: what any track reader must at least pay, run as a whole process beside
// `kelvor info` over the same files (info_bench).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static unsigned char buffer[4096];
    unsigned long sum = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = ::open(argv[i], O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (::pread(fd, buffer, sizeof buffer, 0) > 0) sum += buffer[0];
            if (st.st_size >= 128 && ::pread(fd, buffer, 128, st.st_size - 128) > 0)
                sum += buffer[0];
        }
        ::close(fd);
    }
    return sum == 1 ? 1 : 0;  // the reads are used, so none is left out
}
