#!/bin/bash
# Builds the program and its tests in build/ and installs the program into the folder given
# (installation/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."
DEST=${1:-installation}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cmake --install build --prefix "$DEST"
