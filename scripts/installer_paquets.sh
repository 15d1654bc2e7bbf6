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
    libgtest-dev libgmock-dev libbenchmark-dev iproute2 nftables tcpdump openssl
    poppler-utils zbar-tools xvfb xdotool imagemagick openbox x11-xkb-utils
    fonts-dejavu-core fonts-liberation2 xdg-utils locales qt6-translations-l10n
    file lintian desktop-file-utils
    libcups2-dev cups cups-client cups-filters ghostscript
)
manquants=()
for p in "${PAQUETS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
# The French locale: the program must show the same numbers under it as under C, and the
# checks of that run under both.
LOCALE_FR="sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen && (grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' >> /etc/locale.gen) && locale-gen"
locale_manquante=0
locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$' || locale_manquante=1
[ ${#manquants[@]} -eq 0 ] && [ $locale_manquante -eq 0 ] && exit 0
if [ ${#manquants[@]} -gt 0 ]; then
    COMMANDE="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${manquants[*]}"
    [ $locale_manquante -eq 1 ] && COMMANDE="$COMMANDE && $LOCALE_FR"
else
    COMMANDE="$LOCALE_FR"
fi
if [ "$(id -u)" -eq 0 ]; then
    exec bash -c "$COMMANDE"
fi
[ ${#manquants[@]} -gt 0 ] && echo "Paquets Debian à installer : ${manquants[*]}"
[ $locale_manquante -eq 1 ] && echo "Langue à installer : fr_FR.UTF-8"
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
# Quoted by the shell itself: the command holds quotes of its own, which a hand-made
# '...' around it would end early.
echo "Installez-les en root, puis relancez cette commande :" >&2
echo "    su - -c $(printf %q "$COMMANDE")" >&2
exit 1
