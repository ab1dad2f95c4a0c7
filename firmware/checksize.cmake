# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails the build when FILE is larger than LIMIT bytes.
file(SIZE ${FILE} size)
if(size GREATER LIMIT)
    message(FATAL_ERROR "${FILE} has ${size} bytes, more than ${LIMIT}")
endif()
message(STATUS "${FILE}: ${size} of ${LIMIT} bytes")
