#!/usr/bin/env bash
# Builds the tests of the code that runs the pool's threads (the pool, the existence
# checker, the build, the load and the command line over them) with ThreadSanitizer
# and runs them. A data race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset tsan >/dev/null
cmake --build --preset tsan
for tests in platform_tests playlist_tests playlistfile_tests history_tests cli_tests; do
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "build-tsan/bin/$tests" --gtest_brief=1
done
