# The Debian package, made by CPack from the project's install rules:
#   cmake --preset package   (tools/build-package adds dpkg-buildflags)
#   cmake --build --preset package && (cd build-deb && cpack -G DEB)
# tools/run-tests --install builds, checks, installs and removes it.

set(VORTIGRAM_MAINTAINER "The Vortigram developers <developers@vortigram.example>" CACHE STRING
    "Who answers for the package: Debian's Maintainer field and changelog")

if(VORTIGRAM_DEBIAN_PACKAGE)
  # Debian keeps a package's copyright and changelog beside each other in
  # its documentation folder; dpkg wants the changelog compressed.
  set(doc_dir ${CMAKE_CURRENT_BINARY_DIR}/packaging/doc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/copyright.in ${doc_dir}/copyright @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/changelog.in ${doc_dir}/changelog @ONLY)
  add_custom_command(
    OUTPUT ${doc_dir}/changelog.gz
    COMMAND ${VORTIGRAM_GZIP} -9 -n -c ${doc_dir}/changelog > ${doc_dir}/changelog.gz
    DEPENDS ${doc_dir}/changelog
    COMMENT "Compressing the package's changelog")
  add_custom_target(vortigram_package_doc ALL DEPENDS ${doc_dir}/changelog.gz)
  install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # Programs stripped as Debian's own tools strip them, also of the
  # sections that nothing reads. Runs after every other install rule, so
  # it takes whatever lands in bin/ and in libexec/vortigram/, where the
  # picture reader is a program and the rule's helper a script.
  install(CODE "set(strip \"${CMAKE_STRIP}\")\nset(bindir \"${CMAKE_INSTALL_BINDIR}\")\nset(libexecdir \"${CMAKE_INSTALL_LIBEXECDIR}\")")
  install(CODE [[
    file(GLOB programs "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${bindir}/*"
                       "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${libexecdir}/vortigram/*")
    foreach(program IN LISTS programs)
      file(READ "${program}" magic LIMIT 4 HEX)
      if(NOT magic STREQUAL "7f454c46") # not ELF: a script
        continue()
      endif()
      execute_process(
        COMMAND "${strip}" --strip-unneeded --remove-section=.comment --remove-section=.note "${program}"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  ]])
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortigram)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vortigram developers")
set(CPACK_PACKAGE_CONTACT ${VORTIGRAM_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the messages of a USB LED fan")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Vortigram composes the messages that a persistence-of-vision LED fan shows:\n"
    "seven LEDs on a spinning blade draw up to eight rows of text or hand-drawn\n"
    "dots in the air. Rows take English text with pictograms or Chinese text,\n"
    "each with an opening, a closing and a turning effect; a picture editor\n"
    "draws a row dot by dot, and a simulated fan plays the message before it\n"
    "is downloaded to the fan over USB HID.\n"
    "\n"
    "The package installs a udev rule that lets the user at the seat open the\n"
    "fan without root.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORTIGRAM_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VORTIGRAM_HOMEPAGE})
# The libraries the binaries link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Cn-mode captions are drawn with a CJK font. Pictures in SVG, WebP,
# TIFF and the like are read by Qt plugins that nothing links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, libqt6svg6, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/postinst
    ${CMAKE_CURRENT_LIST_DIR}/../packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
