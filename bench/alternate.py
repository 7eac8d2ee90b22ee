#!/usr/bin/env python3
"""Times two commands run alternately (A, B, A, B, ...) with their output to /dev/null
and prints the median of each and their ratio, so that a busy machine weighs on both
alike. Usage: alternate.py ROUNDS NAME -- A... -- B...  (words as argv, no shell)."""
import os
import statistics
import sys
import time


def run(argv, null):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv[:3])}... failed")
    return elapsed / 1e6


def main():
    rounds, name = int(sys.argv[1]), sys.argv[2]
    rest = sys.argv[3:]
    cut = rest.index("--", 1)
    a, b = rest[1:cut], rest[cut + 1:]
    null = os.open(os.devnull, os.O_WRONLY)
    run(a, null), run(b, null)  # warm the caches
    times_a, times_b = [], []
    for _ in range(rounds):
        times_a.append(run(a, null))
        times_b.append(run(b, null))
    ma, mb = statistics.median(times_a), statistics.median(times_b)
    print(f"{name}: {ma:.2f} ms vs {mb:.2f} ms (medians of {rounds} alternating runs), "
          f"ratio {ma / mb:.2f}")


main()
