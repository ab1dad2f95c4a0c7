# SPDX-FileCopyrightText: 2026 The Brennwerk developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets the groff text INPUT as the PDF OUTPUT with GROFF. Any message of
# groff or tbl fails the build: tbl drops what does not fit a table and
# only says so. OUTPUT appears only whole.
execute_process(
    COMMAND ${GROFF} -k -t -ms -mde -dpaper=a4 -P-pa4 -Tpdf -ww ${INPUT}
    OUTPUT_FILE ${OUTPUT}.part
    ERROR_VARIABLE messages
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT messages STREQUAL "")
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "groff on ${INPUT}: ${result}\n${messages}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
