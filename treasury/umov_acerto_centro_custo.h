#pragma once
// The cost centre of the company's documents issued in a period, rewritten in one pass (a support
// tool); the old centre may be made inactive.
#include "treasury/acerto_codigos.h"

class Tfrmmov_acerto_centro_custo : public TfrmAcertoCodigos {
    Q_OBJECT
public:
    explicit Tfrmmov_acerto_centro_custo(QWidget* parent = nullptr);
};
