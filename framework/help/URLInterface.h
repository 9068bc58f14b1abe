#pragma once

class Bookmark;

// A view that shows an address: the favourites and the window commands ask it for its place.
class URLInterface
{
public:
    virtual ~URLInterface() = default;
    virtual Bookmark currentBookmark() const = 0;
};
