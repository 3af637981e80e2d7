# The Windows cross-build: the mingw-w64 toolchain file that comes with the
# Windows Qt, with that Qt (VRC_WINDOWS_QT, the folder holding lib/cmake)
# added to the places searched for packages and libraries.
#   -DVRC_WINDOWS_TOOLCHAIN=<folder with mingw-w64-x86_64-posix.cmake>
#   -DVRC_WINDOWS_QT=<unpacked qt folder>
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VRC_WINDOWS_TOOLCHAIN VRC_WINDOWS_QT)
include(${VRC_WINDOWS_TOOLCHAIN}/mingw-w64-x86_64-posix.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${VRC_WINDOWS_QT})
list(APPEND CMAKE_PREFIX_PATH ${VRC_WINDOWS_QT})
