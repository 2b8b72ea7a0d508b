# Installing and packaging: `cmake --install` puts the program in bin/, the content in
# share/ninenights/content, and a launcher entry with its icon where desktops look for them; CPack
# makes a Debian package whose dependencies come from the libraries the program links.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ninenights/content)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ninenights.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/ninenights.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ninenights)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "ninenights")
set(CPACK_PACKAGE_VENDOR "Nine Nights developers")
set(CPACK_PACKAGE_CONTACT "Nine Nights developers <ninenights@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "First-person survival shooter: nine nights of zombies and worse")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "ninenights")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends: from the shared libraries the binary links
set(CPACK_STRIP_FILES ON)
include(CPack)
