# The Debian package: cpack -G DEB in the build folder gives
# orvik_<version>_<arch>.deb with everything `cmake --install` puts in place,
# under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvik")
set(CPACK_PACKAGE_CONTACT "Orvik maintainers <orvik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Greek editor and converter for DOS Greek templates")
set(CPACK_PACKAGE_DESCRIPTION
"Orvik edits the plain-text report, letter and label templates of a business
application (*.rep, *.let, *.lab, *.rdr, *.@@@), which are stored in DOS
Greek (code page 737). The editor converts them to Windows Greek for editing
and back on save, keeps their line ends, finds and replaces, and prints raw
text to a printer port or through a print command. Its texts are in Greek.
.
cpshift converts whole files in place between DOS Greek and Windows Greek
with the editor's tables.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Install into the staging folder through DESTDIR, with the prefix /usr as it
# will be on the system; the install step tells the two cases apart by it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends are computed from the binaries by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# "courier new", the editor's font, is matched by Liberation Mono; the MIME
# types need the shared database; printing through a queue uses lp.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
