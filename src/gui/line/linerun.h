// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class LineJob;

// One exchange on the line's thread, owning its state and telling its job
// as it goes. The session (LineSession) runs one at a time: it begins it,
// sleeps until the run next needs the line, steps it until it ends, and ends
// it early when it is killed or an error no one expected comes from the line.
// The job's result is reported exactly once, by the run.
class LineRun {
public:
    // What the run waits for before its next step, besides a request.
    struct Wait {
        double until = -1; // on the line's clock; negative for no time
        bool input = false;
    };

    virtual ~LineRun() = default;

    virtual LineJob &job() = 0;
    // Begins the exchange; false when it has ended in it (an upload runs whole).
    virtual bool begin() = 0;
    virtual Wait nextWait() const { return {}; }
    // Goes on until it next needs the line; false once it has ended.
    virtual bool step() { return false; }
    // Ends it before its own end: by its kill, or by `failure`, an error no
    // one expected.
    virtual void end(const QString &failure) = 0;
};
