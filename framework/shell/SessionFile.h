#pragma once

#include <QMap>
#include <QString>

class SessionObject;

// The session participants by element name; the registry does not own them.
using SessionParticipants = QMap<QString, SessionObject *>;

// Writes the session of the main window: the participants' elements, the open editors and the
// window's own properties. The file is written to a new file that replaces the old one only
// when everything was written, so a failed write leaves the old session; false then.
bool writeSessionFile(const SessionParticipants &participants, const QString &fileName);
// Restores a session; false when the file cannot be read or is not XML. The participants are
// reset in every case.
bool readSessionFile(const SessionParticipants &participants, const QString &fileName);
