/*
 * Finds methods by their signature text through Qt's meta-object data. Both functions normalise
 * the text first, because the lookup compares signatures exactly.
 */
#include "editor/InvokeSlotByName.h"

#include <QMetaMethod>
#include <QObject>
#include <QString>

bool invokeSlotByName(QObject *object, const QString &slot)
{
    if (!object || slot.size() < 2)
        return false;
    // Skips the code character that SLOT() puts in front: "1save()" is looked up as "save()".
    const QByteArray signature = QMetaObject::normalizedSignature(slot.mid(1).toLatin1().constData());
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfSlot(signature.constData());
    if (index < 0)
        return false;
    const QMetaMethod method = meta->method(index);
    // There are no arguments to pass, so a slot that takes parameters is refused.
    if (method.parameterCount() != 0)
        return false;
    return method.invoke(object, Qt::DirectConnection);
}

bool declaresMethod(const QObject *object, const char *signature)
{
    return object && object->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}
