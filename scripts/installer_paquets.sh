#!/bin/bash
# Installs the Debian 12 packages the program, its tests and its benchmarks need. Installing
# takes root: run as root it installs at once; otherwise through sudo when this account may
# use it, else through su, which asks for root's password (a Debian installed with a root
# password has no sudo).
set -euo pipefail
PAQUETS=(
    build-essential cmake ninja-build pkg-config git ccache
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev
    libmariadb-dev mariadb-server-core mariadb-client
    libzint-dev libzip-dev libxlsxwriter-dev
    libgtest-dev libgmock-dev libbenchmark-dev iproute2
    poppler-utils zbar-tools xvfb xdotool imagemagick
    fonts-dejavu-core fonts-liberation2 xdg-utils locales qt6-translations-l10n
    file lintian desktop-file-utils
)
manquants=()
for p in "${PAQUETS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0
COMMANDE="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${manquants[*]}"
if [ "$(id -u)" -eq 0 ]; then
    exec bash -c "$COMMANDE"
fi
echo "Paquets Debian à installer : ${manquants[*]}"
# Debian's sudo serves the "sudo" group; asking sudo itself would ask others a password first.
if command -v sudo > /dev/null && { sudo -n true 2> /dev/null || id -nG | grep -qw sudo; }; then
    exec sudo bash -c "$COMMANDE"
fi
if [ -t 0 ]; then
    echo "Leur installation demande le compte root : tapez le mot de passe de root (su)."
    if su - root -c "$COMMANDE"; then
        exit 0
    fi
fi
echo "Installez-les en root, puis relancez cette commande :" >&2
echo "    su - -c '$COMMANDE'" >&2
exit 1
