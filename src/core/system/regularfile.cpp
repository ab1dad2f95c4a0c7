// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/system/regularfile.h"

#include <algorithm>

namespace brennwerk::detail {

std::optional<std::string> readUpTo(std::size_t sizeNow, std::size_t limit,
                                    const std::function<std::size_t(char *, std::size_t)> &readSome)
{
    // Sized by the file, not by the limit, so that a small file costs little;
    // it grows while the file does, to one byte past the limit at most.
    std::string content(std::min(sizeNow, limit) + 1, '\0');
    std::size_t count = 0;
    for (;;) {
        if (count == content.size()) {
            if (content.size() > limit)
                return std::nullopt;
            content.resize(std::min(2 * content.size(), limit + 1));
        }
        const std::size_t got = readSome(content.data() + count, content.size() - count);
        if (got == 0)
            break;
        count += got;
    }
    content.resize(count);
    return content;
}

} // namespace brennwerk::detail
