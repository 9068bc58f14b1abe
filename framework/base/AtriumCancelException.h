#pragma once

// Unwinds an operation the user cancelled. It carries no text: whoever catches it knows what
// was cancelled and says so in its own words.
class AtriumCancelException
{
};
