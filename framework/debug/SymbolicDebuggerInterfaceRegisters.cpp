// The register groups of the CPU register description and of the project's memory map.
#include "debug/SymbolicDebuggerInterface.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "debug/RegisterGroup.h"
#include "debug/SimpleExpressionParser.h"
#include "project/MemoryMap.h"
#include "project/MemoryMapElement.h"

#include <cstdlib>

namespace {

// A number of the description file: decimal, "0x" hexadecimal or leading "0" octal; an absent
// attribute reads as 0.
std::uint32_t numberAttribute(const XMLElement &element, const char *name)
{
    const char *text = element.attribute(name);
    // Parsing stops at the first character that does not fit: "12abc" gives 12, and a text without
    // leading digits gives 0, just like an absent attribute.
    return text ? std::uint32_t(std::strtoul(text, nullptr, 0)) : 0;
}

bool isYes(const XMLElement &element, const char *name)
{
    // The comparison is exact, so "yes" or "true" counts as no, as does an absent attribute.
    const char *text = element.attribute(name);
    return text && std::strcmp(text, "Yes") == 0;
}

int accessOf(const QString &text)
{
    if (text == QLatin1String("ReadOnly"))
        return RegisterDescription::ReadOnly;
    if (text == QLatin1String("WriteOnly"))
        return RegisterDescription::WriteOnly;
    if (text == QLatin1String("None"))
        return RegisterDescription::NoAccess;
    // Absent or unknown access text ends up here, so a register is readable and writable unless
    // the description says otherwise.
    return RegisterDescription::ReadWrite;
}

// Visits direct children only, in document order; going deeper is up to the action. Child nodes
// that are not map elements fail the cast and are skipped.
template<typename Action>
void forEachMapChild(const MemoryMapElement &element, Action action)
{
    for (const XMLNode *child = element.firstChild; child; child = child->nextSibling) {
        if (const auto *mapElement = dynamic_cast<const MemoryMapElement *>(child))
            action(*mapElement);
    }
}

// The container kinds that are searched for groups. RegisterGroup is left out on purpose: for
// peripheralGroupNames it is a result, and readPeripheralGroup adds it to the test itself.
bool isWalkedInto(MemoryMapElement::Kind kind)
{
    return kind == MemoryMapElement::MemorySegment || kind == MemoryMapElement::Root
           || kind == MemoryMapElement::Processor;
}

} // namespace

// Returns the first group of that name, or null. The groups are not created here, so it finds
// nothing before registerGroupNames has run.
RegisterGroup *SymbolicDebuggerInterface::findRegisterGroup(const QString &name) const
{
    for (const auto &group : m_registerGroups) {
        if (group->name == name)
            return group.get();
    }
    return nullptr;
}

PeripheralGroup *SymbolicDebuggerInterface::findPeripheralGroup(const QString &name) const
{
    for (const auto &group : m_peripheralGroups) {
        if (group->name == name)
            return group.get();
    }
    return nullptr;
}

QStringList SymbolicDebuggerInterface::registerGroupNames()
{
    if (m_registerDescription)
        return m_registerGroupNames;
    XMLDocument *document = registerDescription();
    if (!document)
        return m_registerGroupNames;
    // Stored before the root is checked, so a document without a root also counts as read. A null
    // document leaves the member null, and the next call asks again.
    m_registerDescription = document;
    if (!document->root)
        return m_registerGroupNames;
    forEachChildElement(*document->root, [this](const XMLElement &element) {
        if (!registerElementApplies(&element))
            return;
        auto group = std::make_unique<RegisterGroup>();
        group->name = element.attributeText("name");
        // Only the address of the element is kept; readRegisterGroup follows it later, when the
        // registers are first wanted.
        group->element = &element;
        group->defaultVisible = isYes(element, "default_visible");
        group->defaultOpen = isYes(element, "default_open");
        // Two applicable elements can share a name. The name is listed once, and a lookup then
        // yields the group that came first.
        if (!m_registerGroupNames.contains(group->name))
            m_registerGroupNames.append(group->name);
        m_registerGroups.push_back(std::move(group));
    });
    return m_registerGroupNames;
}

void SymbolicDebuggerInterface::registerGroupDefaults(const QString &name, bool &visible, bool &open)
{
    if (const RegisterGroup *group = findRegisterGroup(name)) {
        visible = group->defaultVisible;
        open = group->defaultOpen;
    }
}

const RegisterList *SymbolicDebuggerInterface::registerGroup(const QString &name)
{
    RegisterGroup *group = findRegisterGroup(name);
    if (!group)
        return nullptr;
    // The registers are read on the first request and kept, so later calls return the same pointer
    // without touching the description again.
    if (!group->registers)
        group->registers = readRegisterGroup(*group);
    return group->registers.get();
}

std::unique_ptr<RegisterList> SymbolicDebuggerInterface::readRegisterGroup(const RegisterGroup &group)
{
    auto list = std::make_unique<RegisterList>();
    if (!group.element)
        return list;
    forEachChildElement(*group.element, [this, &list](const XMLElement &element) {
        // Other tags inside the group are passed over, as are registers that do not apply to this
        // target.
        if (!hasTag(element, "Register") || !registerElementApplies(&element))
            return;
        RegisterDescription description;
        forEachChildElement(element, [this, &description](const XMLElement &child) {
            if (!registerElementApplies(&child))
                return;
            // The tag of the child is not looked at: each child element that applies becomes a
            // field, and its own children become the field's named values.
            RegisterField field;
            field.name = child.attributeText("name");
            field.description = child.attributeText("description");
            field.start = numberAttribute(child, "start");
            field.size = numberAttribute(child, "size");
            // Absent start2 and size2 attributes read as 0, so a field with a single part has a
            // size2 of 0.
            field.start2 = int(numberAttribute(child, "start2"));
            field.size2 = int(numberAttribute(child, "size2"));
            forEachChildElement(child, [&field](const XMLElement &value) {
                field.values.push_back({value.attributeText("name"), numberAttribute(value, "value")});
            });
            description.fields.push_back(std::move(field));
        });
        description.size = numberAttribute(element, "size");
        const QString start = element.attributeText("start");
        // A leading '@' names a register whose number the debugger looks up: "@abc" asks
        // registerNumber for "abc". Other text is evaluated as an expression, so it need not be a
        // plain number.
        if (start.startsWith(QLatin1Char('@'))) {
            description.location = std::uint32_t(registerNumber(start.mid(1)));
        } else {
            bool ok = false;
            description.location = std::uint32_t(SimpleExpressionParser::instance()->evaluateInteger(start, &ok));
        }
        description.access = accessOf(element.attributeText("access"));
        description.name = element.attributeText("name");
        description.description = element.attributeText("description");
        // Set for both forms of start, unlike in readPeripheralGroup, where a plain start is an
        // address in memory.
        description.isRegister = true;
        const char *format = element.attribute("format");
        description.floatingPoint = format && std::strcmp(format, "fp") == 0;
        list->push_back(std::move(description));
    });
    return list;
}

QStringList SymbolicDebuggerInterface::peripheralGroupNames()
{
    // A map already held means the groups have been collected. Walking it again would append the
    // same elements to them once more.
    if (m_memoryMap)
        return m_peripheralGroupNames;
    m_memoryMap = memoryMap();
    if (!m_memoryMap || !m_memoryMap->rootElement())
        return m_peripheralGroupNames;
    // A std::function rather than a plain lambda, because the walk has to call itself by name. It
    // captures itself by reference, so it must stay alive until the walk returns.
    std::function<void(const MemoryMapElement &)> collect = [&](const MemoryMapElement &element) {
        if (isWalkedInto(element.kind())) {
            forEachMapChild(element, collect);
            return;
        }
        // A group is recorded but not descended into here, so a group nested in another gets no
        // entry of its own; readPeripheralGroup adds its registers to the outer one.
        if (element.kind() != MemoryMapElement::RegisterGroup)
            return;
        const QString name = element.name();
        // Groups of the same name are merged. If two segments each hold a group "UART", the name
        // is listed once and its entry has two elements; the default flags come from the first.
        if (PeripheralGroup *group = findPeripheralGroup(name)) {
            group->elements.push_back(&element);
            return;
        }
        auto group = std::make_unique<PeripheralGroup>();
        group->name = name;
        group->elements.push_back(&element);
        group->defaultVisible = isYes(element, "default_visible");
        group->defaultOpen = isYes(element, "default_open");
        m_peripheralGroups.push_back(std::move(group));
        m_peripheralGroupNames.append(name);
    };
    collect(*m_memoryMap->rootElement());
    return m_peripheralGroupNames;
}

void SymbolicDebuggerInterface::peripheralGroupDefaults(const QString &name, bool &visible, bool &open)
{
    if (const PeripheralGroup *group = findPeripheralGroup(name)) {
        visible = group->defaultVisible;
        open = group->defaultOpen;
    }
}

const RegisterList *SymbolicDebuggerInterface::peripheralGroup(const QString &name)
{
    PeripheralGroup *group = findPeripheralGroup(name);
    if (!group)
        return nullptr;
    // Filled on the first request, as in registerGroup, from the elements that
    // peripheralGroupNames collected.
    if (!group->registers)
        group->registers = readPeripheralGroup(*group);
    return group->registers.get();
}

std::unique_ptr<RegisterList> SymbolicDebuggerInterface::readPeripheralGroup(const PeripheralGroup &group)
{
    auto list = std::make_unique<RegisterList>();
    std::function<void(const MemoryMapElement &)> walk = [&](const MemoryMapElement &element) {
        // Nested containers and groups are flattened: their registers all land in the one list, in
        // document order.
        if (isWalkedInto(element.kind()) || element.kind() == MemoryMapElement::RegisterGroup) {
            forEachMapChild(element, walk);
            return;
        }
        if (element.kind() != MemoryMapElement::Register)
            return;
        RegisterDescription description;
        description.name = element.name();
        description.description = element.description();
        description.size = element.size();
        description.access = accessOf(element.access());
        const QString start = element.startText();
        // Only an '@' start marks the entry as a CPU register and takes its number from the
        // debugger. Otherwise the location is the element's start.
        if (start.startsWith(QLatin1Char('@'))) {
            description.location = std::uint32_t(registerNumber(start.mid(1)));
            description.isRegister = true;
        } else {
            description.location = element.start();
        }
        forEachMapChild(element, [&description](const MemoryMapElement &child) {
            RegisterField field;
            field.name = child.name();
            field.description = child.description();
            field.start = child.start();
            field.size = child.size();
            forEachMapChild(child, [&field](const MemoryMapElement &value) {
                // For a named value the element's start serves as its number, where the CPU
                // description uses a "value" attribute.
                field.values.push_back({value.name(), value.start()});
            });
            description.fields.push_back(std::move(field));
        });
        list->push_back(std::move(description));
    };
    // Several elements of one name feed the same list, in the order in which the map was walked.
    for (const MemoryMapElement *element : group.elements)
        walk(*element);
    return list;
}
