# Packaging.cmake: a Debian package of everything that `cmake --install` puts in place (qel,
# qel-cli, the desktop entry, the *.qel file type, icons, examples), built with `cpack -G DEB`.
# Its library dependencies are found by dpkg-shlibdeps, so they name Debian's own packages. The
# copyright file (from LICENSE) and the changelog go to usr/share/doc/qel, as Debian wants them.
set(QEL_MAINTAINER "Qel developers <qel-dev@users.noreply.invalid>" CACHE STRING
    "Maintainer of the Debian package, and the address in its changelog: NAME <ADDRESS>")

# The copyright file in Debian's machine-readable format, its licence text taken from LICENSE:
# every line indented by one space, a blank line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" unused "${licence}")
set(QEL_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission" start)
string(SUBSTRING "${licence}" ${start} -1 QEL_LICENSE_TEXT)
string(STRIP "${QEL_LICENSE_TEXT}" QEL_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" QEL_LICENSE_TEXT "${QEL_LICENSE_TEXT}")
string(REPLACE "\n" "\n " QEL_LICENSE_TEXT " ${QEL_LICENSE_TEXT}")
set(QEL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/qel)
configure_file(cmake/debian/copyright.in debian/copyright @ONLY)
configure_file(cmake/debian/changelog.in debian/changelog @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright DESTINATION ${QEL_DOC_DIR})
qel_install_gzipped(${CMAKE_CURRENT_BINARY_DIR}/debian/changelog ${QEL_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "study tool for context-free grammars: FIRST and FOLLOW sets")
# The long description as dpkg shows it: lines of at most 78 characters, 79 with the leading space.
set(CPACK_PACKAGE_DESCRIPTION
    "Qel checks a context-free grammar written one production per line, computes\n"
    "the FIRST and FOLLOW set of every rule, removes direct left recursion, factors\n"
    "out a shared first symbol, and shows the input grammar, the corrected grammar\n"
    "and the sets side by side. The package holds the window (qel) and the\n"
    "command-line tool (qel-cli).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs and buttons in Polish; the program runs without them, in English there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

include(CPack)
