# The Debian package, made by `cpack -G DEB` after an install to /usr
# (scripts/package.sh does all of it). Its dependencies are read from the
# program's shared libraries by dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME vorandelix)
set(CPACK_PACKAGE_VENDOR "Quenthorp")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vorandelix developers <developers@vorandelix.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "lists of pictures, videos and sound files for slideshows")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorandelix builds lists of files, mostly pictures, video and sound, for
slideshow programs and media players. Pick a folder, choose which levels of
its sub-folders to include and whether to include the folder's own files,
and a file pattern such as *.jpg: New List lists the matching files' full
paths, one per line, sorted by folder and then by name, in an editable text
area; Append List adds another run to the end. Save List writes the list as
a text file that image viewers such as feh and nsxiv, and media players such
as mpv, load as a slideshow or playlist.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vorandelix.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's and the editor's own translations, for the standard dialogs and the
# list's menu in the user's language; viewers that read the saved lists.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libqscintilla2-qt6-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "feh | nsxiv, mpv")

include(CPack)
