#pragma once

class QRegularExpression;

// What a find dialog needs of a view it searches: one search from the view's own position,
// selecting the match it finds.
class FindInterface
{
public:
    virtual ~FindInterface() = default;

    virtual bool find(const QRegularExpression &pattern, bool backward, bool wholeWord) = 0;
};
