# The Debian package, built by cpack from a build of the tree:
#   cmake --build build && (cd build && cpack)      ->  build/zelvamor_<version>_amd64.deb
# The program's folder, as `cmake --install` lays it out, becomes /usr/lib/zelvamor; the files of
# paquet/ go to their places under /usr. The writable files live in /var/lib/zelvamor and the
# user's ~/.local/share/zelvamor (src/common/Emplacements.h), which the maintainer scripts prepare.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelvamor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Zelvamor)
set(CPACK_PACKAGE_CONTACT "Zelvamor <maintainers@users.noreply.c-seed-6db1dfa1.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gestion du magasin et caisse (point de vente)")
# The summary is the first line; this, the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zelvamor tient un magasin : ventes au comptoir avec lecteur de codes à barres,\n\
réceptions, retours, pertes et inventaire, clients et fournisseurs avec leur\n\
crédit, périodes de caisse, tickets, factures, bons de livraison et étiquettes.\n\
.\n\
Le paquet fournit le programme, son entrée de menu, le lanceur du serveur de\n\
base de données de la boutique (MariaDB) et le service zelvamor-base.service\n\
qui démarre la base de la caisse serveur avec la machine.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zelvamor.example/)
# The libraries the programs link, as dpkg-shlibdeps finds them (Qt 6, Connector/C, zint,
# libzip, libxlsxwriter); then what they run or load without linking it: the server, its
# client tools, Qt's display plugin, the fonts of the tickets and labels, the account tools,
# openssl for the certificate of a server shared on the network.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "mariadb-server-core, mariadb-client, qt6-qpa-plugins, fonts-dejavu-core, fonts-liberation2, adduser, openssl")
# Qt's own dialogs in French; the desktop's default applications for documents and exports.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/paquet/postinst ${PROJECT_SOURCE_DIR}/paquet/prerm ${PROJECT_SOURCE_DIR}/paquet/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The folders as every account must read them, whatever the umask of the one who builds: under
# 027 or 077 they came out 0750 or 0700, and the cashiers could not run the installed program.
# (CPack makes some of them itself, before and outside the install rules.)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/paquet/Droits_Dossiers.cmake)
# The program's folder (the default component) under /usr/lib/zelvamor, paquet/'s files from the
# root; the empty Temp/ of a folder installation stays out (an installed program's documents
# are the user's).
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};Zelvamor;Unspecified;/usr/lib/zelvamor"
    "${CMAKE_BINARY_DIR};Zelvamor;Debian;/")
include(CPack)
