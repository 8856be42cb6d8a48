#pragma once

#include "OfficeControl.h"

// "Penwick.Fax": the header of a fax: sender with phone and fax numbers, recipient with company and numbers, date and
// references. It keeps no saved state.
class Fax : public OfficeControl {
    Q_OBJECT

public:
    static constexpr char ProgId[] = "Penwick.Fax";

    Fax(const PenwickServices &services, QWidget *parent) : OfficeControl(OfficeDesign::fax(), services, parent) { }
    Q_DISABLE_COPY_MOVE(Fax)
};
