# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The releases as NEWS.md lists them, newest first: each a heading
# "## VERSION (DATE)" and items "- text", an item's further lines indented.
# brennwerk_releases(<news> <metainfo-variable> <changelog-variable>
#                    <date-variable> <maintainer>)
# sets the AppStream <release> elements, the Debian changelog and the newest
# release's date, and stops the configuration when the newest release is not
# the project's version.
function(brennwerk_releases news metainfoVariable changelogVariable dateVariable maintainer)
    file(STRINGS ${news} lines ENCODING UTF-8)
    set(metainfo "")
    set(changelog "")
    set(item "")
    set(version "")
    set(newest "")
    # A blank line ends an item or a release's items.
    list(APPEND lines "" "## end")
    foreach(line IN LISTS lines)
        if(item AND NOT line MATCHES "^  [^ ]")
            string(REPLACE "&" "&amp;" text "${item}")
            string(REPLACE "<" "&lt;" text "${text}")
            string(REPLACE ">" "&gt;" text "${text}")
            string(REPLACE "\n  " " " text "${text}")
            string(APPEND metainfo "          <li>${text}</li>\n")
            string(REPLACE "\n  " "\n    " entry "${item}")
            string(APPEND changelog "  * ${entry}\n")
            set(item "")
        endif()
        if(line MATCHES "^## ")
            if(version)
                string(APPEND metainfo "        </ul>\n      </description>\n    </release>\n")
                execute_process(COMMAND date -R -u -d ${date} OUTPUT_VARIABLE stamp
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
                string(APPEND changelog "\n -- ${maintainer}  ${stamp}\n\n")
                set(version "")
            endif()
            if(line MATCHES "^## ([0-9.]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
                set(version ${CMAKE_MATCH_1})
                set(date ${CMAKE_MATCH_2})
                if(NOT newest)
                    set(newest ${version})
                    set(${dateVariable} ${date} PARENT_SCOPE)
                endif()
                string(APPEND metainfo "    <release version=\"${version}\" date=\"${date}\">\n"
                    "      <description>\n        <ul>\n")
                string(APPEND changelog "brennwerk (${version}) unstable; urgency=medium\n\n")
            elseif(NOT line STREQUAL "## end")
                message(FATAL_ERROR "${news}: a release's heading reads \"## VERSION (YYYY-MM-DD)\", not \"${line}\"")
            endif()
        elseif(line MATCHES "^- (.+)$")
            set(item "${CMAKE_MATCH_1}")
        elseif(item)
            string(APPEND item "\n${line}")
        endif()
    endforeach()
    if(NOT newest STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${news} names ${newest} as the newest release, the project is ${PROJECT_VERSION}")
    endif()
    set(${metainfoVariable} "${metainfo}" PARENT_SCOPE)
    set(${changelogVariable} "${changelog}" PARENT_SCOPE)
endfunction()
