# hidapi, as the target vrc_hidapi: on Linux Debian's hidraw backend; on
# Windows its Windows backend, built here from hidapi's source tarball with
# the patch Wine needs (a cfgmgr32 function Wine 8 lacks made optional; on
# Windows it exists and nothing changes).
if(WIN32)
    set(VRC_HIDAPI_SOURCE "${PROJECT_SOURCE_DIR}/../shared/toolchains/hidapi_0.13.1.orig.tar.gz"
        CACHE FILEPATH "hidapi's source tarball (0.13.1)")
    set(VRC_HIDAPI_PATCH
        "${PROJECT_SOURCE_DIR}/../shared/toolchains/hidapi-0.13.1-wine-optional-cm-prop.diff"
        CACHE FILEPATH "The patch applied to hidapi's Windows backend")
    set(hidapi_dir ${CMAKE_BINARY_DIR}/hidapi-0.13.1)
    if(NOT EXISTS ${hidapi_dir}/windows/hid.c)
        foreach(input VRC_HIDAPI_SOURCE VRC_HIDAPI_PATCH)
            if(NOT EXISTS "${${input}}")
                message(FATAL_ERROR "${input} (${${input}}) does not exist.")
            endif()
        endforeach()
        set(unpack ${CMAKE_BINARY_DIR}/hidapi-unpack)
        file(REMOVE_RECURSE ${unpack})
        file(ARCHIVE_EXTRACT INPUT "${VRC_HIDAPI_SOURCE}" DESTINATION ${unpack})
        file(GLOB top LIST_DIRECTORIES true ${unpack}/*)
        # git apply works on plain folders too; it refuses a patch that does not fit.
        execute_process(COMMAND git apply -p1 "${VRC_HIDAPI_PATCH}"
            WORKING_DIRECTORY ${top} RESULT_VARIABLE patched)
        if(NOT patched EQUAL 0)
            message(FATAL_ERROR "The hidapi patch does not apply to ${VRC_HIDAPI_SOURCE}.")
        endif()
        file(RENAME ${top} ${hidapi_dir})
        file(REMOVE_RECURSE ${unpack})
    endif()
    enable_language(C)
    add_library(vrc_hidapi STATIC ${hidapi_dir}/windows/hid.c)
    target_include_directories(vrc_hidapi SYSTEM PUBLIC ${hidapi_dir}/hidapi ${hidapi_dir}/windows)
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
    add_library(vrc_hidapi INTERFACE)
    target_link_libraries(vrc_hidapi INTERFACE PkgConfig::HIDAPI)
endif()
