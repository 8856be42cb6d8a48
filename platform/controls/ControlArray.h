#pragma once

#include "Result.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

class ControlFactory;
class ControlSite;

// A control array: elements by index that share one name, element 0 being the template. A
// loaded element is a new control of element 0's kind in element 0's container, with element
// 0's properties, position, size and Tag, and starts hidden.
class ControlArray {
public:
    using Maker = std::function<QWidget *(QWidget *parent)>;

    // make creates a new control of element 0's kind.
    ControlArray(ControlSite *element0, Maker make);
    // New elements come from the factory (which must outlive the array), with element 0's ProgID.
    ControlArray(ControlSite *element0, const ControlFactory &factory);

    // The new element's site; a failure, with the reason and no site, when the index is out of
    // 0 to 32767, already loaded, or no control could be made.
    Result<Outcome, ControlSite *> load(int index);
    // The element, or nullptr when it is not loaded.
    ControlSite *item(int index) const;

private:
    QMap<int, QPointer<ControlSite>> m_elements;
    Maker m_make;
};

} // namespace platform
