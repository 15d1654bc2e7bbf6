#!/bin/bash
# Loads the demo shop (data/demo: about 300 grocery articles with their barcodes and packets,
# clients, suppliers and the shop's details) into the local database server of installation/,
# building and installing the program first if needed. The server is started if it does not
# run yet, and left running. A database that already holds articles is left untouched.
#
#   scripts/charger_demo.sh          the "Détail" database (Zelvamor)
#   scripts/charger_demo.sh --gros   the "Gros" database (Zelvamor_Gros)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x installation/Charger_Demo ] || [ ! -x installation/mysql/bin/mysqld ]; then
    scripts/installer_paquets.sh
    scripts/construire.sh installation
fi
cd installation
# A fresh installation has no Parametres.ini yet: the default port then.
PORT=""
if [ -f Parametres.ini ]; then
    PORT=$(sed -n 's/^[[:space:]]*Port_ZV[[:space:]]*=[[:space:]]*\([0-9]\+\).*/\1/Ip' Parametres.ini | head -n 1)
fi
PORT=${PORT:-3306}
mysql/bin/mysqld --port="$PORT"
exec ./Charger_Demo --port "$PORT" "$@"
