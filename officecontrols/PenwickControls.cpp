/*
 * Maps a ProgID to one of the four office controls, each class supplying its own ProgId constant,
 * and gives nullptr for anything else.
 */
#include "PenwickControls.h"

#include "Envelope.h"
#include "Fax.h"
#include "Letter.h"
#include "Memo.h"

namespace {

template <class Control>
bool is(const QString &progId)
{
    // The whole text must match, letter case aside, so "penwick.memo" matches but "Penwick.Memo2"
    // does not.
    return progId.compare(QLatin1StringView(Control::ProgId), Qt::CaseInsensitive) == 0;
}

} // namespace

OfficeControl *createOfficeControl(const QString &progId, const PenwickServices &services, QWidget *parent)
{
    if (is<Letter>(progId))
        return new Letter(services, parent);
    if (is<Fax>(progId))
        return new Fax(services, parent);
    if (is<Memo>(progId))
        return new Memo(services, parent);
    if (is<Envelope>(progId))
        return new Envelope(services, parent);
    return nullptr;
}
