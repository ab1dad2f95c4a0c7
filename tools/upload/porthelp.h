#pragma once

// The lines of --help that say how a port is named on this platform.
extern const char *const portHelp;
