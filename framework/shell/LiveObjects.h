#pragma once

#include <QList>
#include <QPointer>

// The objects of a guarded list that still exist, as T; those of another type are passed over.
template <class T, class S>
QList<T *> liveObjects(const QList<QPointer<S>> &guarded)
{
    QList<T *> alive;
    for (const QPointer<S> &object : guarded)
        if (T *cast = qobject_cast<T *>(object.data()))
            alive.append(cast);
    return alive;
}
