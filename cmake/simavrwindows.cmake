# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# simavr's core for Windows, as scripts/build-simavr-windows.sh leaves it in
# the folder BRENNWERK_SIMAVR_WINDOWS names (its --prefix): the static library,
# its headers, and the licence text the Windows copy owes once a program it
# ships links it (data/windows). Without the folder there is no target.
set(BRENNWERK_SIMAVR_WINDOWS "" CACHE PATH "simavr for Windows, built by scripts/build-simavr-windows.sh")
if(BRENNWERK_SIMAVR_WINDOWS)
    if(NOT EXISTS ${BRENNWERK_SIMAVR_WINDOWS}/.complete)
        message(FATAL_ERROR "${BRENNWERK_SIMAVR_WINDOWS} holds no simavr: build it with scripts/build-simavr-windows.sh")
    endif()
    add_library(brennwerk_simavr STATIC IMPORTED)
    set_target_properties(brennwerk_simavr PROPERTIES
        IMPORTED_LOCATION ${BRENNWERK_SIMAVR_WINDOWS}/lib/libsimavr.a
        INTERFACE_INCLUDE_DIRECTORIES ${BRENNWERK_SIMAVR_WINDOWS}/include/simavr)
    set(BRENNWERK_SIMAVR_NOTICE ${BRENNWERK_SIMAVR_WINDOWS}/notices/simavr.txt)
endif()
