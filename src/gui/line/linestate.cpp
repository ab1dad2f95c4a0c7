// SPDX-FileCopyrightText: 2026 The Brennwerk developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/line/linestate.h"

#include "gui/line/linejob.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace {

bool holdsLine(LineState::Activity activity)
{
    return activity == LineState::Activity::Uploading || activity == LineState::Activity::Receiving
        || activity == LineState::Activity::Calibrating;
}

} // namespace

bool LineState::start(Activity exchange, QWidget *parent)
{
    if (m_activity == Activity::Closed)
        return false;
    const bool restart = exchange == Activity::Calibrating && m_activity == Activity::Calibrating;
    if (holdsLine(m_activity) && !restart) {
        showRefusal(parent);
        return false;
    }
    ++m_running;
    enter(exchange);
    return true;
}

bool LineState::refuseUnlessFree(QWidget *parent) const
{
    if (m_activity == Activity::Closed)
        return true;
    if (!holdsLine(m_activity))
        return false;
    showRefusal(parent);
    return true;
}

bool LineState::refuseWhileHeld(QWidget *parent) const
{
    if (m_activity == Activity::Closed)
        return true;
    if (m_activity != Activity::Uploading && m_activity != Activity::Calibrating)
        return false;
    showRefusal(parent);
    return true;
}

void LineState::stopping()
{
    if (holdsLine(m_activity))
        enter(Activity::Stopping);
}

void LineState::follow(const LineJob &job)
{
    connect(&job, &LineJob::result, this, &LineState::ended);
}

void LineState::ended()
{
    if (m_running > 0 && --m_running == 0 && m_activity != Activity::Closed)
        enter(Activity::Idle);
}

void LineState::close()
{
    enter(Activity::Closed);
}

void LineState::enter(Activity activity)
{
    if (m_activity == activity)
        return;
    m_activity = activity;
    emit changed();
}

void LineState::showRefusal(QWidget *parent) const
{
    QString name;
    switch (m_activity) {
    case Activity::Uploading:
        name = QStringLiteral("eine Übertragung");
        break;
    case Activity::Calibrating:
        name = QStringLiteral("eine Kalibrierung");
        break;
    default:
        name = QStringLiteral("ein Empfang");
        break;
    }
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Fehler"),
                                QStringLiteral("Die Schnittstelle ist belegt: Es läuft gerade %1.").arg(name),
                                QMessageBox::Ok, parent);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->show();
}
