# Root runs the bundle's executable, through the trampoline, only when no one else can change it or
# a folder it lies in; under umask 002 the linker and the build would leave both group-writable. So
# the bundle's programs and every folder in it get mode 0755.
#
# Included, this file makes the bundle's folders and gives vorn_bundle_mode(target); run with -P, it
# applies the modes after a build.

set(vorn_bundle_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)

if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB_RECURSE inside LIST_DIRECTORIES true "${BUNDLE}/*")
    set(entries "${BUNDLE}" "${PROGRAM}")
    foreach(each ${inside})
        if(IS_DIRECTORY "${each}" AND NOT IS_SYMLINK "${each}")
            list(APPEND entries "${each}")
        endif()
    endforeach()
    foreach(each ${entries})
        file(CHMOD "${each}" PERMISSIONS ${vorn_bundle_permissions})
    endforeach()
    return()
endif()

include_guard(GLOBAL)

# Made now, so that the steps that later put files in them (resources, the interface module) find
# them with their mode instead of making them under the umask.
foreach(folder "${VORN_BUNDLE_DIR}" "${VORN_BUNDLE_DIR}/Contents" "${VORN_BUNDLE_MACOS}"
        "${VORN_BUNDLE_FRAMEWORKS}" "${VORN_BUNDLE_RESOURCES}")
    file(MAKE_DIRECTORY "${folder}")
    file(CHMOD "${folder}" PERMISSIONS ${vorn_bundle_permissions})
endforeach()

# After each build of `target` (a program or module in the bundle), it and the bundle's folders get
# mode 0755 whatever the umask.
function(vorn_bundle_mode target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-DBUNDLE=${VORN_BUNDLE_DIR}" "-DPROGRAM=$<TARGET_FILE:${target}>"
                -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        VERBATIM)
endfunction()
