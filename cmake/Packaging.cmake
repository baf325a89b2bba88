# Packaging.cmake: a Debian package of everything that `cmake --install` puts in place (qel,
# qel-cli, the desktop entry, the *.qel file type, icons, examples), built with `cpack -G DEB`.
# Its library dependencies are found by dpkg-shlibdeps, so they name Debian's own packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "study tool for context-free grammars: FIRST and FOLLOW sets")
set(CPACK_PACKAGE_DESCRIPTION
    "Qel checks a context-free grammar written one production per line, computes the FIRST and\n"
    "FOLLOW set of every rule, removes direct left recursion, factors out a shared first\n"
    "symbol, and shows the input grammar, the corrected grammar and the sets side by side.\n"
    "The package holds the window (qel) and the command-line tool (qel-cli).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Qel developers <qel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and buttons in Polish; the program runs without them, in English there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

include(CPack)
