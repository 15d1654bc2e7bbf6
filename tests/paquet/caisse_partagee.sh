#!/bin/bash
# One till kept by two cashiers' accounts, on the package as a shop installs it. The throwaway
# root is this machine's own system seen through overlays, in mount and process namespaces of
# the test's own: the package is installed with dpkg (its maintainer scripts make the group,
# the account and the folder), the accounts are made with adduser, and all of it goes, with
# every process left, when the test ends. The real machine's /etc, /usr and /var are never
# written. No systemd runs here: a stand-in systemctl runs the service as systemd would.
#
#   unshare --mount --pid --fork --mount-proc caisse_partagee.sh DEB DOSSIER POSTE_CAISSE INSTALLATEUR
#
# DOSSIER is the test's temporary folder, POSTE_CAISSE the till-in-a-process of the tests
# (login, settings), INSTALLATEUR scripts/installer_paquets.sh.
set -euo pipefail
DEB=$1
TMP=$2
ICI=$(cd "$(dirname "$0")" && pwd)
. "$ICI/outils.sh"
ETAT=/var/lib/zelvamor
LANCEUR=/usr/lib/zelvamor/mysql/bin/mysqld
JOURNAL=$ETAT/mysql/run/erreurs.log
PID_SERVEUR=$ETAT/mysql/run/mysqld.pid
# A cashier's session makes files as Debian's default umask says; the program must not rely on it.
umask 022

# What changes under /etc, /usr, /var and /run lands in memory. (/lib and /bin are links into
# /usr on Debian 12; an older layout gets its own overlays.)
J=$TMP/jetable
mkdir -p "$J"
mount -t tmpfs -o size=4g tmpfs "$J"
for d in etc usr var run lib bin sbin; do
    [ -d "/$d" ] && [ ! -L "/$d" ] || continue
    mkdir -p "$J/$d/haut" "$J/$d/travail"
    mount -t overlay overlay -o "lowerdir=/$d,upperdir=$J/$d/haut,workdir=$J/$d/travail" "/$d"
done
mount -t tmpfs tmpfs /home
install -m 755 "$ICI/systemctl_factice" /usr/bin/systemctl
mkdir -p /run/systemd/system
# A container's policy-rc.d forbids the maintainer scripts every start; a shop's Debian has none.
rm -f /usr/sbin/policy-rc.d
install -m 755 "$3" /usr/local/bin/zv_poste_caisse
install -m 755 "$4" /usr/local/bin/installer_paquets.sh

# As the account, in a session of its own (its groups as after a login, its home).
comme() { # account
    COMME=(setpriv "--reuid=$1" "--regid=$1" --init-groups env -i "HOME=/home/$1" "USER=$1" "LOGNAME=$1"
        PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)
}
en_vie() { # pid
    [ -d "/proc/$1" ] && ! grep -q '^State:.*Z' "/proc/$1/status" 2> /dev/null
}
attendre() { # command...: true once it is (the test watches, it does not time)
    local i
    for ((i = 0; i < 3000; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
serveur() { cat "$PID_SERVEUR" 2> /dev/null; }
repond() { requete "$PORT" "SELECT 1" > /dev/null 2>&1; }
arrete() { ! port_occupe "$PORT"; }

echo "--- installation du paquet"
dpkg -i "$DEB" > "$TMP/dpkg.log" 2>&1 || { cat "$TMP/dpkg.log" >&2; echec "dpkg -i"; }
getent passwd zelvamor > /dev/null || echec "pas de compte zelvamor"
[ "$(stat -c %a:%U:%G "$ETAT")" = 2770:zelvamor:zelvamor ] || echec "$ETAT : $(stat -c %a:%U:%G "$ETAT")"
for c in caisse_a caisse_b; do
    adduser --quiet --disabled-password --gecos "" "$c"
    adduser --quiet "$c" zelvamor
done
# Written by root, then given to the group as the README says.
PORT=$(port_libre)
printf '[Parametres]\nPort_ZV=%s\n' "$PORT" > "$ETAT/Parametres.ini"
chgrp zelvamor "$ETAT/Parametres.ini"
chmod 660 "$ETAT/Parametres.ini"

echo "--- A démarre, B démarre, A quitte, B quitte"
# The installed program as the menu starts it. From the moment it holds the installation's
# lock of programs, before it runs the launcher, it counts among the server's users.
programme() { # account
    comme "$1"
    "${COMME[@]}" zelvamor > "$TMP/programme_$1.log" 2>&1 &
    DERNIER=$!
}
present() { ls -l "/proc/$1/fd" 2> /dev/null | grep -q "mysql/run/programmes.verrou"; }
programme caisse_a
A=$DERNIER
a_demarre() { present "$A" && repond; }
attendre a_demarre || { cat "$TMP/programme_caisse_a.log" >&2; echec "pas de serveur après le démarrage de A"; }
[ "$(sed -n 's/^Umask:[[:space:]]*//p' "/proc/$A/status")" = 0007 ] || echec "le programme installé ne partage pas ce qu'il crée avec le groupe"
SERVEUR=$(serveur)
[ "$(stat -c %U "/proc/$SERVEUR")" = caisse_a ] || echec "le serveur n'est pas celui que A a démarré"
programme caisse_b
B=$DERNIER
attendre present "$B" || { cat "$TMP/programme_caisse_b.log" >&2; echec "le programme de B n'a pas démarré"; }
[ "$(serveur)" = "$SERVEUR" ] || echec "B a démarré un second serveur"
kill -TERM "$A"
wait "$A" || echec "le programme de A a mal fini"
en_vie "$SERVEUR" && repond || echec "A, en quittant, a arrêté le serveur dont B se sert"
kill -TERM "$B"
wait "$B" || echec "le programme de B a mal fini"
! en_vie "$SERVEUR" || echec "le serveur de A tourne encore après le départ de B, le dernier"
arrete || echec "le port $PORT écoute encore"
grep -q "Shutdown complete" "$JOURNAL" || echec "arrêt non gracieux"

echo "--- réglages de A puis de B, gardés tous les deux"
# The login writes Structure.ini and the upgrade flags; each then sets a printer.
regler() { # account, key, value
    comme "$1"
    "${COMME[@]}" zv_poste_caisse /usr/lib/zelvamor regler ADMIN admin Parametres.ini Imrimantes "$2" "$3" \
        > "$TMP/regler_$1.log" 2>&1 || { cat "$TMP/regler_$1.log" >&2; echec "réglage de $1"; }
    ! grep -E "^(dit|erreur)=" "$TMP/regler_$1.log" || echec "le programme de $1 a montré des messages"
}
regler caisse_a Nom_Imprimante_Ticket TICKET_A
regler caisse_b Nom_Imprimante_A4 A4_B
for attendu in Port_ZV=$PORT Nom_Imprimante_Ticket=TICKET_A Nom_Imprimante_A4=A4_B; do
    grep -qx "$attendu" "$ETAT/Parametres.ini" || echec "$attendu perdu : $(cat "$ETAT/Parametres.ini")"
done
for f in Structure.ini Parametre.ini; do
    [ -f "$ETAT/$f" ] || echec "pas de $f"
done
arrete || echec "un réglage a laissé le serveur en marche"

echo "--- sauvegardes de A puis de B"
for c in caisse_a caisse_b; do
    comme "$c"
    "${COMME[@]}" "$LANCEUR" --sauvegarder > "$TMP/sauvegarde_$c.log" 2>&1 ||
        { cat "$TMP/sauvegarde_$c.log" >&2; echec "la sauvegarde de $c"; }
done
[ "$(find "$ETAT/Sauvegardes" -name 'Zelvamor_*.sql.gz' | wc -l)" = 2 ] || echec "sauvegardes : $(ls -l "$ETAT/Sauvegardes")"
gzip -t "$ETAT"/Sauvegardes/Zelvamor_*.sql.gz || echec "sauvegarde abîmée"
arrete || echec "une sauvegarde a laissé le serveur en marche"
# A folder the account may not write into is said as such, not taken for a missing compressor.
comme caisse_a
"${COMME[@]}" mkdir -m 755 /var/tmp/dossier_de_a
comme caisse_b
if "${COMME[@]}" "$LANCEUR" --sauvegarder /var/tmp/dossier_de_a > "$TMP/refus.log" 2>&1; then
    echec "sauvegarde écrite dans le dossier d'un autre"
fi
grep -q "impossible d'écrire dans « /var/tmp/dossier_de_a »" "$TMP/refus.log" &&
    ! grep -q introuvable "$TMP/refus.log" || echec "raison fausse : $(cat "$TMP/refus.log")"

echo "--- mysqld --arreter d'un autre compte"
comme caisse_a
"${COMME[@]}" "$LANCEUR" --port="$PORT" || echec "le lanceur de A"
SERVEUR=$(serveur)
# A cashier who joined the group after the server started is not its administrator yet.
adduser --quiet --disabled-password --gecos "" caisse_c
adduser --quiet caisse_c zelvamor
comme caisse_c
if "${COMME[@]}" "$LANCEUR" --arreter > "$TMP/arret_c.log" 2>&1; then
    echec "--arreter a réussi sans arrêter le serveur"
fi
grep -q "refuse l'arrêt au compte « caisse_c »" "$TMP/arret_c.log" || echec "raison : $(cat "$TMP/arret_c.log")"
en_vie "$SERVEUR" || echec "le serveur s'est arrêté"
comme caisse_b
"${COMME[@]}" "$LANCEUR" --arreter || echec "B n'arrête pas le serveur de A"
! en_vie "$SERVEUR" || echec "--arreter a réussi, le serveur tourne"

echo "--- ce qui est fait dans $ETAT est au groupe"
# The accounts file is run by the server as its administrator: it stays its maker's alone.
[ "$(stat -c %a "$ETAT/mysql/run/comptes.sql")" = 600 ] || echec "comptes.sql : $(stat -c %a "$ETAT/mysql/run/comptes.sql")"
# The maintenance account's password: every cashier's launcher reads it, none may change it.
entretien="$ETAT/mysql/partage/entretien.ini"
[ "$(stat -c '%a %G' "$entretien")" = "640 zelvamor" ] || echec "entretien.ini : $(stat -c '%a %U:%G' "$entretien")"
hors_groupe=$(find "$ETAT" \( -type f -o -type d \) ! -path "$ETAT/mysql/run/comptes.sql" ! -path "$entretien" \
    \( ! -group zelvamor -o ! -perm -g=rw -o -perm /o=rwx \) -printf '%m %u:%g %p\n' | head)
[ -z "$hors_groupe" ] || echec "hors du groupe : $hors_groupe"
sans_setgid=$(find "$ETAT" -type d ! -perm -2000 | head)
[ -z "$sans_setgid" ] || echec "dossiers sans setgid : $sans_setgid"

echo "--- mise à jour avec le service activé, puis désactivé"
# As an older version left them, under its cashier's umask: given back to the group.
chmod 644 "$ETAT/Structure.ini"
chmod 2755 "$ETAT/Sauvegardes"
systemctl enable --now zelvamor-base.service || echec "le service ne démarre pas"
SERVEUR=$(serveur)
[ "$(stat -c %U "/proc/$SERVEUR")" = zelvamor ] || echec "le service ne tourne pas sous zelvamor"
dpkg -i "$DEB" > "$TMP/dpkg.log" 2>&1 || { cat "$TMP/dpkg.log" >&2; echec "mise à jour"; }
systemctl is-active --quiet zelvamor-base.service || echec "le service est arrêté après la mise à jour"
repond || echec "la base ne répond pas après la mise à jour"
[ "$(serveur)" != "$SERVEUR" ] || echec "le service n'a pas été redémarré sur le nouveau lanceur"
[ "$(stat -c %a "$ETAT/Structure.ini"):$(stat -c %a "$ETAT/Sauvegardes")" = 660:2770 ] ||
    echec "les fichiers d'une version précédente restent fermés au groupe : $(ls -ld "$ETAT/Structure.ini" "$ETAT/Sauvegardes")"
systemctl disable --now zelvamor-base.service
dpkg -i "$DEB" > "$TMP/dpkg.log" 2>&1 || { cat "$TMP/dpkg.log" >&2; echec "mise à jour"; }
! systemctl is-active --quiet zelvamor-base.service || echec "un service désactivé a été démarré"
arrete || echec "un serveur tourne après la mise à jour d'un service désactivé"

echo "--- purge"
dpkg --purge zelvamor > "$TMP/purge.log" 2>&1 || { cat "$TMP/purge.log" >&2; echec "purge"; }
cat "$TMP/purge.log"
grep -q "sauvegardes sont gardées dans $ETAT/Sauvegardes (2 fichiers," "$TMP/purge.log" || echec "la purge ne dit rien des sauvegardes"
[ "$(ls "$ETAT")" = Sauvegardes ] || echec "reste de la purge : $(ls "$ETAT")"
[ "$(stat -c %a:%U:%G "$ETAT")" = 700:root:root ] || echec "sauvegardes gardées ouvertes : $(stat -c %a:%U:%G "$ETAT")"
! getent group zelvamor > /dev/null || echec "le groupe zelvamor reste"
# Installed again, the group (a new one) finds its backups.
dpkg -i "$DEB" > "$TMP/dpkg.log" 2>&1 || { cat "$TMP/dpkg.log" >&2; echec "réinstallation"; }
adduser --quiet caisse_a zelvamor
comme caisse_a
[ "$("${COMME[@]}" find "$ETAT/Sauvegardes" -name 'Zelvamor_*.sql.gz' -readable | wc -l)" = 2 ] ||
    echec "les sauvegardes gardées ne sont pas rendues au groupe : $(ls -ln "$ETAT/Sauvegardes")"

echo "--- la commande à lancer en root, affichée sans terminal"
# The French locale missing, as on a fresh Debian: the script, run by a cashier, prints the
# command for root, which runs it exactly as printed.
rm -rf /usr/lib/locale/locale-archive /usr/lib/locale/fr_FR*
! locale -a | grep -qi '^fr_FR\.utf-\?8$' || echec "la langue française est encore là"
comme caisse_a
if "${COMME[@]}" installer_paquets.sh < /dev/null > "$TMP/installateur.log" 2>&1; then
    echec "l'installateur n'a rien demandé"
fi
COMMANDE=$(sed -n 's/^    \(su - -c .*\)$/\1/p' "$TMP/installateur.log")
[ -n "$COMMANDE" ] || echec "pas de commande : $(cat "$TMP/installateur.log")"
bash -c "$COMMANDE" < /dev/null > "$TMP/root.log" 2>&1 || { cat "$TMP/root.log" >&2; echec "la commande affichée échoue : $COMMANDE"; }
"${COMME[@]}" installer_paquets.sh < /dev/null > "$TMP/installateur.log" 2>&1 ||
    echec "il manque encore : $(cat "$TMP/installateur.log")"

echo "Caisse partagée : vérifiée"
