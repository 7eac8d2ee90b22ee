#!/usr/bin/env python3
"""The floor under writing a history: the bytes of FILE written beside it in 1 MiB
pieces, flushed, and renamed over a copy of it, as an atomic replace does, with nothing
else. Prints the medians of ROUNDS runs of each step. Usage: replace-floor.py FILE [ROUNDS]"""
import os
import shutil
import statistics
import sys
import time


def main():
    path, rounds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 11
    data = open(path, "rb").read()
    target, temporary = path + ".floor", path + ".floor.new"
    steps = {"write": [], "fsync": [], "rename": []}
    for _ in range(rounds):
        shutil.copyfile(path, target)
        os.sync()
        t0 = time.perf_counter()
        fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
        view = memoryview(data)
        for at in range(0, len(data), 1 << 20):
            os.write(fd, view[at:at + (1 << 20)])
        t1 = time.perf_counter()
        os.fsync(fd)
        t2 = time.perf_counter()
        os.close(fd)
        os.rename(temporary, target)
        t3 = time.perf_counter()
        for name, took in (("write", t1 - t0), ("fsync", t2 - t1), ("rename", t3 - t2)):
            steps[name].append(took * 1e3)
    os.remove(target)
    medians = {name: statistics.median(times) for name, times in steps.items()}
    print(f"replace floor for {len(data)} bytes: "
          + ", ".join(f"{name} {ms:.2f} ms" for name, ms in medians.items())
          + f", in all {sum(medians.values()):.2f} ms (medians of {rounds})")


main()
