// The floor of reading a song's tags: for each file named on the command line, open it,
// fstat it, read its first 4 KiB and its last 128 bytes, close it. Nothing is decoded or
// written: what any track reader must at least pay, run as a whole process beside
// `kelvor info` over the same files (info_bench).
#include "FloorRead.h"

int main(int argc, char** argv) {
    unsigned long sum = 0;
    for (int i = 1; i < argc; ++i) sum += kelvor::bench::floorRead(argv[i]);
    return sum == 1 ? 1 : 0;  // the reads are used, so none is left out
}
