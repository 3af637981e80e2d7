# CPack configuration of the Windows installer (NSIS), made from the folder
# scripts/build-windows.sh lays out, named in the environment (cpack reads
# its -D values only after this file):
#   VRC_DIST=<folder> VRC_VERSION=<version> cpack --config installer.cmake
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_VERSION "$ENV{VRC_VERSION}")
set(CPACK_PACKAGE_NAME "VRC Panel")
set(CPACK_PACKAGE_VENDOR "Kavrin")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control program of VRC high-value resistance calibrators")
set(CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}: the front panel, test programs, settings, calibration, firmware updates and the verification of insulation testers.")
set(CPACK_PACKAGE_FILE_NAME "vrc-panel-${CPACK_PACKAGE_VERSION}-windows-x64-setup")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "VRC Panel")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "VRC Panel")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_LIST_DIR}/components.txt")
# The whole folder as it stands, into the installation folder.
set(CPACK_INSTALLED_DIRECTORIES "$ENV{VRC_DIST};.")
# A Start menu entry for the program; the command-line tool is reached from a console.
set(CPACK_PACKAGE_EXECUTABLES "vrc-panel;VRC Panel")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_INSTALLED_ICON_NAME "vrc-panel.exe")
set(CPACK_NSIS_DISPLAY_NAME "VRC Panel ${CPACK_PACKAGE_VERSION}")
set(CPACK_NSIS_PACKAGE_NAME "VRC Panel")
# A 64-bit installer for 64-bit programs, under "Program Files", not
# "Program Files (x86)".
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN "vrc-panel.exe")
