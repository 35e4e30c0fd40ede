#pragma once
// Ships and ports of the company (NAVIO, PORTO): a code and a name, typed in
// their registration screens and chosen in their lookups, the export data of
// the invoices naming them.
#include "frames/cadastro_base.h"
#include "frames/consulta_base.h"

// The declarations both tables share: the table, the caption of its name
// and its lookup by name.
DeclaracaoCadastro DeclaracaoCadastroTransporte(const QString& tabela, const QString& rotuloNome,
                                               const QString& classeConsulta, const QString& indiceNome);
DeclaracaoConsulta DeclaracaoConsultaTransporte(const QString& titulo, const QString& tabela,
                                                const QString& tituloNome);

class Tfrmcad_navio : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_navio(QWidget* parent = nullptr);
};

class Tfrmcad_porto : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_porto(QWidget* parent = nullptr);
};

class Tfrmcons_navio : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_navio(QWidget* parent = nullptr);
};

class Tfrmcons_porto : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_porto(QWidget* parent = nullptr);
};

// Registers the screens of the transport documents with the form opener.
void RegistrarTelasTransport();
