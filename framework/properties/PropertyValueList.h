#pragma once

#include <QList>

class PropertyClass;
class PropertyValue;

// A list of values holding at most one value per property class. Whatever the owning flag
// says, the destructor deletes the values that ask to be deleted with their list.
class PropertyValueList : public QList<PropertyValue *>
{
public:
    explicit PropertyValueList(bool owning);
    PropertyValueList(const PropertyValueList &) = delete;
    PropertyValueList &operator=(const PropertyValueList &) = delete;
    ~PropertyValueList();

    bool isOwning() const { return m_owning; }

    // False when the value was refused (null, unbound, or its class already present); a
    // refused value stays the caller's.
    bool appendUnique(PropertyValue *value);
    PropertyValue *findByClass(const PropertyClass *propertyClass) const;

    // Orders by the titles of the values' classes, by character code.
    static int compareItems(const PropertyValue *first, const PropertyValue *second);
    void sort();

private:
    bool m_owning = false;
};
