#!/bin/bash
# Installs the Debian 12 packages the program, its tests and its benchmarks need.
set -euo pipefail
PAQUETS=(
    build-essential cmake ninja-build pkg-config git ccache
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev
    libmariadb-dev mariadb-server-core mariadb-client
    libzint-dev libzip-dev libxlsxwriter-dev
    libgtest-dev libgmock-dev libbenchmark-dev iproute2
    poppler-utils zbar-tools xvfb xdotool imagemagick
    fonts-dejavu-core fonts-liberation2 xdg-utils locales qt6-translations-l10n
)
manquants=()
for p in "${PAQUETS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${manquants[@]}"
