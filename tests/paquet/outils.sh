# What the package's checks share: a free port, whether something listens on one, the
# program's account on a server, a failure that says why. Sourced, not run.

port_occupe() {
    grep -qE "^ *[0-9]+: [0-9A-F]+:$(printf %04X "$1") [0-9A-F]+:[0-9A-F]{4} 0A " /proc/net/tcp /proc/net/tcp6 2> /dev/null
}
port_libre() {
    local p
    while :; do
        p=$((20000 + RANDOM % 30000))
        port_occupe "$p" || { echo "$p"; return; }
    done
}
requete() { # port, SQL
    mariadb --no-defaults -h 127.0.0.1 -P "$1" -u kadorune -pquilobar -N -B -e "$2"
}
echec() {
    echo "ÉCHEC : $*" >&2
    [ -f "$ETAT/mysql/run/erreurs.log" ] && tail -n 20 "$ETAT/mysql/run/erreurs.log" >&2
    exit 1
}
