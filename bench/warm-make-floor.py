#!/usr/bin/env python3
"""Warm `kelvor make` and `kelvor scan` as whole processes against the floor program
(info_floor: open, fstat, the first 4 KiB and the last 128 bytes of each file) run as a
process over the same songs, in turn, medians of 21 runs. The library: 5 categories of
1,000 songs of 256 KiB (a real tag and frames, not sparse), made in a temporary folder.

    cmake --build --preset default && bench/warm-make-floor.py [build/bin]
"""
import glob, os, shutil, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
binDir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "bin"))
song = open(os.path.join(here, "..", "tests", "fixtures", "real", "mutagen-v24-enc3.mp3"), "rb").read()
body = (song * (256 * 1024 // len(song) + 1))[: 256 * 1024]

with tempfile.TemporaryDirectory() as root:
    prog = os.path.join(root, "prog")
    os.makedirs(prog)
    shutil.copy(os.path.join(binDir, "kelvor"), prog)
    lines = ["[style]"]
    for c in range(1, 6):
        folder = os.path.join(root, "lib", f"C{c}")
        os.makedirs(folder)
        for i in range(1000):
            with open(os.path.join(folder, f"s{i:04d}.mp3"), "wb") as f:
                f.write(body)
        lines.append(f"{c}={folder}")
    with open(os.path.join(prog, "autodj.ini"), "w") as f:
        f.write("\n".join(lines) + "\n")
    paths = sorted(glob.glob(os.path.join(root, "lib", "C*", "*.mp3")))
    kelvor = os.path.join(prog, "kelvor")
    runs = {
        "start (--version)": [kelvor, "--version"],
        "scan": [kelvor, "scan"],
        "make --all 1000": [kelvor, "make", "--all", "1000", "--seed", "1"],
        "floor process": [os.path.join(binDir, "info_floor")] + paths,
    }
    times = {name: [] for name in runs}
    for _ in range(21):
        for name, args in runs.items():
            start = time.perf_counter()
            subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            times[name].append(time.perf_counter() - start)
    med = {name: statistics.median(t) * 1000 for name, t in times.items()}
    for name, ms in med.items():
        print(f"{name:20s} {ms:6.1f} ms")
    print(f"make / floor process: {med['make --all 1000'] / med['floor process']:.2f} (goal <= 1.00)")
