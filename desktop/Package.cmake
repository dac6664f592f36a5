# The Debian package: `cpack -G DEB` in the build folder makes
# vocarn_<version>_amd64.deb from the install rules, everything under /usr.
set(VOCARN_PACKAGE_MAINTAINER "Vocarn Developers <${VOCARN_SUPPORT_EMAIL}>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME vocarn)
set(CPACK_PACKAGE_VENDOR "The Vocarn developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VOCARN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text-to-speech reader for the desktop")
set(CPACK_PACKAGE_DESCRIPTION
"Vocarn reads text aloud with a voice of your choice (espeak-ng or Flite) at
the rate and volume you set. Text gets into its editor by typing or pasting,
from text, RTF, HTML, MHT, XML, Word and PDF files, or from a web page. It
saves the text as WAV files, speaks the keys you type in any application and
reads aloud the text you copy to the clipboard. It waits in the system tray
while minimised.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VOCARN_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VOCARN_PACKAGE_MAINTAINER})
# Libraries come from the binaries; these are what the program runs or
# loads by name: the Qt platform plugin, the web helper's renderer process,
# the converters, the voice data, and xdg-open for addresses. The program
# opens some libraries itself when first needed rather than linking them
# (common/LoadedLibrary.h), so the binaries do not name them: espeak-ng,
# Flite, PulseAudio's client, libsoxr, libsonic, libsndfile and uchardet
# (Debian 12 packages).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6webenginecore6-bin, poppler-utils, catdoc, espeak-ng-data, xdg-utils, \
libespeak-ng1, libflite1, libpulse0, libsoxr0, libsonic0, libsndfile1, libuchardet0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-writer-nogui | libreoffice-writer")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
