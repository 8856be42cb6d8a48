#pragma once

#include "OfficeControl.h"

// "Penwick.Envelope": an envelope: sender, recipient with title, company and address, and delivery.
class Envelope : public OfficeControl {
    Q_OBJECT

public:
    static constexpr char ProgId[] = "Penwick.Envelope";

    Envelope(const PenwickServices &services, QWidget *parent)
        : OfficeControl(OfficeDesign::envelope(), services, parent)
    {
    }
    Q_DISABLE_COPY_MOVE(Envelope)
};
