// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "upload/portidentity.h"

namespace brennwerk {

// A path or a number names a port as written; what two names reach in common
// is the device's business.
std::string portIdentity(const std::string &argument, const std::string &)
{
    return argument;
}

} // namespace brennwerk
