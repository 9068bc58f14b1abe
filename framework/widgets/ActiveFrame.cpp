/*
 * Takes the background mode of a Q3Frame parent, and PaletteBackground for any other parent.
 */
#include "widgets/ActiveFrame.h"

ActiveFrame::ActiveFrame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : AtriumFrame(parent, name, flags)
{
    const auto *frame = qobject_cast<const Q3Frame *>(parent);
    setBackgroundMode(frame ? frame->backgroundMode() : PaletteBackground);
}
