#!/bin/bash
# The Debian package, built from this build by cpack: it passes lintian and the desktop-entry
# check, and unpacked into a temporary root (dpkg-deb -x) its launcher starts the shop's server
# on a private port with the installed layout: the database under <root>/var/lib/zelvamor,
# nothing written beside the program. Then the service's way: the launcher in the foreground
# becomes the server, on the port of Parametres.ini, and ends with it on SIGTERM. Then, as
# root, the package installed for real and shared by two cashiers' accounts
# (caisse_partagee.sh).
#
#   test_paquet.sh <build folder> <zv_poste_caisse> <scripts/installer_paquets.sh>
set -euo pipefail
CONSTRUCTION=$(cd "$1" && pwd)
# Short: the server's socket path must stay under 108 characters.
TMP=$(mktemp -d /tmp/zvpq-XXXXXX)
RACINE="$TMP/r"
LANCEUR="$RACINE/usr/lib/zelvamor/mysql/bin/mysqld"
ETAT="$RACINE/var/lib/zelvamor"
PID_PP=""
nettoyer() {
    [ -n "$PID_PP" ] && kill -TERM "$PID_PP" 2> /dev/null && wait "$PID_PP" 2> /dev/null
    [ -x "$LANCEUR" ] && "$LANCEUR" --arreter > /dev/null 2>&1
    rm -rf "$TMP"
}
trap nettoyer EXIT
. "$(dirname "$0")/outils.sh"

# The package, with its name and its version; built under the strictest umask a builder may
# have, its folders still open to every account.
(umask 077 && cpack --config "$CONSTRUCTION/CPackConfig.cmake" -B "$TMP/paquet") > "$TMP/cpack.log" 2>&1 ||
    { cat "$TMP/cpack.log" >&2; echec "cpack"; }
VERSION=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$CONSTRUCTION/CPackConfig.cmake")
DEB="$TMP/paquet/zelvamor_${VERSION}_amd64.deb"
[ -f "$DEB" ] || echec "pas de $DEB : $(ls "$TMP/paquet")"
for champ in Depends Recommends; do
    echo "$champ: $(dpkg-deb -f "$DEB" "$champ")"
done
dpkg-deb -f "$DEB" Depends | grep -q "mariadb-server-core" || echec "le serveur manque aux dépendances"
dpkg-deb -f "$DEB" Depends | grep -q "libqt6widgets6" || echec "Qt manque aux dépendances"
fermes=$(dpkg-deb -c "$DEB" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print $1, $6 }')
[ -z "$fermes" ] || echec "dossiers fermés aux autres comptes : $fermes"

# No error and no warning: what remains is explained in paquet/lintian-overrides.
lintian --fail-on error,warning "$DEB" 2>&1 | grep -v "running with root privileges" || true
lintian --fail-on error,warning "$DEB" > /dev/null 2>&1 || echec "lintian"

dpkg-deb -x "$DEB" "$RACINE"
desktop-file-validate "$RACINE/usr/share/applications/zelvamor.desktop" || echec "entrée de menu"
[ "$(readlink -f "$RACINE/usr/bin/zelvamor")" = "$RACINE/usr/lib/zelvamor/Zelvamor" ] || echec "/usr/bin/zelvamor"
grep -qx "ExecStart=/usr/lib/zelvamor/mysql/bin/mysqld --premier-plan" "$RACINE/lib/systemd/system/zelvamor-base.service" ||
    echec "le service ne lance pas le lanceur du paquet"
[ -d "$RACINE/usr/lib/zelvamor/Temp" ] && echec "Temp/ est dans le dossier du programme"
[ -d "$ETAT" ] && echec "le paquet ne doit pas livrer $ETAT (remove le garde, purge le supprime)"
# As the package's postinst makes it: the group's, setgid.
mkdir -p "$ETAT"
chmod 2770 "$ETAT"

# The program's way: the launcher starts the server and returns; the databases go to
# <root>/var/lib/zelvamor, the folder of the program stays as unpacked.
avant=$(find "$RACINE/usr" | sort | md5sum)
PORT=$(port_libre)
"$LANCEUR" --port="$PORT" > "$TMP/lanceur.log" 2>&1 || { cat "$TMP/lanceur.log" >&2; echec "premier démarrage"; }
[ -d "$ETAT/mysql/data/zelvamor" ] && [ -d "$ETAT/mysql/data/zelvamor_gros" ] || echec "bases absentes de $ETAT"
[ "$(requete "$PORT" "SELECT COUNT(*) FROM Zelvamor.User_Table WHERE UserName='ADMIN'")" = 1 ] || echec "ADMIN"
[ "$(find "$RACINE/usr" | sort | md5sum)" = "$avant" ] || echec "le lanceur a écrit dans le dossier du programme"
[ -z "$(find "$ETAT" -perm /o=rwx -not -type l -not -type s)" ] || echec "des fichiers de $ETAT sont ouverts à tous : $(find "$ETAT" -perm /o=rwx | head -3)"
"$LANCEUR" --arreter || echec "arrêt"
port_occupe "$PORT" && echec "le serveur écoute encore sur $PORT"

# The service's way: the port of Parametres.ini, the launcher becoming the server.
PORT=$(port_libre)
printf '[Parametres]\r\nport_zv = %s\r\n' "$PORT" > "$ETAT/Parametres.ini"
"$LANCEUR" --premier-plan > "$TMP/premier_plan.log" 2>&1 &
PID_PP=$!
for ((i = 0; i < 600; i++)); do
    requete "$PORT" "SELECT 1" > /dev/null 2>&1 && break
    kill -0 "$PID_PP" 2> /dev/null || { cat "$TMP/premier_plan.log" >&2; echec "le serveur au premier plan s'est arrêté"; }
    sleep 0.1
done
[ "$(requete "$PORT" "SELECT COUNT(*) FROM Zelvamor_Gros.User_Table WHERE UserName='ADMIN'")" = 1 ] ||
    echec "pas de serveur au premier plan sur le port $PORT"
[ "$(readlink "/proc/$PID_PP/exe")" = "$(readlink -f "$(command -v mariadbd)")" ] ||
    echec "le lanceur n'est pas devenu le serveur ($(readlink "/proc/$PID_PP/exe"))"
# A launcher run meanwhile by the program reuses that server rather than doubling it.
"$LANCEUR" --port="$PORT" || echec "le serveur du service n'est pas réutilisé"
kill -TERM "$PID_PP"
wait "$PID_PP" || echec "le serveur au premier plan a mal fini ($?)"
PID_PP=""
grep -q "Shutdown complete" "$ETAT/mysql/run/erreurs.log" || echec "arrêt non gracieux"
echo "Paquet $(basename "$DEB") : vérifié"

# The package installed as a shop installs it, used by two cashiers' accounts, upgraded and
# purged: a throwaway root of its own, which takes root to make.
if [ "$(id -u)" != 0 ]; then
    echo "Caisse partagée : ignorée (la racine jetable demande root)"
    exit 77
fi
unshare --mount --pid --fork --mount-proc "$(dirname "$0")/caisse_partagee.sh" "$DEB" "$TMP" "$2" "$3" ||
    echec "caisse partagée"
