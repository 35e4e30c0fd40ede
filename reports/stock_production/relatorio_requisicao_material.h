#pragma once
// The filter screen the material requisition maps share: the issue period,
// the choice between a range of material structures and a range of
// material codes, and the order by description. The maps read the
// requisitions of the current company.
#include "frames/relatorio_base.h"

class QCheckBox;

class TRelatorioRequisicaoMaterial : public TRelatorioBase {
    Q_OBJECT
public:
    TRelatorioRequisicaoMaterial(const QString& nomeFormulario, const QString& titulo, QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    GrupoOpcoesRelatorio rgfiltro;  // 0 material structure, 1 material code
    FaixaCodigosRelatorio estrutura;
    FaixaCodigosRelatorio materia_prima;

    bool porEstrutura() const;

protected:
    // The range chosen by the option, after the date fields (in the tab order).
    void adicionarFaixaMaterial();
    // "R.EMPRESA = :EMPRESA", the whole days of the period on R.EMISSAO and
    // the range of the option, each line opening with WHERE or AND.
    void condicoesRequisicao(SqlRelatorio& sql);
    // The first and the last material of the company.
    void faixaMateriais();
    void mostrarFaixa();
};
