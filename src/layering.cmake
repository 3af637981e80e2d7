# Each library's README names the Qt modules it may pull in, on a line
# "Qt modules: Core, Network." This holds the link graph to it: configuring
# fails when a library reaches, through itself or the libraries it links, a
# Qt module its README does not name.

# The Qt modules `target` reaches through our own libraries, into `out`.
function(vrc_reached_qt_modules target out)
    set(modules "")
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        set(links "")
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(value ${current} ${property})
            if(value)
                list(APPEND links ${value})
            endif()
        endforeach()
        foreach(link IN LISTS links)
            # A static library's private links reach its users as $<LINK_ONLY:x>.
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
            if(link MATCHES "^Qt6::(.+)$")
                # Qt's interface targets (Platform and the like) carry flags, no library.
                get_target_property(type ${link} TYPE)
                if(NOT type STREQUAL "INTERFACE_LIBRARY")
                    list(APPEND modules ${CMAKE_MATCH_1})
                endif()
            elseif(link MATCHES "^vrc_" AND TARGET ${link})
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES modules)
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# Fails the configuration when `target` reaches a Qt module its folder's
# README does not allow.
function(vrc_check_qt_modules target folder)
    set(readme ${PROJECT_SOURCE_DIR}/src/${folder}/README.md)
    file(STRINGS ${readme} rule REGEX "^Qt modules: [A-Za-z, ]+\\.")
    if(NOT rule)
        message(FATAL_ERROR "${readme} has no line \"Qt modules: ...\" for ${target}")
    endif()
    string(REGEX MATCH "^Qt modules: ([A-Za-z, ]+)\\." rule "${rule}")
    string(REPLACE ", " ";" allowed "${CMAKE_MATCH_1}")
    vrc_reached_qt_modules(${target} reached)
    foreach(module IN LISTS reached)
        if(NOT module IN_LIST allowed)
            message(FATAL_ERROR "${target} links Qt ${module}, which ${readme} does not allow "
                "(allowed: ${allowed})")
        endif()
    endforeach()
endfunction()
