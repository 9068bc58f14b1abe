#pragma once

class ProjectElement;

// Told by the project system when a node is destroyed, so that holders of node pointers that
// live through event processing (recorded builds) can drop them.
class ProjectElementWatcher
{
public:
    virtual ~ProjectElementWatcher() = default;
    virtual void elementDestroyed(const ProjectElement *element) = 0;
};
