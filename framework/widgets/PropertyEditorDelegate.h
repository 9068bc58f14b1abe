#pragma once

#include <QObject>

#include <memory>

class PropertyValue;

// Edits one property from a menu entry: it keeps a copy of the value (a copy of a project value
// still reads and writes the project) and opens the editor that suits its type.
class PropertyEditorDelegate : public QObject
{
    Q_OBJECT

public:
    PropertyEditorDelegate(PropertyValue *value, QObject *parent);
    ~PropertyEditorDelegate() override;

    PropertyValue *value() const { return m_value.get(); }

public slots:
    // Stores the edited text only when the editor was accepted.
    void editProperty();

private:
    std::unique_ptr<PropertyValue> m_value;
};
