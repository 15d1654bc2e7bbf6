#!/bin/bash
# Builds the Debian package zelvamor_<version>_amd64.deb in build-paquet/, from this checkout,
# without the tests and benchmarks (the package has no use for them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/installer_paquets.sh
cmake -S . -B build-paquet -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZV_TESTS=OFF -DZV_BENCH=OFF
cmake --build build-paquet
cd build-paquet
cpack
ls "$PWD"/zelvamor_*_amd64.deb
