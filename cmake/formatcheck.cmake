# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DCLANG_FORMAT=<program> -DGIT=<program> -DSOURCE_DIR=<tree> -P formatcheck.cmake
# fails when a tracked C or C++ file is not laid out as .clang-format says,
# naming the file and the line.
execute_process(COMMAND ${GIT} ls-files -- "*.c" "*.h" "*.cpp" WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "git ls-files failed in ${SOURCE_DIR}")
endif()
string(REPLACE "\n" ";" files "${files}")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror ${files} WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE formatted)
if(NOT formatted EQUAL 0)
    message(FATAL_ERROR "Not laid out as .clang-format says; clang-format -i on the files above lays them out.")
endif()
list(LENGTH files count)
message(STATUS "${count} files as .clang-format says")
