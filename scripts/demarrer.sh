#!/bin/bash
# Sets up a fresh Debian 12 machine, builds and installs the program into installation/,
# then starts it from there. On its first start it creates its own database server and
# the two shop databases.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/installer_paquets.sh
scripts/construire.sh installation
cd installation
exec ./Zelvamor
